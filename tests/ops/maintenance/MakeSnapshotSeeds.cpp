// Writes seed inputs for the snapshot fuzzer from snapshots as the upgrade
// saves them: <out>/snapshot/*.t5s. Run by hand:
//   ops_fuzz_seeds <repo>/fuzz/seeds
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ops/maintenance/ConfigSnapshot.h"

namespace {

// Binary mode and trunc write the bytes as they are and replace any seed left from an earlier run.
void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the seed folder, is taken; anything else prints usage and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    // Seeds go in a snapshot subfolder, created together with any missing parents.
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "snapshot";
    std::filesystem::create_directories(folder);

    ops::ConfigSnapshot plain;
    plain.address = "00:1A:7D:DA:71:10";
    plain.taken = platform::DateTime::FromFields({2026, 12, 12, 19, 30, 5});
    plain.name = "Main St 1";
    Write(folder / "factory.t5s", ops::EncodeConfigSnapshot(plain));

    // Starts from plain and adds a name attribute, a two-line description with escaped multibyte
    // characters, and scheduler entries at [1][1] and [7][7], so the fuzzer has a seed with most
    // fields filled.
    ops::ConfigSnapshot full = plain;
    full.name = "Park Lane 2";
    full.nameAttribute = 7;
    full.description = "Corner\r\nPole 12 \xE2\x80\x93 east";
    full.configuration.workMode = 6;
    full.configuration.pirOnLevel = 800;
    full.configuration.scheduler.hour[1][1] = 6;
    full.configuration.scheduler.mode[1][1] = 4;
    full.configuration.scheduler.level[7][7] = 42;
    Write(folder / "scheduler.t5s", ops::EncodeConfigSnapshot(full));

    ops::ConfigSnapshot undated = plain;
    // A null time and no address give the codec's empty cases a seed of their own.
    undated.taken = platform::DateTime::MakeNull();
    undated.address.clear();
    Write(folder / "undated.t5s", ops::EncodeConfigSnapshot(undated));
    return 0;
}
