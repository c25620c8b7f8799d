// The menu's composed texts: a numbered text served from its slot, with the
// same text composed in full beside it, and the picker grid asked again for the
// content it holds, with a rebuild beside it (alternating keys rebuild on every
// call), in ns per call against the 16.7 ms frame. The full work is more work,
// not the same, so it is no floor.
#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/kernel/text/text_string_record.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/overlay_a/images/glyphs.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace texts = game::menu_texts;
namespace slot = game::text_string_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 slots = 0x80C00000u;
constexpr u32 data = 0x80C10000u;

using zarn::bench::Machine;

void put_string(u8* r, u32 at, const char* s) {
    const std::size_t n = std::strlen(s);
    for (std::size_t i = 0; i <= n; i++) {
        guest::write_u8(r, at + static_cast<u32>(i), static_cast<u8>(s[i]));
    }
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, game::text::string_table, slots);
        put_string(r, 0x8003DFBC, "0123456789ABCDEF");
        put_string(r, data, "Leg");
        guest::write_u32(r, game::glyphs::resident_table + 4 * 0x2A9, data);
        return fresh;
    }();
    return m;
}

template <typename Call>
double ns_per_call(benchmark::State& state, Call&& one) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        one(m.rdram, &m.ctx);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           static_cast<double>(state.iterations());
}

template <typename Call>
double ns_per_call(std::size_t rounds, Call&& one) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < rounds; i++) {
        one(m.rdram, &m.ctx);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(rounds);
}

// Frees the numbered text's slot, so the next request composes it again.
void release(u8* r) {
    for (u32 i = 0; i < slot::count; i++) {
        const u32 s = slots + slot::size * i;
        guest::write_u32(r, s + slot::first_key, 0);
        guest::write_u32(r, s + slot::second_key, 0);
        guest::write_u8(r, s, slot::blank_mark);
    }
}

void BM_NumberedTextFromItsSlot(benchmark::State& state) {
    release(machine().rdram);
    const auto hit = [](u8* r, guest_context* ctx) { guest::call(r, ctx, func_80127338, {3, 5}); };
    const double hit_ns = ns_per_call(state, hit);
    const double compose_ns = ns_per_call(20000, [&](u8* r, guest_context* ctx) {
        release(r);
        hit(r, ctx);
    });
    const double release_ns = ns_per_call(20000, [](u8* r, guest_context*) { release(r); });
    zarn::bench::report_against_budget(state, "ns_per_call", hit_ns, zarn::bench::frame_budget_ns);
    zarn::bench::report_figure(state, "ns_composed", compose_ns - release_ns);
}
BENCHMARK(BM_NumberedTextFromItsSlot);

void BM_PickerGridSameKey(benchmark::State& state) {
    guest::write_u32(machine().rdram, texts::grid_key, 0);
    const double same_ns = ns_per_call(state, [](u8* r, guest_context* ctx) {
        guest::call(r, ctx, func_80128B0C, {0x45, 31});
    });
    u32 p = 30;
    const double rebuild_ns = ns_per_call(2000, [&](u8* r, guest_context* ctx) {
        p ^= 1u; // alternating keys: every call rebuilds
        guest::call(r, ctx, func_80128B0C, {0x45, p});
    });
    zarn::bench::report_against_budget(state, "ns_per_call", same_ns, zarn::bench::frame_budget_ns);
    zarn::bench::report_figure(state, "ns_alternating_keys", rebuild_ns);
}
BENCHMARK(BM_PickerGridSameKey);

} // namespace
