#include "zarn_host/startup.hpp"

#include "zarn_host/audio_output.hpp"
#include "zarn_host/capture_trigger.hpp"
#include "zarn_host/crash_report.hpp"
#include "zarn_host/host_callbacks.hpp"
#include "zarn_host/program.hpp"
#include "zarn_host/stack_snapshot.hpp"
#include "zarn_host/write_watch.hpp"

#include "zarnui/config_pages.hpp"
#include "zarnui/context.hpp"
#include "zarnui/launcher.hpp"
#include "zarnui/mod_menu.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"

#include "zarninput/controller_read.hpp"
#include "zarninput/controllers.hpp"
#include "zarninput/events.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/rumble.hpp"
#include "zarninput/ui_services.hpp"
#include "zarnui/config_controls.hpp"

#include "lanth/file_dialog.hpp"

#include "platform/com.hpp"
#include "platform/console.hpp"
#include "platform/graphics.hpp"
#include "platform/termination.hpp"
#include "platform/threads.hpp"
#include "platform/timer.hpp"

#include "zarn/core/ai.hpp"
#include "platform/backup_files.hpp"
#include "platform/file_notices.hpp"
#include "zarn/core/pak.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace zarn_host {

namespace {

const zarn::ProjectVersion host_version{0, 1, 0, ""};

// Standard output and error: a console when asked for, the log file in the data
// folder when the process has neither stream, otherwise as they are.
void route_standard_streams(bool show_console) {
    if (show_console) {
        platform::open_console();
    } else if (platform::standard_streams_missing()) {
        const std::filesystem::path folder = zarnui::get_app_folder_path();
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        platform::redirect_standard_streams(folder / log_file_name);
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::fputs("[qzv] main start\n", stderr);
}

// assumed: the text that tells the user the UI's files are missing and where they were looked for.
constexpr const char* missing_assets_text = "The program's \"assets\" folder was not found. It was looked for in:";

// Without its assets the UI has no text at all: the user is told why, and where
// the program looked, and the program ends. False when they are missing.
bool report_missing_assets() {
    if (!zarnui::find_assets_folder().empty()) {
        return true;
    }
    std::string text = missing_assets_text;
    for (const std::filesystem::path& folder : zarnui::get_asset_folders_tried()) {
        std::error_code ignored;
        text += "\n" + std::filesystem::absolute(folder, ignored).string();
    }
    std::fprintf(stderr, "[qzv] %s\n", text.c_str());
    zarnui::message_box(text.c_str());
    return false;
}

// Looked for as the assets are; a program without one has SDL's own mappings only.
void load_controller_database() {
    const std::filesystem::path file = zarnui::find_program_file(controller_database_name);
    if (!file.empty() && SDL_GameControllerAddMappingsFromFile(file.string().c_str()) < 0) {
        std::fprintf(stderr, "Failed to load controller mappings: %s\n", SDL_GetError());
    }
}

// The audio output plays at the sound page's Main Volume: its stored value from
// the start, a change at once.
void follow_main_volume(zarn::config::Config& sound) {
    const auto apply = [&sound] {
        const zarn::config::ConfigValue value = sound.get_option_value("main_volume");
        if (const double* percent = std::get_if<double>(&value)) {
            set_main_volume(*percent);
        }
    };
    sound.add_option_change_callback("main_volume",
                                     [apply](const zarn::config::ConfigValue&, const zarn::config::ConfigValue&,
                                             zarn::config::OptionChangeContext) { apply(); });
    apply();
}

void create_config_pages() {
    zarnui::config::create_general_tab({.rumble = true, .gyro = false, .mouse = false}, "General");
    zarnui::config::create_graphics_tab("Graphics");
    zarnui::config::create_controls_tab("Controls");
    zarn::config::Config* sound = zarnui::config::create_sound_tab("Sound");
    zarnui::config::create_mods_tab("Mods");
    zarnui::config::finalize();
    follow_main_volume(*sound);
}

// Dropped paths arrive from the input layer as UTF-16.
void install_dropped_files(const std::vector<std::u16string>& paths) {
    zarnui::drop_files(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
}

} // namespace

void plug_in_frontend() {
    FrontendHooks hooks{};
    hooks.poll_input = &zarninput::poll_input;
    hooks.poll_keyboard = &zarninput::poll_keyboard;
    hooks.get_input = &zarninput::get_input;
    hooks.set_rumble = &zarninput::set_rumble;
    hooks.apply_rumble = &zarninput::apply_rumble;
    hooks.message_box = &zarnui::message_box;
    hooks.create_render_context = &zarnui::renderer::create_render_context;
    hooks.window_created = &zarnui::set_sdl_window;
    set_frontend_hooks(hooks);

    zarninput::UiServices services{};
    services.is_context_capturing_input = &zarnui::is_context_capturing_input;
    services.queue_event = &zarnui::queue_event;
    services.set_mouse_input_mode = &zarnui::set_mouse_input_mode;
    services.get_cursor_visible = &zarnui::get_cursor_visible;
    services.toggle_fullscreen = &zarnui::config::toggle_fullscreen;
    services.open_quit_game_prompt = &zarnui::open_quit_game_prompt;
    services.close_assign_players_modal = &zarnui::close_assign_players_modal;
    services.mark_bindings_changed = &zarnui::ConfigPageControls::mark_bindings_changed;
    services.drop_files = &install_dropped_files;
    services.update_mod_menu = &zarnui::update_mod_menu;
    zarninput::set_ui_services(services);
}

const zarn::ProjectVersion& project_version() {
    return host_version;
}

bool wants_console(int argc, const char* const* argv) {
    for (int i = 1; i < argc; i++) {
        if (argv[i] != nullptr && std::strcmp(argv[i], "--show-console") == 0) {
            return true;
        }
    }
    return false;
}

int run_program(int argc, const char* const* argv, const GameProgram& game) {
    const bool show_console = wants_console(argc, argv);
    zarnui::programconfig::set_program_name(program_name);
    zarnui::programconfig::set_program_id(program_id);
    route_standard_streams(show_console);
    if (!report_missing_assets()) {
        return 1;
    }

    install_crash_reporters();
    // Fine sleeps for the frame, audio and timer threads, asked for once for the whole run.
    platform::request_timer_resolution(1);
    start_capture_trigger();
    platform::prime_graphics_adapters();

    // A termination request (a logout, kill, Ctrl+C) ends the program the way
    // Quit does, saving what waits to be saved; SDL would turn it into the
    // window's quit request, which asks first while a game runs.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    platform::install_termination_handler();
    SDL_SetMainReady();
    const platform::ComStart com = platform::start_com();
    Lanth::FileDialog::initialize();
    // SDL picks its own audio driver: the desktop's audio API differs per host.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        std::fprintf(stderr, "[qzv] SDL audio failed to start: %s\n", SDL_GetError());
    }
    reset_audio(audio_output_rate);
    load_controller_database();

    zarn::pak_image_enabled = true;
    zarn::exact_audio_rate = true;

    zarnui::supported_games.push_back(game.descriptor);
    zarn::register_game(game.descriptor);
    if (game.descriptor.rom_hash == 0) {
        std::fprintf(stderr, "[qzv] %s\n", std::string(zarn::missing_rom_digest_text).c_str());
    }
    const std::filesystem::path data_folder = zarnui::get_app_folder_path();
    // A folder that cannot be written costs what would be stored there, not
    // the start: the player is told where and why, and the rest runs.
    if (const std::error_code error = zarn::probe_writable_folder(data_folder)) {
        zarn::tell_unwritable_data_folder(data_folder, error);
    }
    zarn::set_data_folder(data_folder);
    if (game.register_sections != nullptr) {
        game.register_sections();
    }
    zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
    zarninput::set_single_player_mode(false);
    zarninput::set_player_count_range(1, 4);
    declare_default_bindings();
    create_config_pages();

    const std::string game_id = game.descriptor.game_id;
    const char* autoboot = platform::debug_switches::text(platform::debug_switches::autoboot);
    if (autoboot != nullptr) {
        const std::filesystem::path rom = autoboot_rom_path(autoboot);
        const zarn::RomCheckResult result = zarn::select_rom(rom, game_id);
        if (result != zarn::RomCheckResult::Success) {
            report_autoboot_failure(result, rom);
        }
    } else {
        set_launcher_logo(game.logo);
        zarnui::set_launcher_init_callback(&launcher_builder);
    }

    plug_in_frontend();
    const HostCallbacks tables = make_host_callbacks();
    if (autoboot != nullptr) {
        platform::start_thread(autoboot_thread, game_id).detach();
    }
    start_sampling_profiler();
    start_write_watch();

    std::fputs("[qzv] calling zarn::start...\n", stderr);
    vetrin::NativeWindow window{nullptr, 0xFFFFFFFFu};
    start_runtime(host_version, window, tables);
    std::fputs("[qzv] zarn::start returned\n", stderr);
    report_audio_totals();

    Lanth::FileDialog::finish();
    if (com.must_stop) {
        platform::stop_com();
    }
    return 0;
}

} // namespace zarn_host
