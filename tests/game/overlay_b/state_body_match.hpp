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
