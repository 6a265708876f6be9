#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "register/RegisterRecords.h"
#include "register/RegisterSchema.h"
#include "register/SqlEngine.h"

namespace reg {

// Result of a register call: empty error text when it worked.
struct [[nodiscard]] RegisterStatus {
    std::string error;
    bool Ok() const { return error.empty(); }
};

// What a push sent, per kind of record, and whether it got through all of
// them (false when stopped or failed; running it again sends the rest).
struct PushReport {
    int64_t luminaires = 0;
    int64_t names = 0;
    int64_t visits = 0;
    int64_t readings = 0;
    int64_t actions = 0;
    bool complete = false;

    int64_t Total() const { return luminaires + names + visits + readings + actions; }
};

// How a register is opened; the defaults suit the programs.
struct RegisterOptions {
    std::string computer;        // empty: this computer's host name
    std::string programVersion;  // empty: this program's version
    int64_t sqliteMaxPageCount = 0;
    std::string pgSearchPath;            // schema holding the tables; empty: the default
    std::span<const SchemaStep> schema;  // empty: the register's own steps
};

// The site register: every luminaire the programs connected to, every visit
// with what was read and done. One object per process and register; it may
// be shared by threads (calls take turns). Writes go through one connection,
// so an SQLite file has one writer per process; other processes wait for
// their turn.
//
//   std::string error;
//   auto site = SiteRegister::Open(dataDir + "/register.sqlite", error);
//   Visit visit;
//   if (site && site->BeginVisit("00:1A:7D:DA:71:10", "Main St 1", visit).Ok()) ...
class SiteRegister {
public:
    using Options = RegisterOptions;

    // `where` is a file (created when missing) or a PostgreSQL server
    // (`postgresql://` or `postgres://` URL). Nothing and an error text for
    // the user when it cannot be used; a foreign or newer store is refused
    // and left as it is.
    static std::unique_ptr<SiteRegister> Open(const std::string& where, std::string& error,
                                              const Options& options = {});
    static bool IsServerAddress(const std::string& where);
    // Whether this build can reach PostgreSQL servers.
    static bool ServerSupport();

    ~SiteRegister();

    std::string Where() const { return where_; }
    int SchemaVersion() const { return schemaVersion_; }
    SqlEngine::Kind Engine() const { return kind_; }

    // Starts a visit now and notes the name it was seen under.
    RegisterStatus BeginVisit(const std::string& address, const std::string& name, Visit& visit);
    // Sets the end (now, unless already set) of a visit begun here.
    RegisterStatus EndVisit(Visit& visit);
    // Records the name when it differs from the last one known.
    RegisterStatus NoteName(const std::string& address, const std::string& name,
                            const std::string& visitId);
    // The visit must be known; id and address are filled in when empty, the
    // time when 0.
    RegisterStatus AddReading(Reading& reading);
    RegisterStatus AddAction(Action& action);
    // Whole visits in one transaction; records already there are left alone.
    RegisterStatus RecordVisits(std::span<const VisitRecord> visits);

    // Every luminaire ever seen, by address.
    RegisterStatus SiteList(std::vector<SiteRow>& rows);
    // One luminaire, oldest first; empty when never seen.
    RegisterStatus History(const std::string& address, LuminaireHistory& history);

    // Sends `target` every record it does not have yet, in batches that are
    // each committed; `stop` is read between batches. Safe to interrupt and
    // to repeat; two registers pushing into one never collide. `progress`
    // hears the report after every committed batch (no lock held).
    RegisterStatus PushTo(SiteRegister& target, PushReport& report, std::stop_token stop = {},
                          const std::function<void(const PushReport&)>& progress = {});

private:
    SiteRegister(std::unique_ptr<SqlEngine> engine, const Options& options);
    template <typename Work>
    RegisterStatus Guarded(Work&& work);
    void InsertVisitRecord(const VisitRecord& record);
    void InsertName(const NameSighting& name);
    std::string VisitAddress(const std::string& visitId);
    TimeMs Stamp();
    RegisterStatus PushTable(SiteRegister& target, size_t step, PushReport& report,
                             const std::stop_token& stop,
                             const std::function<void(const PushReport&)>& progress);

    std::mutex mutex_;
    std::unique_ptr<SqlEngine> engine_;
    std::string where_;
    SqlEngine::Kind kind_;
    std::string computer_;
    std::string programVersion_;
    int schemaVersion_ = 0;
    TimeMs lastStamp_ = 0;
};

template <typename Work>
RegisterStatus SiteRegister::Guarded(Work&& work) {
    std::lock_guard lock(mutex_);
    try {
        work();
        return {};
    } catch (const RegisterError& e) {
        return {e.what()};
    } catch (const std::exception& e) {
        return {"Site register " + where_ + ": " + e.what()};
    }
}

}  // namespace reg
