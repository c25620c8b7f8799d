/*
 * Feeds option schemas through the manifest parser and checks the error code, the detail string
 * and the Config that results. parse_schema wraps an options value in an otherwise acceptable
 * manifest, so a failure comes from the options under test. Tables of bad options and bad
 * conditions drive the failure tests, while the others parse valid schemas and read back option
 * data and dependency tables. Passing a Config or null matters: conditions between options are
 * looked at only with a Config, but the options themselves are checked either way.
 */
#include "zarn/mods/mod_manifest.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nlohmann::json;
using zarn::config::Config;
using zarn::config::ConfigValue;
using zarn::mods::ModOpenError;

// On failure detail holds the JSON key at fault, such as "precision" or "hidden_from". It names
// the key but not the option that holds it.
struct Result {
    ModOpenError error;
    std::string detail;
};

// The whole manifest path, as opening a mod takes it.
Result parse_schema(const json& options, Config* config) {
    json document{{"game_id", "vosk"},
                  {"id", "m"},
                  {"display_name", "M"},
                  {"version", "1.0.0"},
                  {"authors", json::array()},
                  {"minimum_zarn_version", "1.0.0"},
                  {"config_schema", {{"options", options}}}};
    // The parser takes bytes, so the document is written out as text and read again. Number kinds
    // survive this: 2.0 is dumped as "2.0" and comes back as a float, which the "precision 2.0"
    // case relies on.
    const std::string text = document.dump();
    zarn::mods::ModManifest manifest;
    Result result{ModOpenError::Good, ""};
    // The parser fills detail by reference. A null config is allowed and makes the parser skip the
    // conditions.
    result.error = zarn::mods::parse_manifest(manifest, {text.begin(), text.end()}, result.detail, config);
    return result;
}

// The id doubles as the display name, and no default is set. The position of a string in names is
// the value the option later takes, so the order matters to callers.
json enum_option(const char* id, std::vector<std::string> names) {
    return {{"id", id}, {"name", id}, {"type", "Enum"}, {"options", names}};
}

// Each case breaks one thing in an option that would otherwise parse, and expects both the error
// and the key that caused it. A missing key, a wrong type and an unusable default are separate
// errors.
TEST(ModConfigSchema, SchemaAndOptionFailures) {
    struct Case {
        const char* what;
        json options;
        ModOpenError error;
        const char* detail;
    };
    // The smallest Number option that parses. The two helpers below take their option by value, so
    // this one stays intact for every case that starts from it.
    const json number{{"id", "n"}, {"name", "N"}, {"type", "Number"}};
    // Adds the key or replaces it if present: with(number, "type", "bool") overwrites "Number",
    // while with(number, "min", "0") adds a new field.
    auto with = [](json option, const char* key, json value) {
        option[key] = std::move(value);
        return option;
    };
    auto without = [](json option, const char* key) {
        option.erase(key);
        return option;
    };
    // Some results are easy to mistake. Options that are no array give a manifest error, not a
    // schema error. A bare string in place of an option object counts as a missing id. An enum
    // default of the right type but outside the list is ConfigSchemaDefaultInvalid, while a number
    // there is ConfigSchemaFieldTypeWrong. Enum strings that differ only in case, such as "Low"
    // and "lOW", are duplicates.
    const std::vector<Case> cases = {
        {"options not array", json{{"a", 1}}, ModOpenError::ManifestFieldTypeWrong, "options"},
        {"string element", json::array({"id"}), ModOpenError::ConfigSchemaFieldMissing, "id"},
        {"no id", json::array({without(number, "id")}), ModOpenError::ConfigSchemaFieldMissing, "id"},
        {"numeric id", json::array({with(number, "id", 4)}), ModOpenError::ConfigSchemaFieldTypeWrong, "id"},
        {"no name", json::array({without(number, "name")}), ModOpenError::ConfigSchemaFieldMissing, "name"},
        {"description number", json::array({with(number, "description", 1)}), ModOpenError::ConfigSchemaFieldTypeWrong,
         "description"},
        {"no type", json::array({without(number, "type")}), ModOpenError::ConfigSchemaFieldMissing, "type"},
        {"lower-case type", json::array({with(number, "type", "bool")}), ModOpenError::ConfigSchemaFieldTypeWrong,
         "type"},
        {"unknown type", json::array({with(number, "type", "Color")}), ModOpenError::ConfigSchemaFieldTypeWrong,
         "type"},
        {"enum default without options",
         json::array({{{"id", "e"}, {"name", "E"}, {"type", "Enum"}, {"default", "a"}}}),
         ModOpenError::ConfigSchemaDefaultInvalid, "default"},
        {"enum default unknown", json::array({with(enum_option("e", {"a", "b"}), "default", "c")}),
         ModOpenError::ConfigSchemaDefaultInvalid, "default"},
        {"enum default number", json::array({with(enum_option("e", {"a"}), "default", 0)}),
         ModOpenError::ConfigSchemaFieldTypeWrong, "default"},
        {"enum options number", json::array({with(enum_option("e", {}), "options", json::array({"a", 1}))}),
         ModOpenError::ConfigSchemaFieldTypeWrong, "options"},
        {"case-equal enum strings", json::array({enum_option("e", {"Low", "High", "lOW"})}),
         ModOpenError::DuplicateEnumStringsFound, "options"},
        {"precision 2.0", json::array({with(number, "precision", 2.0)}), ModOpenError::ConfigSchemaFieldTypeWrong,
         "precision"},
        {"min text", json::array({with(number, "min", "0")}), ModOpenError::ConfigSchemaFieldTypeWrong, "min"},
        {"max bool", json::array({with(number, "max", true)}), ModOpenError::ConfigSchemaFieldTypeWrong, "max"},
        {"step null", json::array({with(number, "step", nullptr)}), ModOpenError::ConfigSchemaFieldTypeWrong, "step"},
        {"percent 1", json::array({with(number, "percent", 1)}), ModOpenError::ConfigSchemaFieldTypeWrong, "percent"},
        {"number default text", json::array({with(number, "default", "1")}), ModOpenError::ConfigSchemaFieldTypeWrong,
         "default"},
        {"bool default 1", json::array({{{"id", "b"}, {"name", "B"}, {"type", "Bool"}, {"default", 1}}}),
         ModOpenError::ConfigSchemaFieldTypeWrong, "default"},
        {"string default number", json::array({{{"id", "s"}, {"name", "S"}, {"type", "String"}, {"default", 2}}}),
         ModOpenError::ConfigSchemaFieldTypeWrong, "default"},
        // The first failing option ends the pass.
        {"second option fails", json::array({number, with(number, "type", "number")}),
         ModOpenError::ConfigSchemaFieldTypeWrong, "type"},
    };
    for (const Case& c : cases) {
        // A fresh Config for each case keeps options parsed by an earlier case out of the next
        // one.
        Config config;
        const Result result = parse_schema(c.options, &config);
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_EQ(result.detail, c.detail) << c.what;
    }
}

// The manifest has a config_schema object, but with an unrelated key in it. That is reported as a
// missing field even though no Config is passed.
TEST(ModConfigSchema, SchemaWithoutOptionsIsMissingThem) {
    // Written out by hand because parse_schema puts an "options" key into every document it
    // builds.
    const std::string text = R"({"game_id": "g", "id": "m", "display_name": "M", "version": "1.0.0",
        "authors": [], "minimum_zarn_version": "1.0.0", "config_schema": {"other": 1}})";
    zarn::mods::ModManifest manifest;
    std::string detail;
    EXPECT_EQ(zarn::mods::parse_manifest(manifest, {text.begin(), text.end()}, detail, nullptr),
              ModOpenError::ConfigSchemaFieldMissing);
    EXPECT_EQ(detail, "options");
}

// One valid schema covers every option type, both with its optional fields filled in and with them
// left out. The checks go by position, so adding or moving an option here shifts the list indices
// used below.
TEST(ModConfigSchema, OptionsBecomeConfigOptionsWithTheirTypeData) {
    const json options = json::array({
        {{"id", "mode"},
         {"name", "Mode"},
         {"description", "How"},
         {"type", "Enum"},
         {"options", {"Off", "Fast", "Pretty"}},
         {"default", "PRETTY"}},
        {{"id", "plain"}, {"name", "Plain"}, {"type", "Number"}},
        {{"id", "speed"},
         {"name", "Speed"},
         {"type", "Number"},
         {"min", -2},
         {"max", 7.5},
         {"step", 0.25},
         {"precision", 3},
         {"percent", true},
         {"default", 4}},
        {{"id", "wrap"}, {"name", "Wrap"}, {"type", "Number"}, {"precision", 0x100000005LL}},
        {{"id", "label"}, {"name", "Label"}, {"type", "String"}, {"default", "hi"}},
        {{"id", "flag"}, {"name", "Flag"}, {"type", "Bool"}},
        {{"id", "empty"}, {"name", "Empty"}, {"type", "Enum"}},
    });
    Config config;
    // ASSERT rather than EXPECT, because the indexing below needs all seven options to be there.
    ASSERT_EQ(parse_schema(options, &config).error, ModOpenError::Good);
    const auto& list = config.schema().options;
    ASSERT_EQ(list.size(), 7u);

    EXPECT_EQ(list[0].id, "mode");
    EXPECT_EQ(list[0].name, "Mode");
    EXPECT_EQ(list[0].description, "How");
    EXPECT_FALSE(list[0].hidden);
    // std::get throws if the option holds another type's data, so this line also checks that
    // "Enum" produced enum data.
    const auto& mode = std::get<zarn::config::EnumOptionData>(list[0].data);
    ASSERT_EQ(mode.options.size(), 3u);
    // An enum value is its position in the list: Off is 0, Fast is 1, Pretty is 2. The string
    // serves as both key and name.
    EXPECT_EQ(mode.options[1].value, 1u);
    EXPECT_EQ(mode.options[1].key, "Fast");
    EXPECT_EQ(mode.options[1].name, "Fast");
    // The default "PRETTY" is matched without regard to case and stored as the index 2, not as
    // text.
    EXPECT_EQ(mode.default_value, 2u);
    // Nothing has set this option, so the lookup gives the default. The explicit std::uint32_t
    // picks the type that the ConfigValue must hold for the two to compare equal.
    EXPECT_EQ(config.get_option_value("mode"), ConfigValue(std::uint32_t{2}));

    // A Number option with only its required fields is valid, and every field left out reads as
    // zero or false.
    const auto& plain = std::get<zarn::config::NumberOptionData>(list[1].data);
    EXPECT_EQ(plain.min, 0.0);
    EXPECT_EQ(plain.max, 0.0);
    EXPECT_EQ(plain.step, 0.0);
    EXPECT_EQ(plain.precision, 0);
    EXPECT_FALSE(plain.percent);
    EXPECT_EQ(plain.default_value, 0.0);

    const auto& speed = std::get<zarn::config::NumberOptionData>(list[2].data);
    // Whole numbers in the JSON, such as -2 and 4, are accepted for the floating-point fields.
    // Only precision insists on an integer.
    EXPECT_EQ(speed.min, -2.0);
    EXPECT_EQ(speed.max, 7.5);
    EXPECT_EQ(speed.step, 0.25);
    EXPECT_EQ(speed.precision, 3);
    EXPECT_TRUE(speed.percent);
    EXPECT_EQ(speed.default_value, 4.0);
    // The schema gives 0x100000005, which is 2^32 + 5. Only the low 32 bits are kept, so the
    // result is 5 and not an error.
    EXPECT_EQ(std::get<zarn::config::NumberOptionData>(list[3].data).precision, 5);

    EXPECT_EQ(std::get<zarn::config::StringOptionData>(list[4].data).default_value, "hi");
    EXPECT_FALSE(std::get<zarn::config::BoolOptionData>(list[5].data).default_value);
    EXPECT_EQ(list[5].type, zarn::config::ConfigOptionType::Bool);
    // An Enum without an options list is accepted as long as it names no default. Its default
    // value is then 0 although the list has no entry 0.
    const auto& empty = std::get<zarn::config::EnumOptionData>(list[6].data);
    EXPECT_TRUE(empty.options.empty());
    EXPECT_EQ(empty.default_value, 0u);
}

// A schema with a Bool, an Enum, a Number and a String source and one dependent.
json condition_schema(const char* key, json condition) {
    json dependent{{"id", "dep"}, {"name", "Dep"}, {"type", "Bool"}};
    // The key is "disabled_from" or "hidden_from", so the same condition can be tried as either
    // kind of rule.
    dependent[key] = std::move(condition);
    // The dependent comes last, at index 4, and one test below edits it by that index. The strings
    // of "level" give Low 0, Mid 1 and High 2.
    return json::array({
        {{"id", "toggle"}, {"name", "T"}, {"type", "Bool"}},
        enum_option("level", {"Low", "Mid", "High"}),
        {{"id", "amount"}, {"name", "A"}, {"type", "Number"}},
        {{"id", "text"}, {"name", "S"}, {"type", "String"}},
        dependent,
    });
}

// The same bad conditions are tried under both keys. The cause does not change the error: a bad
// disabled_from gives the disable error and a bad hidden_from the hidden one, with the key itself
// as the detail.
TEST(ModConfigSchema, InvalidConditionsGive18Or19) {
    // Only Bool and Enum options can be a source. A Bool source takes a plain true or false, and
    // an Enum source takes a list that starts with a known name. An empty list is refused as well.
    const std::vector<std::pair<const char*, json>> invalid = {
        {"number source", {{"id", "amount"}, {"matches", 1}}},
        {"string source", {{"id", "text"}, {"matches", "x"}}},
        {"bool as array", {{"id", "toggle"}, {"matches", {true}}}},
        {"first enum name unknown", {{"id", "level"}, {"matches", {"Nope", "Low"}}}},
        {"empty enum list", {{"id", "level"}, {"matches", json::array()}}},
        {"unknown source", {{"id", "missing"}, {"matches", true}}},
        {"numeric source id", {{"id", 3}, {"matches", true}}},
        {"no matches", {{"id", "toggle"}}},
        {"not an object", json::array({"toggle"})},
    };
    for (const auto& [what, condition] : invalid) {
        Config disabled;
        const Result d = parse_schema(condition_schema("disabled_from", condition), &disabled);
        EXPECT_EQ(d.error, ModOpenError::DisableOptionDependencyInvalid) << what;
        EXPECT_EQ(d.detail, "disabled_from") << what;
        Config hidden;
        const Result h = parse_schema(condition_schema("hidden_from", condition), &hidden);
        EXPECT_EQ(h.error, ModOpenError::HiddenOptionDependencyInvalid) << what;
        EXPECT_EQ(h.detail, "hidden_from") << what;
        // The installer's call, without a config, never looks at conditions.
        EXPECT_EQ(parse_schema(condition_schema("disabled_from", condition), nullptr).error, ModOpenError::Good)
            << what;
    }
}

// "high" matches High without regard to case and gives 2. "Bogus" ends the list, so the valid
// "Low" after it is dropped without an error. An unknown name in first place fails the parse
// instead, as the table above shows.
TEST(ModConfigSchema, EnumMatchesStopAtTheFirstUnknownName) {
    Config config;
    const json condition{{"id", "level"}, {"matches", {"high", "Bogus", "Low"}}};
    ASSERT_EQ(parse_schema(condition_schema("disabled_from", condition), &config).error, ModOpenError::Good);
    const auto& rules = config.schema().disable_dependencies;
    // The dependency tables are keyed by option index, not by id, so ids are first turned into
    // indices through options_by_id.
    const std::size_t dep = config.schema().options_by_id.at("dep");
    ASSERT_EQ(rules.values_by_dependent.count(dep), 1u);
    EXPECT_EQ(rules.values_by_dependent.at(dep), std::vector<ConfigValue>{ConfigValue(std::uint32_t{2})});
    // The rule is also stored the other way round, from the source to the options that depend on
    // it. Both tables have to agree.
    EXPECT_EQ(rules.dependents_by_source.at(config.schema().options_by_id.at("level")).count(dep), 1u);
    EXPECT_TRUE(config.schema().hidden_dependencies.values_by_dependent.empty());
}

TEST(ModConfigSchema, ConditionsMayNameLaterOptionsAndTheOptionItself) {
    // A hidden rule on a later option, and a disable rule on the option itself.
    json options = json::array({
        {{"id", "a"},
         {"name", "A"},
         {"type", "Bool"},
         {"default", true},
         {"hidden_from", {{"id", "b"}, {"matches", {"On"}}}}},
        {{"id", "b"},
         {"name", "B"},
         {"type", "Enum"},
         {"options", {"Off", "On"}},
         {"default", "on"},
         {"disabled_from", {{"id", "b"}, {"matches", {"OFF"}}}}},
        {{"id", "c"}, {"name", "C"}, {"type", "String"}, {"disabled_from", {{"id", "a"}, {"matches", true}}}},
    });
    Config config;
    ASSERT_EQ(parse_schema(options, &config).error, ModOpenError::Good);
    const auto& schema = config.schema();
    const std::size_t a = schema.options_by_id.at("a");
    const std::size_t b = schema.options_by_id.at("b");
    const std::size_t c = schema.options_by_id.at("c");
    // The condition on "a" names "b", which is declared after it, so it can be resolved only once
    // the later option is known. "On" is entry 1 of b's list.
    EXPECT_EQ(schema.hidden_dependencies.values_by_dependent.at(a),
              std::vector<ConfigValue>{ConfigValue(std::uint32_t{1})});
    // "OFF" matches "Off", entry 0. An option may be the source of its own rule.
    EXPECT_EQ(schema.disable_dependencies.values_by_dependent.at(b),
              std::vector<ConfigValue>{ConfigValue(std::uint32_t{0})});
    // For a Bool source the stored value is a bool and not an index.
    EXPECT_EQ(schema.disable_dependencies.values_by_dependent.at(c), std::vector<ConfigValue>{ConfigValue(true)});
}

// A valid disable rule does not hide a bad hidden rule on the same option; the error then names
// the hidden one.
TEST(ModConfigSchema, ValidDisableWithInvalidHiddenGives19) {
    json options = condition_schema("disabled_from", {{"id", "toggle"}, {"matches", false}});
    // Index 4 is the dependent option. Its new rule fails because "amount" is a Number, which
    // cannot be a source.
    options[4]["hidden_from"] = {{"id", "amount"}, {"matches", 0}};
    Config config;
    const Result result = parse_schema(options, &config);
    EXPECT_EQ(result.error, ModOpenError::HiddenOptionDependencyInvalid);
    EXPECT_EQ(result.detail, "hidden_from");
}

// A null config skips the conditions but not the options: "x" and "X" still count as duplicate
// enum strings.
TEST(ModConfigSchema, WithoutAConfigOptionsAreStillChecked) {
    EXPECT_EQ(parse_schema(json::array({enum_option("e", {"x", "X"})}), nullptr).error,
              ModOpenError::DuplicateEnumStringsFound);
}

} // namespace
