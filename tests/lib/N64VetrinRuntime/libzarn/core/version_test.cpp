/*
 * Checks version text in both directions: a table of versions is formatted, then a table of
 * strings is parsed, with each row giving the input and the outcome expected.
 */
#include "zarn/core/version.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Version, TextIsMajorMinorPatchThenTheSuffixAsStored) {
    struct Case {
        zarn::ProjectVersion version;
        const char* text;
    };
    // The suffix is appended with no separator of its own, so " beta" keeps its leading space.
    const Case cases[] = {
        {{1, 2, 3, "-dev"}, "1.2.3-dev"},
        {{0, 0, 0, ""}, "0.0.0"},
        {{10, 0, 12, " beta"}, "10.0.12 beta"},
        {{2, 14, 7, ""}, "2.14.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarn::Version::to_string(c.version), c.text);
    }
}

} // namespace

namespace {

TEST(Version, FromStringReadsThreeComponentsAndASignedSuffix) {
    struct Case {
        const char* text;
        bool valid;
        zarn::ProjectVersion expected;
    };
    // Components run up to 65535 and may have leading zeros. A suffix must start with - or +, and
    // a lone "-" is enough; a fourth component, a space or a letter there is refused.
    const Case cases[] = {
        {"1.2.3", true, {1, 2, 3, ""}},
        {"65535.0.65535", true, {65535, 0, 65535, ""}},
        {"007.08.0009", true, {7, 8, 9, ""}},
        {"1.2.3-beta.1", true, {1, 2, 3, "-beta.1"}},
        {"4.5.6+build 7", true, {4, 5, 6, "+build 7"}},
        {"1.2.3-", true, {1, 2, 3, "-"}},
        {"", false, {}},
        {"1.0", false, {}},
        {"1..3", false, {}},
        {"1.2.", false, {}},
        {".2.3", false, {}},
        {"65536.0.0", false, {}},
        {"0.65536.0", false, {}},
        {"0.0.65536", false, {}},
        {"99999999999.0.0", false, {}},
        {"1.2.3.4", false, {}},
        {"1.2.3 ", false, {}},
        {"-1.2.3", false, {}},
        {"+1.2.3", false, {}},
        {"1.a.3", false, {}},
        {" 1.2.3", false, {}},
        {"1.2.3_x", false, {}},
        {"1.2.3x", false, {}},
        {"70000.0.0", false, {}},
    };
    for (const Case& c : cases) {
        // Starting from values no row expects shows both rules: success replaces every field, even
        // the suffix with an empty one, and failure leaves all four as they were.
        zarn::ProjectVersion out{-7, -8, -9, "kept"};
        EXPECT_EQ(zarn::ProjectVersion::from_string(c.text, out), c.valid) << c.text;
        const zarn::ProjectVersion expected = c.valid ? c.expected : zarn::ProjectVersion{-7, -8, -9, "kept"};
        EXPECT_EQ(out.major, expected.major) << c.text;
        EXPECT_EQ(out.minor, expected.minor) << c.text;
        EXPECT_EQ(out.patch, expected.patch) << c.text;
        EXPECT_EQ(out.suffix, expected.suffix) << c.text;
    }
}

} // namespace
