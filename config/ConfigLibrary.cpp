/*
 * Keeps the records as a vector of owning pointers, index 0 first. Null records are refused on the
 * way in, so every lookup can dereference an entry without checking it.
 */
#include "config/ConfigLibrary.h"

#include <stdexcept>

namespace config {

namespace {

void RequireRecord(const std::unique_ptr<CLuminaireConfig>& record) {
    if (!record) {
        throw std::invalid_argument("ConfigLibrary: null record");
    }
}

}  // namespace

void ConfigLibrary::InsertFront(std::unique_ptr<CLuminaireConfig> record) {
    RequireRecord(record);
    records_.insert(records_.begin(), std::move(record));
}

void ConfigLibrary::Append(std::unique_ptr<CLuminaireConfig> record) {
    RequireRecord(record);
    records_.push_back(std::move(record));
}

// Moves the pointer out before erasing its slot, so the record outlives its vector entry; every
// later index shifts down by one.
std::unique_ptr<CLuminaireConfig> ConfigLibrary::Take(size_t index) {
    if (index >= records_.size()) {
        throw std::out_of_range("ConfigLibrary::Take");
    }
    auto record = std::move(records_[index]);
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
    return record;
}

int ConfigLibrary::FindLastByName(std::string_view name) const {
    // Counting down with i-- > 0 stops after index 0 without wrapping the unsigned counter: with
    // three records it visits 2, 1, 0.
    for (size_t i = records_.size(); i-- > 0;) {
        if (records_[i]->name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ConfigLibrary::IndexOf(const CLuminaireConfig* record) const {
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].get() == record) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace config
