#pragma once

// Overlay A's guest machine for the shared menu command logic: the pak
// world's save memory, controller pak, message lists and keyed draw list
// record, and the attract world's answered character lookups and sounds. The
// link records the calls of the overlay's layer, layout, slot, save, pak and
// attract code on the way and runs them; the scene switch, the sound starts
// and stops and the time seed are answered. S7 is loaded; its busy word and
// screen code store run and are recorded, the rest of its code the commands
// reach is answered through the function lookup by recording stand-ins.

#include "attract_world.hpp"
#include "pak_world.hpp"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace command_test {

using attract_test::Call;
using attract_test::calls;
using attract_test::calls_of;
using namespace overlay_a_test;
using guest::s16;

// S7's stand-ins answer v0 from here by guest address (missing: 0); their
// calls, and those of S7's written code the link records, are recorded as
// "s7_XXXXXXXX" with a0..a3 (a0 for the written code).
std::map<u32, s32>& s7_answers();
std::string s7_name(u32 vram);
// Values the random source answers in turn before it runs itself.
std::deque<u32>& randoms();

// Where the fixture keeps the four model slots.
inline constexpr u32 slots_at = 0x80A90000;

// The command words the cases set and read, as the sub-overlays know them.
namespace words {
inline constexpr u32 state_word = 0x8011B540;
inline constexpr u32 code_word = 0x8011C164;
inline constexpr u32 argument_word = 0x8011C168; // also the script id and kind D's step counter
inline constexpr u32 config_word = 0x8011BF60;
inline constexpr u32 game_option = 0x8009EAA0;
} // namespace words

class CommandWorld : public PakWorld {
public:
    CommandWorld();
    ~CommandWorld();

    // A command posted as the sub-overlays post one.
    void post(s32 command) {
        put_s32(pending_word, command);
        put_s32(counter_word, 0);
    }
    // One frame as S6 and S7 run it: the counter + 1 and one call with the
    // pending command.
    void frame() {
        put_s32(counter_word, s32_at(counter_word) + 1);
        call(func_800FD184, {u32_at(pending_word)});
    }
    // A direct call with code a0 and the counter as it stands.
    void run(s32 code) { call(func_800FD184, {static_cast<u32>(code)}); }

    s32 pending() const { return s32_at(pending_word); }
    s32 counter() const { return s32_at(counter_word); }
    s32 fade() const { return s32_at(fade_word); }
    void set_counter(s32 c) { put_s32(counter_word, c); }
    void set_fade(s32 f) { put_s32(fade_word, f); }
    void hold(u16 held) { put_u16(held_word, held); }
    // The sound effects started, in order.
    std::vector<s32> sounds() const;
    // The calls of one name since the last forget_calls.
    std::vector<Call> of(const std::string& name) const { return calls_of(name); }
    void forget_calls() {
        calls().clear();
        clear();
    }

    static constexpr u32 pending_word = 0x8011BC84;
    static constexpr u32 counter_word = 0x8011B0E8;
    static constexpr u32 fade_word = 0x8011B0D4;
    static constexpr u32 held_word = 0x8011C37C;
    // S7's busy countdown, which its busy answer reads.
    static constexpr u32 s7_busy_word = 0x80161FF8;
    void s7_busy(s32 v) { put_s32(s7_busy_word, v); }
};

} // namespace command_test
