// One frame's update of four large player cards and eight compact ones while a
// player assignment runs (two players committed, one pending, so the cards show
// keyboards, the join animation, the spinner and the add-keyboard pill), the
// clock moving 16 ms a frame. Against writing the same three looks (icon box
// background, icon colour, icon transform) straight to twelve markup elements
// in the same run, the floor. Reports microseconds per frame against it.
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include "zarnui/player_card.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"

#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Drives twelve player cards through card->update() under a clock the benchmark moves by hand, and
// times plain property writes on bare elements in the same loop for comparison. Input is prepared
// first, so the cards are created while an assignment is already running. Each iteration advances
// fake_now, times the cards, then times the raw writes, and both sums are divided by the same
// frame count. The fake clock is global and has to be removed at the end.
std::int64_t fake_now = 0;
// Offsets from the start time, so the time elapsed since start equals fake_now, in nanoseconds. It
// moves only when the loop adds to it.
std::int64_t fake_clock() {
    return vetrin::get_start_time() + fake_now;
}

double microseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_PlayerCardsUpdatePerFrame(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    zarninput::reset_input_layer();
    zarninput::set_player_count_range(1, 8);
    zarninput::load_controls("/nonexistent-zarn-bench/controls.json");
    // Installed before the assignment starts, so times taken during it come from the same clock
    // the cards are later updated under.
    vetrin::set_clock(fake_clock);
    zarninput::start_player_assignment();
    zarninput::add_keyboard_player();
    zarninput::add_keyboard_player();
    zarninput::commit_player_assignment();
    // The second round adds one keyboard player and is left uncommitted, which keeps an assignment
    // running during the loop.
    zarninput::start_player_assignment();
    zarninput::add_keyboard_player();
    {
        zarn_bench::UiBenchHost host;
        const zarnui::ContextId id = zarnui::create_context();
        id.open();
        std::vector<zarnui::PlayerCard*> cards;
        for (std::uint32_t i = 0; i < 4; i++) {
            cards.push_back(id.create_element<zarnui::PlayerCard>(id.get_root_element(), i, false));
        }
        // The compact cards cover players 0 to 7, so players 0 to 3 have a card of both kinds.
        for (std::uint32_t i = 0; i < 8; i++) {
            cards.push_back(id.create_element<zarnui::PlayerCard>(id.get_root_element(), i, true));
        }
        std::vector<Rml::Element*> raw;
        // Two elements per card: raw[2 * i] stands for the box and raw[2 * i + 1] for the icon.
        // Twelve cards need 24, the last using 22 and 23, so this count has to follow the number
        // of cards.
        for (int i = 0; i < 24; i++) {
            raw.push_back(id.create_element<zarnui::Element>(id.get_root_element(), 0u, "div", false)->get_base());
        }
        id.process_updates();
        host.main->Update();

        double update_us = 0;
        double raw_us = 0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            // Advances 16 ms outside both timed parts, so animations have a new time to work with
            // on each frame.
            fake_now += 16000000;
            Clock::time_point start = Clock::now();
            for (zarnui::PlayerCard* card : cards) {
                card->update();
            }
            update_us += microseconds_since(start);

            // Runs from 1.00 to 1.09 and starts again every ten frames, so the transform written
            // differs from the previous frame's.
            const float scale = 1.0f + static_cast<float>(frames % 10) * 0.01f;
            start = Clock::now();
            for (std::size_t i = 0; i < cards.size(); i++) {
                raw[2 * i]->SetProperty(Rml::PropertyId::BackgroundColor,
                                        Rml::Property(Rml::Colourb(29, 93, 226, 51), Rml::Unit::COLOUR));
                raw[2 * i + 1]->SetProperty(Rml::PropertyId::ImageColor,
                                            Rml::Property(Rml::Colourb(242, 242, 242, 200), Rml::Unit::COLOUR));
                // A new transform is allocated for each write, and that allocation counts towards
                // the floor.
                auto transform = std::make_shared<Rml::Transform>();
                transform->AddPrimitive(Rml::Transforms::Scale2D(scale, scale));
                raw[2 * i + 1]->SetProperty(Rml::PropertyId::Transform, Rml::Property(transform, Rml::Unit::TRANSFORM));
            }
            raw_us += microseconds_since(start);
            frames++;
        }
        const double n = static_cast<double>(frames > 0 ? frames : 1);
        zarn::bench::report_against_floor(state, "update_us_per_frame", update_us / n, raw_us / n);
        id.close();
    }
    zarninput::finish_player_assignment();
    zarninput::reset_input_layer();
    // Takes fake_clock out again, so later benchmarks in this process do not run on a clock that
    // stands still.
    vetrin::set_clock(nullptr);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
BENCHMARK(BM_PlayerCardsUpdatePerFrame)->UseRealTime();

} // namespace
