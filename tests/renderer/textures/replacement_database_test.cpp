/*
 * Exercises reading, writing, hash lookup and operation or shift resolution of a replacement
 * database, entirely in memory. Most tests turn an inline JSON text into a database through
 * `read`, then check its fields, its lookups or the JSON it writes back. The writing tests go the
 * other way, filling a database with `entry` and checking the stream. Each test builds its own
 * database, so no test depends on another having run.
 */
#include "lanth/textures/replacement_database.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using Lanth::ReplacementAutoPath;
using Lanth::ReplacementDatabase;
using Lanth::ReplacementOperation;
using Lanth::ReplacementShift;
using Lanth::ReplacementTexture;
using json = nlohmann::json;

// Malformed JSON throws from `json::parse`, before `fromJson` sees anything. Tests that expect a
// failure from `fromJson` therefore need text that is valid JSON with the wrong shape.
ReplacementDatabase read(const char* text) {
    return ReplacementDatabase::fromJson(json::parse(text));
}

// Sets only the lanth hash; a test that needs a rice hash assigns it afterwards. With both
// defaults left at Auto, the entry defers to filters and configuration, and its written form has
// neither an operation nor a shift key.
ReplacementTexture entry(const std::string& path, const std::string& lanth,
                         ReplacementOperation operation = ReplacementOperation::Auto,
                         ReplacementShift shift = ReplacementShift::Auto) {
    ReplacementTexture texture;
    texture.path = path;
    texture.hashes.lanth = lanth;
    texture.operation = operation;
    texture.shift = shift;
    return texture;
}

// A document with no "configuration" key keeps the values of a new database, such as hash version
// 5 and shift Half. That differs from a configuration object that is present but empty, which the
// next test reads as hash version 1 and shift None.
TEST(ReplacementDatabaseTest, EmptyObjectReadsAsNewDatabaseAndWritesFiveKeys) {
    const ReplacementDatabase database = read("{}");
    EXPECT_EQ(database.configuration.autoPath, ReplacementAutoPath::Lanth);
    EXPECT_EQ(database.configuration.defaultOperation, ReplacementOperation::Stream);
    EXPECT_EQ(database.configuration.defaultShift, ReplacementShift::Half);
    EXPECT_EQ(database.configuration.configurationVersion, 3u);
    EXPECT_EQ(database.configuration.hashVersion, 5u);
    EXPECT_TRUE(database.textures.empty());
    EXPECT_TRUE(database.hashIndex().empty());

    const json written = database.toJson();
    const json expected = json::parse(R"({
        "configuration": {"autoPath": "lanth", "configurationVersion": 3, "defaultOperation": "stream",
                          "defaultShift": "half", "hashVersion": 5},
        "extraFiles": [], "operationFilters": [], "shiftFilters": [], "textures": []})");
    // This compares JSON values, so key order and whitespace play no part. The exact text layout
    // is pinned separately by the golden test.
    EXPECT_EQ(written, expected);
}

// A configuration object that lacks a key is filled in according to its own version. Below 3, or
// with no version, the shift falls back to None; from 3 upwards it falls back to Half. A missing
// hash version reads as 1 whatever the configuration version, and an explicit shift beats the
// version rule, as version 1 with "half" shows.
TEST(ReplacementDatabaseTest, ConfigurationDefaultsFollowTheFormatVersion) {
    struct Case {
        const char* text;
        ReplacementShift shift;
        std::uint32_t hashVersion;
    };
    // The last case covers lenient number reading: `true` is accepted as a version and lands on
    // the old side of the limit, so the shift is None, while 5.9 loses its fraction and becomes
    // hash version 5.
    const Case cases[] = {
        {R"({"configuration": {}})", ReplacementShift::None, 1},
        {R"({"configuration": {"configurationVersion": 2}})", ReplacementShift::None, 1},
        {R"({"configuration": {"configurationVersion": 3, "hashVersion": 4}})", ReplacementShift::Half, 4},
        {R"({"configuration": {"configurationVersion": 7}})", ReplacementShift::Half, 1},
        {R"({"configuration": {"configurationVersion": 1, "defaultShift": "half"}})", ReplacementShift::Half, 1},
        {R"({"configuration": {"configurationVersion": true, "hashVersion": 5.9}})", ReplacementShift::None, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ReplacementDatabase database = read(c.text);
        EXPECT_EQ(database.configuration.defaultShift, c.shift);
        EXPECT_EQ(database.configuration.hashVersion, c.hashVersion);
        EXPECT_EQ(database.configuration.autoPath, ReplacementAutoPath::Lanth);
        EXPECT_EQ(database.configuration.defaultOperation, ReplacementOperation::Stream);
        // The version in the text only selects the defaults. In memory and on writing it becomes
        // 3, whether the input said 1, 2 or 7, so a rewritten file must carry its defaults
        // explicitly to keep its meaning.
        EXPECT_EQ(database.configuration.configurationVersion, 3u);
        const json written = database.toJson()["configuration"]["configurationVersion"];
        // The JSON library compares numbers across integer and floating types, so equality with 3
        // alone would not notice a changed number type.
        EXPECT_TRUE(written.is_number_unsigned());
        EXPECT_EQ(written, 3);
    }
}

// Feeds one value to every enumeration field at once, so each row shows how the three name tables
// differ. "half" is a shift but not an operation, so the same text gives Half in one field and
// Preload in the other. Unknown names, wrong case, numbers, null and objects fall back to the
// first name of the table instead of throwing.
TEST(ReplacementDatabaseTest, EnumerationsReadExactNamesOnlyAndNullAsZero) {
    struct Case {
        json value;
        ReplacementOperation operation;
        ReplacementShift shift;
        ReplacementAutoPath autoPath;
    };
    const Case cases[] = {
        {"stall", ReplacementOperation::Stall, ReplacementShift::None, ReplacementAutoPath::Lanth},
        {"auto", ReplacementOperation::Auto, ReplacementShift::Auto, ReplacementAutoPath::Lanth},
        {"half", ReplacementOperation::Preload, ReplacementShift::Half, ReplacementAutoPath::Lanth},
        {"rice", ReplacementOperation::Preload, ReplacementShift::None, ReplacementAutoPath::Rice},
        {"stream", ReplacementOperation::Stream, ReplacementShift::None, ReplacementAutoPath::Lanth},
        {"Stream", ReplacementOperation::Preload, ReplacementShift::None, ReplacementAutoPath::Lanth},
        {"RICE", ReplacementOperation::Preload, ReplacementShift::None, ReplacementAutoPath::Lanth},
        {"sideways", ReplacementOperation::Preload, ReplacementShift::None, ReplacementAutoPath::Lanth},
        {2, ReplacementOperation::Preload, ReplacementShift::None, ReplacementAutoPath::Lanth},
        {nullptr, ReplacementOperation::Preload, ReplacementShift::None, ReplacementAutoPath::Lanth},
        {json::object(), ReplacementOperation::Preload, ReplacementShift::None, ReplacementAutoPath::Lanth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // The brace depth matters. A list of name and value pairs becomes an object, and the one
        // extra level around it under "textures" and "operationFilters" makes an array with a
        // single object, which the `at(0)` calls below rely on.
        const json document = {{"configuration", {{"autoPath", c.value}, {"defaultShift", c.value}}},
                               {"textures", {{{"operation", c.value}, {"shift", c.value}}}},
                               {"operationFilters", {{{"operation", c.value}}}}};
        const ReplacementDatabase database = ReplacementDatabase::fromJson(document);
        EXPECT_EQ(database.configuration.autoPath, c.autoPath);
        EXPECT_EQ(database.configuration.defaultShift, c.shift);
        // A texture without an operation key reads as Auto, so Preload for null shows that a null
        // counts as a present, unrecognised value and not as a missing key. The same holds for the
        // shift, which gives None instead of Auto.
        EXPECT_EQ(database.textures.at(0).operation, c.operation);
        EXPECT_EQ(database.textures.at(0).shift, c.shift);
        EXPECT_EQ(database.operationFilters.at(0).operation, c.operation);
    }
    // A value outside the table writes as the first name.
    EXPECT_EQ(Lanth::toJson(static_cast<ReplacementOperation>(9)), "preload");
    EXPECT_EQ(Lanth::toJson(static_cast<ReplacementShift>(-1)), "none");
    EXPECT_EQ(Lanth::toJson(static_cast<ReplacementAutoPath>(2)), "lanth");
}

// Covers missing keys, the older hash key, slash conversion and unknown keys in one document, then
// writes it back. Textures and filters have different defaults: an empty texture gets Auto for
// both settings, while an empty filter gets Stream or Half, a concrete value that takes effect
// when the filter matches.
TEST(ReplacementDatabaseTest, EntriesAndFiltersReadWithTheirDefaults) {
    const ReplacementDatabase database = read(R"({
        "textures": [
            {},
            {"path": "a/b", "hashes": {"lanthv1": "00000000000000aa"}, "operation": "preload"},
            {"hashes": {"lanthv1": "1", "lanth": "2", "rice": "R#1"}, "shift": "half", "extra": 1}
        ],
        "operationFilters": [{}, {"wildcard": "ui\\*\\x.png", "operation": "stall"}],
        "shiftFilters": [{"wildcard": "a\\b"}, {"shift": "none"}],
        "extraFiles": ["notes.txt", "x\\y"],
        "unknown": [1, 2]})");
    // Fatal, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(database.textures.size(), 3u);
    EXPECT_EQ(database.textures[0].path, "");
    EXPECT_EQ(database.textures[0].hashes.lanth, "");
    EXPECT_EQ(database.textures[0].operation, ReplacementOperation::Auto);
    EXPECT_EQ(database.textures[0].shift, ReplacementShift::Auto);
    // This entry has only "lanthv1", whose text is taken over as the lanth hash.
    EXPECT_EQ(database.textures[1].hashes.lanth, "00000000000000aa");
    EXPECT_EQ(database.textures[1].operation, ReplacementOperation::Preload);
    // Here both hash keys are present, "lanthv1" with "1" and "lanth" with "2", and the newer key
    // wins.
    EXPECT_EQ(database.textures[2].hashes.lanth, "2");
    EXPECT_EQ(database.textures[2].hashes.rice, "R#1");
    EXPECT_EQ(database.textures[2].shift, ReplacementShift::Half);

    ASSERT_EQ(database.operationFilters.size(), 2u);
    EXPECT_EQ(database.operationFilters[0].wildcard, "");
    EXPECT_EQ(database.operationFilters[0].operation, ReplacementOperation::Stream);
    // After JSON unescaping the wildcard is `ui\*\x.png`. Reading turns its backslashes into
    // forward slashes, so filters compare against paths in one form.
    EXPECT_EQ(database.operationFilters[1].wildcard, "ui/*/x.png");
    ASSERT_EQ(database.shiftFilters.size(), 2u);
    EXPECT_EQ(database.shiftFilters[0].wildcard, "a/b");
    EXPECT_EQ(database.shiftFilters[0].shift, ReplacementShift::Half);
    EXPECT_EQ(database.shiftFilters[1].shift, ReplacementShift::None);
    // Extra files stay as they are, backslashes included.
    EXPECT_EQ(database.extraFiles, (std::vector<std::string>{"notes.txt", "x\\y"}));

    // Written back: the older hash key and auto values leave, filters keep their slashes.
    const json written = database.toJson();
    // An entry read from `{}` does not come back as `{}`: the path and both hash texts are written
    // even when empty, and only the Auto settings are left out.
    EXPECT_EQ(written["textures"][0], json::parse(R"({"path": "", "hashes": {"lanth": "", "rice": ""}})"));
    EXPECT_EQ(written["textures"][1],
              json::parse(R"({"path": "a/b", "hashes": {"lanth": "00000000000000aa", "rice": ""},
                              "operation": "preload"})"));
    EXPECT_EQ(written["textures"][2],
              json::parse(R"({"path": "", "hashes": {"lanth": "2", "rice": "R#1"}, "shift": "half"})"));
    EXPECT_EQ(written["operationFilters"][1], json::parse(R"({"wildcard": "ui/*/x.png", "operation": "stall"})"));
    // The first filter named no shift, yet "half" is written. Filter defaults become explicit in
    // the output, unlike the Auto values of textures.
    EXPECT_EQ(written["shiftFilters"], json::parse(R"([{"wildcard": "a/b", "shift": "half"},
                                                        {"wildcard": "", "shift": "none"}])"));
    EXPECT_FALSE(written.contains("unknown"));

    // A shift filter survives a round trip unchanged.
    const ReplacementDatabase again = ReplacementDatabase::fromJson(written);
    // The first write normalises the document, so the comparison is between the first and second
    // output. Reading that output and writing it again must change nothing.
    EXPECT_EQ(again.toJson(), written);
}

// A wrong container or scalar type anywhere makes `fromJson` throw, so the caller gets no partly
// filled database. Strings and version numbers reject null here, in contrast to enumerations,
// which read it as their first name.
TEST(ReplacementDatabaseTest, WrongTypesFailTheWholeRead) {
    // The version cases include numbers of the right kind but outside 32 unsigned bits: 4294967296
    // is 2^32, one past the largest value, 1e40 is far beyond it, and -1 lies below zero. They
    // must be refused and not wrapped or clamped.
    const char* failing[] = {
        "[]",
        "null",
        R"({"textures": {}})",
        R"({"textures": [{"path": 5}]})",
        R"({"textures": [{"path": null}]})",
        R"({"textures": [7]})",
        R"({"textures": [{"hashes": []}]})",
        R"({"textures": [{"hashes": {"lanth": 12}}]})",
        R"({"textures": [{"hashes": {"lanthv1": null}}]})",
        R"({"configuration": []})",
        R"({"configuration": {"hashVersion": "5"}})",
        R"({"configuration": {"configurationVersion": null}})",
        R"({"configuration": {"configurationVersion": 1e40}})",
        R"({"configuration": {"configurationVersion": 4294967296}})",
        R"({"configuration": {"hashVersion": -1}})",
        R"({"operationFilters": [{"wildcard": 1}]})",
        R"({"shiftFilters": "none"})",
        R"({"extraFiles": [1]})",
        R"({"extraFiles": {}})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        // The exact exception class matters: a parse error is a different class and would fail
        // this expectation, so a typo in a case text cannot pass unnoticed.
        EXPECT_THROW(read(text), json::type_error);
    }
}

// Leading whitespace, a plus sign and a 0x prefix are accepted, and reading stops at the first
// character that is not a hexadecimal digit.
TEST(ReplacementDatabaseTest, StringToHashReadsLeadingHexadecimal) {
    struct Case {
        const char* text;
        std::uint64_t value;
    };
    // "1fzz" stops at the first z and gives 0x1F. "10000000000000000" is 2^64, one more than 64
    // bits hold, and clamps to the maximum instead of wrapping to 0. Text without digits gives 0,
    // so the result alone cannot tell it from a real hash of zero.
    const Case cases[] = {
        {"0x1F", 0x1F},
        {"0X1f", 0x1F},
        {" 1f", 0x1F},
        {"\t\n1f", 0x1F},
        {"1fzz", 0x1F},
        {"zz", 0},
        {"", 0},
        {"0123456789ABCDEF", 0x0123456789ABCDEFull},
        {"ffffffffffffffff", 0xFFFFFFFFFFFFFFFFull},
        {"10000000000000000", 0xFFFFFFFFFFFFFFFFull},
        {"+a", 0xA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplacementDatabase::stringToHash(c.text), c.value);
    }
}

// The index is keyed on the numeric hash, not on its text, so "00000000000000ab", "AB" and "0xab"
// all name one key. Both duplicates stay in the vector; only the lookup prefers the later.
TEST(ReplacementDatabaseTest, SameHashEntriesTheLaterIsFoundAndAddOverwritesItInPlace) {
    ReplacementDatabase database = read(R"({"textures": [
        {"path": "first", "hashes": {"lanth": "00000000000000ab"}},
        {"path": "unindexed"},
        {"path": "second", "hashes": {"lanth": "AB"}},
        {"path": "other", "hashes": {"lanth": "cd"}}]})");
    // Four entries give two keys: the two spellings of 0xAB share one, 0xCD is the other, and the
    // entry without a hash adds none, not even 0.
    EXPECT_EQ(database.hashIndex().size(), 2u);
    EXPECT_EQ(database.getReplacement(0xAB).path, "second");
    EXPECT_EQ(database.getReplacement(0xCD).path, "other");

    // A miss gives an entry with empty texts and Auto settings instead of throwing, so callers can
    // recognise it by its empty fields.
    const ReplacementTexture unknown = database.getReplacement(0x1234);
    EXPECT_TRUE(unknown.path.empty());
    EXPECT_TRUE(unknown.hashes.lanth.empty());
    EXPECT_TRUE(unknown.hashes.rice.empty());
    EXPECT_EQ(unknown.operation, ReplacementOperation::Auto);
    EXPECT_EQ(unknown.shift, ReplacementShift::Auto);
    // An entry without a lanth text is kept but not reachable.
    EXPECT_TRUE(database.getReplacement(0).path.empty());

    ReplacementTexture third = entry("third", "0xab", ReplacementOperation::Stall, ReplacementShift::None);
    third.hashes.rice = "rice";
    // The key 0xAB currently leads to position 2, so that slot is replaced whole and its position
    // returned. The vector keeps its four entries, and "first" at position 0 is left alone
    // although it has the same hash.
    EXPECT_EQ(database.addReplacement(third), 2u);
    ASSERT_EQ(database.textures.size(), 4u);
    EXPECT_EQ(database.textures[0].path, "first");
    EXPECT_EQ(database.textures[2].path, "third");
    // The hash text is stored as given, prefix included; only the lookup key is converted to a
    // number.
    EXPECT_EQ(database.textures[2].hashes.lanth, "0xab");
    EXPECT_EQ(database.textures[2].hashes.rice, "rice");
    EXPECT_EQ(database.textures[2].operation, ReplacementOperation::Stall);
    EXPECT_EQ(database.textures[2].shift, ReplacementShift::None);

    // An unseen hash is appended, so the returned position is the old size, 4. The next lookup
    // finds it without a call to `buildHashMaps`.
    EXPECT_EQ(database.addReplacement(entry("new", "ef")), 4u);
    EXPECT_EQ(database.getReplacement(0xEF).path, "new");

    // After the owner drops entries, rebuilding the index follows.
    database.textures.erase(database.textures.begin() + 2);
    // The erase removed the entry that answered for 0xAB and moved "new" from position 4 to 3.
    // Changing `textures` directly requires this call before the next lookup; afterwards "first"
    // is the only entry left for 0xAB.
    database.buildHashMaps();
    EXPECT_EQ(database.getReplacement(0xAB).path, "first");
    EXPECT_EQ(database.getReplacement(0xEF).path, "new");
}

// Three sources are consulted in order: the entry's own value unless it is Auto, then the last
// filter in the list whose wildcard matches, then the configured default.
TEST(ReplacementDatabaseTest, ResolveTakesNonAutoThenLastMatchingFilterThenDefault) {
    ReplacementDatabase database = read(R"({
        "configuration": {"configurationVersion": 3, "defaultOperation": "stall", "defaultShift": "none"},
        "operationFilters": [{"wildcard": "*", "operation": "preload"}, {"wildcard": "ui/*", "operation": "stream"},
                             {"wildcard": "none/*", "operation": "auto"}],
        "shiftFilters": [{"wildcard": "ui/*", "shift": "half"}, {"wildcard": "ui/x*", "shift": "none"}]})");
    EXPECT_EQ(database.resolveOperation("ui/a.png", ReplacementOperation::Auto), ReplacementOperation::Stream);
    EXPECT_EQ(database.resolveOperation("other/a.png", ReplacementOperation::Auto), ReplacementOperation::Preload);
    // A matching filter ends the search even when its own value is Auto. The result stays Auto and
    // does not fall through to the default, Stall.
    EXPECT_EQ(database.resolveOperation("none/a.png", ReplacementOperation::Auto), ReplacementOperation::Auto);
    EXPECT_EQ(database.resolveOperation("ui/a.png", ReplacementOperation::Stall), ReplacementOperation::Stall);
    EXPECT_EQ(database.resolveOperation("ui/a.png", ReplacementOperation::Preload), ReplacementOperation::Preload);

    EXPECT_EQ(database.resolveShift("ui/a.png", ReplacementShift::Auto), ReplacementShift::Half);
    // Both shift filters match this path, and the second one turns Half into None.
    EXPECT_EQ(database.resolveShift("ui/xa.png", ReplacementShift::Auto), ReplacementShift::None);
    EXPECT_EQ(database.resolveShift("top.png", ReplacementShift::Auto), ReplacementShift::None);
    EXPECT_EQ(database.resolveShift("ui/xa.png", ReplacementShift::Half), ReplacementShift::Half);

    database.operationFilters.clear();
    // Filters and defaults are read at the time of the call, so changing these public fields takes
    // effect at once, with nothing to rebuild.
    EXPECT_EQ(database.resolveOperation("ui/a.png", ReplacementOperation::Auto), ReplacementOperation::Stall);
    database.configuration.defaultShift = ReplacementShift::Half;
    EXPECT_EQ(database.resolveShift("top.png", ReplacementShift::Auto), ReplacementShift::Half);
}

// A pattern has to match from the first character of the path to the last. A star stands for any
// run of characters, including none and including slashes, while a question mark needs exactly one
// character.
TEST(ReplacementDatabaseTest, WildcardsCoverTheWholePathCaseSensitively) {
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    };
    // The "*ab" rows need a matcher that can go back: in "abab" the star first meets "ab" at the
    // start, with text left over, and must then take those two characters itself. In "aba" no
    // choice works, since the path ends in "a". A star in the path is an ordinary character, so
    // "a*" does not match "*".
    const Case cases[] = {
        {"*", "", true},
        {"**", "", true},
        {"", "", true},
        {"*", "any/path.png", true},
        {"", "a", false},
        {"?", "", false},
        {"?", "a", true},
        {"?", "ab", false},
        {"*ab", "aab", true},
        {"*ab", "abab", true},
        {"*ab", "aba", false},
        {"a*b*c", "axxbyybzc", true},
        {"a*b*c", "axxbyybz", false},
        {"ui/*.png", "ui/a/b.png", true},
        {"ui/*.png", "UI/a.png", false},
        {"abc", "ABC", false},
        {"abc", "abcd", false},
        {"abc", "ab", false},
        {"a?c*", "abc", true},
        {"*", "*", true},
        {"a*", "*", false},
        {"\\*", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.path);
        EXPECT_EQ(Lanth::wildcardMatches(c.pattern, c.path), c.matches);
    }
}

// Pins the output byte for byte: four-space indentation, sorted keys and one newline after the
// closing brace.
TEST(ReplacementDatabaseTest, WritesTheGoldenFile) {
    ReplacementDatabase database;
    database.configuration.autoPath = ReplacementAutoPath::Rice;
    database.configuration.hashVersion = 4;
    // Set to 9 on purpose; the golden text still says 3, because writing ignores this field.
    database.configuration.configurationVersion = 9;
    database.textures.push_back(entry("tex/a", "00000000000000ab", ReplacementOperation::Auto, ReplacementShift::Half));
    // The two entries complement each other: the first has an Auto operation and a set shift, this
    // one the reverse, so each optional key is seen both written and left out.
    database.textures.push_back(entry("", "", ReplacementOperation::Preload, ReplacementShift::Auto));
    database.operationFilters.push_back({"ui/*", ReplacementOperation::Stall});
    database.shiftFilters.push_back({"*", ReplacementShift::None});
    database.extraFiles = {"readme.txt"};
    std::ostringstream stream;
    ASSERT_TRUE(database.writeJson(stream));
    const std::string golden = R"({
    "configuration": {
        "autoPath": "rice",
        "configurationVersion": 3,
        "defaultOperation": "stream",
        "defaultShift": "half",
        "hashVersion": 4
    },
    "extraFiles": [
        "readme.txt"
    ],
    "operationFilters": [
        {
            "operation": "stall",
            "wildcard": "ui/*"
        }
    ],
    "shiftFilters": [
        {
            "shift": "none",
            "wildcard": "*"
        }
    ],
    "textures": [
        {
            "hashes": {
                "lanth": "00000000000000ab",
                "rice": ""
            },
            "path": "tex/a",
            "shift": "half"
        },
        {
            "hashes": {
                "lanth": "",
                "rice": ""
            },
            "operation": "preload",
            "path": ""
        }
    ]
}
)";
    EXPECT_EQ(stream.str(), golden);
}

// Covers two ways to fail, text that cannot be serialised and a stream that cannot take output.
// Both are reported through the return value, not by an exception.
TEST(ReplacementDatabaseTest, WritingFailuresReportFalse) {
    ReplacementDatabase database;
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so the JSON library refuses to serialise
    // this path.
    database.textures.push_back(entry("bad\xff\xfe", "1"));
    std::ostringstream stream;
    // Capturing has to begin before the write, because the message goes to the standard error
    // stream. Fetching the text below also ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(database.writeJson(stream));
    const std::string error = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("JSON writing error: ", 0), 0u) << error;
    EXPECT_EQ(error.back(), '\n');

    std::ostringstream broken;
    // With the bad bit already set, output to the stream has no effect and throws nothing by
    // default, so the failure shows only in the stream's state.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(ReplacementDatabase().writeJson(broken));
}

} // namespace
