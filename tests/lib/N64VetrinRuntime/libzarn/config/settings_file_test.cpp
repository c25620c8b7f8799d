/*
 * Checks how settings text is parsed and how a settings file on disk is read, judged by the
 * resulting document, the files left behind and what is printed. The SettingsJson tests pass
 * strings straight to the parser through two helpers, one expecting success and one expecting a
 * refusal. The SettingsFile tests put a file, a backup or both into a scratch folder and read them
 * through the fixture. Its wrapper replaces the captured standard error at each call, so a test
 * must look at that text before it reads again.
 */
#include "zarn/config/settings_file.hpp"

#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace settings_file_cases {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zarn::TrailingText;
using zarn::test::read_text;
using zarn::test::ScratchDir;
using zarn::test::write_text;

constexpr double largest = std::numeric_limits<double>::max();

// A refusal is recorded as a non-fatal failure, so the caller still goes on with whatever the
// document holds by then.
json parsed(const std::string& text, TrailingText trailing = TrailingText::Refused) {
    json document;
    std::string error;
    EXPECT_TRUE(zarn::parse_settings_json(text, document, trailing, error)) << text << ": " << error;
    return document;
}

// The reverse of parsed(): acceptance is the failure here, and the reason is returned for the
// caller to examine.
std::string parse_error(const std::string& text, TrailingText trailing = TrailingText::Refused) {
    json document;
    std::string error;
    EXPECT_FALSE(zarn::parse_settings_json(text, document, trailing, error)) << text;
    return error;
}

TEST(SettingsJson, NumbersBeyondTheDoubleRangeReadAsTheLargestDouble) {
    struct Case {
        std::string text;
        double value;
    };
    // Over 300 digits but a value below 0.001, so the number of digits alone must not make a
    // number count as out of range.
    const std::string long_but_small = "0.000" + std::string(320, '7');
    // The size of the exponent does not settle the matter either: 0.001e311 has an exponent above
    // 308 and is still 1e308, while a 1 with 400 zeros has none and is out of range. One exponent
    // is too long for a signed 64-bit integer.
    const Case cases[] = {
        {"1e400", largest},
        {"-1e400", -largest},
        {"1E+309", largest},
        {"12.5e99999999999999999999", largest},
        {"1" + std::string(400, '0'), largest},
        {"-" + std::string(400, '9'), -largest},
        {long_but_small, std::strtod(long_but_small.c_str(), nullptr)},
        {"1.8e308", largest},                // past the largest double by less than a power of ten
        {"1.7976931348623157e308", largest}, // the largest itself
        {"1e308", 1e308},                    // in range: left as it is
        {"0.001e311", 1e308},
        {"-0.5", -0.5},
        {"1e-400", 0.0}, // too small is not out of range
    };
    for (const Case& c : cases) {
        // The member after the number shows that the text following a replaced number is still
        // read correctly.
        const json document = parsed("{\"n\": " + c.text + ", \"after\": true}");
        // Fatal, because get<double>() throws when the value is not a number.
        ASSERT_TRUE(document["n"].is_number()) << c.text;
        EXPECT_EQ(document["n"].get<double>(), c.value) << c.text;
        EXPECT_EQ(document["after"], true) << c.text;
    }
}

TEST(SettingsJson, OnlyNumbersChangeNotTheStringsThatSpellThem) {
    // The escaped quote does not end its string, so the -1e999 behind it is still text. In "x\\"
    // the backslash is itself escaped, so the next quote does end the string and the 7 after it is
    // a number again.
    const json document = parsed(R"({"1e400": "1e400 \" -1e999", "list": [1e400, [-1e400, "x\\"], 7]})");
    EXPECT_EQ(document, (json{{"1e400", "1e400 \" -1e999"}, {"list", {largest, {-largest, "x\\"}, 7}}}));
}

TEST(SettingsJson, TextAfterTheDocumentIsRefusedOrIgnoredAsAsked) {
    // An out-of-range number and trailing text in one input: both allowances have to work in the
    // same parse.
    EXPECT_EQ(parsed("{\"a\": 1e400} trailing", TrailingText::Ignored), (json{{"a", largest}}));
    EXPECT_EQ(parsed("[1] [2]", TrailingText::Ignored), json::array({1}));
    EXPECT_NE(parse_error("[1] [2]"), "");
    EXPECT_NE(parse_error("{\"a\": 1e400} x"), "");
}

// What the reason says is printed to a terminal: it must be one short line of
// plain text, whatever bytes the file held.
TEST(SettingsJson, TheReasonIsOneShortPrintableLine) {
    // An unclosed string with 5000 filler characters, a terminal escape sequence, a byte that is
    // not valid UTF-8 and a line break, each of which would break the reason if it were quoted.
    const std::string junk = "{\"key\": \"" + std::string(5000, 'x') + "\x1b[31m\xff\n";
    for (const std::string& text :
         {junk, std::string("{\"a\": 1e400, \x01}"), std::string(""), std::string("{\"a\": 1e400, \"b\": tru}")}) {
        const std::string error = parse_error(text);
        EXPECT_FALSE(error.empty());
        EXPECT_LE(error.size(), 210u) << error;
        for (char c : error) {
            // Plain char may be signed, which would make 0xFF negative; the cast lets the range
            // check work on byte values.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << error;
        }
        // The JSON library's own message quotes the input after "last read", so that part must
        // have been cut away.
        EXPECT_EQ(error.find("last read"), std::string::npos) << error;
    }
    // Where the fault is stays in.
    EXPECT_NE(parse_error("[1,\n 2").find("line 2, column "), std::string::npos);
}

class SettingsFile : public testing::Test {
protected:
    // Declared before the paths because members are initialised in order and the three paths are
    // built from it.
    ScratchDir dir;
    fs::path file = dir / "general.json";
    fs::path backup = dir / "general.json.bak";
    fs::path damaged = dir / "general.json.damaged";

    // Reads the file; what it printed on standard error goes to `printed`.
    bool read(json& document, const zarn::SettingsDocumentCheck& check = {}) {
        // Flushing before the capture begins and again before it ends keeps `printed` to the
        // output of this one call.
        std::fflush(stderr);
        testing::internal::CaptureStderr();
        const bool result = zarn::read_settings_file(file, document, TrailingText::Refused, check);
        std::fflush(stderr);
        printed = testing::internal::GetCapturedStderr();
        return result;
    }
    // Counts line breaks, so a last line without one would not be counted.
    static std::size_t lines(const std::string& text) {
        std::size_t n = 0;
        for (char c : text) {
            n += c == '\n' ? 1 : 0;
        }
        return n;
    }

    std::string printed;
};

TEST_F(SettingsFile, ADamagedFileIsKeptAsideAndItsBackupRead) {
    // These are 11 bytes, which is why the message below puts the end of input at column 12.
    write_text(file, R"({"volume": )");
    write_text(backup, R"({"volume": 25})");
    json document;
    ASSERT_TRUE(read(document));
    EXPECT_EQ(document, (json{{"volume", 25}}));
    // The damaged file was moved, not copied, and the backup is read in place without becoming the
    // new main file.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read_text(damaged), R"({"volume": )");
    EXPECT_EQ(read_text(backup), R"({"volume": 25})");
    EXPECT_EQ(lines(printed), 1u) << printed;
    EXPECT_NE(printed.find("\"" + file.string() + "\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("Not a settings file: it ends early (parse error at line 1, column 12: syntax error while "
                           "parsing value - unexpected end of input"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("kept as \"" + damaged.string() + "\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("its backup is used"), std::string::npos) << printed;
}

TEST_F(SettingsFile, WithoutABackupTheDamagedBytesAreKeptAndNoBackupAppears) {
    // The length is given because a string built from the bare literal would stop at the first
    // NUL: 2 NULs, 7 letters and 0xFF make 10.
    const std::string bytes("\x00\x00garbage\xff", 10);
    write_text(file, bytes);
    json document;
    EXPECT_FALSE(read(document));
    EXPECT_EQ(read_text(damaged), bytes);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(lines(printed), 1u) << printed;
    EXPECT_NE(printed.find("the defaults are used"), std::string::npos) << printed;
}

TEST_F(SettingsFile, ALaterDamageKeepsTheEarlierOne) {
    for (const char* text : {"first [", "second [", "third ["}) {
        write_text(file, text);
        json document;
        EXPECT_FALSE(read(document));
    }
    EXPECT_EQ(read_text(damaged), "first [");
    // The suffix is appended to a temporary copy, so `damaged` itself keeps its name for the next
    // line.
    EXPECT_EQ(read_text(fs::path(damaged) += ".2"), "second [");
    EXPECT_EQ(read_text(fs::path(damaged) += ".3"), "third [");
}

TEST_F(SettingsFile, ADamagedBackupIsReportedAndKeptToo) {
    write_text(file, "{");
    write_text(backup, "[}");
    json document;
    EXPECT_FALSE(read(document));
    EXPECT_EQ(read_text(damaged), "{");
    EXPECT_EQ(read_text(dir / "general.json.bak.damaged"), "[}");
    // One line for the file and one for its backup.
    EXPECT_EQ(lines(printed), 2u) << printed;
    EXPECT_NE(printed.find("\"" + backup.string() + "\" cannot be read"), std::string::npos) << printed;

    // The file gone, only a damaged backup: its line says what happens next.
    write_text(backup, "]");
    // The first read moved both damaged files aside, so the new backup is the only one of the two
    // present now.
    EXPECT_FALSE(read(document));
    EXPECT_EQ(lines(printed), 1u) << printed;
    EXPECT_NE(printed.find("\"" + backup.string() + "\" cannot be read"), std::string::npos) << printed;
    EXPECT_NE(printed.find("the defaults are used"), std::string::npos) << printed;
}

// Valid JSON padded past the limit: were it parsed, it would be read.
TEST_F(SettingsFile, AFileAboveTheSizeLimitIsRefusedUnread) {
    const std::string body = R"({"volume": 25})";
    // The padding leaves room for the body, so the whole file is exactly one byte over the limit.
    write_text(file, body + std::string(zarn::settings_file_size_limit + 1 - body.size(), ' '));
    write_text(backup, R"({"volume": 30})");
    json document;
    ASSERT_TRUE(read(document));
    EXPECT_EQ(document, (json{{"volume", 30}}));
    EXPECT_EQ(fs::file_size(damaged), zarn::settings_file_size_limit + 1);
    EXPECT_EQ(lines(printed), 1u) << printed;
    EXPECT_NE(printed.find(std::to_string(zarn::settings_file_size_limit + 1) + " bytes"), std::string::npos)
        << printed;

    // At the limit it is read.
    write_text(file, body + std::string(zarn::settings_file_size_limit - body.size(), ' '));
    // The backup with 30 is still there, so getting 25 proves that the main file was read.
    ASSERT_TRUE(read(document));
    EXPECT_EQ(document, (json{{"volume", 25}}));
    EXPECT_EQ(printed, "");
}

TEST_F(SettingsFile, ADocumentTheCheckRefusesIsDamaged) {
    write_text(file, "[1, 2]");
    json document;
    // A check returns nothing to accept the document, or the reason for refusing it, which ends up
    // in the printed line.
    const auto objects_only = [](const json& d) -> std::optional<std::string> {
        return d.is_object() ? std::nullopt : std::optional<std::string>("its top level is not an object");
    };
    EXPECT_FALSE(read(document, objects_only));
    EXPECT_EQ(read_text(damaged), "[1, 2]");
    EXPECT_NE(printed.find("Not a settings file: its top level is not an object."), std::string::npos) << printed;
}

TEST_F(SettingsFile, MissingFilesAreNoFaultAndWhatCannotBeOpenedStaysWhereItIs) {
    json document;
    EXPECT_FALSE(read(document));
    EXPECT_EQ(printed, "");

    // A folder under the file's name cannot be read as a file, and unlike a damaged file it is not
    // moved aside.
    fs::create_directory(file);
    EXPECT_FALSE(read(document));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_EQ(lines(printed), 1u) << printed;
    EXPECT_NE(printed.find("A folder stands where the file belongs"), std::string::npos) << printed;
}

// Each way a file fails to be a settings file is told in plain words, the
// parser's own after them, in brackets.
TEST_F(SettingsFile, WhatIsWrongIsSaidPlainlyBeforeTheParsersWords) {
    struct Case {
        const char* name;
        std::string text;
        std::string plain;
    };
    // Byte positions count from 1. The first document in "more after the end" takes 13 bytes and a
    // space follows, so the second starts at byte 15.
    const Case cases[] = {
        {"cut off", R"({"volume": [1, )", "it ends early"},
        {"empty", "  \n", "it is empty"},
        {"more after the end", R"({"volume": 1} {"volume": 2})", "more follows where it should end at byte 15"},
        {"not text", "{\"volume\": \"\xff\xfe\"}", "it holds bytes that are not text at byte 13"},
        {"NUL bytes", std::string(64, '\0'), "it holds bytes that are not text at byte 1"},
        {"a NUL inside", std::string("{\"volume\": 1") + '\0' + "}", "it holds bytes that are not text at byte 13"},
        {"broken", R"({"volume" 1})", "its text goes wrong at byte 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(file, c.text);
        json document;
        EXPECT_FALSE(read(document));
        const std::string told = "Settings file \"" + file.string() +
                                 "\" cannot be read. Not a settings file: " + c.plain + " (parse error at line ";
        EXPECT_NE(printed.find(told), std::string::npos) << printed;
        // Frees the name, so that the next case's file is not kept under a numbered one.
        fs::remove(damaged);
    }
}

} // namespace
} // namespace settings_file_cases
