// The configuration pages read and changed from every thread that touches them
// in the running program, all at once, under the thread sanitizer: the UI
// thread edits, applies and reverts (with the graphics page shown and draining
// its notifications), the "VI Thread" and the input callback read the general
// getters, the main thread toggles fullscreen and the "Gfx Thread" reports
// MSAA support and refresh rates.
#include "markup_hosts.hpp"
#include "scratch_files.hpp"
#include "zarnui_standins.hpp"

#include "zarnui/config_options_menu.hpp"
#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/context.hpp"

#include "vetrin/renderer_context.hpp"
#include "zarn/core/rom.hpp"

#include "RmlUi/Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace zarnui;
using zarn::config::ConfigValue;

TEST(ConfigWindowRace, EveryThreadUsesThePagesAtOnce) {
    zarn::test::ScratchDir scratch;
    zarn::set_data_folder(scratch.path());
    config::reset_config_menus();
    config::create_general_tab({.rumble = true, .gyro = false, .mouse = false}, "General");
    config::create_graphics_tab("Graphics");
    config::create_sound_tab("Sound");
    config::finalize();

    markup_test::QuietSystemInterface system;
    markup_test::NullRenderInterface render;
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* main = Rml::CreateContext("main", {1280, 720});
    zarnui_test::set_document_context(main);
    const ContextId id = create_context();

    zarn::config::Config& general = config::get_config("general");
    zarn::config::Config& graphics = config::get_config("graphics");
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::atomic<int> toggles{0};
    std::thread ui([&] {
        id.open();
        id.create_element<ConfigPageOptionsMenu>(id.get_root_element(), &graphics, true);
        for (int i = 0; !done.load(); ++i) {
            general.set_option_value("rumble_strength", static_cast<double>(i % 101));
            general.set_option_value("background_input_mode", static_cast<std::uint32_t>(i % 2));
            graphics.set_option_value("res_option", static_cast<std::uint32_t>(i % 3));
            graphics.set_option_value("ds_option", static_cast<std::uint32_t>((i % 3) * 2));
            if (i % 7 == 0) {
                graphics.apply_and_save();
            } else if (i % 5 == 0) {
                graphics.revert_pending();
            }
            id.process_updates();
            main->Update();
            frames++;
        }
        id.close();
    });
    std::vector<std::thread> others;
    others.emplace_back([&] { // the "VI Thread": rumble
        while (!done.load()) {
            if (config::has_rumble_strength_option()) {
                const double strength = config::get_rumble_strength();
                EXPECT_TRUE(strength >= 0.0 && strength <= 100.0);
            }
        }
    });
    others.emplace_back([&] { // the input callback and the UI's per-frame hook
        while (!done.load()) {
            EXPECT_GE(config::get_joystick_deadzone(), 0.0);
            (void)config::get_background_input_mode();
            (void)config::get_debug_mode();
        }
    });
    others.emplace_back([&] { // the main thread's F11
        for (int i = 0; i < 200; ++i) {
            config::toggle_fullscreen();
            toggles++;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    others.emplace_back([&] { // the "Gfx Thread"
        config::update_msaa_option(false);
        config::update_msaa_choices(true, 1);
        for (std::uint32_t rate = 30; rate < 230; ++rate) {
            config::set_detected_refresh_rate(rate);
            (void)vetrin::renderer::get_graphics_config();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    others[2].join();
    others[3].join();
    while (frames.load() < 50) {
        std::this_thread::yield();
    }
    done = true;
    others[0].join();
    others[1].join();
    ui.join();

    // 200 toggles from windowed end windowed, and the renderer has that too.
    EXPECT_EQ(toggles.load(), 200);
    EXPECT_EQ(graphics.get_option_value("wm_option"), ConfigValue(std::uint32_t{0}));
    EXPECT_EQ(vetrin::renderer::get_graphics_config().wm_option, 0u);

    destroy_all_contexts();
    zarnui_test::set_document_context(nullptr);
    Rml::Shutdown();
    config::reset_config_menus();
}

} // namespace
