// Writes seed inputs for the library and export file fuzzers from files the
// store itself saves: <out>/library/*.dat and <out>/export/*.cfg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/ExportFile.h"
#include "config/LibraryFile.h"

namespace {

// Opens in binary, truncating mode so a seed left by an earlier run under the same name is
// replaced whole rather than overwritten in part, then writes the bytes unchanged.
void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Builds a configuration that differs from the defaults in name, work mode, date and two scheduler
// entries, so those parts of each encoding carry non-default values: row 1 entry 1 at 06:30 in PIR
// mode and row 7 entry 1 at 20:00 in DLS mode, with that minute left at its default.
config::CLuminaireConfig Sample(const std::string& name, uint8_t workMode) {
    config::CLuminaireConfig cfg;
    cfg.name = name;
    cfg.workMode = workMode;
    // A fixed date rather than the current time, so running the tool twice writes identical seeds.
    cfg.date = platform::DateTime(45292.5, platform::DateTime::Valid);
    cfg.scheduler.hour[1][1] = 6;
    cfg.scheduler.minute[1][1] = 30;
    cfg.scheduler.mode[1][1] = config::entry_mode::kPir;
    cfg.scheduler.hour[7][1] = 20;
    cfg.scheduler.mode[7][1] = config::entry_mode::kDls;
    return cfg;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the seed folder, is accepted; anything else prints the usage line and
    // exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // create_directories also succeeds when the folders already exist, so the tool can be rerun
    // over an old seed folder.
    std::filesystem::create_directories(root / "library");
    std::filesystem::create_directories(root / "export");

    // An empty library gives the smallest library file the encoder produces.
    config::ConfigLibrary empty;
    Write(root / "library" / "empty.dat", config::LibraryFile::Encode(empty));

    config::ConfigLibrary one;
    auto factory = config::CLuminaireConfig::MakeFactory();
    // The factory configuration's date is replaced by the same fixed date the samples use, keeping
    // this seed stable between runs too.
    factory.date = platform::DateTime(45292.5, platform::DateTime::Valid);
    one.Append(std::make_unique<config::CLuminaireConfig>(factory));
    Write(root / "library" / "factory.dat", config::LibraryFile::Encode(one));

    config::ConfigLibrary three;
    three.Append(std::make_unique<config::CLuminaireConfig>(Sample("Street \xE2\x82\xAC", 3)));
    three.Append(std::make_unique<config::CLuminaireConfig>(Sample("Park", 6)));
    // Together with the two short names this gives names of three different lengths, with work
    // modes 3, 6 and 1.
    three.Append(std::make_unique<config::CLuminaireConfig>(Sample(std::string(300, 'L'), 1)));
    Write(root / "library" / "three.dat", config::LibraryFile::Encode(three));

    // Each export seed holds one configuration: here the first of the three samples, then the
    // factory configuration.
    Write(root / "export" / "scheduler.cfg", config::ExportFile::Encode(three.At(0)));
    Write(root / "export" / "factory.cfg", config::ExportFile::Encode(factory));
    // An 8-bit-character name, as older files hold: "Gate" in the code page.
    std::vector<uint8_t> eightBit = {0x43, 0x46, 0x47, 0x06, 0x00, 0x04, 'G', 'a', 't', 0xE9};
    // The sample has an empty name so that the part to drop is exactly 4 + 1 + 4 = 9 bytes;
    // everything after it follows the hand-built prefix, so this seed differs from an encoded
    // record only in its leading part.
    const auto payload = config::ExportFile::Encode(Sample("", 5));
    // Skip magic, factory flag and the empty wide name (FF FE FF 00).
    eightBit.insert(eightBit.end(), payload.begin() + 4 + 1 + 4, payload.end());
    Write(root / "export" / "eightbit.cfg", eightBit);
    return 0;
}
