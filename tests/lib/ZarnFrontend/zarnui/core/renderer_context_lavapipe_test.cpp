// The renderer context on the real renderer: lavapipe, an SDL window under the
// virtual X server, the UI's fonts from the build folder's assets.

#include "zarnui/config_pages.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"

#include "platform/threads.hpp"

#include <gtest/gtest.h>

// Last: the window system's header defines macros that clash with ordinary names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <memory>
#include <vector>

namespace {

class RendererContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("zarnui renderer test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        zarnui::set_sdl_window(window_);
        zarnui::programconfig::set_program_name("Zarn UI test");
    }
    void TearDown() override {
        zarnui::set_sdl_window(nullptr);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SDL_Window* window_ = nullptr;
};

// The renderer context sets up the real renderer on the window, which runs the
// UI's init hook; the renderer's end runs the shutdown hook.
TEST_F(RendererContextTest, SetsUpTheRendererWithTheUi) {
    ASSERT_EQ(zarnui::get_ui_state(), nullptr);
    // The renderer reports MSAA support to the graphics page once it is set up.
    zarn::config::Config* graphics = zarnui::config::create_graphics_tab("Graphics");
    zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE);
    vetrin::NativeWindow window;
    window.window = reinterpret_cast<void*>(info.info.x11.window);
    window.thread_id = static_cast<std::uint32_t>(platform::current_thread_id());
    std::vector<std::uint8_t> rdram(0x800000);

    std::unique_ptr<vetrin::renderer::RendererContext> context =
        zarnui::renderer::create_render_context(rdram.data(), window, 0, false);
    ASSERT_TRUE(context->valid());
    EXPECT_EQ(context->get_setup_result(), 0);
    EXPECT_EQ(context->get_chosen_api(), vetrin::renderer::api_vulkan);
    EXPECT_NE(zarnui::get_init_hook(), nullptr);
    EXPECT_NE(zarnui::get_update_hook(), nullptr);
    EXPECT_NE(zarnui::get_shutdown_hook(), nullptr);
    // The renderer ran the init hook on its own device.
    ASSERT_NE(zarnui::get_ui_state(), nullptr);
    EXPECT_NE(zarnui::get_ui_state()->render_interface.get(), nullptr);
    // Downsampling below 2 with the original resolution: a manual scale of 1.
    EXPECT_EQ(context->get_resolution_scale(), 1.0f);
    // lavapipe has no programmable sample positions.
    EXPECT_EQ(zarnui::renderer::get_msaa_support(), 0);
    const std::size_t msaa = graphics->schema().options_by_id.at("msaa_option");
    EXPECT_TRUE(graphics->is_option_disabled(msaa));
    EXPECT_EQ(graphics->get_option_disabled_reason(msaa), "Not available (missing sample positions support)");

    // The texture-pack requests drain at the start of a display-list task; a
    // dummy workload clears a frame without the game.
    zarnui::renderer::disable_texture_pack("some.mod");
    context->send_dummy_workload(0x100000);

    context->shutdown();
    EXPECT_EQ(zarnui::get_ui_state(), nullptr);
    context.reset();
    zarnui::config::reset_config_menus();
}

} // namespace
