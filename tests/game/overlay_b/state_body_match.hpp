#pragma once

// The contact world for the state bodies of the entry, the timed and quarter
// moves and the contact states, run frame by frame through the frame
// context: every animation id the bodies play, and the neighbours of other
// parts that these tests answer at the link given a neutral answer (the
// quarter range test, the option tests, the timing and the choice of state
// of the standing handlers), so that a test names only what it steers.

#include "contact_body_world.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <string>
#include <vector>

namespace overlay_b_test {

class StateBodyMatch : public ContactBodyMatch {
protected:
    // `extra` replaces the plain 10-frame animation of its ids.
    explicit StateBodyMatch(std::vector<AnimationSpec> extra = {})
        : ContactBodyMatch({{5723, 5726}, {5942, 5994}, {6241, 6256}, {6481, 6483}, {6582, 6586}},
                           [this, extra](RomSegment) {
                               for (const AnimationSpec& spec : extra) {
                                   animations.add(spec);
                               }
                           }) {
        neutral();
    }
    // The answers every test starts from.
    void neutral() {
        for (const char* name : {"func_8012D498", "func_8012D588", "func_8012D5B0", "func_80149E84", "func_8012062C"}) {
            neighbours().answers[name] = {0};
        }
    }
    // A frame of the body at this guest address, reached through the function lookup.
    void body_at(u32 address) { w.call_address(address, {frame_context}); }
    void answer(const std::string& name, u32 v) { neighbours().answers[name] = {v}; }
    s16 step_of(u32 who) const { return half(who, game::actor_record::sub_step); }
    s16 state_of(u32 who) const { return half(who, game::actor_record::state_id); }
    // Actor `who` in state 17 standing beyond the lower x bound, moving, with
    // every bound bit in a2 as a body's caller may leave it: a set bounds
    // mask would pull the move's target in to -125, mask 0 keeps it on the
    // base position.
    void stand_beyond_the_bound(u32 who) {
        w.put_u16(who + game::actor_record::state_id, 17);
        w.put_u16(who + game::actor_record::target_quarter, 0);
        w.put_u8(who + game::actor_record::base_frames, 5);
        w.put_f64(0x80153848, -100.0);
        w.put_f64(0x80153850, 100.0);
        for (const u32 field : {game::actor_record::position, game::actor_record::base_position}) {
            w.put_f32(who + field, -200.0f);
            w.put_f32(who + field + 4, 0.0f);
            w.put_f32(who + field + 8, 0.0f);
        }
        w.put_f32(who + game::actor_record::velocity_x, 9.0f);
        w.set_reg(guest::a2, 0x0F00);
    }
    // The ids the animation setter was given for actor `who`, in order.
    std::vector<s32> played(u32 who) const {
        std::vector<s32> ids;
        for (const auto& c : animations_played()) {
            if (c[0] == who) {
                ids.push_back(static_cast<s32>(c[1]));
            }
        }
        return ids;
    }
};

} // namespace overlay_b_test
