#pragma once

// The cue-signalling pair bodies in the match world of the state handlers:
// the state table names each body's handler, actor 0 (A) and actor 1 (B)
// are each other's linked actor, and a frame is the state step of A, then
// of B, each repeated while it asks to run again, their animations then
// counted on (state_handler_world.hpp). The bodies are reached through the
// state table and the function lookup, as in a match.

#include "overlay_b_neighbours.hpp"
#include "state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace overlay_b_test {

// The state ids the tests give the handlers. Where the bodies test a state
// id (51, 52, 71, 72, 78, 138, 139, 11..18) the slot is that id; the others
// are the tests' own choice.
namespace cue_states {
inline constexpr u16 approach = 60;           // func_800F18E4
inline constexpr u16 approach_partner = 61;   // func_800F1904
inline constexpr u16 approach_b = 62;         // func_800F1A64
inline constexpr u16 approach_b_partner = 63; // func_800F1A84
inline constexpr u16 watching = 71;           // func_800F1AA4
inline constexpr u16 counting = 72;           // func_800F1AC4
inline constexpr u16 watching_b = 77;         // func_800F1B64
inline constexpr u16 periodic = 78;           // func_800F1B84
inline constexpr u16 holding = 138;           // func_800F3B48
inline constexpr u16 held = 139;              // func_800F3B68
inline constexpr u16 swing = 11;              // func_800EF4E4
inline constexpr u16 swung = 12;              // func_800EF504
inline constexpr u16 follow_carry = 13;       // func_800EF524 (and 15)
inline constexpr u16 follow = 14;             // func_800EF544 (and 16)
inline constexpr u16 follow_carry_b = 15;
inline constexpr u16 follow_b = 16;
inline constexpr u16 driving = 17;   // func_800EF564
inline constexpr u16 driven = 18;    // func_800EF584
inline constexpr u16 driving_b = 19; // func_800EF5A4
inline constexpr u16 driven_b = 20;  // func_800EF5C4
} // namespace cue_states

class CuePairs : public ::testing::Test {
protected:
    CuePairs()
        : w({{cue_states::approach, 0x800F18E4},       {cue_states::approach_partner, 0x800F1904},
             {cue_states::approach_b, 0x800F1A64},     {cue_states::approach_b_partner, 0x800F1A84},
             {cue_states::watching, 0x800F1AA4},       {cue_states::counting, 0x800F1AC4},
             {cue_states::watching_b, 0x800F1B64},     {cue_states::periodic, 0x800F1B84},
             {cue_states::holding, 0x800F3B48},        {cue_states::held, 0x800F3B68},
             {cue_states::swing, 0x800EF4E4},          {cue_states::swung, 0x800EF504},
             {cue_states::follow_carry, 0x800EF524},   {cue_states::follow, 0x800EF544},
             {cue_states::follow_carry_b, 0x800EF524}, {cue_states::follow_b, 0x800EF544},
             {cue_states::driving, 0x800EF564},        {cue_states::driven, 0x800EF584},
             {cue_states::driving_b, 0x800EF5A4},      {cue_states::driven_b, 0x800EF5C4}}) {
        watch();
    }
    // The overlay's data as the test placed it in the ROM since; the actors back in play.
    void reload() {
        w.reload();
        watch();
    }

    static u32 a() { return OverlayBWorld::actor(0); }
    static u32 b() { return OverlayBWorld::actor(1); }

    // One frame of the pair in the actor loop's order.
    void frame() {
        w.frame(0);
        w.frame(1);
    }
    // Both actors' states; sub-steps as given.
    void states(u16 sa, u16 sb, u16 step_a = 0, u16 step_b = 0) {
        w.put_state(0, sa, step_a);
        w.put_state(1, sb, step_b);
    }
    // Actor i's input of the next frames: held, pressed, the recent half.
    void input(u32 i, u16 held, u16 pressed = 0, u16 recent = 0, bool stick = false) {
        w.input(i, held, pressed, stick ? 100 : 0);
        w.put_u16(game::actor_input_record::at(i) + game::actor_input_record::buttons_recent, recent);
    }
    s16 half(u32 who, u32 field) const { return static_cast<s16>(w.u16_at(who + field)); }
    s32 word(u32 who, u32 field) const { return static_cast<s32>(w.u32_at(who + field)); }
    s16 step(u32 who) const { return half(who, game::actor_record::sub_step); }
    s16 state(u32 who) const { return half(who, game::actor_record::state_id); }
    u16 cues(u32 who) const { return w.u16_at(who + game::actor_record::pair_step_bits); }
    // The animations actor `who` was given, {id, mode} in order.
    std::vector<std::vector<u32>> played(u32 who) const {
        std::vector<std::vector<u32>> out;
        for (const Call& c : calls_of("func_8013B744")) {
            if (c.args[0] == who) {
                out.push_back({c.args[1] & 0xFFFF, c.args[2]});
            }
        }
        return out;
    }
    // The control codes actor `who`'s end-of-move steps were given.
    std::vector<u32> codes(u32 who) const {
        std::vector<u32> out;
        for (const auto& [actor, code] : codes_) {
            if (actor == who) {
                out.push_back(code);
            }
        }
        return out;
    }
    // Animation id of `frames` frames for every id of the list.
    void animations(std::initializer_list<s16> ids, s16 frames = 10) {
        for (const s16 id : ids) {
            w.animations.add(id, frames);
        }
    }
    // Forgets the calls and control codes recorded so far.
    void fresh() {
        neighbours().calls.clear();
        codes_.clear();
    }
    void answer(const char* name, std::vector<u32> values) { neighbours().answers[name] = std::move(values); }

    StateHandlerWorld w;

private:
    void watch() {
        codes_.clear();
        neighbours().watchers["func_8013B5B0"] = [this](const std::uint8_t* rdram, const guest_context* ctx) {
            const u32 context = guest::reg_u32(ctx, guest::a0);
            codes_.emplace_back(guest::read_u32(rdram, context + game::actor_frame_context::current_actor),
                                guest::reg_u32(ctx, guest::a1));
        };
    }
    std::vector<std::pair<u32, u32>> codes_;
};

inline s32 wrapped(s32 angle) {
    return ((angle + 2048) & 4095) - 2048;
}

} // namespace overlay_b_test
