// Site register figures: a generated register of 10,000 luminaires and
// 200,000 visits; the site list, one luminaire's history, recording one
// visit, and a push of everything to a PostgreSQL server (TARVEK_TEST_PG_URL
// or libpq's PGHOST/PGPORT/PGUSER/PGDATABASE) followed by a push that has
// nothing left to send.
//
//   bench_register [luminaires] [visits per luminaire]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "register/SiteRegister.h"
#ifdef TARVEK_REGISTER_POSTGRES
#include "register/PgEngine.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Builds an address from the low 24 bits of the number: 70000 is 0x011170, which gives
// 00:1A:7D:01:11:70.
std::string AddressOf(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "00:1A:7D:%02X:%02X:%02X", (n >> 16) & 0xFF, (n >> 8) & 0xFF,
                  n & 0xFF);
    return text;
}

// Builds one visit with a single reading and a single clock action. Every value comes from the two
// numbers, so each run generates the same register.
reg::VisitRecord MakeVisit(int luminaire, int visit) {
    constexpr reg::TimeMs kFirstDay = 1'700'000'000'000;
    reg::VisitRecord record;
    record.visit.address = AddressOf(luminaire);
    // One luminaire's visits are a week apart, and within a visit luminaires start a second apart.
    // For example, luminaire 3 at visit 2 starts 14 days plus 3 s after kFirstDay and lasts 90 s.
    record.visit.startedMs = kFirstDay + visit * 7LL * 86'400'000 + luminaire * 1000LL;
    record.visit.endedMs = record.visit.startedMs + 90'000;
    record.visit.computer = visit % 2 == 0 ? "laptop-a" : "laptop-b";
    record.visit.programVersion = "5.0.0.1";
    // Names change from visit 16 on: luminaire 23 is "Street 2 no. 3" up to visit 15, and "Street
    // 2 no. 103" after that.
    record.name = "Street " + std::to_string(luminaire / 10) + " no. " +
                  std::to_string(luminaire % 10 + (visit > 15 ? 100 : 0));
    reg::Reading reading;
    reading.readMs = record.visit.startedMs + 2000;
    reg::StatusCounters status;
    // Work time grows by 84 hours a week. Visit 2 gives 604800 s, and therefore 168 h x 40 = 6720
    // Wh.
    status.totalWorkSeconds = static_cast<uint64_t>(visit) * 7 * 12 * 3600;
    status.totalEnergyWh = status.totalWorkSeconds / 3600 * 40;
    for (size_t i = 0; i < status.workTimeSeconds.size(); ++i) {
        // Each slot of workTimeSeconds gets a twelfth of the total, whatever the array's length.
        status.workTimeSeconds[i] = static_cast<uint32_t>(status.totalWorkSeconds / 12);
    }
    reading.status = status;
    reading.clock = reg::ClockRead{"2026-12-13 08:00:05", "2026-12-13 08:00:00", 5};
    // The firmware read changes from 5.2.1 to 5.3.0 at visit 10.
    reading.firmware = reg::FirmwareRead{"application", visit < 10 ? "5.2.1" : "5.3.0"};
    reading.configuration = reg::ConfigurationRead{"Night dim 50 %", "FIX", ""};
    record.readings.push_back(reading);
    reg::Action action;
    action.kind = reg::ActionKind::Clock;
    action.atMs = reading.readMs + 1000;
    action.fromValue = "2026-12-13 08:00:05";
    action.toValue = "2026-12-13 08:00:00";
    record.actions.push_back(action);
    return record;
}

// Prints the failure and returns false; main pairs it with the comma operator to print and then
// return 1.
bool Fail(const std::string& what, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), error.c_str());
    return false;
}

#ifdef TARVEK_REGISTER_POSTGRES
void PushFigures(reg::SiteRegister& local) {
    const char* env = std::getenv("TARVEK_TEST_PG_URL");
    const std::string url = env != nullptr && *env != 0 ? env : "postgresql://";
    // A fresh schema for each run, named from the first eight characters of a new record id, keeps
    // the pushed data apart from anything else on the server.
    const std::string schema = "bench_" + reg::NewRecordId().substr(0, 8);
    std::unique_ptr<reg::PgEngine> admin;
    try {
        admin = reg::PgEngine::Connect(url);
        admin->Run("CREATE SCHEMA " + schema);
    } catch (const std::exception& e) {
        std::printf("push to PostgreSQL:           skipped (%s)\n", e.what());
        return;
    }
    reg::RegisterOptions options;
    // The server register is opened inside the new schema through its search path.
    options.pgSearchPath = schema;
    std::string error;
    auto server = reg::SiteRegister::Open(url, error, options);
    if (!server) {
        Fail("open server register", error);
    } else {
        reg::PushReport report;
        auto start = Clock::now();
        auto status = local.PushTo(*server, report);
        const double first = MsSince(start);
        if (!status.Ok()) {
            Fail("push", status.error);
        } else {
            std::printf("push to PostgreSQL:           %.1f s for %lld records, %.0f records/s\n",
                        first / 1000.0, static_cast<long long>(report.Total()),
                        static_cast<double>(report.Total()) / (first / 1000.0));
            start = Clock::now();
            status = local.PushTo(*server, report);
            std::printf("repeated push:                %.1f s, %lld records sent\n",
                        MsSince(start) / 1000.0, static_cast<long long>(report.Total()));
        }
    }
    // The server register is closed before the schema and everything in it are dropped with
    // CASCADE; an error from the drop is swallowed.
    server.reset();
    try {
        admin->Run("DROP SCHEMA " + schema + " CASCADE");
    } catch (const std::exception&) {
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // Both counts are at least 1: a non-numeric argument gives 0 from atoi, and max raises that to
    // 1.
    const int luminaires = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10'000;
    const int visitsEach = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    // mkdtemp replaces the XXXXXX in place, so the array must be writable; afterwards folder holds
    // the path it created.
    char folder[] = "/tmp/tarvek-register-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return Fail("mkdtemp", "failed"), 1;
    }
    const std::string path = std::string(folder) + "/register.sqlite";
    std::string error;
    auto site = reg::SiteRegister::Open(path, error);
    if (!site) {
        return Fail("open", error), 1;
    }

    auto start = Clock::now();
    // Visits are written in chunks of 2000, each visit number across all luminaires. The partial
    // chunk left over is written after the loops; with the defaults, 200,000 visits make 100 full
    // chunks and that last call gets an empty one.
    std::vector<reg::VisitRecord> chunk;
    for (int v = 0; v < visitsEach; ++v) {
        for (int l = 0; l < luminaires; ++l) {
            chunk.push_back(MakeVisit(l, v));
            if (chunk.size() == 2000) {
                if (auto status = site->RecordVisits(chunk); !status.Ok()) {
                    return Fail("generate", status.error), 1;
                }
                chunk.clear();
            }
        }
    }
    if (auto status = site->RecordVisits(chunk); !status.Ok()) {
        return Fail("generate", status.error), 1;
    }
    const int64_t visits = static_cast<int64_t>(luminaires) * visitsEach;
    // The file size is read after every chunk has been written, and is reported in decimal
    // megabytes.
    std::printf(
        "register:                     %d luminaires, %lld visits (each with a reading "
        "and an action), generated in %.1f s, %.0f MB\n",
        luminaires, static_cast<long long>(visits), MsSince(start) / 1000.0,
        static_cast<double>(std::filesystem::file_size(path)) / 1e6);

    // A fresh object, as a program that just started would have.
    site.reset();
    start = Clock::now();
    site = reg::SiteRegister::Open(path, error);
    std::vector<reg::SiteRow> rows;
    if (!site || !site->SiteList(rows).Ok()) {
        return Fail("site list", error), 1;
    }
    std::printf("open + site list:             %.0f ms for %zu luminaires\n", MsSince(start),
                rows.size());

    double worst = 0;
    double total = 0;
    constexpr int kQueries = 200;
    for (int i = 0; i < kQueries; ++i) {
        reg::LuminaireHistory history;
        start = Clock::now();
        // Queries step through luminaires by 7919 modulo their count: with 10,000 luminaires,
        // query 1 reads luminaire 7919 and query 2 reads luminaire 5838.
        if (!site->History(AddressOf((i * 7919) % luminaires), history).Ok()) {
            return Fail("history", "failed"), 1;
        }
        const double ms = MsSince(start);
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf(
        "one luminaire's history:      %.2f ms mean, %.2f ms worst (%d queries, %d "
        "visits each)\n",
        total / kQueries, worst, kQueries, visitsEach);

    start = Clock::now();
    // The 20 recorded visits go to luminaires 0 to 19, which are already in the register, and the
    // figure printed is the mean time per visit.
    constexpr int kRecorded = 20;
    for (int i = 0; i < kRecorded; ++i) {
        reg::Visit visit;
        // Only the reading and the action of a generated visit are reused; both get their visit id
        // from BeginVisit.
        reg::Reading reading = MakeVisit(i, 0).readings[0];
        reg::Action action = MakeVisit(i, 0).actions[0];
        // BeginVisit fills in visit, id included; AddReading and AddAction need that id before
        // EndVisit closes the visit.
        if (!site->BeginVisit(AddressOf(i), "Street 0", visit).Ok()) {
            return Fail("record", "failed"), 1;
        }
        reading.visitId = visit.id;
        action.visitId = visit.id;
        if (!site->AddReading(reading).Ok() || !site->AddAction(action).Ok() ||
            !site->EndVisit(visit).Ok()) {
            return Fail("record", "failed"), 1;
        }
    }
    std::printf(
        "recording one visit:          %.1f ms (begin, reading, action, end; each "
        "committed to disk)\n",
        MsSince(start) / kRecorded);

#ifdef TARVEK_REGISTER_POSTGRES
    PushFigures(*site);
#else
    std::printf("push to PostgreSQL:           skipped (built without libpq)\n");
#endif
    // The register is closed before its folder is deleted.
    site.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
