/*
 * Checks the renderer layer's process-wide state: the callback table that supplies API names and
 * the context factory, and the graphics config, whose changes are queued for the gfx thread. No
 * gfx thread is started here, so the tests take the queued actions themselves and empty the queue
 * where leftovers would matter.
 */
#include "fake_renderer.hpp"

#include "vetrin/renderer_context.hpp"
#include "vetrin/rsp_tasks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using vetrin::test::drop_gfx_actions;

std::string host_api_name(int api) {
    return "host API " + std::to_string(api);
}

TEST(GraphicsApiNames, BuiltInNamesAndTheHostsOwn) {
    struct Case {
        std::int32_t api;
        const char* name;
    };
    const Case cases[] = {{0, "Auto"},
                          {1, "D3D12"},
                          {2, "Vulkan"},
                          {3, "Metal"},
                          {7, "[Unknown graphics API]"},
                          {-1, "[Unknown graphics API]"}};
    // Without a table the built-in names apply, and values outside the known range on either side,
    // such as 7 and -1, share one fallback text.
    vetrin::renderer::set_callbacks(nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(vetrin::renderer::get_graphics_api_name(c.api), c.name);
    }
    // The factory can stay null because this test only asks for names and creates no context.
    const vetrin::RendererCallbacks table{nullptr, &host_api_name};
    vetrin::renderer::set_callbacks(&table);
    EXPECT_EQ(vetrin::renderer::get_graphics_api_name(2), "host API 2");
    vetrin::renderer::set_callbacks(nullptr);
}

TEST(GraphicsConfig, StoringQueuesAnUpdateForTheGfxThread) {
    // Actions left by earlier tests would be taken first and upset the check that one store queues
    // exactly one action.
    drop_gfx_actions();
    vetrin::renderer::set_graphics_config(vetrin::test::config_of(3));
    vetrin::GfxAction action;
    ASSERT_TRUE(vetrin::try_take_gfx_action(action));
    EXPECT_TRUE(std::holds_alternative<vetrin::UpdateConfigAction>(action));
    EXPECT_FALSE(vetrin::try_take_gfx_action(action));
    EXPECT_EQ(vetrin::renderer::get_graphics_config(), vetrin::test::config_of(3));
}

TEST(GraphicsConfig, ReadersGetACopyThatNoLaterWriteChanges) {
    vetrin::renderer::set_graphics_config(vetrin::test::config_of(0));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::uint32_t i = 1; i <= 20000; i++) {
            vetrin::renderer::set_graphics_config(vetrin::test::config_of(i));
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        const vetrin::renderer::GraphicsConfig config = vetrin::renderer::get_graphics_config();
        // Every write stores one value in all fields; a reader must never see two.
        if (config != vetrin::test::config_of(config.res_option)) {
            torn++;
        }
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    // The stores above queued update actions that nothing took, so they are removed before another
    // test looks at the queue.
    drop_gfx_actions();
}

TEST(RendererFactoryDeathTest, AMissingFactoryEndsTheProcessWithItsMessage) {
    // The "threadsafe" style starts the test program anew for the child process, so other threads
    // already running in this one cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vetrin::renderer::set_callbacks(nullptr);
            vetrin::renderer::create_render_context(nullptr, vetrin::NativeWindow{}, false);
        },
        testing::ExitedWithCode(1),
        "^\\[Error\\] The mandatory render callback `create_render_context` was not registered\n"
        "Exiting with exit status '1'. Function create_render_context, at file "
        "lib/N64VetrinRuntime/vetrin/src/renderer_context:.+\n$"); // no bracket classes: Windows matchers lack them
}

} // namespace
