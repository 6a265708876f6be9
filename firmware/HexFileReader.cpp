#include "firmware/HexFileReader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "firmware/HexParser.h"

namespace firmware {

namespace {

// Large enough for many lines; a line that fills it is far over the longest record.
constexpr size_t kChunkSize = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

HexReadResult ReadHexFile(const std::filesystem::path& path) {
    HexParser parser;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        parser.FailRead();
        return std::move(parser).Finish();
    }
    std::vector<char> buffer(kChunkSize);
    size_t kept = 0;  // start of a line carried over from the previous chunk
    while (!parser.Failed()) {
        const size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file.get());
        if (got == 0) {
            if (std::ferror(file.get()) != 0) {
                parser.FailRead();
            } else {
                (void)parser.Feed(std::string_view(buffer.data(), kept), /*last=*/true);
            }
            break;
        }
        const std::string_view chunk(buffer.data(), kept + got);
        // A chunk without any line end holds one over-long line: let the parser refuse it.
        const bool full = chunk.size() == buffer.size();
        const size_t used = parser.Feed(chunk, /*last=*/false);
        kept = chunk.size() - used;
        if (full && used == 0) {
            (void)parser.Feed(chunk, /*last=*/true);
            break;
        }
        std::memmove(buffer.data(), buffer.data() + used, kept);
    }
    return std::move(parser).Finish();
}

HexReadResult ReadHexText(std::string_view text) {
    HexParser parser;
    (void)parser.Feed(text, /*last=*/true);
    return std::move(parser).Finish();
}

}  // namespace firmware
