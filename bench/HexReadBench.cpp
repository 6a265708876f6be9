// Reading a firmware file happens under a wait cursor before the upgrade
// dialog opens; a 1 MiB image should take well under 30 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "firmware/HexFileReader.h"
#include "firmware/ImageInfo.h"
#include "tests/firmware/HexText.h"

namespace {

constexpr size_t kImageSize = 1024 * 1024;

// The usual layout of a linker's output: 16 bytes a record, CR LF line ends.
const std::string& ImageText() {
    // Built once on first use and shared by all three benchmarks, so generating the text is never
    // timed.
    static const std::string text = firmware::test::HexText()
                                        .Image(0x08000000, firmware::test::Pattern(kImageSize))
                                        .End()
                                        .Text("\r\n");
    return text;
}

void BM_ReadHexText(benchmark::State& state) {
    const std::string& text = ImageText();
    for (auto _ : state) {
        auto result = firmware::ReadHexText(text);
        benchmark::DoNotOptimize(result);
        // A refused image stops the benchmark with an error instead of timing a parse that fails.
        if (!result.Ok()) {
            state.SkipWithError("image refused");
        }
    }
    // Throughput is measured over the HEX text's length, not the decoded image's size, and
    // text_bytes reports that length beside it.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadHexText)->Unit(benchmark::kMillisecond);

void BM_ReadHexFile(benchmark::State& state) {
    // The process id in the name keeps concurrent runs from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("bench_hex_" + std::to_string(::getpid()) + ".hex");
    // The temporary stream is flushed and closed at the end of this statement, before the first
    // read.
    std::ofstream(path, std::ios::binary) << ImageText();
    for (auto _ : state) {
        auto result = firmware::ReadHexFile(path);
        benchmark::DoNotOptimize(result);
        if (!result.Ok()) {
            state.SkipWithError("image refused");
        }
    }
    // The file is removed only after the timed loop; the byte count again uses the text length.
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageText().size()));
}
BENCHMARK(BM_ReadHexFile)->Unit(benchmark::kMillisecond);

void BM_InspectImage(benchmark::State& state) {
    // The text is parsed once outside the loop, so only InspectImage over the blocks is timed.
    const auto hex = firmware::ReadHexText(ImageText());
    for (auto _ : state) {
        auto info = firmware::InspectImage(hex.blocks);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(BM_InspectImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
