// The mods page in the configuration window of the real UI, with the program's
// fonts, drawn at the window sizes a player has (800 x 600, 1280 x 960,
// 1920 x 1080) over three mods, one with a 60-character name: the boxes the
// layout gives the list and the details panel keep their widths whichever row
// a click selects, every row's name stands on one line whole or ends in an
// ellipsis after its last whole word that fits, and the panel's title breaks
// only between words.
#include "mods_ui_fixture.hpp"

#include "zarnui/launcher.hpp"
#include "zarnui/mod_menu.hpp"

#include "RmlUi/Core/ElementText.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mod_menu_lavapipe_test {

using namespace zarnui;

// Sixty characters, in words.
constexpr const char* long_name = "Widescreen HUD And Sharper Texture Replacement For Each Menu";
static_assert(std::char_traits<char>::length(long_name) == 60);

class ModsPageInUi : public prompt_test::PromptWithMods {
protected:
    ModsPageInUi() : PromptWithMods("modpage") {}
    void SetUp() override {
        PromptWithMods::SetUp();
        write_mod("a.nzm", "tune", "Tune Controls");
        write_mod("b.nzm", "long", long_name);
        write_mod("c.nzm", "hd", "HD Faces");
        zarn::test::write_text(data / "mods.json", R"({"mod_order": ["tune", "long", "hd"]})");
        zarn::scan_mods();
        set_current_mod_game_id(mod_game_id);
        config::create_general_tab({.rumble = false, .gyro = false, .mouse = false}, "General");
        config::create_mods_tab("Mods");
        config::finalize();
        open_ui();
        config::select_config_modal_tab("mods");
        hide_all_contexts();
        config::open_config_modal();
    }
    // Frames of the size given, enough for the page to be built, laid out and
    // its names fitted.
    void frames_of(int width, int height) {
        for (int i = 0; i < 4; i++) {
            ui_test::Frame target(*prompt_test::UiEnvironment::device_, width, height);
            target.begin();
            update_hook(target.list.get(), target.framebuffer.get());
            target.finish();
        }
    }
    static float width_of(const Element* element) {
        return element->get_base()->GetBox().GetSize(Rml::BoxArea::Border).x;
    }
    static float content_width_of(const Element* element) {
        return element->get_base()->GetBox().GetSize(Rml::BoxArea::Content).x;
    }
    static SDL_Point centre(const Element* element) {
        const Rml::Vector2f at = element->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
        const Rml::Vector2f size = element->get_base()->GetBox().GetSize(Rml::BoxArea::Border);
        return {static_cast<int>(at.x + size.x / 2), static_cast<int>(at.y + size.y / 2)};
    }
    static const Rml::ElementText* text_node(const Element* label) {
        const Rml::Element* base = label->get_base();
        return base->GetNumChildren() == 1 ? dynamic_cast<const Rml::ElementText*>(base->GetChild(0)) : nullptr;
    }
};

TEST_F(ModsPageInUi, TheListAndPanelKeepTheirWidthsAndNamesFitOnALineAtEverySize) {
    const std::string ellipsis = "\u2026";
    const struct { int width, height; } sizes[] = {{800, 600}, {1280, 960}, {1920, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        frames_of(size.width, size.height);
        ModMenu* menu = get_mod_menu();
        ASSERT_NE(menu, nullptr) << "no mods page";
        ASSERT_EQ(menu->get_rows().size(), 3u);
        const float list = width_of(menu->get_list_container());
        const float panel = width_of(menu->get_details_panel());
        ASSERT_GT(list, 0.0f);
        EXPECT_NEAR(list, width_of(menu->get_body()) / 2.0f, 1.0f) << "not its share of the page";

        for (std::int32_t selected = 0; selected < 3; selected++) {
            SCOPED_TRACE("row " + std::to_string(selected) + " selected");
            // A click on the row's name, as the pointer gives it.
            queue_click(centre(menu->get_rows()[static_cast<std::size_t>(selected)]->get_view()->get_name_label()));
            frames_of(size.width, size.height);
            ASSERT_EQ(menu->get_selected_index(), selected);
            EXPECT_NEAR(width_of(menu->get_list_container()), list, 0.5f) << "the list changed its width";
            EXPECT_NEAR(width_of(menu->get_details_panel()), panel, 0.5f) << "the panel changed its width";

            for (const ModEntryButton* row : menu->get_rows()) {
                const FittedLabel* name = row->get_view()->get_name_label();
                ASSERT_NE(name, nullptr);
                const Rml::ElementText* text = text_node(name);
                ASSERT_NE(text, nullptr);
                ASSERT_EQ(text->GetLines().size(), 1u) << name->get_full_text() << " on more lines than one";
                EXPECT_LE(text->GetLines().front().width, content_width_of(name) + 0.5f) << text->GetText();
                const std::string& full = name->get_full_text();
                const std::string& shown = text->GetText();
                if (shown != full) {
                    ASSERT_GT(shown.size(), ellipsis.size());
                    ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << shown;
                    const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
                    EXPECT_EQ(full.compare(0, kept.size(), kept), 0) << shown;
                    EXPECT_EQ(full[kept.size()], ' ') << "a word cut: " << shown;
                }
            }

            // The title wraps between words: its lines are the name's words, in order.
            const Label* title = menu->get_details_panel()->get_title_label();
            const Rml::ElementText* lines = text_node(title);
            ASSERT_NE(lines, nullptr);
            std::string joined;
            for (const Rml::ElementText::Line& line : lines->GetLines()) {
                EXPECT_LE(line.width, content_width_of(title) + 0.5f) << line.text;
                std::string words = line.text;
                while (!words.empty() && words.back() == ' ') {
                    words.pop_back();
                }
                joined += (joined.empty() ? "" : " ") + words;
            }
            EXPECT_EQ(joined, menu->get_details()[static_cast<std::size_t>(selected)].display_name);
        }
    }
}

// With no mods the page says so and how to add one, in the middle of the page.
TEST_F(ModsPageInUi, AnEmptyPageSaysHowToAddAMod) {
    for (const auto& entry : std::filesystem::directory_iterator(zarn::get_mods_folder())) {
        std::filesystem::remove(entry.path());
    }
    frames_of(1280, 960);
    ModMenu* menu = get_mod_menu();
    ASSERT_NE(menu, nullptr);
    menu->get_context().open();
    menu->refresh_mods(true);
    menu->get_context().close();
    frames_of(1280, 960);
    ASSERT_TRUE(menu->get_rows().empty());
    const Element* notice = menu->get_empty_notice();
    ASSERT_TRUE(notice->get_base()->IsVisible());
    ASSERT_EQ(notice->get_children().size(), 2u);
    EXPECT_EQ(text_of(notice->get_children()[0]), "No mods are installed for this game.");
    const std::string how = text_of(notice->get_children()[1]);
    for (const char* words : {"drop", ".nzm", "Install Mods", "Open Mods Folder"}) {
        EXPECT_NE(how.find(words), std::string::npos) << words << " not in: " << how;
    }
    // Away from the page's left edge: the notice stands in the middle.
    const float page_left = menu->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border).x;
    const float page_width = width_of(menu);
    const Rml::Element* header = notice->get_children()[0]->get_base();
    const float header_middle =
        header->GetAbsoluteOffset(Rml::BoxArea::Border).x + header->GetBox().GetSize(Rml::BoxArea::Border).x / 2.0f;
    EXPECT_NEAR(header_middle, page_left + page_width / 2.0f, page_width / 20.0f);
}

} // namespace mod_menu_lavapipe_test
