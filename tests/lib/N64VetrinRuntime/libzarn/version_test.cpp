/*
 * Checks that a version prints as three dotted numbers followed by its suffix unchanged, with no
 * separator added, so " beta" keeps its space.
 */
#include "zarn/version.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Version, TextIsMajorMinorPatchThenTheSuffixAsStored) {
    struct Case {
        zarn::ProjectVersion version;
        const char* text;
    };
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
