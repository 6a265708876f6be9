#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

enum class MessageIcon : uint8_t { Error, Warning, Information, Question };
enum class MessageButton : uint8_t { Ok, Yes, No };

// The window that owns a box, as a handle: the window layer names its
// windows by non-zero ids of its own and maps them back when it shows a box;
// the core only passes them on. The default (or nullptr) is no owner.
//
//   boxes.ShowId(app::OwnerWindow::FromId(pageId), ids::kLoginFailed, MessageIcon::Error);
class OwnerWindow {
public:
    constexpr OwnerWindow() = default;
    constexpr OwnerWindow(std::nullptr_t) {}  // NOLINT: no owner, as before
    static constexpr OwnerWindow FromId(uint64_t id) { return OwnerWindow(id); }

    constexpr uint64_t Id() const { return id_; }
    constexpr bool IsNone() const { return id_ == 0; }
    constexpr bool operator==(const OwnerWindow&) const = default;

private:
    explicit constexpr OwnerWindow(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

inline constexpr OwnerWindow kNoOwner{};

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
