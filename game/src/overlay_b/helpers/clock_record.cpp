// The match's clocks: frames into seconds into minutes.
#include "game/functions.hpp"
#include "game/overlay_b/helpers/clock_record.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::clock_record;

// Advances clock a0 by a frame at a1 frames a second; v0 = 1 when a second completed.
void func_801444E0(u8* rdram, guest_context* ctx) {
    const u32 clock = reg_u32(ctx, a0);
    const s16 rate = reg_s16(ctx, a1);
    const s16 frame = static_cast<s16>(read_s16(rdram, clock + frames) + 1);
    write_u16(rdram, clock + frames, static_cast<u16>(frame));
    if (frame < rate) {
        set_reg(ctx, v0, 0);
        return;
    }
    write_u16(rdram, clock + frames, 0);
    const s16 second = static_cast<s16>(read_s16(rdram, clock + seconds) + 1);
    write_u16(rdram, clock + seconds, static_cast<u16>(second));
    if (second >= seconds_per_minute) {
        write_u16(rdram, clock + seconds, 0);
        write_u16(rdram, clock + minutes, static_cast<u16>(read_s16(rdram, clock + minutes) + 1));
    }
    set_reg(ctx, v0, 1);
}

// Sets clock a0 to a1 minutes and a2 seconds, frames 0.
void func_80144548(u8* rdram, guest_context* ctx) {
    const u32 clock = reg_u32(ctx, a0);
    write_u16(rdram, clock + minutes, reg_u16(ctx, a1));
    write_u16(rdram, clock + seconds, reg_u16(ctx, a2));
    write_u16(rdram, clock + frames, 0);
}
