// Compact player cards updating on the UI thread while the main thread runs
// player assignments, under the thread sanitizer: the cards read the players
// only through the input layer's locked getters.
#include "markup_hosts.hpp"
#include "zarnui_standins.hpp"

#include "zarnui/context.hpp"
#include "zarnui/player_card.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"

#include "RmlUi/Core.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(PlayerCardRace, CardsUpdateWhilePlayersAreAssigned) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    zarninput::reset_input_layer();
    zarninput::set_player_count_range(1, 8);
    zarninput::load_controls("/nonexistent-zarn-race/controls.json");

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
    // The UI thread builds its cards and updates them every frame.
    std::thread ui([&] {
        id.open();
        std::vector<zarnui::PlayerCard*> cards;
        for (std::uint32_t i = 0; i < 8; i++) {
            cards.push_back(id.create_element<zarnui::PlayerCard>(id.get_root_element(), i, true));
        }
        ui_ready = true;
        while (!done.load() || frames.load() < 50) {
            for (zarnui::PlayerCard* card : cards) {
                card->update();
            }
            id.process_updates();
            frames++;
        }
        id.close();
    });
    while (!ui_ready.load()) {
        std::this_thread::yield();
    }
    // The main thread: assignments started, players joining, kept or committed.
    for (int round = 0; round < 40; round++) {
        zarninput::start_player_assignment();
        for (int i = 0; i < 1 + round % 4; i++) {
            zarninput::add_keyboard_player();
        }
        if (round % 2 == 0) {
            zarninput::commit_player_assignment();
        } else {
            zarninput::finish_player_assignment();
        }
    }
    done = true;
    ui.join();
    EXPECT_GE(frames.load(), 50);

    zarnui::destroy_all_contexts();
    zarnui_test::set_document_context(nullptr);
    Rml::Shutdown();
    zarninput::reset_input_layer();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace
