#pragma once

#include <span>
#include <string_view>

#include "register/SqlEngine.h"

namespace reg {

// Marks a store as a site register; anything else is refused, never changed.
inline constexpr std::string_view kRegisterFormat = "tarvek5 site register";

// The statements that take a register from `version - 1` to `version`.
struct SchemaStep {
    int version = 0;
    std::span<const std::string_view> statements;
};

// The register's own steps, from the first version on.
std::span<const SchemaStep> RegisterSchemaSteps();

// Checks that the store is a register (or empty) that this program can
// read, then brings it to the last of `steps`, each step in a transaction of
// its own. Returns the version. Throws RegisterError, before anything is
// written, for a foreign store or one of a newer version.
int OpenSchema(SqlEngine& engine, std::span<const SchemaStep> steps);

}  // namespace reg
