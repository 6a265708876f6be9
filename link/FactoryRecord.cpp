/*
 * Decodes the factory record answer in fixed field order with a byte reader and compares its
 * installation energy counters with those of the status record. Data shorter than kSize, or any
 * read the reader flags, gives no record.
 */
#include "link/FactoryRecord.h"

#include <numeric>

#include "link/WireFields.h"
#include "platform/ByteReader.h"

namespace lnk {

uint64_t FactoryRecord::TotalEnergyAtInstallation() const {
    // The uint32 counters are summed into 64 bits, so the total cannot overflow.
    return std::accumulate(energyAtInstallation.begin(), energyAtInstallation.end(), uint64_t{0});
}

std::optional<FactoryRecord> DecodeFactoryRecord(std::span<const uint8_t> data) {
    if (data.size() < FactoryRecord::kSize) {
        return std::nullopt;
    }
    platform::ByteReader r(data);
    FactoryRecord f;
    f.textA = ReadTextField(r, FactoryRecord::kTextASize);
    f.textB = ReadTextField(r, FactoryRecord::kTextBSize);
    r.Skip(10);  // not used
    f.factoryValue1 = r.U32();
    f.factoryValue2 = r.U32();
    f.factoryValue3 = r.U32();
    f.dlsEnabled = r.U8() != 0;
    f.pirEnabled = r.U8() != 0;
    f.factoryByte = r.U8();
    for (auto& wh : f.energyAtInstallation) {
        wh = r.U32();
    }
    if (!r.Ok()) {
        return std::nullopt;
    }
    return f;
}

uint64_t EnergySinceInstallationKwh(const StatusRecord& status, const FactoryRecord& factory) {
    const uint64_t now = status.TotalEnergy();
    const uint64_t installed = factory.TotalEnergyAtInstallation();
    // For example, 2,500,000 Wh now and 1,000,750 Wh at installation give 1,499 kWh. A smaller
    // current total gives 0 instead of wrapping.
    return now < installed ? 0 : (now - installed) / 1000;
}

}  // namespace lnk
