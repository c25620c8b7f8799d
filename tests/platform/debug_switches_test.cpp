#include "platform/debug_switches.hpp"

#include "scoped_env.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace debug_switches_test {

namespace switches = platform::debug_switches;

std::set<std::string> header_names() {
    std::set<std::string> names;
    for (const switches::Switch s : switches::all) {
        names.insert(s.name);
    }
    return names;
}

TEST(DebugSwitches, EachIsNamedOnceWithTheDiagnosticPrefix) {
    EXPECT_EQ(header_names().size(), switches::all.size()) << "a name listed twice";
    const std::regex shape("QZVX?_[A-Z0-9_]+");
    for (const switches::Switch s : switches::all) {
        EXPECT_TRUE(std::regex_match(s.name, shape)) << s.name;
    }
    // The named constants are the ones listed.
    EXPECT_EQ(header_names().count(switches::trace.name), 1u);
    EXPECT_EQ(header_names().count(switches::matrix_log.name), 1u);
    EXPECT_EQ(header_names().count(switches::autoboot.name), 1u);
}

// Read from the environment as it is at the call: set to a value, set empty,
// and not set.
TEST(DebugSwitches, TextAndIsSetFollowTheEnvironment) {
    const switches::Switch crop = switches::crop;
    {
        zarn::test::ScopedEnv set(crop.name, "8");
        ASSERT_NE(switches::text(crop), nullptr);
        EXPECT_STREQ(switches::text(crop), "8");
        EXPECT_TRUE(switches::is_set(crop));
    }
    {
        zarn::test::ScopedEnv empty(crop.name, "");
        ASSERT_NE(switches::text(crop), nullptr);
        EXPECT_STREQ(switches::text(crop), "");
        EXPECT_TRUE(switches::is_set(crop)) << "an empty value is set";
    }
    {
        zarn::test::ScopedEnv unset(crop.name, nullptr);
        EXPECT_EQ(switches::text(crop), nullptr);
        EXPECT_FALSE(switches::is_set(crop));
    }
}

// A number as strtoll reads a decimal one, clamped to 32 bits; the fallback
// when nothing is set or the value starts with no number.
TEST(DebugSwitches, IntegerReadsTheValueAsADecimalNumber) {
    constexpr std::int32_t fallback = 1500;
    struct Case {
        const char* value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {nullptr, fallback},
        {"", fallback},
        {"frames", fallback},
        {"-", fallback},
        {"25", 25},
        {"0", 0},
        {"-3", -3},
        {"+8", 8},
        {"  7", 7},
        {"12 frames", 12},
        {"0x10", 0},
        {"010", 10},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
    };
    const switches::Switch lum_end = switches::lum_end;
    for (const Case& c : cases) {
        zarn::test::ScopedEnv env(lum_end.name, c.value);
        EXPECT_EQ(switches::integer(lum_end, fallback), c.expected) << (c.value ? c.value : "(unset)");
    }
}

// docs/debug-switches.md gives every switch of the header a section of its
// own, headed by its name, and no section to a name the header lacks.
TEST(DebugSwitches, TheDocumentNamesEverySwitchOfTheHeader) {
    std::ifstream in(ZARN_SOURCE_DIR "/docs/debug-switches.md");
    ASSERT_TRUE(in.good()) << "docs/debug-switches.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    const std::string document = text.str();
    const std::regex heading("^### `(QZVX?_[A-Z0-9_]+)`$", std::regex::multiline);
    std::set<std::string> documented;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), heading); it != std::sregex_iterator();
         ++it) {
        EXPECT_TRUE(documented.insert((*it)[1].str()).second) << "two sections for " << (*it)[1].str();
    }
    const std::set<std::string> named = header_names();
    for (const std::string& name : named) {
        EXPECT_EQ(documented.count(name), 1u) << name << " has no section";
    }
    for (const std::string& name : documented) {
        EXPECT_EQ(named.count(name), 1u) << name << " is not a switch of the header";
    }
}

} // namespace debug_switches_test
