// Every asset the UI's code or markup names by file (icons, fonts, style
// sheets) is in the build's assets folder and loads: icons are drawn through
// the markup layer, fonts are taken by it, style sheets are read.
#include "widget_fixture.hpp"

#include "zarnui/base_styles.hpp"
#include "zarnui/svg.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zarnui;

// Quoted file names with the endings of the asset kinds, in every source and
// markup file below the folders.
std::set<std::string> named_assets() {
    const fs::path root = ZARNUI_TEST_SOURCE_DIR;
    const std::regex quoted("\"((?:[A-Za-z0-9_.-]+/)*[A-Za-z0-9_-][A-Za-z0-9_.-]*\\.(?:svg|ttf|otf|rcss|rml|png))\"");
    std::set<std::string> names;
    for (const char* folder : {"lib/ZarnFrontend/zarnui", "src/main", "assets"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ending = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (ending != ".cpp" && ending != ".hpp" && ending != ".rcss" && ending != ".rml")) {
                continue;
            }
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string content = text.str();
            for (auto match = std::sregex_iterator(content.begin(), content.end(), quoted);
                 match != std::sregex_iterator(); ++match) {
                names.insert((*match)[1].str());
            }
        }
    }
    return names;
}

class Assets : public zarnui_test::WidgetTest {
protected:
    zarnui_test::InBuildFolder in_build_folder;
};

TEST_F(Assets, EveryNamedAssetIsThereAndLoads) {
    const std::set<std::string> names = named_assets();
    // The names the window and its pages use are among those found.
    for (const char* known : {"icons/Quit.svg", "icons/X.svg", "icons/Trash.svg", "icons/Reset.svg", "icons/Caret.svg",
                              "promptfont/promptfont.ttf", "NotoEmoji-Regular.ttf", "zarn.rcss"}) {
        EXPECT_EQ(names.count(known), 1u) << known;
    }
    const fs::path assets = fs::path(ZARNUI_TEST_BUILD_DIR) / "assets";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path file = assets / name;
        ASSERT_TRUE(fs::is_regular_file(file));
        const std::string ending = file.extension().string();
        if (ending == ".ttf" || ending == ".otf") {
            EXPECT_TRUE(Rml::LoadFontFace(file.string(), false));
        } else if (ending == ".rcss") {
            testing::internal::CaptureStderr();
            load_base_styles(file);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        } else if (ending == ".svg") {
            // Drawn by the markup layer at 64 x 64 in white: some of it is inked.
            Svg* icon = context.create_element<Svg>(context.get_root_element(), name);
            icon->set_position(Position::Absolute);
            icon->set_top(0.0f, Unit::Px);
            icon->set_left(0.0f, Unit::Px);
            icon->set_width(64.0f, Unit::Px);
            icon->set_height(64.0f, Unit::Px);
            draw();
            int inked = 0;
            for (int y = 0; y < 64; y++) {
                for (int x = 0; x < 64; x++) {
                    inked += pixels.Pixel(x, y).a > 0 ? 1 : 0;
                }
            }
            EXPECT_GT(inked, 40);
            context.get_root_element()->remove_child(icon->get_resource_id(), true);
        } else {
            ADD_FAILURE() << "no way to load this kind";
        }
    }
}

} // namespace
