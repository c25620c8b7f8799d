/*
 * Sets up a guest machine for the sound driver's tests and records what the driver asks of the
 * layers below. The constructor prepares data and functions, start_up runs the real start-up, and
 * the place_ helpers then write banks, effect tables and songs into guest memory as bank-, table-
 * or song-relative data. Voice requests and thread creations are caught by free functions outside
 * the fixture, so they go into static lists that the tests read through requests() and threads().
 * Those lists outlive a single test, and the constructor empties them.
 */
#include "driver_world.hpp"

#include "game/kernel/boot/boot.hpp"
#include "game/kernel/sound.hpp"
#include "game/sound/instrument_bank.hpp"
#include "game/sound/sound_effect_table.hpp"
#include "game/sound/sound_song.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

#include <bit>

namespace driver_test {

std::vector<Request>& requests() {
    static std::vector<Request> list;
    return list;
}

std::vector<std::vector<u32>>& threads() {
    static std::vector<std::vector<u32>> list;
    return list;
}

DriverWorld::DriverWorld() {
    synth_scene::place_game_data(m.rdram());
    synth_scene::install_functions();
    requests().clear();
    threads().clear();
    place_driver_data(m.rdram());
}

u32 DriverWorld::start_up(u32 tv_type, u32 queue_slots, u32 bank, u32 bank_samples, u32 table) {
    // The TV type must be in low memory before the call, because start-up derives the frame rate
    // from it.
    m.put_u32(zarn::low_memory::tv_type, tv_type);
    // The words include 24 voices, thread priority 80, the driver's memory and its size, the bank
    // with its sample base, the effect table, the queue slots and the output rate of 28800.
    m.put_words(config_at, {0, 24, game::boot::scheduler, 80, sound::driver_memory, sound::driver_memory_size, bank,
                            bank_samples, table, queue_slots, 256, 28800, 2048, 1, 256, 384, 0});
    return m.call(func_800228C0, {config_at});
}

// Builds and registers a bank with one instrument. The wave must already be in guest memory with
// absolute loop and codebook addresses; these are turned into offsets here and back into addresses
// by the registration.
u32 DriverWorld::place_bank(u32 at, u32 wave, u8 key, u8 fine) {
    namespace bank = game::instrument_bank;
    m.put_u32(at + bank::relocated, 0);
    m.put_u32(at + bank::count, 1);
    m.put_u32(at + bank::keys, 0x40);
    m.put_u32(at + bank::tunings, 0x44);
    m.put_u32(at + bank::waves, 0x48);
    m.put_u8(at + 0x40, key);
    m.put_u32(at + 0x44, static_cast<u32>(fine) << 24);
    m.put_u32(at + 0x48, wave - at);
    // The wave's loop and codebook are bank-relative before relocation.
    m.put_u32(wave + 0x0C, m.u32_at(wave + 0x0C) == 0 ? 0 : m.u32_at(wave + 0x0C) - at);
    m.put_u32(wave + 0x10, m.u32_at(wave + 0x10) - at);
    // A sample base of 0 leaves the wave's sample address as it was placed.
    m.call(func_80023438, {at, 0});
    return at;
}

u32 DriverWorld::place_effects(u32 at, const std::vector<std::pair<u32, s32>>& effects, u32 bank) {
    namespace table = game::sound_effect_table;
    m.put_u32(at + table::count, static_cast<u32>(effects.size()));
    m.put_u32(at + table::flags, 0);
    // The remap table follows the last entry. With entries at 0x18 and 8 bytes each, two effects
    // put it at 0x28.
    const u32 remap = table::entries + table::entry_size * static_cast<u32>(effects.size());
    m.put_u32(at + table::remap, remap);
    m.put_u16(at + remap, 0); // instrument 0 is the bank's first
    for (std::size_t e = 0; e < effects.size(); e++) {
        const u32 entry = at + table::entries + table::entry_size * static_cast<u32>(e);
        m.put_u32(entry + table::entry_stream, effects[e].first - at);
        m.put_u32(entry + table::entry_priority, static_cast<u32>(effects[e].second));
    }
    m.call(func_80023600, {at});
    if (bank != 0) {
        m.call(func_800236B0, {at, bank});
    }
    return at;
}

// Lays out four tables after the 0x30-byte header: streams, two zeroed tables and the remap. Two
// streams put them at 0x30, 0x38, 0x40 and 0x48. A zero stream, envelope or drum map address stays
// 0 instead of becoming an offset; the master has no such case. The song is left unrelocated.
u32 DriverWorld::place_song(u32 at, u32 master, const std::vector<u32>& streams, u32 envelopes, u32 drum_maps) {
    namespace song = game::sound_song;
    const u32 n = static_cast<u32>(streams.size());
    const u32 tables = 0x30;
    m.put_u32(at + song::channels, n);
    m.put_u32(at + song::streams, tables);
    m.put_u32(at + song::aux_a, tables + 4 * n);
    m.put_u32(at + song::aux_b, tables + 8 * n);
    m.put_u32(at + song::envelopes, envelopes == 0 ? 0 : envelopes - at);
    m.put_u32(at + song::drum_maps, drum_maps == 0 ? 0 : drum_maps - at);
    m.put_u32(at + song::remap, tables + 12 * n);
    m.put_u32(at + song::master, master - at);
    m.put_u32(at + song::relocated, 0);
    for (u32 j = 0; j < n; j++) {
        m.put_u32(at + tables + 4 * j, streams[j] == 0 ? 0 : streams[j] - at);
        m.put_u32(at + tables + 4 * n + 4 * j, 0);
        m.put_u32(at + tables + 8 * n + 4 * j, 0);
    }
    m.put_u16(at + tables + 12 * n, 0);
    m.put_u16(at + tables + 12 * n + 2, game::sound_song::silent_instrument);
    return at;
}

void DriverWorld::fill_with_effects(s32 priority) {
    const u32 stream = data_at + 0xF000;
    put_stream(stream, {60, 0x7F, 0x7F}); // one long note
    const u32 t = place_effects(data_at + 0xE000, {{stream, priority}});
    // The first four channels lie before the voiced ones, so this occupies the 24 voiced channels.
    // It needs start_up to have run and uses guest memory from data_at + 0xE000.
    for (s32 k = 4; k < 28; k++) {
        m.call(func_8002510C, {channel(k), t, 0, 128, 128, static_cast<u32>(priority)});
    }
}

std::vector<Request> DriverWorld::requests_of(const std::string& kind) const {
    std::vector<Request> out;
    for (const Request& r : requests()) {
        if (r.kind == kind) {
            out.push_back(r);
        }
    }
    return out;
}

} // namespace driver_test

using driver_test::requests;

// The audio thread is created and started but never runs here.
void osCreateThread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::uint32_t sp = guest::reg_u32(ctx, guest::sp);
    // The first three arguments come from registers. The sixth, the priority, is on the stack at
    // sp + 20, after the fifth at sp + 16.
    driver_test::threads().push_back({guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1),
                                      guest::reg_u32(ctx, guest::a2), guest::read_u32(rdram, sp + 20)});
}

void start_thread_ctx(std::uint8_t*, guest_context*) {}

// Voice requests, watched at the link and passed on.
extern "C" {

// Relies on the linker's --wrap option for each symbol, which sends calls to the __wrap_ name and
// keeps the function as __real_. The names must match the mangled C++ symbols exactly, hence
// extern "C". Arguments are recorded before the call is passed on, since the callee may change the
// registers.
#define WATCH(addr, name, n)                                                                   \
    void __real__Z13func_##addr##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);  \
    void __wrap__Z13func_##addr##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) { \
        std::vector<std::uint32_t> args;                                                       \
        for (unsigned i = 1; i < 1 + (n); i++) {                                               \
            args.push_back(guest::reg_u32(ctx, guest::a0 + i));                                \
        }                                                                                      \
        requests().push_back({name, guest::reg_u32(ctx, guest::a0), args});                    \
        __real__Z13func_##addr##PhP13guest_context(rdram, ctx);                                \
    }

// The number counts the arguments after a0, which is recorded separately: "volume" keeps a1 and
// a2, "stop" keeps none. The strings are the kinds that requests_of compares with.
WATCH(80029AC0, "start", 1)
WATCH(80029B50, "stop", 0)
WATCH(80029A10, "volume", 2)
WATCH(80029980, "pitch", 1)
WATCH(800298F0, "pan", 1)
WATCH(80029850, "mix", 1)

} // extern "C"
