// The site register's read side: the site list and one luminaire's history.
#include <unordered_map>

#include "register/RegisterRows.h"
#include "register/SiteRegister.h"

namespace reg {

namespace {

// One row per luminaire; each "latest" is a look-up in an index by
// luminaire and time, so the list costs the same however long the history.
constexpr const char* kSiteList =
    "SELECT l.address, nm.name, fw.firmware_kind, fw.firmware_version, fw.read_ms, "
    "up.to_value, up.at_ms, cf.config_name, cf.read_ms, cw.detail, cw.at_ms, "
    "(SELECT max(v.started_ms) FROM reg_visit v WHERE v.address = l.address), "
    "(SELECT count(*) FROM reg_visit v WHERE v.address = l.address), "
    "ac.kind, ac.outcome "
    "FROM reg_luminaire l "
    "LEFT JOIN reg_name nm ON nm.id = (SELECT n.id FROM reg_name n WHERE n.address = l.address "
    "ORDER BY n.seen_ms DESC, n.id DESC LIMIT 1) "
    "LEFT JOIN reg_reading fw ON fw.id = (SELECT r.id FROM reg_reading r "
    "WHERE r.address = l.address AND r.firmware_version IS NOT NULL "
    "ORDER BY r.read_ms DESC, r.id DESC LIMIT 1) "
    "LEFT JOIN reg_action up ON up.id = (SELECT a.id FROM reg_action a "
    "WHERE a.address = l.address AND a.kind = 'firmware' AND a.outcome = 'ok' "
    "ORDER BY a.at_ms DESC, a.id DESC LIMIT 1) "
    "LEFT JOIN reg_reading cf ON cf.id = (SELECT r.id FROM reg_reading r "
    "WHERE r.address = l.address AND r.config_name IS NOT NULL "
    "ORDER BY r.read_ms DESC, r.id DESC LIMIT 1) "
    "LEFT JOIN reg_action cw ON cw.id = (SELECT a.id FROM reg_action a "
    "WHERE a.address = l.address AND a.kind = 'configuration' AND a.outcome = 'ok' "
    "ORDER BY a.at_ms DESC, a.id DESC LIMIT 1) "
    "LEFT JOIN reg_action ac ON ac.id = (SELECT a.id FROM reg_action a "
    "WHERE a.address = l.address ORDER BY a.at_ms DESC, a.id DESC LIMIT 1) "
    "ORDER BY l.address";

// Turns a NULL cell into nothing rather than passing it to NumberCell. Times a luminaire may lack,
// such as a reading time when no reading exists, come back as NULL.
std::optional<int64_t> OptionalNumber(const SqlRow& row, size_t column) {
    if (!row[column]) {
        return std::nullopt;
    }
    return NumberCell(row, column);
}

}  // namespace

// Builds the whole list before assigning it, so `rows` stays unchanged if a query throws inside
// Guarded. The column numbers follow kSiteList's SELECT order: 0 address, 1 name, 2–4 firmware
// reading, 5–6 last good upgrade, 7–8 configuration reading, 9–10 last good configuration write,
// 11 last visit, 12 visit count, 13–14 last action.
RegisterStatus SiteRegister::SiteList(std::vector<SiteRow>& rows) {
    return Guarded([&] {
        std::vector<SiteRow> list;
        for (const auto& row : engine_->Run(kSiteList)) {
            SiteRow site;
            site.address = row[0].value_or("");
            site.name = row[1].value_or("");
            const auto readAt = OptionalNumber(row, 4);
            const auto upgradedAt = OptionalNumber(row, 6);
            // The newer of a firmware reading and a successful upgrade wins, and a tie goes to the
            // reading. Read at 1000 and upgraded at 2000 gives the upgrade's to_value with an
            // empty kind. Read at 2000 and upgraded at 1000 gives the reading's kind and version.
            // With neither, firmware stays unset.
            if (upgradedAt && (!readAt || *upgradedAt > *readAt)) {
                site.firmware = FirmwareRead{"", row[5].value_or("")};
            } else if (readAt) {
                site.firmware = FirmwareRead{row[2].value_or(""), row[3].value_or("")};
            }
            const auto configReadAt = OptionalNumber(row, 8);
            const auto configWrittenAt = OptionalNumber(row, 10);
            // Same rule as firmware: a successful write later than the last read replaces the read
            // configuration name with the write's detail.
            if (configWrittenAt && (!configReadAt || *configWrittenAt > *configReadAt)) {
                site.configuration = row[9].value_or("");
            } else if (configReadAt) {
                site.configuration = row[7].value_or("");
            }
            site.lastVisitMs = OptionalNumber(row, 11);
            // count(*) always yields a number, 0 for a luminaire never visited, so NumberCell is
            // used directly. max() yields NULL in that case, which is why column 11 goes through
            // OptionalNumber.
            site.visits = NumberCell(row, 12);
            // Column 13 is NULL only when the luminaire has no action at all; both last-action
            // fields then stay unset.
            if (row[13]) {
                site.lastActionKind = ActionKindFromCode(*row[13]);
                site.lastOutcome = OutcomeFromCode(row[14].value_or(""));
            }
            list.push_back(std::move(site));
        }
        rows = std::move(list);
    });
}

// Rejects an address that NormalizeAddress cannot read, then binds the normalized form to four
// queries, so differently written addresses find the same rows. Readings and actions attach to
// their visit by id, and `history` is assigned only when everything succeeded.
RegisterStatus SiteRegister::History(const std::string& address, LuminaireHistory& history) {
    return Guarded([&] {
        const auto normal = NormalizeAddress(address);
        if (!normal) {
            throw RegisterError("\"" + address + "\" is not a Bluetooth address.");
        }
        const SqlValue key{*normal};
        LuminaireHistory result;
        result.address = *normal;
        for (const auto& row :
             engine_->Run("SELECT " + ColumnList(NameTable()) +
                              " FROM reg_name WHERE address = ? ORDER BY seen_ms, id",
                          {key})) {
            // Two laptops may each have noted the same name; a change is kept once.
            NameSighting sighting = NameFromRow(row);
            // Only consecutive repeats collapse. Names A, A, B, A keep A, B, A, so a rename back
            // to an earlier name still shows.
            if (result.names.empty() || result.names.back().name != sighting.name) {
                result.names.push_back(std::move(sighting));
            }
        }
        // Maps each visit id to its position in result.visits, so each reading and action finds
        // its visit in one look-up. Positions stay valid because visits are only appended.
        std::unordered_map<std::string, size_t> index;
        for (const auto& row :
             engine_->Run("SELECT " + ColumnList(VisitTable()) +
                              " FROM reg_visit WHERE address = ? ORDER BY started_ms, id",
                          {key})) {
            VisitHistory visit;
            visit.visit = VisitFromRow(row);
            // emplace keeps the first position if a visit id ever repeats.
            index.emplace(visit.visit.id, result.visits.size());
            result.visits.push_back(std::move(visit));
        }
        for (const auto& row :
             engine_->Run("SELECT " + ColumnList(ReadingTable()) +
                              " FROM reg_reading WHERE address = ? ORDER BY read_ms, id",
                          {key})) {
            Reading reading = ReadingFromRow(row);
            // A reading whose visit id matches none of this address's visits is left out of the
            // history.
            if (auto found = index.find(reading.visitId); found != index.end()) {
                result.visits[found->second].readings.push_back(std::move(reading));
            }
        }
        for (const auto& row :
             engine_->Run("SELECT " + ColumnList(ActionTable()) +
                              " FROM reg_action WHERE address = ? ORDER BY at_ms, id",
                          {key})) {
            Action action = ActionFromRow(row);
            // As with readings, an action without a matching visit is dropped.
            if (auto found = index.find(action.visitId); found != index.end()) {
                result.visits[found->second].actions.push_back(std::move(action));
            }
        }
        history = std::move(result);
    });
}

}  // namespace reg
