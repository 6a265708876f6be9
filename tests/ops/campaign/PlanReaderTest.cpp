/*
 * Tests the reader that turns a CSV campaign plan into rows pointing into shared firmware and
 * configuration tables, reporting every problem as a line-numbered message for the user. Most
 * tests call the fixture's Parse. It gives the reader an in-memory file store, a plan path inside
 * "/site" so relative names resolve beside it, and a library holding the one configuration "Street
 * 40 %". The store counts reads, so tests can check that each distinct file is read once however
 * many rows name it. Two parameterized tables pair bad rows and whole-file shapes with the exact
 * text the user should see. The last test reads a real plan and its firmware from a temporary
 * folder through PlanReader::Read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "config/ExportFile.h"
#include "ops/campaign/CsvTable.h"
#include "ops/campaign/LuminaireText.h"
#include "ops/campaign/PlanReader.h"
#include "platform/CodePage.h"
#include "tests/firmware/HexText.h"

namespace ops {
namespace {

// The seven column names in the one order the reader accepts. A first line with another name or
// order is refused, as the wrong-header cases show, and every row must then have exactly seven
// fields.
const std::string kHead = "target,name,description,configuration,clock,firmware,asset\n";

// Files in memory, counting how often each is read.
class MemoryFiles final : public PlanFiles {
public:
    std::map<std::filesystem::path, std::string> files;
    std::map<std::filesystem::path, int> reads;

    // Counts the attempt before the lookup, so a missing or oversized file also counts as one
    // read. Keys are compared as std::filesystem::path, element by element, so "/site/./new.hex"
    // would not match "/site/new.hex". The single-read checks therefore also show that the reader
    // normalizes a path before calling here.
    Contents Read(const std::filesystem::path& path, size_t maxBytes) override {
        ++reads[path];
        const auto it = files.find(path);
        if (it == files.end()) {
            return {Contents::Status::Missing, {}};
        }
        if (it->second.size() > maxBytes) {
            return {Contents::Status::TooLarge, {}};
        }
        return {Contents::Status::Ok, it->second};
    }
};

// Builds a one-image hex text whose first four data bytes spell "LX01", the name the first test
// expects in the firmware's info.
std::string ValidHex() {
    std::vector<uint8_t> fields{'L', 'X', '0', '1', 1, 2, 3, 0, 'Q', 'W', 'X', 'P'};
    return firmware::test::HexText().Image(0x08002A00, fields).End().Text();
}

// Encodes a default configuration with only its name set in the export format that a .cfg entry
// must hold. Tests read the name back through record.name to tell which file was used.
std::string Cfg(const std::string& name) {
    config::CLuminaireConfig cfg;
    cfg.name = name;
    const auto bytes = config::ExportFile::Encode(cfg);
    return std::string(bytes.begin(), bytes.end());
}

class PlanReaderTest : public ::testing::Test {
protected:
    // Library and files shared by every case: one library entry whose name holds a space and a
    // percent sign, a valid hex, a named .cfg, a hex with a line after its end record, a hex image
    // the reader rejects as not luminaire firmware, and a .cfg holding plain text.
    PlanReaderTest() {
        auto street = std::make_unique<config::CLuminaireConfig>();
        street->name = "Street 40 %";
        library_.Append(std::move(street));
        files_.files["/site/new.hex"] = ValidHex();
        files_.files["/site/cfg/night.cfg"] = Cfg("Night");
        files_.files["/site/broken.hex"] = ":00000001FF\n:0400000012\n";
        files_.files["/site/blank.hex"] =
            firmware::test::HexText().Image(0x08000000, firmware::test::Pattern(32)).End().Text();
        files_.files["/site/junk.cfg"] = "not a configuration";
    }

    // The plan path puts the plan in "/site", so a row's "cfg/night.cfg" resolves to
    // "/site/cfg/night.cfg" in the store.
    PlanReadResult Parse(const std::string& text) {
        return PlanReader::Parse(text, "/site/plan.csv", library_, files_);
    }

    // Flattens the errors to their user-facing text, so whole lists can be compared in order.
    std::vector<std::string> Errors(const std::string& text) {
        std::vector<std::string> out;
        for (const auto& e : Parse(text).errors) {
            out.push_back(e.ToString());
        }
        return out;
    }

    config::ConfigLibrary library_;
    MemoryFiles files_;
};

TEST_F(PlanReaderTest, AcceptsEveryColumnAndResolvesFilesBesideThePlan) {
    // Row 1 has a lowercase address and a CRLF ending. Row 2 leaves fields empty, which means
    // leave that setting unchanged, and takes a .cfg file. Row 3 quotes a comma and a doubled
    // quote, and writes the clock word in capitals.
    const auto read =
        Parse(kHead +
              "00:11:22:aa:bb:01,Main St 1,By the school,Street 40 %,set,new.hex,P-17\r\n"
              "Lamp 2,,,cfg/night.cfg,,,P-18\r\n"
              "\"Lamp, 3\",\"The \"\"old\"\" one\",,,SET,,\n");
    ASSERT_TRUE(read.Ok()) << read.errors.front().ToString();
    const auto& rows = read.plan.rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 2u);
    EXPECT_EQ(rows[0].target, "00:11:22:AA:BB:01");
    EXPECT_TRUE(rows[0].targetIsAddress);
    EXPECT_EQ(rows[0].name, "Main St 1");
    EXPECT_EQ(rows[0].description, "By the school");
    EXPECT_TRUE(rows[0].setClock);
    EXPECT_EQ(rows[0].asset, "P-17");
    ASSERT_TRUE(rows[0].configuration && rows[0].firmware);
    // configuration and firmware are indices into the plan's tables; an entry taken from the
    // library keeps its library name as source and has fromFile false.
    EXPECT_EQ(read.plan.configurations[*rows[0].configuration].source, "Street 40 %");
    EXPECT_FALSE(read.plan.configurations[*rows[0].configuration].fromFile);
    EXPECT_EQ(read.plan.firmware[*rows[0].firmware].path, "/site/new.hex");
    EXPECT_EQ(read.plan.firmware[*rows[0].firmware].info.name, "LX01");

    EXPECT_FALSE(rows[1].targetIsAddress);
    // An empty name field leaves the optional unset rather than holding an empty string.
    EXPECT_FALSE(rows[1].name);  // empty: leave
    ASSERT_TRUE(rows[1].configuration);
    EXPECT_EQ(read.plan.configurations[*rows[1].configuration].record.name, "Night");
    EXPECT_FALSE(rows[1].firmware);
    EXPECT_FALSE(rows[1].setClock);

    EXPECT_EQ(rows[2].target, "Lamp, 3");
    EXPECT_EQ(rows[2].name, "The \"old\" one");
    EXPECT_TRUE(rows[2].setClock);
}

TEST_F(PlanReaderTest, ReadsEachFileOnceHoweverManyRowsNameIt) {
    // Forty rows name the same two files, and a forty-first reaches them through "./" and ".."
    // segments. Both files are read once and each table holds one entry. So the last row's
    // firmware index is 0.
    std::string plan = kHead;
    for (int i = 1; i <= 40; ++i) {
        plan += "Lamp " + std::to_string(i) + ",,,cfg/night.cfg,,new.hex,\n";
    }
    plan += "Lamp 41,,,./cfg/../cfg/night.cfg,,./new.hex,\n";
    const auto read = Parse(plan);
    ASSERT_TRUE(read.Ok()) << read.errors.front().ToString();
    EXPECT_EQ(files_.reads["/site/new.hex"], 1);
    EXPECT_EQ(files_.reads["/site/cfg/night.cfg"], 1);
    EXPECT_EQ(read.plan.firmware.size(), 1u);
    EXPECT_EQ(read.plan.configurations.size(), 1u);
    EXPECT_EQ(read.plan.rows.back().firmware, 0u);
}

TEST_F(PlanReaderTest, ABrokenFileIsReportedOnceWithEveryLineThatNamesIt) {
    // Three rows name the same damaged hex. The reader reports one error at the first line (2),
    // lists the other lines (3, 4) and reads the file only once.
    const auto errors = Errors(kHead + "A,,,,,broken.hex,\nB,,,,,broken.hex,\nC,,,,,broken.hex,\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 2, firmware:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("also named on lines 3, 4"), std::string::npos) << errors[0];
    EXPECT_EQ(files_.reads["/site/broken.hex"], 1);
}

struct RowCase {
    const char* what;
    std::string row;
    // Compared whole against ToString(), so wording and punctuation matter.
    std::string error;  // expected as the user reads it
};

class PlanRowErrors : public PlanReaderTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(PlanRowErrors, NamesTheLineTheColumnAndTheReason) {
    const auto read = Parse(kHead + "Good,Fine,,,,,\n" + GetParam().row + "\n");
    ASSERT_EQ(read.errors.size(), 1u) << GetParam().what;
    EXPECT_EQ(read.errors[0].ToString(), GetParam().error) << GetParam().what;
    EXPECT_TRUE(read.plan.rows.empty()) << "a refused plan must carry nothing out";
}

// Limits this table pins down: name 24 characters, description 240, target name 30, asset 64
// bytes, a row 4096 bytes. Library names match case-sensitively. The expected code-page message is
// built from CodePage::Name(), so it holds on any platform.
INSTANTIATE_TEST_SUITE_P(
    Table, PlanRowErrors,
    ::testing::Values(
        RowCase{"empty target", ",Name,,,,,",
                "line 3, target: is empty; write the luminaire's "
                "address or current name"},
        RowCase{"too few fields", "A,B,C", "line 3: has 3 fields; every row has 7"},
        RowCase{"too many fields", "A,,,,,,,", "line 3: has 8 fields; every row has 7"},
        RowCase{"nothing to do", "Lamp,,,,,,", "line 3, target: the row asks nothing of \"Lamp\""},
        RowCase{"name too long", "A,Twenty-five characters!!!,,,,,",
                "line 3, name: \"Twenty-five characters!!!\" is 25 characters long; the luminaire "
                "holds 24"},
        RowCase{"name of spaces", "A,   ,,,,,",
                "line 3, name: is only spaces; a luminaire's name can't be blank"},
        RowCase{"name outside the code page", "A,Ōsaka,,,,,",
                "line 3, name: \"Ōsaka\" has a character the luminaire's code page (" +
                    platform::CodePage::Name() + ") lacks"},
        RowCase{
            "line break in a description", "A,,\"two\nlines\",,,,",
            "line 3, description: \"two\nlines\" holds a line break or control character, which "
            "a luminaire can't store"},
        RowCase{"description too long", "A,," + std::string(241, 'x') + ",,,,",
                "line 3, description: \"" + std::string(241, 'x') +
                    "\" is 241 characters long; the luminaire holds 240"},
        RowCase{"unknown library name", "A,,,Downtown,,,",
                "line 3, configuration: no configuration \"Downtown\" in the library (a file "
                "must end in .cfg)"},
        RowCase{"library names are case-sensitive", "A,,,street 40 %,,,",
                "line 3, configuration: no configuration \"street 40 %\" in the library (a file "
                "must end in .cfg)"},
        RowCase{"missing .cfg", "A,,,gone.cfg,,,",
                "line 3, configuration: the file \"gone.cfg\" does not exist"},
        RowCase{"not a .cfg", "A,,,junk.cfg,,,",
                "line 3, configuration: \"junk.cfg\" is not an exported configuration"},
        RowCase{"clock word", "A,,,,now,,",
                "line 3, clock: is \"now\"; write set or leave it empty"},
        RowCase{"firmware not .hex", "A,,,,,new.bin,",
                "line 3, firmware: \"new.bin\" is not a .hex file"},
        RowCase{"missing .hex", "A,,,,,gone.hex,",
                "line 3, firmware: the file \"gone.hex\" does not exist"},
        RowCase{"damaged .hex", "A,,,,,broken.hex,",
                "line 3, firmware: \"broken.hex\" has lines after its end record (its line 2)"},
        RowCase{"image without marker", "A,,,,,blank.hex,",
                "line 3, firmware: \"blank.hex\" is not a luminaire firmware image"},
        RowCase{"asset too long", "A,,,,set,," + std::string(65, 'p'),
                "line 3, asset: is longer than 64 bytes"},
        RowCase{"asset with a tab", "A,,,,set,,\"P\t1\"",
                "line 3, asset: line breaks and control characters are not allowed"},
        RowCase{"target name too long for the luminaire", std::string(31, 'n') + ",,,,set,,",
                "line 3, target: \"" + std::string(31, 'n') +
                    "\" is no luminaire's name: it is 31 characters long; the luminaire holds 30"},
        RowCase{"duplicate target name", "Good,,,,set,,",
                "line 3, target: \"Good\" is already planned on line 2"},
        RowCase{"text after a closing quote", "\"A\"x,,,,set,,",
                "line 3: text after a closing quote (a quote inside a field is written twice)"},
        RowCase{"bare quote", "A\"B,,,,set,,",
                "line 3: a quote inside a field that does not start with one"},
        RowCase{"stray carriage return", "A,,,,set,,\rB",
                "line 3: a carriage return that does not "
                "end the line"},
        RowCase{"unclosed quote", "A,\"open,,,,,",
                "line 3: a quoted field is not closed before the end of the file"},
        RowCase{"record too long", "A,,,,set,,\"" + std::string(5000, 'a') + "\"",
                "line 3: the row is longer than 4096 bytes"}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores. Every other
        // character of what becomes '_', so "missing .cfg" names its case "missing__cfg".
        std::string name;
        for (const char c : std::string(info.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(PlanReaderTest, CollectsEveryErrorInLineOrder) {
    const auto errors = Errors(kHead +
                               "00:11:22:33:44:55,,,,set,,\n"
                               "A,,,,later,,\n"
                               "00:11:22:33:44:55,,,,set,,\n"
                               "B,x\"y,,,,,\n"
                               "C,,,,,gone.hex,\n"
                               "D,,,Nope,,,\n");
    const std::vector<std::string> expected{
        "line 3, clock: is \"later\"; write set or leave it empty",
        "line 4, target: \"00:11:22:33:44:55\" is already planned on line 2",
        "line 5: a quote inside a field that does not start with one",
        "line 6, firmware: the file \"gone.hex\" does not exist",
        "line 7, configuration: no configuration \"Nope\" in the library (a file must end in .cfg)",
    };
    EXPECT_EQ(errors, expected);
}

TEST_F(PlanReaderTest, DuplicateAddressesAreFoundWhateverTheirCase) {
    // Addresses are compared after uppercasing, so the two spellings collide and the message
    // quotes the uppercased form.
    const auto errors = Errors(kHead + "aa:bb:cc:dd:ee:ff,,,,set,,\nAA:BB:CC:DD:EE:FF,,,,set,,\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 3, target: \"AA:BB:CC:DD:EE:FF\" is already planned on line 2");
}

TEST_F(PlanReaderTest, LineNumbersCountLinesInsideQuotedFields) {
    const auto errors = Errors(kHead + "A,,\"one\ntwo\",,,,\nB,,,,never,,\n");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].substr(0, 19), "line 2, description");
    EXPECT_EQ(errors[1], "line 4, clock: is \"never\"; write set or leave it empty");
}

struct FileCase {
    const char* what;
    std::string text;
    // An empty list means the file is accepted.
    std::vector<std::string> errors;  // empty: accepted
};

class PlanFileShapes : public PlanReaderTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PlanFileShapes, AcceptOrRefuseTheWholeFile) {
    // Compares the whole error list, so a case can't pass with extra or missing messages.
    EXPECT_EQ(Errors(GetParam().text), GetParam().errors) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanFileShapes,
    ::testing::Values(
        FileCase{
            "byte order mark and CRLF",
            "\xEF\xBB\xBF" + std::string("target,name,description,"
                                         "configuration,clock,firmware,asset\r\nA,,,,set,,\r\n"),
            {}},
        FileCase{"no line end at the end", kHead + "A,,,,set,,", {}},
        FileCase{"empty rows spreadsheets leave", kHead + "A,,,,set,,\n\n,,,,,,\n", {}},
        FileCase{"empty file",
                 "",
                 {"the plan is empty; its first line must be " + std::string(PlanReader::kHeader)}},
        FileCase{"header only", kHead, {"the plan names no luminaire"}},
        FileCase{"wrong header",
                 "address,name,description,configuration,clock,firmware,asset\n"
                 "A,,,,set,,\n",
                 {"line 1: the first line must be exactly " + std::string(PlanReader::kHeader)}},
        FileCase{"header in another order",
                 "name,target,description,configuration,clock,"
                 "firmware,asset\nA,,,,set,,\n",
                 {"line 1: the first line must be exactly " + std::string(PlanReader::kHeader)}},
        FileCase{"Latin-1 text",
                 kHead + "A,Caf\xE9,,,,,\nB,,,,set,,\nC,\xFF,,,,,\n",
                 {"line 2: not UTF-8 text (save the plan as UTF-8)",
                  "line 4: not UTF-8 text (save the plan as UTF-8)"}},
        FileCase{"overlong UTF-8",
                 kHead + "A,\xC0\xAF,,,,,\n",
                 {"line 2: not UTF-8 text (save the plan as UTF-8)"}},
        FileCase{"UTF-8 surrogate",
                 kHead + "A,\xED\xA0\x80,,,,,\n",
                 {"line 2: not UTF-8 text (save the plan as UTF-8)"}},
        FileCase{"zero byte",
                 kHead + std::string("A,x\0y,,,,,\n", 11),
                 {"line 2, name: \"x" + std::string(1, '\0') +
                  "y\" holds a line break or control character, which a luminaire can't store"}},
        FileCase{"C1 control character",
                 kHead + "A,x\xC2\x85y,,,,,\n",
                 {"line 2, name: \"x\xC2\x85y\" holds a line break or control character, which a "
                  "luminaire can't store"}},
        FileCase{"code page letters fit", kHead + "A,Café € Straße,,,,,\n", {}}),
    [](const auto& info) {
        // Same gtest-safe naming as the row table: non-alphanumeric characters become '_'.
        std::string name;
        for (const char c : std::string(info.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(PlanReaderTest, ErrorsAreBoundedAndSummed) {
    // Each of the 300 rows has a bad clock word, so there are 300 errors. The reader keeps
    // kMaxErrors of them and adds one summary line. "and 100 more" means the other 200 were
    // listed.
    std::string plan = kHead;
    for (int i = 0; i < 300; ++i) {
        plan += "L" + std::to_string(i) + ",,,,x,,\n";
    }
    const auto errors = Errors(plan);
    ASSERT_EQ(errors.size(), PlanReader::kMaxErrors + 1);
    EXPECT_EQ(errors.back(), "and 100 more errors");
}

TEST_F(PlanReaderTest, RefusesMoreRowsThanAStreetHas) {
    std::string plan = kHead;
    for (size_t i = 0; i < CsvTable::kMaxRecords; ++i) {
        plan += "L" + std::to_string(i) + ",,,,set,,\n";
    }
    const auto errors = Errors(plan);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 10002: the plan has more than 10000 rows");
}

TEST_F(PlanReaderTest, RefusesAnOversizedPlanUnread) {
    // One byte over kMaxPlanBytes, and not even a header. The single size error shows that the
    // text is refused before any line is parsed.
    const auto read = Parse(std::string(PlanReader::kMaxPlanBytes + 1, 'a'));
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_EQ(read.errors[0].ToString(), "the plan is larger than 4 MiB");
}

TEST_F(PlanReaderTest, TheManualsExamplePlanIsValid) {
    // Binary mode keeps the file's bytes, CRLF endings included, exactly as the reader would get
    // them from disk.
    std::ifstream in(std::filesystem::path(TARVEK_DOCS_DIR) / "campaign-example.csv",
                     std::ios::binary);
    ASSERT_TRUE(in);
    // The extra parentheses stop the declaration from being parsed as a function declaration; the
    // iterators copy the whole stream.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two files the example plan names are added beside the plan path, so the manual's example
    // resolves against this fixture's store.
    files_.files["/site/firmware/LX01-1.04.00.hex"] = ValidHex();
    files_.files["/site/night-dim.cfg"] = Cfg("Night dim");
    const auto read = Parse(text);
    ASSERT_TRUE(read.Ok()) << read.errors.front().ToString();
    EXPECT_EQ(read.plan.rows.size(), 5u);
    EXPECT_EQ(read.plan.configurations.size(), 2u);
    EXPECT_EQ(read.plan.firmware.size(), 1u);
}

TEST(PlanReaderDisk, ReadsThePlanAndItsFilesFromThePlansFolder) {
    // The process id in the folder name keeps concurrent test runs from sharing one folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("plan-reader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fw");
    {
        std::ofstream(dir / "fw" / "new.hex") << ValidHex();
        // The second row names a file that is absent on disk, to check both the real file lookup
        // and its message.
        std::ofstream(dir / "plan.csv") << kHead << "A,,,,,fw/new.hex,\nB,,,,,fw/gone.hex,\n";
    }
    config::ConfigLibrary library;
    const auto read = PlanReader::Read(dir / "plan.csv", library);
    ASSERT_EQ(read.errors.size(), 1u);
    // The message quotes the name as written in the plan, not the resolved path.
    EXPECT_EQ(read.errors[0].ToString(),
              "line 3, firmware: the file \"fw/gone.hex\" does not exist");
    const auto missing = PlanReader::Read(dir / "other.csv", library);
    ASSERT_EQ(missing.errors.size(), 1u);
    // A missing plan is reported with its full path and no line number.
    EXPECT_EQ(missing.errors[0].ToString(),
              "the plan " + (dir / "other.csv").string() + " does not exist");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ops
