// An options page draining its configuration's change notifications on the UI
// thread while the renderer's "Gfx Thread" keeps queuing them (disabled state,
// note and description of its options), under the thread sanitizer.
#include "markup_hosts.hpp"
#include "zarnui_standins.hpp"

#include "zarnui/config_options_menu.hpp"
#include "zarnui/context.hpp"

#include "zarn/config/config.hpp"

#include "RmlUi/Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

TEST(OptionsMenuRace, TheUiThreadDrainsWhileTheGfxThreadQueues) {
    zarn::config::Config graphics{"Graphics", "race_graphics", false};
    graphics.add_enum_option("msaa", "MSAA", "Smooths edges", {{0, "off", "Off"}, {2, "x2", "2x"}, {4, "x4", "4x"}}, 0);
    graphics.add_enum_option("refresh", "Refresh Rate", "Detected: none", {{0, "display", "Display"}}, 0);

    markup_test::QuietSystemInterface system;
    markup_test::NullRenderInterface render;
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* main = Rml::CreateContext("main", {1280, 720});
    zarnui_test::set_document_context(main);
    const zarnui::ContextId id = zarnui::create_context();

    std::atomic<bool> ui_ready{false};
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::string shown;
    int last = -1;
    std::thread ui([&] {
        id.open();
        auto* page = id.create_element<zarnui::ConfigPageOptionsMenu>(id.get_root_element(), &graphics, true);
        // The refresh-rate row is the one whose description is on show.
        page->get_rows()[1]->handle_event(zarnui::Event::hover(true));
        ui_ready = true;
        while (!done.load()) {
            id.process_updates();
            main->Update();
            frames++;
        }
        id.process_updates();
        shown =
            page->get_description_element()->get_base()->GetNumChildren() > 0
                ? static_cast<Rml::ElementText*>(page->get_description_element()->get_base()->GetChild(0))->GetText()
                : std::string();
        id.close();
    });
    while (!ui_ready.load()) {
        std::this_thread::yield();
    }
    // Queues for as long as the UI thread takes for its frames, so both overlap
    // (on a loaded machine the UI thread may get few of them for a while).
    std::thread gfx([&] {
        int i = 0;
        for (; i < 400 || (frames.load() < 200 && i < 1000000); ++i) {
            // Paced, so that each frame has a handful of entries to apply.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            graphics.set_option_disabled("msaa", i % 2 == 0);
            graphics.set_option_disabled_reason("msaa", i % 2 == 0 ? "Not supported" : "");
            graphics.set_enum_option_disabled("msaa", 4, i % 3 == 0);
            graphics.set_option_description("refresh", "Detected: " + std::to_string(i) + " Hz");
        }
        last = i - 1;
    });
    gfx.join();
    done = true;
    ui.join();
    EXPECT_GE(frames.load(), 50);
    EXPECT_TRUE(graphics.get_queued_updates().empty());
    EXPECT_EQ(shown, "Detected: " + std::to_string(last) + " Hz");

    zarnui::destroy_all_contexts();
    zarnui_test::set_document_context(nullptr);
    Rml::Shutdown();
}

} // namespace
