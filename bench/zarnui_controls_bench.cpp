// One frame of an idle controls page (single-player mappings, nothing changed)
// and of the open player assignment window (four players, assigning, nobody
// joining), each the element's own update event. Reports microseconds per
// frame and the share of a 60 Hz frame (16.7 ms) it takes.
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include "zarnui/config_controls.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>

namespace {

// Times an element's handle_event with an update event, called directly in a loop, once for the
// controls page and once for the assignment window. Each benchmark sets up the input layer, builds
// its UI in an inner block, lets the first updates run untimed, and passes the loop's start time
// to report(). Input is torn down only after that block has destroyed the UI host.
void set_up_input(bool single_player) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    zarninput::reset_input_layer();
    zarninput::set_player_count_range(1, 4);
    zarninput::load_controls("/nonexistent-zarn-bench/controls.json");
    zarninput::set_single_player_mode(single_player);
}

void tear_down_input() {
    zarninput::reset_input_layer();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

using Clock = std::chrono::steady_clock;

// Averages over everything since start, so take start right before the loop and call this right
// after it. 2,000 us over 1,000 iterations reports 2 us per frame.
void report(benchmark::State& state, Clock::time_point start) {
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}

void BM_IdleControlsPageFrame(benchmark::State& state) {
    set_up_input(true);
    {
        zarn_bench::UiBenchHost host;
        const zarnui::ContextId id = zarnui::create_context();
        id.open();
        auto* page = id.create_element<zarnui::ConfigPageControls>(id.get_root_element());
        // Runs the updates queued by creating the page now, so that they stay out of the measured
        // loop.
        id.process_updates();
        host.main->Update();
        const zarnui::Event update = zarnui::Event::update();
        const Clock::time_point start = Clock::now();
        for (auto _ : state) {
            page->handle_event(update);
        }
        report(state, start);
        // Comes after report(), which reads the clock on entry; closing earlier would add its cost
        // to the result.
        id.close();
    }
    tear_down_input();
}
BENCHMARK(BM_IdleControlsPageFrame)->UseRealTime();

void BM_OpenAssignPlayersFrame(benchmark::State& state) {
    set_up_input(false);
    {
        zarn_bench::UiBenchHost host;
        zarnui::init_assign_players_context();
        // The assignment starts before its window opens and stays running through the loop, so the
        // window is measured while assigning.
        zarninput::start_player_assignment();
        zarnui::open_assign_players_modal();
        const zarnui::ContextId id = zarnui::get_assign_players_context();
        zarnui::AssignPlayersModal* modal = zarnui::get_assign_players_modal();
        id.open();
        // Handles one update event untimed, so work done only on the first one does not count.
        modal->handle_event(zarnui::Event::update());
        id.process_updates();
        host.main->Update();
        const zarnui::Event update = zarnui::Event::update();
        const Clock::time_point start = Clock::now();
        for (auto _ : state) {
            modal->handle_event(update);
        }
        report(state, start);
        id.close();
    }
    // Ends the assignment started above once the host is gone and before the input layer is reset.
    zarninput::finish_player_assignment();
    tear_down_input();
}
BENCHMARK(BM_OpenAssignPlayersFrame)->UseRealTime();

} // namespace
