#pragma once

// The control context of actor 0 (target 1, linked actor 2 with its target
// 3) for the choosers and decisions: the actor stands in state 1 with a
// skill of one half, every weighted table a case names draws one handler of its own, and
// each run reports the result byte, the handler, its parameter, the input
// halves and the draws the random pool gave.

#include "control_world.hpp"

#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace overlay_b_test {

inline constexpr u16 unchanged_handler = 77;
// The skill of the scene: a draw of 500 passes its test, 501 fails it.
inline constexpr s16 skill = 500;
inline constexpr s16 unchanged_parameter = -7;

struct Choice {
    u32 result;
    u16 handler;
    u32 draws;
    bool operator==(const Choice&) const = default;
};
inline void PrintTo(const Choice& o, std::ostream* out) {
    *out << "result " << o.result << " handler " << o.handler << " draws " << o.draws;
}

class DecisionScene {
public:
    DecisionScene() {
        w.publish(0);
        w.put_u16(a + game::actor_record::state_id, 1);
        w.put_u16(c + game::actor_control_record::skill, skill);
    }
    // A weighted table that always gives handler h (one draw).
    void put_table(u32 address, u16 h) {
        w.put_u16(address, 0xFFFF);
        w.put_u16(address + 2, h);
        w.put_u16(address + 4, 0);
    }
    void put_doubles(std::initializer_list<std::pair<u32, double>> doubles) {
        for (const auto& [address, value] : doubles) {
            w.put_f64(address, value);
        }
    }
    Choice run(zarn::GuestFunction* f, const std::vector<s16>& draws = {}, std::initializer_list<u32> args = {}) {
        namespace rec = game::actor_control_record;
        w.put_u16(c + rec::handler, start_handler);
        w.put_u16(c + rec::handler_parameter, static_cast<u16>(unchanged_parameter));
        w.put_u16(c + rec::buttons_held, 0);
        w.put_u16(c + rec::buttons_pressed, 0);
        w.pool().script(draws);
        const u32 result = w.call(f, args) & 0xFF;
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top) << "the stack comes back";
        return {result, w.u16_at(c + rec::handler), w.pool().draws()};
    }
    // A run whose result byte no caller reads.
    Choice run_unread(zarn::GuestFunction* f, const std::vector<s16>& draws = {}) {
        Choice seen = run(f, draws);
        seen.result = 0;
        return seen;
    }
    s16 parameter() { return static_cast<s16>(w.u16_at(c + game::actor_control_record::handler_parameter)); }
    u16 pressed() { return w.u16_at(c + game::actor_control_record::buttons_pressed); }
    void put_distance(float d) { w.put_f32(c + game::actor_control_record::target_distance, d); }
    void put_class(s16 k) { w.put_u16(c + game::actor_control_record::target_class, static_cast<u16>(k)); }
    void put_estimate(s16 e) { w.put_u16(c + game::actor_control_record::target_state_estimate, static_cast<u16>(e)); }
    void put_profile_word(u32 offset, u32 value) { w.put_u32(profile_at(0) + offset, value); }

    // The handler before a run, which a choice replaces.
    u16 start_handler = unchanged_handler;
    ControlWorld w;
    const u32 a = OverlayBWorld::actor(0);
    const u32 t = OverlayBWorld::actor(1);
    const u32 u = OverlayBWorld::actor(2);
    const u32 v = OverlayBWorld::actor(3);
    const u32 c = ControlWorld::record(0);
};

inline constexpr Choice none(u32 draws = 0) {
    return {0, unchanged_handler, draws};
}
inline constexpr Choice chose(u16 h, u32 draws = 0) {
    return {1, h, draws};
}
// A chooser whose result is not read: only the handler and the draws count.
inline constexpr Choice left(u32 draws = 0) {
    return {0, unchanged_handler, draws};
}

// Runs each case of a table on a fresh scene of type S: its set-up, then f
// with its draws; a result that is not read counts as 0. `also` checks what
// else a case names.
template <class S, class K, class Also>
void run_each(zarn::GuestFunction* f, const std::vector<K>& cases, bool result_read, Also also) {
    for (const K& k : cases) {
        S s;
        if (k.given) {
            k.given(s);
        }
        Choice seen = s.run(f, k.draws);
        if (!result_read) {
            seen.result = 0;
        }
        EXPECT_EQ(seen, k.outcome) << k.name;
        also(s, k);
    }
}

// Two set-ups in turn.
template <class S>
std::function<void(S&)> joined(std::function<void(S&)> first, std::function<void(S&)> then) {
    return [=](S& s) {
        first(s);
        then(s);
    };
}

} // namespace overlay_b_test
