#pragma once

// Two paired actors for the pair bodies: X (actor 0) and L (actor 1), each
// body run with the frame context the state step would fill for its actor,
// the walls far out so the range tests keep them where the bodies put them.

#include "contact_body_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"

#include <initializer_list>
#include <utility>
#include <vector>

namespace overlay_b_test {

inline void far_walls(RomSegment data) {
    place_walls(data);
    for (u32 k = 0; k < 17; k++) {
        data.put_f32s(game::wall_constraint::wall_rectangles + 16 * k, {1000.0f, 1000.0f, -1000.0f, -1000.0f});
    }
}

class PairMatch : public ContactBodyMatch {
protected:
    PairMatch(std::initializer_list<std::pair<s16, s16>> ids, const std::function<void(RomSegment)>& data)
        : ContactBodyMatch(ids, [&](RomSegment overlay) {
              far_walls(overlay);
              if (data) {
                  data(overlay);
              }
          }) {
        w.put_point(l + game::actor_record::base_position, 0.0f, 0.0f, 60.0f);
        w.put_point(l + game::actor_record::position, 0.0f, 0.0f, 60.0f);
        put_state(x, 70);
        put_state(l, 71);
        w.put_u32(x + game::actor_record::action_record, game::action_records::record_at(0, 10));
        w.put_u32(l + game::actor_record::action_record, game::action_records::record_at(1, 10));
    }
    // The frame context of `who` (X or L) with its input.
    u32 frame_for(u32 who, u16 held = 0, u16 pressed = 0, s16 stick = 0) {
        namespace context = game::actor_frame_context;
        const u32 i = who == x ? 0 : 1;
        w.put_u8(frame_context + context::actor_index, static_cast<u8>(i));
        w.put_u8(frame_context + context::linked_index_copy, static_cast<u8>(i ^ 1));
        set_context(who, who == x ? l : x);
        w.put_u16(frame_context + context::buttons_a, held);
        w.put_u16(frame_context + context::buttons_b, pressed);
        w.put_u16(frame_context + context::stick_active, static_cast<u16>(stick));
        return frame_context;
    }
    void run(zarn::GuestFunction* f, u32 who, u16 held = 0, u16 pressed = 0, s16 stick = 0) {
        w.call(f, {frame_for(who, held, pressed, stick)});
    }
    u16 steps(u32 who) const { return w.u16_at(who + game::actor_record::pair_step_bits); }
    s32 i32(u32 who, u32 field) const { return static_cast<s32>(w.u32_at(who + field)); }
    // The codes of the recorded control-code calls (a link wrap records them).
    std::vector<u32> codes_used() const {
        std::vector<u32> out;
        for (const Call& c : calls_of("func_8013B5B0")) {
            out.push_back(c.args[1]);
        }
        return out;
    }
};

} // namespace overlay_b_test
