/*
 * Opens a register on an SQLite file or a PostgreSQL server, and records visits, names, readings
 * and actions in it. Public calls run through Guarded, which holds the object's mutex and turns
 * exceptions into a RegisterStatus. The private helpers throw, and they rely on their caller
 * holding that lock and, where several rows belong together, a transaction. Visits and names
 * insert their luminaire row first, while readings and actions take their address from the visit
 * they name. Stamp hands out strictly increasing times.
 */
#include "register/SiteRegister.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/Version.h"
#include "register/RegisterRows.h"
#include "register/SqliteEngine.h"
#ifdef TARVEK_REGISTER_POSTGRES
#include "register/PgEngine.h"
#endif

namespace reg {

namespace {

std::string HostName() {
    std::array<char, 256> buffer{};
    // Passing one byte less than the zero-filled buffer keeps a final zero, so the name is
    // terminated even when gethostname cuts it short.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) {
        return "unknown";
    }
    return buffer.data();
}

// Every address is stored in the form NormalizeAddress gives, so the same luminaire typed two ways
// shares one key.
std::string Address(const std::string& text) {
    auto address = NormalizeAddress(text);
    if (!address) {
        throw RegisterError("\"" + text + "\" is not a Bluetooth address; nothing was recorded.");
    }
    return *address;
}

void CheckAction(const Action& action) {
    if (action.kind == ActionKind::Unknown) {
        throw RegisterError("An action of unknown kind cannot be recorded.");
    }
    // Whatever a front end puts there, a login never leaves a secret behind.
    if (action.kind == ActionKind::Login &&
        (!action.fromValue.empty() || !action.toValue.empty())) {
        throw RegisterError("A login is recorded without values; nothing was recorded.");
    }
}

// The id breaks ties between sightings with the same time, so exactly one name counts as the
// latest.
constexpr const char* kLatestName =
    "SELECT name FROM reg_name WHERE address = ? ORDER BY seen_ms DESC, id DESC LIMIT 1";

}  // namespace

bool SiteRegister::IsServerAddress(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

bool SiteRegister::ServerSupport() {
#ifdef TARVEK_REGISTER_POSTGRES
    return true;
#else
    return false;
#endif
}

std::unique_ptr<SiteRegister> SiteRegister::Open(const std::string& where, std::string& error,
                                                 const Options& options) {
    // Cleared first, so an empty error always goes with a non-null result.
    error.clear();
    try {
        std::unique_ptr<SqlEngine> engine;
        if (IsServerAddress(where)) {
#ifdef TARVEK_REGISTER_POSTGRES
            engine = PgEngine::Connect(where, options.pgSearchPath);
#else
            throw RegisterError(
                "This program was built without PostgreSQL support; the site "
                "register can only be a file.");
#endif
        } else {
            if (where.empty()) {
                throw RegisterError("No site register was named.");
            }
            SqliteEngine::Options sqlite;
            sqlite.maxPageCount = options.sqliteMaxPageCount;
            engine = SqliteEngine::Open(where, sqlite);
        }
        std::unique_ptr<SiteRegister> site(new SiteRegister(std::move(engine), options));
        site->schemaVersion_ = OpenSchema(
            *site->engine_, options.schema.empty() ? RegisterSchemaSteps() : options.schema);
        return site;
    } catch (const RegisterError& e) {
        // RegisterError texts already name the register and are passed on unchanged. Other
        // exceptions get the "Site register <where>:" prefix.
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("Site register ") + where + ": " + e.what();
    }
    return nullptr;
}

// where_ and kind_ read from engine_ after the move. This works because engine_ is declared before
// them and is therefore initialized first.
SiteRegister::SiteRegister(std::unique_ptr<SqlEngine> engine, const Options& options)
    : engine_(std::move(engine)),
      where_(engine_->Where()),
      kind_(engine_->GetKind()),
      computer_(options.computer.empty() ? HostName() : options.computer),
      programVersion_(options.programVersion.empty() ? platform::ProgramVersion::Text()
                                                     : options.programVersion) {}

SiteRegister::~SiteRegister() = default;

void SiteRegister::InsertName(const NameSighting& name) {
    // Inserting the luminaire leaves an existing row alone, so every name sighting has its
    // luminaire.
    engine_->Run(InsertStatement(LuminaireTable(), 1), {SqlValue{name.address}});
    const auto latest = engine_->Run(kLatestName, {SqlValue{name.address}});
    // A NULL name never equals the new one. The sighting is skipped only when the text is
    // identical to the latest name, so renaming A to B and back to A records three rows.
    if (!latest.empty() && latest[0][0] == name.name) {
        return;
    }
    const auto values = NameValues(name);
    engine_->Run(InsertStatement(NameTable(), 1), values);
}

void SiteRegister::InsertVisitRecord(const VisitRecord& record) {
    Visit visit = record.visit;
    // The caller's record is copied, so blanks can be filled and the address normalized without
    // changing it.
    visit.address = Address(visit.address);
    if (visit.id.empty()) {
        visit.id = NewRecordId();
    }
    if (visit.computer.empty()) {
        visit.computer = computer_;
    }
    if (visit.programVersion.empty()) {
        visit.programVersion = programVersion_;
    }
    engine_->Run(InsertStatement(LuminaireTable(), 1), {SqlValue{visit.address}});
    const auto visitValues = VisitValues(visit);
    engine_->Run(InsertStatement(VisitTable(), 1), visitValues);
    // The name is noted at the visit's start time. InsertName skips it when the name has not
    // changed.
    InsertName({NewRecordId(), visit.address, record.name, visit.startedMs, visit.id});
    for (Reading reading : record.readings) {
        // A reading's own visit and address are overwritten, so each one belongs to the visit it
        // arrived with.
        reading.visitId = visit.id;
        reading.address = visit.address;
        if (reading.id.empty()) {
            reading.id = NewRecordId();
        }
        const auto values = ReadingValues(reading);
        engine_->Run(InsertStatement(ReadingTable(), 1), values);
    }
    for (Action action : record.actions) {
        // A single bad action throws, and the whole record fails with it, because callers commit
        // only after every insert.
        CheckAction(action);
        action.visitId = visit.id;
        action.address = visit.address;
        if (action.id.empty()) {
            action.id = NewRecordId();
        }
        const auto values = ActionValues(action);
        engine_->Run(InsertStatement(ActionTable(), 1), values);
    }
}

RegisterStatus SiteRegister::BeginVisit(const std::string& address, const std::string& name,
                                        Visit& visit) {
    return Guarded([&] {
        VisitRecord record;
        record.visit.id = NewRecordId();
        record.visit.address = Address(address);
        record.visit.startedMs = Stamp();
        record.visit.computer = computer_;
        record.visit.programVersion = programVersion_;
        record.name = name;
        SqlTransaction transaction(*engine_);
        InsertVisitRecord(record);
        transaction.Commit();
        // The caller's visit is filled only after the commit, so on failure it keeps its old
        // contents.
        visit = record.visit;
    });
}

RegisterStatus SiteRegister::EndVisit(Visit& visit) {
    return Guarded([&] {
        const TimeMs ended = visit.endedMs.value_or(Stamp());
        const auto rows = engine_->Run(
            "UPDATE reg_visit SET ended_ms = ? WHERE id = ? AND ended_ms IS NULL RETURNING id",
            {SqlValue{ended}, SqlValue{visit.id}});
        // No row was updated, yet the visit exists: it was already ended, which is not treated as
        // an error.
        if (rows.empty() &&
            engine_->Run("SELECT 1 FROM reg_visit WHERE id = ?", {SqlValue{visit.id}}).empty()) {
            throw RegisterError("Site register " + where_ + ": there is no visit " + visit.id +
                                "; nothing was recorded.");
        }
        visit.endedMs = ended;
    });
}

RegisterStatus SiteRegister::NoteName(const std::string& address, const std::string& name,
                                      const std::string& visitId) {
    return Guarded([&] {
        SqlTransaction transaction(*engine_);
        InsertName({NewRecordId(), Address(address), name, Stamp(), visitId});
        transaction.Commit();
    });
}

TimeMs SiteRegister::Stamp() {
    // Events recorded one after another keep their order even within one
    // millisecond; the latest name is the one noted last.
    lastStamp_ = std::max(NowMs(), lastStamp_ + 1);
    return lastStamp_;
}

std::string SiteRegister::VisitAddress(const std::string& visitId) {
    // Readings and actions take their address from here, so the visit must already be stored and
    // any address the caller gave is ignored.
    const auto rows =
        engine_->Run("SELECT address FROM reg_visit WHERE id = ?", {SqlValue{visitId}});
    if (rows.empty() || !rows[0][0]) {
        throw RegisterError("Site register " + where_ + ": there is no visit \"" + visitId +
                            "\"; nothing was recorded.");
    }
    return *rows[0][0];
}

RegisterStatus SiteRegister::AddReading(Reading& reading) {
    return Guarded([&] {
        // The work is done on a copy, and the filled-in values are handed back only after the
        // insert succeeds.
        Reading copy = reading;
        copy.address = VisitAddress(copy.visitId);
        if (copy.id.empty()) {
            copy.id = NewRecordId();
        }
        // A time of 0 means "now". Any other value, even a negative one, is kept as given.
        if (copy.readMs == 0) {
            copy.readMs = Stamp();
        }
        const auto values = ReadingValues(copy);
        engine_->Run(InsertStatement(ReadingTable(), 1), values);
        reading = copy;
    });
}

RegisterStatus SiteRegister::AddAction(Action& action) {
    return Guarded([&] {
        // Checked before the visit lookup, so a refused action costs no query.
        CheckAction(action);
        Action copy = action;
        copy.address = VisitAddress(copy.visitId);
        if (copy.id.empty()) {
            copy.id = NewRecordId();
        }
        if (copy.atMs == 0) {
            copy.atMs = Stamp();
        }
        const auto values = ActionValues(copy);
        engine_->Run(InsertStatement(ActionTable(), 1), values);
        action = copy;
    });
}

RegisterStatus SiteRegister::RecordVisits(std::span<const VisitRecord> visits) {
    return Guarded([&] {
        // All visits commit together, only after the last one is inserted. Because the insert
        // statements leave existing rows alone, repeating a call adds nothing new.
        SqlTransaction transaction(*engine_);
        for (const auto& record : visits) {
            InsertVisitRecord(record);
        }
        transaction.Commit();
    });
}

}  // namespace reg
