// One full build of an actor's action table: the full-size record and index
// files loaded through the game's heap and asset loader from a synthetic
// cartridge, a schema list of 250 selected entries read from the packed
// stream, the fixed and derived lists, the variants and the presence and
// feature bits. Reported in milliseconds per build; no host code does the
// build's work, so the row has no floor.
#include "game/functions.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_posing.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::u16;
using guest::u32;
using guest::u8;
namespace ar = game::action_records;
namespace profile = game::profile_record;

// The code tables, the schema list and the packed stream each get a 64 KiB stretch of guest RAM.
// The schema list is the largest at 250 entries of five halfwords plus the terminator, 2502 bytes,
// so there is room to raise the counts.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 code_at = 0x80500000u;
constexpr u32 schema_at = 0x80510000u;
constexpr u32 stream_at = 0x80520000u;
constexpr u32 tables = 8;
constexpr u32 selected = 250;

// Entries go out back to back as halfwords, without padding or a length, so the reader has to know
// the entry size. One list_end follows the last entry, and an empty list is just that terminator.
void put_entries(guest::u8* r, u32 at, const std::vector<std::vector<s16>>& entries) {
    for (const std::vector<s16>& e : entries) {
        for (const s16 h : e) {
            guest::write_u16(r, at, static_cast<u16>(h));
            at += 2;
        }
    }
    guest::write_u16(r, at, static_cast<u16>(ar::list_end));
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        guest::u8* r = fresh.rdram;
        std::vector<u8> records(ar::record_buffer_size);
        for (u32 i = 0; i < records.size(); i++) {
            // A repeating byte pattern instead of real data: byte 0 is 7, byte 1 is 20, and byte
            // 20 is 267 cut to 11.
            records[i] = static_cast<u8>(i * 13 + 7);
        }
        std::vector<u8> index(ar::index_buffer_size);
        for (u32 k = 0; k < ar::kind_capacity; k++) {
            // The remainder keeps each id inside the record file. Ids are written high byte first,
            // the guest's order, since these bytes reach the game as a raw file: 0x0123 becomes
            // 01, 23. Bytes after the last kind stay zero.
            const u32 rid = (k * 37 + 5) % ar::record_capacity;
            index[2 * k] = static_cast<u8>(rid >> 8);
            index[2 * k + 1] = static_cast<u8>(rid);
        }
        // The files are in the cartridge before the handle is made, and both precede the first
        // build, which loads them through it.
        zarn::bench::posing::place_files(fresh, {{ar::record_asset, records}, {ar::index_asset, index}});
        guest::write_u32(r, game::rom_dma::cart_handle, guest::call(r, &fresh.ctx, init_cart_rom_ctx));
        for (u32 t = 0; t < tables; t++) {
            // Widths cycle through 4, 5, 6, 7. Each code table holds 0x100 halfwords, exactly the
            // 0x200 bytes between tables, so a larger table needs a larger stride. Values differ
            // by table and position: table 2, entry 3 holds 100 + 80 + 3 = 183.
            guest::write_u16(r, ar::action_value_widths + 2 * t, static_cast<u16>(4 + t % 4));
            guest::write_u32(r, ar::action_code_tables + 4 * t, code_at + 0x200 * t);
            for (u32 v = 0; v < 0x100; v++) {
                guest::write_u16(r, code_at + 0x200 * t + 2 * v, static_cast<u16>(100 + 40 * t + v));
            }
        }
        std::vector<std::vector<s16>> schema;
        for (u32 e = 0; e < selected; e++) {
            // Each entry is its own number and four neighbouring table numbers that wrap at 8:
            // entry 10 is {10, 2, 3, 4, 5} and entry 7 is {7, 7, 0, 1, 2}.
            const auto t = static_cast<s16>(e % tables);
            schema.push_back({static_cast<s16>(e), t, static_cast<s16>((t + 1) % tables),
                              static_cast<s16>((t + 2) % tables), static_cast<s16>((t + 3) % tables)});
        }
        // All three list pointers lead to the same schema, so the work is the same whichever one
        // the build picks.
        for (u32 l = 0; l < 3; l++) {
            guest::write_u32(r, ar::action_schema_lists + 4 * l, schema_at);
        }
        put_entries(r, schema_at, schema);
        for (u32 i = 0; i < 0x400; i++) {
            // 89 is odd, so every run of 256 bytes holds each byte value once and the selections
            // are spread out, yet identical in every run.
            guest::write_u8(r, stream_at + i, static_cast<u8>(i * 89 + 17));
        }
        std::vector<std::vector<s16>> fixed;
        for (s16 s = 0; s < 13; s++) {
            // Ids 250 to 262 carry on where the schema's 0 to 249 stop, and the second fixed list
            // continues with 263 and 264, so no id is written twice by these lists.
            fixed.push_back({static_cast<s16>(250 + s), static_cast<s16>(s % 8), static_cast<s16>(3 * s)});
        }
        put_entries(r, ar::fixed_action_list, fixed);
        put_entries(r, ar::fixed_action_list_b, {{263, 1, 2}, {264, 2, 3}});
        std::vector<std::vector<s16>> derived;
        for (s16 s = 0; s < 39; s++) {
            // Every third entry names a target, 270 for s = 0 up to 282 for s = 36, and the other
            // 26 carry -2. The first halfword runs from 0 to 190, inside the schema's ids.
            derived.push_back({static_cast<s16>(5 * s), static_cast<s16>(s % 3 == 0 ? 270 + s / 3 : -2), 1});
        }
        put_entries(r, ar::derived_action_list, derived);
        std::vector<std::vector<s16>> presence;
        for (s16 s = 0; s < 16; s++) {
            // The remainder by 15 keeps the mask out of the sign bit: s = 14 gives 0x4000 and s =
            // 15 starts again at 1.
            presence.push_back({static_cast<s16>(9 * s), 0, 0, static_cast<s16>(1 << (s % 15))});
        }
        put_entries(r, ar::presence_list, presence);
        put_entries(r, ar::feature_list, presence);
        guest::write_u32(r, profile::at(1) + profile::profile_bits, 0x4);
        // The heap set up.
        guest::call(r, &fresh.ctx, func_800009A0, {guest::call(r, &fresh.ctx, func_80000898, {0})});
        return fresh;
    }();
    return m;
}

void BM_ActionTableBuild(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Every iteration repeats the build for the same actor index, stream and profile. The heap
        // was set up once in machine() and is not reset between builds.
        guest::call(m.rdram, &m.ctx, func_80147EF0, {1, stream_at, profile::at(1)});
        benchmark::ClobberMemory();
    }
    const double build_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ms_per_build", build_ms);
}
BENCHMARK(BM_ActionTableBuild);

} // namespace
