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
#define OVERLAY_B_STAND_IN(fn)                                                                 \
    static void fn##_contract(u8* rdram, guest_context* ctx, std::optional<u32> answer);       \
    void fn(u8* rdram, guest_context* ctx) {                                                   \
        overlay_b_test::record_call(#fn, rdram, ctx);                                          \
        overlay_b_test::run_effect(#fn, rdram, ctx);                                           \
        fn##_contract(rdram, ctx, overlay_b_test::answer_for(#fn));                            \
    }                                                                                          \
    static void fn##_contract([[maybe_unused]] u8* rdram, [[maybe_unused]] guest_context* ctx, \
                              [[maybe_unused]] std::optional<u32> answer)

// A state body of a state handler (a0 = the current-actor block): recorded;
// with an answer it enters the current actor into that state, to run again
// in this frame.
void state_body(u8* rdram, guest_context* ctx, std::optional<u32> answer);
#define OVERLAY_B_STATE_BODY(fn)        \
    OVERLAY_B_STAND_IN(fn) {            \
        state_body(rdram, ctx, answer); \
    }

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

} // namespace overlay_b_test::standin
