/*
 * Gives each test its own guest machine and turns the driver's linked records into vectors, so
 * that tests can compare contents and order in one step. The constructor prepares memory and
 * functions but builds nothing; the record helpers follow driver pointers and so need a started
 * synthesizer.
 */
#pragma once

// A test with the game's synthesizer built in guest memory (the scene's game
// data and stand-ins) and helpers to reach its records.

#include "guest_machine.hpp"
#include "synth_scene.hpp"

#include "game/sdk/audio/list_link.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sound/physical_voice.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_driver.hpp"
#include "game/sound/voice_bus.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace sound_test {

using synth_scene::Command;
using u32 = std::uint32_t;
using s32 = std::int32_t;
namespace driver = game::synth_driver;
namespace pv = game::physical_voice;
namespace update = game::voice_update;

class SynthWorld : public testing::Test {
protected:
    // The start is left to the test, which can then choose its own counts or, as SecondChain does,
    // another entry point.
    SynthWorld() {
        synth_scene::place_game_data(m.rdram());
        synth_scene::install_functions();
    }

    u32 build(s32 voices = 24, s32 updates = 256, s32 rate = synth_scene::output_rate,
              u32 dma_new = synth_scene::dma_new_callback) {
        return synth_scene::build(m.rdram(), m.ctx(), voices, updates, rate, dma_new);
    }
    u32 driver_word(u32 field) const { return m.u32_at(game::sound::synth_globals + field); }
    u32 bus() const { return driver_word(driver::bus); }
    // Goes through two pointers, from the bus to its array and from there to word n; n is not
    // checked against the source count.
    u32 source(u32 n) const { return m.u32_at(m.u32_at(bus() + game::voice_bus::sources) + 4 * n); }
    u32 effect() const { return m.u32_at(bus() + game::voice_bus::effect); }

    // A list from its head's next word.
    std::vector<u32> list(u32 head) const {
        std::vector<u32> records;
        for (u32 r = m.u32_at(head + game::list_link::next); r != 0; r = m.u32_at(r + game::list_link::next)) {
            records.push_back(r);
        }
        return records;
    }
    std::vector<u32> driver_list(u32 field) const { return list(game::sound::synth_globals + field); }
    // Unlike the lists above, the driver word here points straight at the first record, and the
    // records link through their own next field.
    std::vector<u32> free_updates() const {
        std::vector<u32> records;
        for (u32 r = driver_word(driver::free_updates); r != 0; r = m.u32_at(r + update::next)) {
            records.push_back(r);
        }
        return records;
    }
    // Oldest link first, from the voice's first_update; a voice with nothing queued has 0 there.
    std::vector<u32> pending(u32 voice) const {
        std::vector<u32> records;
        for (u32 r = m.u32_at(voice + pv::first_update); r != 0; r = m.u32_at(r + update::next)) {
            records.push_back(r);
        }
        return records;
    }
    // Commands from start up to end.
    std::vector<Command> commands(u32 start, u32 end) const {
        std::vector<Command> out;
        for (u32 at = start; at < end; at += 8) {
            out.push_back({m.u32_at(at), m.u32_at(at + 4)});
        }
        return out;
    }

    zarn::test::GuestMachine m;
};

// The command code is the top byte of the first word: 0x08001234 gives 8.
inline u32 op(const Command& c) {
    return c.w0 >> 24;
}

} // namespace sound_test
