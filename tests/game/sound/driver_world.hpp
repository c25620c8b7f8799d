#pragma once

// The sound driver started for real in guest memory: the synthesizer scene's
// game data, the driver's own game data (our values: a command table, the f64
// constants), a recorded audio thread that never runs, and the voice requests
// the driver makes, recorded on their way to the synthesizer.

#include "guest_machine.hpp"
#include "driver_data.hpp"
#include "synth_scene.hpp"

#include "game/functions.hpp"
#include "game/sound/driver.hpp"
#include "game/sound/sound_channel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driver_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
namespace ch = game::sound_channel;
namespace sound = game::sound;

// A voice request as the synthesizer got it.
struct Request {
    std::string kind; // "start", "stop", "volume", "pitch", "pan", "mix"
    u32 voice;
    std::vector<u32> args;
    bool operator==(const Request&) const = default;
};
std::vector<Request>& requests();
// Threads the start-up created.
std::vector<std::vector<u32>>& threads();

// Where tests put their sound data.
inline constexpr u32 config_at = 0x801FF000u;
inline constexpr u32 data_at = 0x80500000u;

class DriverWorld : public testing::Test {
protected:
    DriverWorld();

    // The start-up with this TV type word and queue slot count; returns its result.
    u32 start_up(u32 tv_type = 1, u32 queue_slots = 0, u32 bank = 0, u32 bank_samples = 0, u32 table = 0);

    u32 channel(s32 k) const { return m.u32_at(sound::sound_channel_array) + ch::size * static_cast<u32>(k); }
    u32 voice(s32 i) const { return m.u32_at(sound::sound_voice_array) + 28 * static_cast<u32>(i); }
    // One player run; returns its result.
    u32 run() { return m.call(func_80023930, {sound::sound_client}); }

    // A relocated bank of one instrument at `at` with the wave table given:
    // key byte 0xF4 and fine tune 0 give the tuning -60, so key 60 plays the
    // wave at its own pitch (ratio 1).
    u32 place_bank(u32 at, u32 wave, u8 key = 0xF4, u8 fine = 0);
    // A registered effect table at `at` with these streams (priority each).
    u32 place_effects(u32 at, const std::vector<std::pair<u32, s32>>& effects, u32 bank = 0);
    // A song at `at` with these channel streams (absolute addresses; relocated
    // on start) and a master stream; envelope and drum map tables optional.
    u32 place_song(u32 at, u32 master, const std::vector<u32>& streams, u32 envelopes = 0, u32 drum_maps = 0);
    void put_stream(u32 at, std::vector<u8> bytes) { m.put_bytes(at, bytes); }

    // Every voiced channel busy with an effect of this priority.
    void fill_with_effects(s32 priority);

    std::vector<Request> requests_of(const std::string& kind) const;

    zarn::test::GuestMachine m;
};

} // namespace driver_test
