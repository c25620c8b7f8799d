/*
 * Fills the launcher menu for the first entry of zarnui::supported_games, with a logo image in
 * place of the default title and a centred list of options. set_launcher_logo stores the image
 * bytes that launcher_builder later reads, so it has to be called first. With no supported game
 * the menu loses its default title and gets neither logo nor options.
 */
#include "zarn_host/startup.hpp"

#include "zarnui/context.hpp"
#include "zarnui/launcher.hpp"

#include <vector>

namespace zarn_host {

namespace {

// A view, not a copy: the bytes behind it must stay alive until launcher_builder has run.
std::span<const std::uint8_t> launcher_logo;

} // namespace

void set_launcher_logo(std::span<const std::uint8_t> logo) {
    launcher_logo = logo;
}

void launcher_builder(zarnui::LauncherMenu& menu) {
    using zarnui::Unit;
    menu.remove_game_options_menu();
    // The logo stands where the program's name would.
    menu.remove_default_title();
    if (zarnui::supported_games.empty()) {
        return;
    }
    const zarn::GameDescriptor& game = zarnui::supported_games.front();
    // Both the queued bytes and the Image element below go by this name, so the two must be given
    // the same string.
    const std::string logo_source = "?/game/" + game.game_id + "/logo";
    zarnui::queue_image_from_bytes(logo_source, std::vector<char>(launcher_logo.begin(), launcher_logo.end()));

    auto* logo = zarnui::get_current_context().create_element<zarnui::Image>(&menu, logo_source);
    logo->set_position(zarnui::Position::Absolute);
    logo->set_top(25.0f, Unit::Percent);
    logo->set_left(50.0f, Unit::Percent);
    logo->set_translate_2d(-50.0f, -50.0f, Unit::Percent);
    logo->set_width(520.0f, Unit::Dp);
    logo->set_height(215.36667f, Unit::Dp);

    zarnui::GameOptionsMenu* options = menu.init_game_options_menu(
        game.game_id, game.mod_game_id, game.display_name, game.thumbnail, zarnui::GameOptionsMenuLayout::Center);
    options->add_start_game_or_load_rom_option("Load ROM", "Start Game");
    options->add_setup_controls_option("Controls");
    options->add_settings_option("Settings");
    options->add_mods_option("Mods");
    options->add_exit_option("Exit");
}

} // namespace zarn_host
