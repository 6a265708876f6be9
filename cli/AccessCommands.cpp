#include <cmath>

#include "app/MessageFormat.h"
#include "app/StringIds.h"
#include "cli/Subcommands.h"
#include "link/CCommunicationLuminaire.h"
#include "link/LuminaireRegistry.h"
#include "ops/LuminaireErrors.h"
#include "platform/DateTime.h"

namespace cli {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// A command that needs a login or gives a result code, as a reason.
bool Check(const lnk::CommandResult& r, RunContext& context, int index, LuminaireResult& result,
           const std::string& what) {
    if (r.Failed()) {
        result.Fail(what + " failed");
        return false;
    }
    if (r.NotLoggedIn()) {
        result.Fail(
            app::FormatMessageId(app::ids::kNotLoggedIn, {context.registry.At(index)->Name()}));
        return false;
    }
    if (r.code != 0) {
        result.Fail(ops::LuminaireErrorMessage(r.code, context.registry.At(index)->Name()));
        return false;
    }
    return true;
}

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

}  // namespace

bool LogIn(RunContext& context, int index, LuminaireResult& result) {
    auto& registry = context.registry;
    const auto r = registry.Login(index, context.password.value_or(""));
    if (!Check(r, context, index, result, "login")) {
        return false;
    }
    if (registry.ReadStatus(index, false, true).Answered()) {
        result.fields["login_level"] = registry.At(index)->loginLevel.load();
    }
    return true;
}

void AddAccessCommands(CLI::App& app, Plan& chosen) {
    auto* login = app.add_subcommand("login", "log in with the password");
    Plan& loginPlan = PlanOf(*login, chosen);
    loginPlan.needsPassword = true;
    loginPlan.work = [](RunContext& context, int index, LuminaireResult& result) {
        LogIn(context, index, result);
    };

    struct NameArgs {
        std::optional<std::string> name;
        std::optional<std::string> description;
    };
    auto nameArgs = std::make_shared<NameArgs>();
    auto* name = app.add_subcommand("name", "read or set the name and description");
    Plan& namePlan = PlanOf(*name, chosen);
    name->add_option("--set", nameArgs->name, "new name (up to 30 bytes)");
    name->add_option("--description", nameArgs->description, "new description");
    namePlan.work = [nameArgs](RunContext& context, int index, LuminaireResult& result) {
        auto& registry = context.registry;
        std::string current;
        uint8_t attribute = 0;
        if (!Check(registry.ReadName(index, current, attribute, false, true), context, index,
                   result, "name read")) {
            return;
        }
        if (nameArgs->name && Check(registry.WriteName(index, *nameArgs->name, attribute), context,
                                    index, result, "name")) {
            registry.At(index)->SetName(*nameArgs->name);
            current = *nameArgs->name;
        }
        if (nameArgs->description) {
            (void)Check(registry.WriteDescription(index, *nameArgs->description), context, index,
                        result, "description");
        }
        std::string description;
        if (registry.ReadDescription(index, description, false, true).Answered()) {
            result.fields["description"] = description;
        }
        result.fields["luminaire_name"] = current;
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
    clockPlan.prepare = [clockArgs](const GlobalOptions&, std::string& error) {
        if (!clockArgs->set.empty() && !ParseDateTime(clockArgs->set)) {
            error = "--set: not a date and time \"YYYY-MM-DD HH:MM:SS\": " + clockArgs->set;
            return false;
        }
        return true;
    };
    clockPlan.work = [clockArgs](RunContext& context, int index, LuminaireResult& result) {
        auto& registry = context.registry;
        if (clockArgs->now || !clockArgs->set.empty()) {
            const auto value =
                clockArgs->now ? platform::DateTime::Now() : *ParseDateTime(clockArgs->set);
            if (!Check(registry.WriteClock(index, value, clockArgs->daylightSaving), context, index,
                       result, "clock")) {
                return;
            }
        }
        platform::DateTime value;
        bool daylightSaving = false;
        if (!Check(registry.ReadClock(index, value, daylightSaving, false, true), context, index,
                   result, "clock read")) {
            return;
        }
        result.fields["clock"] = value.IsValid() ? nlohmann::ordered_json(value.Format()) : nullptr;
        result.fields["daylight_saving"] = daylightSaving;
        result.fields["offset_s"] =
            value.IsValid()
                ? nlohmann::ordered_json(std::lround(
                      (value.Days() - platform::DateTime::Now().Days()) * kSecondsPerDay))
                : nullptr;
    };
}

}  // namespace cli
