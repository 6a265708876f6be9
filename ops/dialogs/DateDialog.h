#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "ops/dialogs/Refusal.h"
#include "ops/ports/DialogInputs.h"
#include "ops/ports/Ports.h"
#include "platform/DateTime.h"

namespace lnk {
class LuminaireRegistry;
}

namespace ops {

// The "Set date and time" dialog without its window: with one luminaire it
// reads the luminaire's clock when it opens and keeps the luminaire's
// running date and time as texts; OK checks the pickers. The window draws
// the texts, calls Tick() every kTickMs and Accept() on OK.
//
//   DateDialog dialog(registry, index, ports);     // index -1: several
//   if (!dialog.Open()) return cancel;             // read failed, already said
//   pickers = dialog.Picker(); check box = dialog.DaylightSaving();
//   every 250 ms: if (dialog.Tick()) redraw dialog.DateText(), TimeText();
//   OK: auto r = dialog.Accept(datePicker, timePicker, checkBox, level);
class DateDialog {
public:
    enum Field : int { Date = 0, Time = 1 };
    static constexpr int kTickMs = 250;
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2099;

    // `now` gives the computer's local time (replaceable in tests); the
    // running clock's elapsed time comes from platform::Clock.
    DateDialog(lnk::LuminaireRegistry& registry, int index, const Ports& ports,
               std::function<platform::DateTime()> now = platform::DateTime::Now);

    // Several luminaires: pickers at the computer's time. One luminaire: `r`
    // with wait cursor and error report; false (close with cancel) when it
    // failed or wants a login ("You can't execute this operation...").
    // An invalid luminaire date is said and replaced by the computer's time.
    [[nodiscard]] bool Open();

    // "Current luminaire date: " text: "more then one luminaire selected"
    // until a luminaire's date is known, then "%Y-%m-%d".
    const std::string& DateText() const { return dateText_; }
    // "Current luminaire time: " text, "%H:%M:%S"; hidden until known.
    const std::string& TimeText() const { return timeText_; }
    bool TimeTextVisible() const { return timeVisible_; }
    bool DaylightSaving() const { return daylightSaving_; }
    // The value both pickers show.
    const platform::DateTime& Picker() const { return picker_; }

    // "Get from system": both pickers to the computer's time.
    void GetFromSystem();
    // The timer: moves the luminaire's running clock; true when a text changed.
    bool Tick();

    // OK with the pickers' contents (`date` empty when the picker holds no
    // valid date): the date range, then the compatibility level.
    std::variant<Refusal, DateTimeInput> Accept(const std::optional<platform::DateFields>& date,
                                                const platform::DateFields& time,
                                                bool daylightSaving, int level) const;

    // The same rules for a value chosen without the pickers (the command
    // line, each luminaire of the walk): a valid date from 2000 to 2099,
    // then compatibility level 4.
    static std::optional<Refusal> Check(const platform::DateTime& value, int level);
    // Only the date range.
    static std::optional<Refusal> CheckRange(const platform::DateTime& value);

private:
    lnk::LuminaireRegistry& registry_;
    const int index_;
    Ports ports_;
    std::function<platform::DateTime()> now_;
    std::string dateText_;
    std::string timeText_;
    bool timeVisible_ = false;
    bool daylightSaving_ = false;
    platform::DateTime picker_;
    platform::DateTime luminaireTime_;
    int64_t referenceMs_ = 0;
};

}  // namespace ops
