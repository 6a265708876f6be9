/*
 * Drives the date dialog for one luminaire or, when the index is negative, for several. Open reads
 * the luminaire's clock and records Clock's millisecond count at that moment. Tick can then show
 * the luminaire's time running on from the read without asking the luminaire again. The picker
 * takes its time from the injected now_. CheckRange, Check and Accept keep a chosen date within
 * kFirstYear to kLastYear and require full compatibility before handing back the input to write.
 */
#include "ops/dialogs/DateDialog.h"

#include <utility>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "app/StringTable.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/luminaires/Compatibility.h"
#include "platform/Clock.h"

namespace ops {

namespace {
constexpr double kMsPerDay = 86400000.0;
}  // namespace

DateDialog::DateDialog(lnk::LuminaireRegistry& registry, int index, const Ports& ports,
                       std::function<platform::DateTime()> now)
    : registry_(registry),
      index_(index),
      ports_(ports),
      now_(std::move(now)),
      dateText_(app::StringTable::Load(app::ids::kSeveralLuminairesSelected)) {}

bool DateDialog::Open() {
    picker_ = now_();
    // With several luminaires selected, nothing is read: the date text keeps its several-selected
    // string and the time stays hidden.
    if (index_ < 0) {
        return true;
    }
    const auto read = registry_.ReadClock(index_, lnk::kWaitCursorAndReport);
    // A login refusal is reported here. The dialog opens only when the read answered.
    if (read.NotLoggedIn()) {
        const lnk::CCommunicationLuminaire* lum = registry_.At(index_);
        ports_.ErrorText(app::FormatMessageId(app::ids::kNotLoggedIn, {lum->Name()}));
    }
    if (!read.Answered()) {
        return false;
    }
    platform::DateTime value = read->time;
    const platform::DateTime reference = now_();
    // The millisecond count is taken right after the read, so Tick measures the time elapsed since
    // this point.
    referenceMs_ = platform::Clock::Current().NowMs();
    platform::DateFields fields;
    // An unreadable luminaire date is replaced by the time from now_, after an error box.
    if (!value.ToFields(fields)) {
        ports_.Error(app::ids::kLuminaireDateInvalid);
        value = reference;
    }
    luminaireTime_ = value;
    dateText_ = value.Format("%Y-%m-%d");
    timeText_ = value.Format("%H:%M:%S");
    timeVisible_ = true;
    daylightSaving_ = read->daylightSaving;
    picker_ = reference;
    return true;
}

void DateDialog::GetFromSystem() {
    picker_ = now_();
}

bool DateDialog::Tick() {
    if (index_ < 0 || !timeVisible_) {
        return false;
    }
    const int64_t elapsed = platform::Clock::Current().NowMs() - referenceMs_;
    // The elapsed milliseconds become a fraction of a day; for example, 90,000 ms adds 90000 /
    // 86400000, about 0.00104 days.
    const platform::DateTime running(
        luminaireTime_.Days() + static_cast<double>(elapsed) / kMsPerDay,
        platform::DateTime::Valid);
    platform::DateFields fields;
    if (!running.ToFields(fields)) {
        return false;
    }
    std::string date = running.Format("%Y-%m-%d");
    std::string time = running.Format("%H:%M:%S");
    // Tick returns true only when the shown text changed, so a redraw is needed only then.
    if (date == dateText_ && time == timeText_) {
        return false;
    }
    dateText_ = std::move(date);
    timeText_ = std::move(time);
    return true;
}

std::optional<Refusal> DateDialog::CheckRange(const platform::DateTime& value) {
    platform::DateFields fields{};
    if (!value.IsValid() || !value.ToFields(fields) || fields.year < kFirstYear ||
        fields.year > kLastYear) {
        return Refusal{
            app::FormatMessageId(app::ids::kEnterValueInRange, {"2000-01-01", "2099-12-31"}), Date};
    }
    return std::nullopt;
}

std::optional<Refusal> DateDialog::Check(const platform::DateTime& value, int level) {
    if (auto refusal = CheckRange(value)) {
        return refusal;
    }
    // The range is checked first, so a bad date points at the date field even when the level is
    // also too low.
    if (level != Compatibility::kFull) {
        return Refusal{app::StringTable::Load(app::ids::kVersionIncompatible), Refusal::kNoField};
    }
    return std::nullopt;
}

std::variant<Refusal, DateTimeInput> DateDialog::Accept(
    const std::optional<platform::DateFields>& date, const platform::DateFields& time,
    bool daylightSaving, int level) const {
    // A missing date and a date whose fields don't form a valid DateTime get the same range
    // refusal as an out-of-range year.
    const bool dateValid = date && platform::DateTime::FromFields(*date).IsValid();
    if (!dateValid || date->year < kFirstYear || date->year > kLastYear) {
        return Refusal{
            app::FormatMessageId(app::ids::kEnterValueInRange, {"2000-01-01", "2099-12-31"}), Date};
    }
    const platform::DateTime value = platform::DateTime::FromFields(
        {date->year, date->month, date->day, time.hour, time.minute, time.second});
    if (level != Compatibility::kFull) {
        return Refusal{app::StringTable::Load(app::ids::kVersionIncompatible), Refusal::kNoField};
    }
    return DateTimeInput{value, daylightSaving};
}

}  // namespace ops
