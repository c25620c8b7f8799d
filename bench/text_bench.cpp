// Building one outlined 32-character text sprite (large font, one outline pass):
// the time per sprite and the size of its image. No host routine does the same work.
#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace text = game::text;
namespace slot = game::text_sprite_slot;

constexpr u32 stack_top = 0x81F00000u;
// Clear of the game heap's arena, which the sprite images come from.
constexpr u32 slots_at = 0x80400000u;
constexpr u32 text_at = 0x80410000u;
constexpr std::string_view sample = "Round 3 KNOCKOUT - Player 1 wins";
constexpr u32 flags = 0x8030; // large font, one outline pass

using zarn::bench::Machine;

// A font of 95 printable characters whose glyphs carry a pseudo-random ink pattern.
void make_font(u8* rdram) {
    u32 seed = 12345;
    for (u32 k = 0; k < 95; k++) {
        guest::write_u8(rdram, text::one_byte_table + k, static_cast<u8>(0x20 + k));
        const u32 glyph = text::large_font + 66 * k;
        guest::write_u8(rdram, glyph, 1);
        guest::write_u8(rdram, glyph + 1, static_cast<u8>(8 + k % 9));
        for (u32 b = 3; b < 66; b++) {
            seed = seed * 1103515245u + 12345u;
            guest::write_u8(rdram, glyph + b, static_cast<u8>(seed >> 16));
        }
    }
    guest::write_u8(rdram, text::one_byte_table + 95, 0);
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        make_font(fresh.rdram);
        guest::write_u32(fresh.rdram, text::slot_table, slots_at);
        for (u32 i = 0; i < sample.size(); i++) {
            guest::write_u8(fresh.rdram, text_at + i, static_cast<u8>(sample[i]));
        }
        guest::write_u8(fresh.rdram, text_at + static_cast<u32>(sample.size()), 0);
        return fresh;
    }();
    return m;
}

double nanoseconds_since(Clock::time_point start, benchmark::IterationCount iterations) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(iterations);
}

void BM_OutlinedTextSprite(benchmark::State& state) {
    Machine& m = machine();
    u32 size = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::write_u32(m.rdram, text::budget, 0);
        const u32 sprite = guest::call(m.rdram, &m.ctx, func_80008EE8, {text_at, flags});
        if (sprite == 0) {
            state.SkipWithError("the sprite was not built");
            return;
        }
        size = guest::read_u32(m.rdram, sprite + slot::image_size);
        guest::call(m.rdram, &m.ctx, func_80009290, {sprite});
        benchmark::ClobberMemory();
    }
    const double guest_ns = nanoseconds_since(start, state.iterations());

    // No host routine does the same work: the sprite stands against the frame.
    zarn::bench::report_against_budget(state, "us_per_sprite", guest_ns / 1000.0, zarn::bench::frame_budget_us);
    zarn::bench::report_figure(state, "image_bytes", size);
}
BENCHMARK(BM_OutlinedTextSprite)->Unit(benchmark::kMicrosecond);

} // namespace
