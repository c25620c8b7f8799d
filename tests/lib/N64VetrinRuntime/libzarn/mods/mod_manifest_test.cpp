/*
 * Feeds manifests to the parser and checks the error code, the detail text and the fields it
 * filled in. Most tests take one valid document, change a key or two, and parse it through a
 * helper that returns all three results together, so fields filled before a failure can be checked
 * as well. Raw text is used where a JSON value could not express the input. The last tests call
 * the dependency string and string array readers directly, to pin down what they leave in their
 * output on failure.
 */
#include "zarn/mods/mod_manifest.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nlohmann::json;
using zarn::mods::ModManifest;
using zarn::mods::ModOpenError;

// Holds just the keys a manifest must have: the failure table below removes each of the six in
// turn and expects a missing field. Each call builds a new document, so tests can change theirs
// freely.
json valid_manifest() {
    return json{
        {"game_id", "vosk"},
        {"id", "Better_Menus2"},
        {"display_name", "Better Menus"},
        {"version", "1.4.2"},
        {"authors", json::array({"Ada", "Brin"})},
        {"minimum_zarn_version", "0.9.0"},
    };
}

// Passes the bytes on as they are, without a terminating zero and without checking that they are
// valid UTF-8.
std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// Keeps the manifest next to the error, because a failed parse may already have filled some of its
// fields.
struct Parsed {
    ModOpenError error;
    std::string detail;
    ModManifest manifest;
};

// Parses into a fresh manifest, so nothing carries over between calls. The tests here all leave
// config null; a config_schema of the wrong type is refused even so.
Parsed parse_text(const std::string& text, zarn::config::Config* config = nullptr) {
    Parsed parsed;
    // A marker the parser would not produce, which tells a detail that was left alone from one
    // that was set.
    parsed.detail = "untouched";
    parsed.error = zarn::mods::parse_manifest(parsed.manifest, bytes_of(text), parsed.detail, config);
    return parsed;
}

// Goes through dump, which writes object keys in sorted order and throws on text that is not valid
// UTF-8. Tests that need another key order or broken bytes call parse_text instead.
Parsed parse_json(const json& document, zarn::config::Config* config = nullptr) {
    return parse_text(document.dump(), config);
}

// The two dependency lists end up in one vector, required ones first: core_lib 0, Other 1, "*" 2,
// extra 3. A dependency without a version gets 0.0.0, and a suffix keeps its leading hyphen.
TEST(ModManifest, AValidManifestFillsEveryField) {
    json document = valid_manifest();
    document["description"] = "Long text";
    document["short_description"] = "Short";
    document["custom_gamemode"] = true;
    document["dependencies"] = json::array({"core_lib:2.0.1-rc", "Other"});
    document["optional_dependencies"] = json::array({"*", "extra:0.0.7"});
    // A key the parser doesn't know is ignored, whatever its type.
    document["unknown_key"] = json::array({1, 2});
    const Parsed parsed = parse_json(document);
    ASSERT_EQ(parsed.error, ModOpenError::Good) << parsed.detail;
    const ModManifest& m = parsed.manifest;
    EXPECT_EQ(m.mod_game_ids, std::vector<std::string>{"vosk"});
    EXPECT_EQ(m.mod_id, "Better_Menus2");
    EXPECT_EQ(m.display_name, "Better Menus");
    EXPECT_EQ(m.description, "Long text");
    EXPECT_EQ(m.short_description, "Short");
    EXPECT_EQ(m.authors, (std::vector<std::string>{"Ada", "Brin"}));
    EXPECT_EQ(m.version.major, 1);
    EXPECT_EQ(m.version.minor, 4);
    EXPECT_EQ(m.version.patch, 2);
    EXPECT_EQ(m.minimum_zarn_version.minor, 9);
    // The document doesn't set this key, so true is the parser's default.
    EXPECT_TRUE(m.enabled_by_default);
    EXPECT_TRUE(m.custom_gamemode);
    ASSERT_EQ(m.dependencies.size(), 4u);
    EXPECT_EQ(m.dependencies[0].id, "core_lib");
    EXPECT_EQ(m.dependencies[0].version.major, 2);
    EXPECT_EQ(m.dependencies[0].version.patch, 1);
    EXPECT_EQ(m.dependencies[0].version.suffix, "-rc");
    EXPECT_FALSE(m.dependencies[0].optional);
    EXPECT_EQ(m.dependencies[1].id, "Other");
    EXPECT_EQ(m.dependencies[1].version.major, 0);
    EXPECT_EQ(m.dependencies[2].id, "*");
    EXPECT_TRUE(m.dependencies[2].optional);
    EXPECT_EQ(m.dependencies[3].version.patch, 7);
    EXPECT_EQ(m.dependencies_by_id.at("extra"), 3u);
    EXPECT_TRUE(m.native_libraries.empty());
}

// These are the values before any parsing. They differ from the parsed defaults:
// enabled_by_default is false here but becomes true when a manifest without that key is parsed.
TEST(ModManifest, FreshManifestHoldsMinusOneVersionsAndClearFlags) {
    const ModManifest m;
    EXPECT_EQ(m.version.major, -1);
    EXPECT_EQ(m.version.minor, -1);
    EXPECT_EQ(m.version.patch, -1);
    EXPECT_EQ(m.minimum_zarn_version.patch, -1);
    EXPECT_FALSE(m.enabled_by_default);
    EXPECT_FALSE(m.custom_gamemode);
}

// Separates text that is not JSON from JSON that is not an object. Comments count as a parse
// failure, and so does the byte 0xFF, which can't occur in UTF-8. No key has been reached in
// either case, so the detail stays as the caller set it.
TEST(ModManifest, DocumentsThatAreNoManifest) {
    struct Case {
        const char* text;
        ModOpenError error;
    };
    const Case cases[] = {
        {"", ModOpenError::ManifestParseFailed},
        {"{\"game_id\": ", ModOpenError::ManifestParseFailed},
        {"[1, 2]", ModOpenError::ManifestSchemaInvalid},
        {"\"text\"", ModOpenError::ManifestSchemaInvalid},
        {"{\n// a comment\n\"game_id\": \"vosk\"}", ModOpenError::ManifestParseFailed},
        {"{\"game_id\": \"\xff\"}", ModOpenError::ManifestParseFailed},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse_text(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_EQ(parsed.detail, "untouched") << c.text;
    }
}

TEST(ModManifest, ACommentFailsAnOtherwiseValidManifest) {
    std::string text = valid_manifest().dump(1);
    // Indented output begins with a brace and a line break, so position 2 is the start of the
    // second line and the comment gets a line of its own. The rest of the document stays valid,
    // which leaves the comment as the only cause of failure.
    text.insert(2, "// note\n");
    EXPECT_EQ(parse_text(text).error, ModOpenError::ManifestParseFailed);
}

// The detail depends on the kind of failure: a missing or mistyped key gives the key's name, while
// a malformed version or dependency gives the offending text. Types are not converted, so 1 and 0
// are no booleans and "true" in quotes is none either.
TEST(ModManifest, FieldFailuresNameTheKeyOrText) {
    struct Case {
        const char* what;
        // Edits a fresh copy of the valid manifest, so the change is the only reason for the
        // failure.
        std::function<void(json&)> change;
        ModOpenError error;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"no game_id", [](json& d) { d.erase("game_id"); }, ModOpenError::ManifestFieldMissing, "game_id"},
        {"no id", [](json& d) { d.erase("id"); }, ModOpenError::ManifestFieldMissing, "id"},
        {"no display_name", [](json& d) { d.erase("display_name"); }, ModOpenError::ManifestFieldMissing,
         "display_name"},
        {"no version", [](json& d) { d.erase("version"); }, ModOpenError::ManifestFieldMissing, "version"},
        {"no authors", [](json& d) { d.erase("authors"); }, ModOpenError::ManifestFieldMissing, "authors"},
        {"no minimum", [](json& d) { d.erase("minimum_zarn_version"); }, ModOpenError::ManifestFieldMissing,
         "minimum_zarn_version"},
        {"numeric game_id", [](json& d) { d["game_id"] = 3; }, ModOpenError::ManifestFieldTypeWrong, "game_id"},
        {"numeric version", [](json& d) { d["version"] = 1; }, ModOpenError::ManifestFieldTypeWrong, "version"},
        {"null description", [](json& d) { d["description"] = nullptr; }, ModOpenError::ManifestFieldTypeWrong,
         "description"},
        {"short_description array", [](json& d) { d["short_description"] = json::array(); },
         ModOpenError::ManifestFieldTypeWrong, "short_description"},
        {"two-part version", [](json& d) { d["version"] = "1.0"; }, ModOpenError::VersionStringInvalid, "1.0"},
        {"version 65536", [](json& d) { d["version"] = "65536.0.0"; }, ModOpenError::VersionStringInvalid, "65536.0.0"},
        {"four-part version", [](json& d) { d["version"] = "1.2.3.4"; }, ModOpenError::VersionStringInvalid, "1.2.3.4"},
        {"bad minimum", [](json& d) { d["minimum_zarn_version"] = "x"; }, ModOpenError::MinimumVersionStringInvalid,
         "x"},
        {"author number",
         [](json& d) {
             // One wrong element makes the whole array the wrong type, and the detail names the
             // key, not the element.
             d["authors"] = json::array({"a", 2});
         },
         ModOpenError::ManifestFieldTypeWrong, "authors"},
        {"authors string", [](json& d) { d["authors"] = "a"; }, ModOpenError::ManifestFieldTypeWrong, "authors"},
        {"enabled 1", [](json& d) { d["enabled_by_default"] = 1; }, ModOpenError::ManifestFieldTypeWrong,
         "enabled_by_default"},
        {"enabled 0", [](json& d) { d["enabled_by_default"] = 0; }, ModOpenError::ManifestFieldTypeWrong,
         "enabled_by_default"},
        {"gamemode text", [](json& d) { d["custom_gamemode"] = "true"; }, ModOpenError::ManifestFieldTypeWrong,
         "custom_gamemode"},
        {"hyphen dependency", [](json& d) { d["dependencies"] = json::array({"a-b"}); },
         ModOpenError::DependencyStringInvalid, "a-b"},
        {"colon dependency", [](json& d) { d["dependencies"] = json::array({"dep:"}); },
         ModOpenError::DependencyStringInvalid, "dep:"},
        {"empty dependency",
         [](json& d) {
             // The valid entry in front doesn't save the list: each string is checked, and one bad
             // one fails the manifest.
             d["optional_dependencies"] = json::array({"ok", ""});
         },
         ModOpenError::DependencyStringInvalid, ""},
        {"digit-first dependency", [](json& d) { d["dependencies"] = json::array({"9lives"}); },
         ModOpenError::DependencyStringInvalid, "9lives"},
        {"bad dependency version", [](json& d) { d["dependencies"] = json::array({"a:1.2"}); },
         ModOpenError::DependencyStringInvalid, "a:1.2"},
        {"dependency number", [](json& d) { d["dependencies"] = json::array({1}); },
         ModOpenError::ManifestFieldTypeWrong, "dependencies"},
        {"optional not array", [](json& d) { d["optional_dependencies"] = "x"; }, ModOpenError::ManifestFieldTypeWrong,
         "optional_dependencies"},
        {"libraries array", [](json& d) { d["native_libraries"] = json::array(); },
         ModOpenError::ManifestFieldTypeWrong, "native_libraries"},
        {"library exports text",
         [](json& d) {
             // The nested braces build an object with the key "lib" and the value "f", so the
             // outer type is right and only the export list is wrong.
             d["native_libraries"] = {{"lib", "f"}};
         },
         ModOpenError::ManifestFieldTypeWrong, "native_libraries"},
        {"library export number",
         [](json& d) {
             // Here the export list is an array as required, but its second element is a number.
             d["native_libraries"] = {{"lib", json::array({"f", 1})}};
         },
         ModOpenError::ManifestFieldTypeWrong, "native_libraries"},
        {"schema array", [](json& d) { d["config_schema"] = json::array(); }, ModOpenError::ManifestFieldTypeWrong,
         "config_schema"},
        // Reading stops at the first failure in key order.
        {"first failure wins",
         [](json& d) {
             // Both changes are failures by themselves. The id is read before display_name, so its
             // wrong type is reported and the missing key is not.
             d["id"] = 5;
             d.erase("display_name");
         },
         ModOpenError::ManifestFieldTypeWrong, "id"},
    };
    for (const Case& c : cases) {
        json document = valid_manifest();
        c.change(document);
        const Parsed parsed = parse_json(document);
        EXPECT_EQ(parsed.error, c.error) << c.what;
        EXPECT_EQ(parsed.detail, c.detail) << c.what;
    }
}

// An id is a letter or underscore followed by letters, digits and underscores, which keeps path
// separators and dots out. "9a" fails for its first character while "Zz_09" passes. The forms "*"
// and "." are refused here although a dependency string may use them.
TEST(ModManifest, ModIdsMustBeOnePlainName) {
    for (const char* id : {"../x", "a/b", "a\\b", "*", ".", "", "con fig", "a-b", "x.json", "9a"}) {
        json document = valid_manifest();
        document["id"] = id;
        const Parsed parsed = parse_json(document);
        // A string of a form ids may not have: the schema's refusal, not a wrong type.
        EXPECT_EQ(parsed.error, ModOpenError::ManifestSchemaInvalid) << id;
        EXPECT_EQ(parsed.detail, "id") << id;
        EXPECT_EQ(zarn::mods::open_error_to_string(parsed.error), "Mod's mod.json has an invalid schema") << id;
    }
    for (const char* id : {"_", "a", "Zz_09"}) {
        json document = valid_manifest();
        document["id"] = id;
        EXPECT_EQ(parse_json(document).error, ModOpenError::Good) << id;
    }
}

// The game id is read before the authors, so it is already stored when the missing key stops the
// parse, and a caller can still tell which game the broken mod is for.
TEST(ModManifest, GameIdIsKeptWhenALaterKeyFails) {
    json document = valid_manifest();
    document.erase("authors");
    const Parsed parsed = parse_json(document);
    EXPECT_EQ(parsed.error, ModOpenError::ManifestFieldMissing);
    EXPECT_EQ(parsed.manifest.mod_game_ids, std::vector<std::string>{"vosk"});
}

// 65535 is the largest number accepted in a version part; the failure table shows 65536 refused.
// The suffix is everything after the third number, with its hyphen and any further dots.
TEST(ModManifest, VersionsKeepLimitsAndSuffix) {
    json document = valid_manifest();
    document["version"] = "65535.0.65535";
    document["minimum_zarn_version"] = "1.2.3-beta.1";
    const Parsed parsed = parse_json(document);
    ASSERT_EQ(parsed.error, ModOpenError::Good);
    EXPECT_EQ(parsed.manifest.version.major, 65535);
    EXPECT_EQ(parsed.manifest.version.patch, 65535);
    EXPECT_EQ(parsed.manifest.minimum_zarn_version.suffix, "-beta.1");
}

TEST(ModManifest, OptionalKeysTakeTheirDefaults) {
    json document = valid_manifest();
    // The authors key must be present, but its list may be empty.
    document["authors"] = json::array();
    const Parsed parsed = parse_json(document);
    ASSERT_EQ(parsed.error, ModOpenError::Good);
    EXPECT_TRUE(parsed.manifest.authors.empty());
    EXPECT_TRUE(parsed.manifest.enabled_by_default);
    EXPECT_FALSE(parsed.manifest.custom_gamemode);
    EXPECT_EQ(parsed.manifest.description, "");
    EXPECT_TRUE(parsed.manifest.dependencies.empty());

    // An explicit false has to win, so the default of true applies only when the key is absent.
    document["enabled_by_default"] = false;
    EXPECT_FALSE(parse_json(document).manifest.enabled_by_default);
}

// Duplicates are kept as records but not in the index. The vector is first, shared 1.0.0, shared
// 2.0.0, shared, and the map has two entries, with "shared" staying at 1, its first and required
// record. Later ones must not overwrite it.
TEST(ModManifest, OneIdInBothListsGivesTwoRecordsIndexedAtTheRequiredOne) {
    json document = valid_manifest();
    document["dependencies"] = json::array({"first", "shared:1.0.0"});
    document["optional_dependencies"] = json::array({"shared:2.0.0", "shared"});
    const Parsed parsed = parse_json(document);
    ASSERT_EQ(parsed.error, ModOpenError::Good);
    const ModManifest& m = parsed.manifest;
    ASSERT_EQ(m.dependencies.size(), 4u);
    EXPECT_EQ(m.dependencies_by_id.size(), 2u);
    EXPECT_EQ(m.dependencies_by_id.at("shared"), 1u);
    EXPECT_FALSE(m.dependencies[1].optional);
    EXPECT_TRUE(m.dependencies[2].optional);
    EXPECT_EQ(m.dependencies[2].version.major, 2);
}

TEST(ModManifest, NativeLibrariesComeInAscendingOrder) {
    // Written as raw text because a json value would already sort its keys when dumped, and the
    // parser would never see them out of order.
    const std::string text = R"({"game_id": "vosk", "id": "m", "display_name": "M", "version": "1.0.0",
        "authors": [], "minimum_zarn_version": "1.0.0",
        "native_libraries": {"zeta": ["z1", "z2"], "mid": [], "alpha": ["a"]}})";
    const Parsed parsed = parse_text(text);
    ASSERT_EQ(parsed.error, ModOpenError::Good);
    const auto& libraries = parsed.manifest.native_libraries;
    ASSERT_EQ(libraries.size(), 3u);
    EXPECT_EQ(libraries[0].name, "alpha");
    EXPECT_EQ(libraries[0].exports, std::vector<std::string>{"a"});
    EXPECT_EQ(libraries[1].name, "mid");
    // A library without exports still gets its record.
    EXPECT_TRUE(libraries[1].exports.empty());
    EXPECT_EQ(libraries[2].name, "zeta");
    EXPECT_EQ(libraries[2].exports, (std::vector<std::string>{"z1", "z2"}));
}

// An id is a plain name, or "*" or "." alone. The first colon ends it and a full version must
// follow, so "dep:" and ":1.0.0" both fail. Later colons belong to the suffix: "Lib9:3.2.1+x:y"
// gives version 3.2.1 with the suffix "+x:y".
TEST(ModManifest, DependencyStrings) {
    struct Case {
        const char* text;
        bool valid;
        const char* id;
        zarn::ProjectVersion version;
    };
    const Case cases[] = {
        {"*", true, "*", {0, 0, 0, ""}},
        {".", true, ".", {0, 0, 0, ""}},
        {"_core", true, "_core", {0, 0, 0, ""}},
        {"Lib9:3.2.1+x:y", true, "Lib9", {3, 2, 1, "+x:y"}},
        {"**", false, "", {}},
        {"a-b", false, "", {}},
        {"dep:", false, "", {}},
        {":1.0.0", false, "", {}},
        {"a b", false, "", {}},
        {"", false, "", {}},
    };
    for (const Case& c : cases) {
        // The output starts with recognisable values, so the checks can show that a refused string
        // leaves id and version as they were.
        zarn::mods::ModDependency out{"before", {9, 9, 9, "s"}, true};
        EXPECT_EQ(zarn::mods::parse_dependency_string(c.text, out), c.valid) << c.text;
        // The string says nothing about being optional, so the flag must keep the caller's value
        // on success and on failure.
        EXPECT_TRUE(out.optional) << c.text;
        if (c.valid) {
            EXPECT_EQ(out.id, c.id) << c.text;
            EXPECT_EQ(out.version.major, c.version.major) << c.text;
            EXPECT_EQ(out.version.minor, c.version.minor) << c.text;
            EXPECT_EQ(out.version.patch, c.version.patch) << c.text;
            EXPECT_EQ(out.version.suffix, c.version.suffix) << c.text;
        } else {
            EXPECT_EQ(out.id, "before") << c.text;
            EXPECT_EQ(out.version.major, 9) << c.text;
        }
    }
}

// Failure has two outcomes for the list. A value that is no array leaves the old contents, while
// an array with a wrong element empties the list.
TEST(ModManifest, StringArraysFillEmptyOrLeaveTheList) {
    std::vector<std::string> list{"old"};
    EXPECT_FALSE(zarn::mods::read_string_array(json("x"), list));
    EXPECT_EQ(list, std::vector<std::string>{"old"});
    // The new strings replace the old contents and are not appended to them.
    EXPECT_TRUE(zarn::mods::read_string_array(json::array({"a", "b"}), list));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    // The null comes after a valid string, yet that string isn't kept either: a caller gets the
    // complete list or an empty one.
    EXPECT_FALSE(zarn::mods::read_string_array(json::array({"a", nullptr}), list));
    EXPECT_TRUE(list.empty());
}

} // namespace
