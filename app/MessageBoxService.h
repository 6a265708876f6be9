#pragma once

#include <cstdint>
#include <string>

namespace app {

enum class MessageIcon : uint8_t { Error, Warning, Information, Question };
enum class MessageButton : uint8_t { Ok, Yes, No };

// The window that owns a box; opaque to the core, null for none.
using OwnerWindow = const void*;

// Every message box of the program goes through this service. Question boxes
// offer Yes/No; the others only OK. The Qt application supplies the real
// boxes; tests use ScriptedMessageBoxes.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;

    // Shows text under the program's caption (string 57344).
    MessageButton ShowText(OwnerWindow owner, const std::string& text, MessageIcon icon);
    // Loads the text of a string id ("[Id=%u]" when missing) and shows it.
    MessageButton ShowId(OwnerWindow owner, uint32_t id, MessageIcon icon);

protected:
    virtual MessageButton Show(OwnerWindow owner, const std::string& caption,
                               const std::string& text, MessageIcon icon) = 0;
};

}  // namespace app
