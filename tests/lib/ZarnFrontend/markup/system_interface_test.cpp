// The defaults of the system interface.
#include "RmlUi/Core/SystemInterface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks JoinPath and the text and time defaults on a plain Rml::SystemInterface, a new one in
// each test. The document path is kept up to its last slash or backslash and the path is added, so
// assets/menu.rml with zarn.rcss gives assets/zarn.rcss; a path that is already absolute comes
// back unchanged.
TEST(SystemInterface, JoinsRelativePathsToTheDocumentsFolder) {
    const struct {
        const char* document;
        const char* path;
        const char* joined;
    } cases[] = {
        {"assets/", "icons/Caret.svg", "assets/icons/Caret.svg"},
        {"assets/menu.rml", "zarn.rcss", "assets/zarn.rcss"},
        {"assets\\menu.rml", "a.png", "assets\\a.png"},
        {"assets", "a.png", "a.png"}, // a document path without a folder
        {"", "a.png", "a.png"},
        {"assets/", "/usr/share/a.png", "/usr/share/a.png"},
        {"assets/", "C:\\a.png", "C:\\a.png"},
    };
    Rml::SystemInterface system;
    for (const auto& c : cases) {
        Rml::String joined;
        system.JoinPath(joined, c.document, c.path);
        EXPECT_EQ(joined, c.joined) << c.document << " + " << c.path;
    }
}

TEST(SystemInterface, TranslatesNothingAndCountsTime) {
    Rml::SystemInterface system;
    Rml::String translated;
    // The 0 counts substitutions; the text must still be copied to the output.
    EXPECT_EQ(system.TranslateString(translated, "Load ROM"), 0);
    EXPECT_EQ(translated, "Load ROM");
    const double first = system.GetElapsedTime();
    EXPECT_GE(first, 0.0);
    // Two calls in a row may read the same time, so equal values pass.
    EXPECT_GE(system.GetElapsedTime(), first);
}

} // namespace
