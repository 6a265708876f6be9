#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Calendar fields of a local date-time.
struct DateFields {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DateFields&) const = default;
};

// A local date-time held as days since 1899-12-30 (the fraction is the time
// of day) with a status, as luminaires and stored files carry it.
//
//   auto d = DateTime::FromFields({2024, 2, 29, 12, 0, 0});  // valid
//   auto bad = DateTime::FromFields({2024, 13, 1, 0, 0, 0}); // Invalid
class DateTime {
public:
    enum Status : uint8_t { Valid = 0, Invalid = 1, Null = 2 };

    DateTime() = default;  // valid, day 0 (1899-12-30 00:00:00)
    DateTime(double days, Status status) : days_(days), status_(status) {}

    // Invalid when the fields do not name a real date and time in years
    // 100..9999 (month 13, 31 February, 24:00:00 ...).
    static DateTime FromFields(const DateFields& fields);
    static DateTime Now();
    static DateTime MakeNull() { return DateTime(0.0, Null); }
    static DateTime MakeInvalid() { return DateTime(0.0, Invalid); }

    // Fields of a valid value, rounded to the nearest second. False if the
    // value is not valid or out of range.
    [[nodiscard]] bool ToFields(DateFields& out) const;
    // strftime-style: %Y %m %d %H %M %S %y %%; empty text when not valid.
    std::string Format(const char* pattern = "%Y-%m-%d %H:%M:%S") const;

    double Days() const { return days_; }
    Status GetStatus() const { return status_; }
    bool IsValid() const { return status_ == Valid; }
    void SetStatus(Status status) { status_ = status; }

    bool operator==(const DateTime&) const = default;

private:
    double days_ = 0.0;
    Status status_ = Valid;
};

}  // namespace platform
