#pragma once

// Four actors in a match with the game's animations behind the ids a body
// plays, for the contact and approach bodies run through the frame context:
// X (actor 0) current, L (actor 1) its partner, T (2) and P (3) linked to
// each other, each with a profile of its own.

#include "overlay_b_animations.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/helpers/random_pool.hpp"

#include <functional>
#include <initializer_list>
#include <utility>

namespace overlay_b_test {

class ContactBodyMatch : public AnimatedMatch {
protected:
    // Every id of the ranges as a 10-frame animation; the overlay's data as
    // the test places it before the load.
    explicit ContactBodyMatch(std::initializer_list<std::pair<s16, s16>> id_ranges,
                              const std::function<void(RomSegment)>& overlay_data = {}) {
        for (const auto& [first, last] : id_ranges) {
            for (s16 id = first; id <= last; id++) {
                animations.add({.id = id, .frames = 10});
            }
        }
        if (overlay_data) {
            overlay_data(data());
        }
        load_data_and_animations();
        x = w.put_actor(0, 0.0f, 0.0f, 0);
        l = w.put_actor(1, 0.0f, 60.0f, 2048);
        t = w.put_actor(2, 60.0f, 0.0f, 0);
        p = w.put_actor(3, -60.0f, 0.0f, 0);
        const u32 all[] = {x, l, t, p};
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(all[i] + game::actor_record::profile_record, game::profile_record::at(i));
            for (const u32 link :
                 {game::actor_record::leader_index, game::actor_record::aux_link_index,
                  game::actor_record::target_index, game::actor_record::second_link_index,
                  game::actor_record::hold_partner_index, game::actor_record::hold_second_partner_index}) {
                w.put_u8(all[i] + link, game::actor_record::no_link);
            }
            w.put_u8(all[i] + game::actor_record::linked_index, static_cast<u8>(i ^ 1));
        }
        set_context(x, l);
        w.put_u8(frame_context + game::actor_frame_context::actor_index, 0);
        neighbours() = Neighbours{};
    }

    s16 half(u32 who, u32 field) const { return static_cast<s16>(w.u16_at(who + field)); }
    u32 mode_of(u32 i) const { return w.u32_at(game::actor_animation::mode_word(i)); }
    void at_step(u32 who, s16 step, s16 frames_left = 5) {
        w.put_u16(who + game::actor_record::sub_step, static_cast<u16>(step));
        w.put_u16(who + game::actor_record::animation_frames_left, static_cast<u16>(frames_left));
    }
    void put_state(u32 who, s16 state) { w.put_u16(who + game::actor_record::state_id, static_cast<u16>(state)); }
    // Every pool draw gives v: a chance in thousandths passes when v is at most it.
    void draws(s16 v) {
        for (u32 i = 0; i < game::random_pool::slot_count; i++) {
            w.put_u16(game::random_pool::slot(i), static_cast<u16>(v));
        }
    }
    void heavy(u32 i, bool on) {
        w.put_u32(game::profile_record::at(i) + game::profile_record::profile_bits, on ? 0x04u : 0u);
    }
    void body(zarn::GuestFunction* f) { w.call(f, {frame_context}); }

    u32 x = 0, l = 0, t = 0, p = 0;
};

} // namespace overlay_b_test
