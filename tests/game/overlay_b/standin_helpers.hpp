#pragma once

// What the stand-ins of the overlay's neighbours share: their entry (record
// the call, take a test's answer), the actor fields they touch and the state
// entry their contracts describe.

#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include <optional>

namespace overlay_b_test::standin {

using namespace guest;
namespace actor = game::actor_record;

// A stand-in's body runs with `answer` set when a test gave one for it.
#define OVERLAY_B_STAND_IN(fn)                                                              \
    static void fn##_contract(u8* rdram, guest_context* ctx, std::optional<u32> answer);   \
    void fn(u8* rdram, guest_context* ctx) {                                                \
        overlay_b_test::record_call(#fn, rdram, ctx);                                       \
        fn##_contract(rdram, ctx, overlay_b_test::answer_for(#fn));                         \
    }                                                                                       \
    static void fn##_contract([[maybe_unused]] u8* rdram, [[maybe_unused]] guest_context* ctx, \
                              [[maybe_unused]] std::optional<u32> answer)

inline void set_v0(guest_context* ctx, std::optional<u32> answer, u32 computed) {
    set_reg(ctx, v0, answer.value_or(computed));
}

inline void set_half_bits(u8* rdram, u32 address, u16 set, u16 clear = 0) {
    write_u16(rdram, address, static_cast<u16>((read_u16(rdram, address) & ~clear) | set));
}
inline void set_byte_bits(u8* rdram, u32 address, u8 set, u8 clear = 0) {
    write_u8(rdram, address, static_cast<u8>((read_u8(rdram, address) & ~clear) | set));
}
inline u32 stack_word(const u8* rdram, const guest_context* ctx, u32 offset) {
    return read_u32(rdram, reg_u32(ctx, sp) + offset);
}
inline float arg_f32(const guest_context* ctx, unsigned reg) {
    return guest::bit_cast<float>(reg_u32(ctx, reg));
}

// The half the quarter-hold step keeps per actor; every state entry clears it.
inline constexpr u32 quarter_hold_frames = 0x80166D80;

// A state entry: the fields cleared, the entry bits set; frame_flags bit 0
// only when the new state runs again in this frame.
inline void enter_state(u8* rdram, u32 a, u16 state, bool run_again) {
    write_u16(rdram, a + actor::state_id, state);
    write_u16(rdram, a + actor::sub_step, 0);
    write_u16(rdram, a + actor::state_marks, 0);
    write_u16(rdram, a + actor::pair_step_bits, 0);
    write_u16(rdram, a + actor::state_frames, 0);
    write_u16(rdram, quarter_hold_frames + static_cast<u32>(2 * read_s8(rdram, a + actor::index)), 0);
    set_half_bits(rdram, a + actor::frame_flags, 0, 0x0001);
    set_half_bits(rdram, a + actor::action_entry_flags, 0, 0x0010);
    set_half_bits(rdram, a + actor::feedback_bits, 0, 0x0001);
    set_half_bits(rdram, a + actor::state_flags, 0x0001);
    set_half_bits(rdram, a + actor::motion_flags, 0, 0x0020);
    set_half_bits(rdram, a + actor::frame_flags, run_again ? 0x0011 : 0x0010);
}

inline void empty_partner_slots(u8* rdram, u32 a) {
    write_u8(rdram, a + actor::hold_partner_index, actor::no_link);
    write_u8(rdram, a + actor::hold_second_partner_index, actor::no_link);
    set_half_bits(rdram, a + actor::frame_flags, 0, 0x0004);
}

} // namespace overlay_b_test::standin
