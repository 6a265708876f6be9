/*
 * Builds firmware images and a one-luminaire world for the upgrade tests. MakeImage stamps a name,
 * a version and a marker into a byte pattern, writes it as HEX text and reads it back through the
 * real reader and inspection, so its blocks and info are what the flow would get from a file.
 * Start installs a ticking clock, an emulated air with one radio and one luminaire that runs both
 * the application firmware and a bootloader, then scans it into a registry. TearDown undoes that,
 * so a test can call Start again with other settings. The remaining helpers filter the luminaire's
 * recorded requests by command letter.
 */
#include "UpgradeFixture.h"

#include "HexText.h"
#include "firmware/HexFileReader.h"
#include "sim/LuminaireFirmware.h"
#include "tests/link/LinkFixture.h"
#include "wcl/Backend.h"

namespace firmware::test {

TestImage MakeImage(size_t size, const std::string& name, uint8_t major, uint8_t minor,
                    uint8_t patch, bool marker) {
    constexpr uint32_t kBase = 0x08000000;
    TestImage image;
    image.bytes = Pattern(size);
    // The name, version and marker sit at a fixed offset from the flash base. The name takes four
    // bytes: longer names are cut and shorter ones are padded with zeros.
    const size_t at = kImageNameAddress - kBase;
    for (size_t i = 0; i < 4; ++i) {
        image.bytes.at(at + i) = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
    }
    image.bytes.at(at + 4) = major;
    image.bytes.at(at + 5) = minor;
    image.bytes.at(at + 6) = patch;
    // Offset 7 keeps its pattern byte, and the marker takes offsets 8 to 11. Without the marker
    // another four-letter text goes there, which RefusedImageSendsNothing expects to be refused as
    // no firmware image.
    const char* mark = marker ? "QWXP" : "NONE";
    for (size_t i = 0; i < 4; ++i) {
        image.bytes.at(at + 8 + i) = static_cast<uint8_t>(mark[i]);
    }
    // The bytes go through HEX text instead of straight into blocks, so the block split and the
    // CRCs come from the same reader the application uses.
    HexReadResult hex = ReadHexText(HexText().Image(kBase, image.bytes).End().Text());
    EXPECT_TRUE(hex.Ok());
    image.blocks = std::move(hex.blocks);
    image.info = InspectImage(image.blocks);
    return image;
}

void UpgradeTest::Start(const sim::EmulatedBootloader::Settings& settings) {
    // The clock goes in first so that every timeout created afterwards reads the ticking clock.
    clockGuard = std::make_unique<platform::ScopedClock>(clock);
    air = std::make_shared<sim::SimAir>();
    air->AddRadio(0);
    wcl::Backends::Install(air);
    emu = &air->AddLuminaire(kAddress, "Lamp 1");
    // The tests expect this identity as the luminaire's current one before the upgrade.
    emu->SetIdentity({"Z4EV", 2, 5, 1, false});
    application = sim::LuminaireFirmware::Install(*emu);
    bootloader = sim::EmulatedBootloader::Install(*emu, settings);
    // ASSERT_EQ in a void function only returns from Start; the test itself keeps running.
    registry = testing_link::ScannedRegistry(boxes, sink, 1);
    ASSERT_EQ(registry->Count(), 1);
    // Requests from the scan are cleared so that Commands() only holds what the test itself
    // causes.
    emu->ClearRequests();
}

void UpgradeTest::TearDown() {
    // The registry is released before the backend is removed. TearDown also runs before the first
    // Start, when air is still null, so the check below skips the uninstall.
    registry.reset();
    if (air) {
        wcl::Backends::Install(nullptr);
    }
    clockGuard.reset();
}

std::string UpgradeTest::Commands() const {
    std::string commands;
    for (const auto& request : emu->Requests()) {
        commands.push_back(static_cast<char>(request.Command()));
    }
    return commands;
}

int UpgradeTest::Count(uint8_t command) const {
    const std::string commands = Commands();
    return static_cast<int>(std::count(commands.begin(), commands.end(), command));
}

std::vector<lnk::Message> UpgradeTest::RequestsFor(uint8_t command) const {
    std::vector<lnk::Message> found;
    for (const auto& request : emu->Requests()) {
        if (request.Command() == command) {
            found.push_back(request);
        }
    }
    return found;
}

}  // namespace firmware::test
