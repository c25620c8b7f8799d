// The input thread marking the controls page changed while the UI thread
// builds, updates and destroys pages, under the thread sanitizer: the mark
// never reaches a page that is gone.
#include "markup_hosts.hpp"
#include "zarnui_standins.hpp"

#include "zarnui/config_controls.hpp"
#include "zarnui/config_controls_testing.hpp"
#include "zarnui/context.hpp"

#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"

#include "RmlUi/Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace zarnui;

TEST(ControlsPageRace, MarksFromTheInputThreadWhilePagesComeAndGo) {
    markup_test::QuietSystemInterface system;
    markup_test::NullRenderInterface render;
    // RmlUi keeps plain pointers to both interfaces, so they are set before Initialise() and, as
    // locals of the test, outlive Shutdown().
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* main = Rml::CreateContext("main", {1280, 720});
    zarnui_test::set_document_context(main);
    const ContextId id = create_context();
    zarninput::set_single_player_mode(false);
    zarninput::set_player_count_range(1, 4);

    // Atomic because both threads touch them: the flag stops the loop, the counter proves that the
    // thread ran.
    std::atomic<bool> done{false};
    std::atomic<int> marks{0};
    std::thread input([&] {
        while (!done.load()) {
            ConfigPageControls::mark_bindings_changed();
            marks.fetch_add(1);
        }
    });
    id.open();
    int rerenders = 0;
    // The marks are not synchronised with the rounds, so they can fall while a page is being
    // built, updated or removed.
    for (int i = 0; i < 200; i++) {
        auto* page = id.create_element<ConfigPageControls>(id.get_root_element());
        for (int f = 0; f < 3; f++) {
            page->handle_event(Event::update());
        }
        // Adds at most 1 for a page, however often it rendered again in its three updates.
        rerenders += page->get_rendered_count() != 0 ? 1 : 0;
        id.get_root_element()->remove_child(page->get_resource_id(), true);
    }
    id.close();
    done.store(true);
    // Joined before the contexts are destroyed, so no mark can run during the shutdown.
    input.join();
    EXPECT_GT(marks.load(), 0);
    EXPECT_GT(rerenders, 0) << "the marks reached live pages";
    EXPECT_EQ(current_controls_page(), nullptr);

    destroy_all_contexts();
    Rml::Shutdown();
}

} // namespace
