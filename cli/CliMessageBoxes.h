#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/MessageBoxService.h"
#include "cli/LuminaireResult.h"

namespace cli {

// The message boxes of a command-line run. A box shown while a batch job
// runs on the calling thread goes into that job's result, so each text lands
// next to the luminaire it belongs to even with many jobs at once, and an
// error box fails the luminaire (the flows tell failures that way); any
// other box is written to the error stream. Questions are answered Yes only
// when the user said so on the command line.
//
//   CliMessageBoxes boxes(std::cerr, /*answerYes=*/false);
//   { CliMessageBoxes::Capture capture(result); registry.Login(i, pw); }
class CliMessageBoxes final : public app::MessageBoxService {
public:
    CliMessageBoxes(std::ostream& err, bool answerYes) : err_(err), answerYes_(answerYes) {}

    // Routes the calling thread's boxes into `messages` while alive.
    class Capture {
    public:
        explicit Capture(LuminaireResult& result);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

    private:
        LuminaireResult* previous_;
    };

protected:
    app::MessageButton Show(app::OwnerWindow owner, const std::string& caption,
                            const std::string& text, app::MessageIcon icon) override;

private:
    std::ostream& err_;
    const bool answerYes_;
    std::mutex mutex_;
};

}  // namespace cli
