#pragma once

// Times a menu drawer or emitter called once per iteration from the start of
// the menu's list and vertex areas, and counts the bytes one call wrote
// (commands and vertices). No plainer host code does a drawer's work: callers
// set the time against the frame.

#include "zarn/guest.hpp"

#include "game/menu/frame/draw_words.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace zarn::bench {

struct MenuDrawFigures {
    double ns = 0; // per call
    std::uint32_t list_bytes = 0;
    std::uint32_t written = 0; // list and vertex bytes
};

template <typename Call>
MenuDrawFigures measure_menu_draw(benchmark::State& state, std::uint8_t* rdram, std::uint32_t list_area,
                                  std::uint32_t vertex_pool, Call&& one) {
    namespace draw = game::menu_draw;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::write_u32(rdram, draw::list_write, list_area + 8);
        guest::write_u32(rdram, draw::vertex_write, vertex_pool);
        one();
        benchmark::ClobberMemory();
    }
    MenuDrawFigures f;
    f.ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           static_cast<double>(state.iterations());
    f.list_bytes = guest::read_u32(rdram, draw::list_write) - (list_area + 8);
    f.written = f.list_bytes + guest::read_u32(rdram, draw::vertex_write) - vertex_pool;
    return f;
}

} // namespace zarn::bench
