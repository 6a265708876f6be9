/*
 * Registers the login, name and clock subcommands, each as a Plan whose optional prepare lambda
 * checks the arguments once and whose work lambda runs for one luminaire index. The work builds an
 * ops action over that luminaire's JobPorts through ActionOn, applies it when a change was asked
 * for, then reads the values back through the registry into result.fields. Option values sit in
 * shared structs that the parser fills and both lambdas capture. LogIn lets other work log in
 * first, adding only a failed login's messages to its result.
 */
#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "cli/CliMessageBoxes.h"
#include "cli/JobPorts.h"
#include "cli/Subcommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/dialogs/DateDialog.h"
#include "ops/dialogs/NameDialog.h"
#include "ops/luminaires/ActionContext.h"
#include "ops/luminaires/Compatibility.h"
#include "ops/luminaires/LoginAction.h"
#include "ops/luminaires/SetDateTimeAction.h"
#include "ops/luminaires/SetNameAction.h"
#include "platform/DateTime.h"

namespace cli {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The trailing %c makes sscanf return 7 when anything follows the seconds, so only text with
// exactly six fields and nothing after them passes; fields that FromFields reports as not valid
// also give nullopt.
std::optional<platform::DateTime> ParseDateTime(const std::string& text) {
    platform::DateFields f{};
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &f.year, &f.month, &f.day, &f.hour,
                    &f.minute, &f.second, &tail) != 6) {
        return std::nullopt;
    }
    const auto value = platform::DateTime::FromFields(f);
    return value.IsValid() ? std::optional(value) : std::nullopt;
}

// The luminaire's clock, its daylight-saving flag and its offset to this
// computer in seconds.
void ReadClockFields(RunContext& context, int index, LuminaireResult& result) {
    const auto read = context.registry.ReadClock(index, lnk::kReportErrors);
    // Not being logged in records the failure but still fills every field, as null where nothing
    // was read.
    if (read.NotLoggedIn()) {
        result.Fail(
            app::FormatMessageId(app::ids::kNotLoggedIn, {context.registry.At(index)->Name()}));
    }
    // The clock and offset need a read value with a valid time; daylight_saving needs only the
    // read value.
    const bool valid = read.value && read->time.IsValid();
    result.fields["clock"] = valid ? nlohmann::ordered_json(read->time.Format()) : nullptr;
    result.fields["daylight_saving"] =
        read.value ? nlohmann::ordered_json(read->daylightSaving) : nullptr;
    // The difference in days times 86400, rounded: a luminaire half a day ahead of this computer
    // gives 43200, one behind gives a negative offset.
    result.fields["offset_s"] =
        valid ? nlohmann::ordered_json(std::lround(
                    (read->time.Days() - platform::DateTime::Now().Days()) * kSecondsPerDay))
              : nullptr;
    // Checking ok keeps an earlier not-logged-in failure as the one reported instead of adding a
    // second reason.
    if (!read.value && result.ok) {
        result.Fail("clock not read");
    }
}

// One luminaire's action through the page's flow, as a selection of one.
ops::ActionContext ActionOn(RunContext& context, int index, JobPorts& ports) {
    return ops::ActionContext{context.registry, {index}, ports.Bundle()};
}

}  // namespace

// True when the luminaire needs no login or the login succeeded; false after copying the failed
// login's captured messages into result and clearing ok.
bool LogIn(RunContext& context, int index, LuminaireResult& result) {
    JobPorts ports(context, index);
    auto action = ActionOn(context, index, ports);
    if (action.LevelOf(index) < ops::LoginAction::kGate.errorBelow) {
        // Its firmware takes no login (a bootloader): the work's own gate
        // decides whether anything can be done with it.
        return true;
    }
    // Only a failed login is news when it merely opens the way for the work.
    LuminaireResult login;
    ops::ActionResult done;
    {
        // Boxes shown while logging in land in the local result, so a successful login adds no
        // messages to the work's own result.
        CliMessageBoxes::Capture capture(login);
        done = ops::LoginAction::Apply(action, context.password.value_or(""));
    }
    // Recorded whether or not the login succeeded, so a failure still shows the level reached.
    result.fields["login_level"] = context.registry.At(index)->loginLevel.load();
    if (done.Succeeded()) {
        return true;
    }
    result.ok = false;
    result.messages.insert(result.messages.end(), login.messages.begin(), login.messages.end());
    return false;
}

void AddAccessCommands(CLI::App& app, Plan& chosen) {
    auto* login = app.add_subcommand("login", "log in with the password");
    Plan& loginPlan = PlanOf(*login, chosen);
    loginPlan.needsPassword = true;
    // The Apply outcome is not checked; login_level tells what the luminaire granted.
    loginPlan.work = [](RunContext& context, int index, LuminaireResult& result) {
        JobPorts ports(context, index);
        auto action = ActionOn(context, index, ports);
        (void)ops::LoginAction::Apply(action, context.password.value_or(""));
        result.fields["login_level"] = context.registry.At(index)->loginLevel.load();
    };

    struct NameArgs {
        std::optional<std::string> name;
        std::optional<std::string> description;
    };
    // The options bind to members of this struct, so it is shared to outlive this function for as
    // long as the parser and the stored lambdas use it.
    auto nameArgs = std::make_shared<NameArgs>();
    auto* name = app.add_subcommand("name", "read or set the name and description");
    Plan& namePlan = PlanOf(*name, chosen);
    auto* setName = name->add_option("--set", nameArgs->name, "new name (up to 24 characters)");
    name->add_option("--description", nameArgs->description,
                     "new description (up to 240 characters; default: kept)")
        ->needs(setName);
    // With no --set there is nothing to check; otherwise the error names the option whose text the
    // dialog refused.
    namePlan.prepare = [nameArgs](const GlobalOptions&, std::string& error) {
        if (!nameArgs->name) {
            return true;
        }
        // The dialog's rules for the texts, before any luminaire is touched.
        const ops::NameInput texts{*nameArgs->name, nameArgs->description.value_or("")};
        if (const auto refusal = ops::NameDialog::Check(texts, ops::Compatibility::kFull)) {
            error =
                (refusal->field == ops::NameDialog::Description ? "--description: " : "--set: ") +
                refusal->message;
            return false;
        }
        return true;
    };
    // Sets the texts only when --set was given, then always reads both back so the result reports
    // what the luminaire holds.
    namePlan.work = [nameArgs](RunContext& context, int index, LuminaireResult& result) {
        auto& registry = context.registry;
        if (nameArgs->name) {
            JobPorts ports(context, index);
            auto action = ActionOn(context, index, ports);
            // Without --description the description stays as it is: no `T`.
            (void)ops::SetNameAction::Apply(
                action, ops::SetNameAction::Change{*nameArgs->name, nameArgs->description});
        }
        const auto name = registry.ReadName(index, lnk::kReportErrors);
        // The description is read only after the name was, otherwise an empty result stands in so
        // the check below fails.
        const auto text = name.value ? registry.ReadDescription(index, lnk::kReportErrors)
                                     : decltype(registry.ReadDescription(index, {})){};
        if (name.value && text.value) {
            result.fields["luminaire_name"] = name->name;
            result.fields["description"] = *text;
        } else if (result.ok) {
            result.Fail("name not read");
        }
    };

    struct ClockArgs {
        bool now = false;
        std::string set;
        bool daylightSaving = false;
    };
    auto clockArgs = std::make_shared<ClockArgs>();
    auto* clock = app.add_subcommand("clock", "read or set the luminaire's clock");
    Plan& clockPlan = PlanOf(*clock, chosen);
    auto* now = clock->add_flag("--now", clockArgs->now, "set it to this computer's time");
    clock->add_option("--set", clockArgs->set, "set it to \"YYYY-MM-DD HH:MM:SS\"")->excludes(now);
    clock->add_flag("--dst", clockArgs->daylightSaving, "daylight-saving time is on");
    // An empty --set means reading, or --now, which needs no checking.
    clockPlan.prepare = [clockArgs](const GlobalOptions&, std::string& error) {
        if (clockArgs->set.empty()) {
            return true;
        }
        const auto value = ParseDateTime(clockArgs->set);
        if (!value) {
            error = "--set: not a date and time \"YYYY-MM-DD HH:MM:SS\": " + clockArgs->set;
            return false;
        }
        if (const auto refusal = ops::DateDialog::CheckRange(*value)) {
            error = "--set: " + refusal->message;
            return false;
        }
        return true;
    };
    clockPlan.work = [clockArgs](RunContext& context, int index, LuminaireResult& result) {
        if (clockArgs->now || !clockArgs->set.empty()) {
            JobPorts ports(context, index);
            auto action = ActionOn(context, index, ports);
            // Dereferencing relies on prepare having refused any --set text that does not parse.
            const auto value =
                clockArgs->now ? platform::DateTime::Now() : *ParseDateTime(clockArgs->set);
            if (!ops::SetDateTimeAction::Apply(action, {value, clockArgs->daylightSaving})
                     .Succeeded()) {
                if (result.ok) {
                    result.Fail("clock not set");
                }
                // A failed set skips the read-back, leaving the clock fields absent.
                return;
            }
        }
        // Reached after a successful set too, so the fields show the clock as the luminaire now
        // reports it.
        ReadClockFields(context, index, result);
    };
}

}  // namespace cli
