// The start of a special approach: a timed move (or none), the turn to the
// target quarter, and the wait in a holding animation until another action,
// a paired entry or the approach choice takes over, or the wait is given up.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace ar = game::action_records;
namespace codes = game::direction_codes;
namespace profile = game::profile_record;
namespace setup = game::overlay_b_setup_words;
using game::overlay_terms::or_byte;
using game::overlay_terms::or_half;

namespace {

// These bits are kept in the actor's state_marks and last across frames. waiting() clears
// stick_moved when it acts on it.
constexpr u16 set_up_done = 0x0001; // state_marks
constexpr u16 give_up = 0x0002;
constexpr u16 stick_moved = 0x0004;
constexpr s16 wait_limit = 150;
constexpr s32 holding_animation = 5925;
constexpr u32 other_action = 233;

GUEST_INLINE u16 marks(const u8* rdram, u32 a) {
    return read_u16(rdram, a + actor::state_marks);
}
// The give-up press and the stick, watched while the actor moves and waits.
void watch_input(const PairFrame& p) {
    // The marks are only ever set here, never cleared, so a press during the move or the turn
    // still counts when waiting() looks at it later.
    if ((read_u16(p.rdram, p.context + frame::buttons_b) & 0x0010) != 0) {
        or_half(p.rdram, p.a + actor::state_marks, give_up);
    }
    if (read_s16(p.rdram, p.context + frame::stick_active) != 0) {
        or_half(p.rdram, p.a + actor::state_marks, stick_moved);
    }
}
// The approach state of a chosen slot.
s16 approach_state(s32 slot) {
    // Several slots share a state, as 256 and 257 both give 132. A slot outside the list gives -1,
    // and waiting() then enters the action but makes no state change.
    switch (slot) {
    case 256:
    case 257: return 132;
    case 261:
    case 262: return 134;
    case 263:
    case 264: return 133;
    case 279: return 135;
    case 280: return 136;
    default: return -1;
    }
}
// The finishing animation of variant k.
s32 finishing_animation(s16 k) {
    // k is the variant that set_up() left in step_frames: 0 to 3 come from the timed move, 4 and 5
    // from the start without one.
    switch (k) {
    case 0:
    case 1: return 5923;
    case 2:
    case 3: return 5922;
    case 4: return 5931;
    default: return 5930;
    }
}

void set_up(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    call(rdram, ctx, func_8014BC98, {a});
    // Set on both paths below. Step 1 reads it to tell a move begun by this set-up from one that
    // was not.
    or_half(rdram, a + actor::state_marks, set_up_done);
    if ((flags_of(rdram, a) & 0x0010) == 0) {
        call(rdram, ctx, func_800F653C,
             {a, own_index(p), static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::action_slot)))});
        const u32 pb = read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::profile_bits);
        const u32 bits = read_u32(rdram, read_u32(rdram, a + actor::action_record) + ar::action_bits);
        // The profile bit adds 1 and a clear action bit 0x8 adds 2. With both, k is 3: the move
        // plays 5920, the quarter comes from the second angle table and the finish is 5922.
        const s16 k = static_cast<s16>(((pb & 0x800000) != 0 ? 1 : 0) + ((bits & 0x8) == 0 ? 2 : 0));
        write_u16(rdram, a + actor::step_frames, static_cast<u16>(k));
        p.plays(a, 5917 + k, 2);
        // A linked actor with flag 0x0200 has its recovery_count raised by the base frames of the
        // action, read only after the action has been entered and the move's animation started.
        if ((flags_of(rdram, p.b) & 0x0200) != 0) {
            write_u16(rdram, p.b + actor::recovery_count,
                      static_cast<u16>(read_u16(rdram, p.b + actor::recovery_count) +
                                       read_u8(rdram, a + actor::base_frames)));
        }
        call(rdram, ctx, func_80140570, {a, 0, 0});
        p.go(1);
        return;
    }
    const u16 m = read_u16(rdram, a + actor::motion_flags);
    const bool low = (m & 0x0004) != 0;
    const s16 k = low ? 4 : 5;
    // Without a timed move the animation is 5926 or 5927, and motion bit 0x1000 shifts it to 5928
    // or 5929. That bit is cleared below, so it counts for one start only. Going to step 2 skips
    // the move in step 1.
    s32 id = low ? 5926 : 5927;
    if ((m & 0x1000) != 0) {
        id += 2;
    }
    write_u16(rdram, a + actor::step_frames, static_cast<u16>(k));
    write_u16(rdram, a + actor::motion_flags, static_cast<u16>(m & ~0x1000));
    p.plays(a, id, 3);
    p.go(2);
}

// Sub-step 3: the wait and what ends it.
void waiting(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    const u32 l = p.b;
    or_byte(rdram, a + actor::mark_block_bits, 0x02);
    or_half(rdram, a + actor::state_flags, 0x0044);
    or_half(rdram, a + actor::motion_flags, 0x0100);
    // This result and the button press both end in the same give_up mark, so everything below has
    // to check only that mark.
    if ((call(rdram, ctx, func_800F7BD8, {}) & 0xFF) != 0) {
        or_half(rdram, a + actor::state_marks, give_up);
    }
    watch_input(p);
    if ((marks(rdram, a) & give_up) == 0) {
        // The stick can switch to the other action only while move_frames is under 150. Past that
        // the mark stays set but has no effect, and the checks below go on.
        if ((marks(rdram, a) & stick_moved) != 0 && read_s16(rdram, a + actor::move_frames) < wait_limit) {
            write_u16(rdram, a + actor::state_marks, static_cast<u16>(marks(rdram, a) & ~(give_up | stick_moved)));
            call(rdram, ctx, func_800F653C, {a, own_index(p), other_action});
            p.plays(a, p.kind_animation(a, 0), 1);
            call(rdram, ctx, func_800F67DC, {a, 0});
            const u8 meter = read_u8(rdram, a + actor::meter_flags);
            if ((meter & 0x02) != 0) {
                // Bit 0x02 is exchanged for 0x04 and the other bits are kept, so 0x03 becomes
                // 0x05. Without 0x02 nothing changes.
                write_u8(rdram, a + actor::meter_flags, static_cast<u8>((meter & ~0x06) | 0x04));
            }
            write_u16(rdram, a + actor::action_entry_flags,
                      static_cast<u16>(read_u16(rdram, a + actor::action_entry_flags) & ~0x0080));
            call(rdram, ctx, func_800F7C68, {p.context});
            p.go(6);
            return;
        }
        if ((read_u16(rdram, p.context + frame::buttons_b) & 0x0028) != 0 &&
            (read_u8(rdram, a + actor::actor_flags) & 0x08) == 0) {
            // A nonzero low byte from either call ends this frame's work at once, so no approach
            // is chosen and no step is set on top of it. The second is tried only if the first
            // returned zero.
            if ((call(rdram, ctx, func_80143778, {a, read_u16(rdram, p.context + frame::buttons_a)}) & 0xFF) != 0) {
                return;
            }
            if ((call(rdram, ctx, func_801435B0, {a}) & 0xFF) != 0) {
                return;
            }
        }
        // The count rises only while one of these buttons is held, and holding keeps A waiting: at
        // 149 the function returns, at 150 it goes on. Letting go passes straight to the checks
        // below.
        if ((read_u16(rdram, p.context + frame::buttons_a) & 0xC004) != 0) {
            const auto n = static_cast<s16>(read_s16(rdram, a + actor::move_frames) + 1);
            write_u16(rdram, a + actor::move_frames, static_cast<u16>(n));
            if (n < wait_limit) {
                return;
            }
        }
    }
    if ((call(rdram, ctx, func_801431F0, {a}) & 0xFF) == 0 && (flags_of(rdram, l) & 0x0008) != 0) {
        or_half(rdram, a + actor::state_marks, give_up);
    }
    if (((read_u32(rdram, setup::rule_flags) & 0x404) != 0 || (read_u32(rdram, setup::match_option) & 0x20000) != 0) &&
        (flags_of(rdram, l) & 0x00B0) != 0 && (read_u8(rdram, a + actor::actor_flags) & 0x08) != 0) {
        or_half(rdram, a + actor::state_marks, give_up);
    }
    if ((marks(rdram, a) & give_up) == 0) {
        const auto s = static_cast<s16>(call(rdram, ctx, func_80145624, {a, l}));
        // With no slot to use, only the mark is set. The next call finds it, skips the input block
        // and plays the finishing animation.
        if (s == 0) {
            or_half(rdram, a + actor::state_marks, give_up);
            return;
        }
        // The action is entered before the state changes. A slot of 279, for example, leads to
        // state 135, one of the two for which the approach uses contact test 15.
        call(rdram, ctx, func_800F653C, {a, own_index(p), static_cast<u32>(static_cast<s32>(s))});
        const s16 state = approach_state(s);
        if (state >= 0) {
            call(rdram, ctx, func_800F4F50, {a, static_cast<u32>(state)});
        }
        return;
    }
    p.plays(a, finishing_animation(read_s16(rdram, a + actor::step_frames)), 1);
    p.go(4);
}

} // namespace

// The start of a special approach.
void func_801458C8(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    call(rdram, ctx, func_80143488, {a});
    switch (p.step()) {
    case 0:
        set_up(p);
        // set_up() leaves the step at 1 or 2. Only the timed move carries on into step 1 in this
        // same call; the other start waits for the next one.
        if (p.step() != 1) {
            return;
        }
        [[fallthrough]];
    case 1:
        watch_input(p);
        if ((call(rdram, ctx, func_8014156C, {a, 0}) & 0xFF) == 0) {
            return;
        }
        // A move begun by step 0 has the mark and goes on to the turn. Without the mark the step
        // becomes 5, which passes 71 on instead of waiting.
        p.go((marks(rdram, a) & set_up_done) != 0 ? 2 : 5);
        return;
    case 2: {
        or_byte(rdram, a + actor::mark_block_bits, 0x01);
        watch_input(p);
        if (p.playing()) {
            return;
        }
        const s16 k = read_s16(rdram, a + actor::step_frames);
        const u32 table = k <= 1 ? codes::quarter_angles_c : codes::quarter_angles_d;
        const s32 q = read_s16(rdram, a + actor::target_quarter);
        // The facing snaps to the quarter's angle once the turning animation is out. Entries are
        // four bytes wide, so quarter 2 is read at offset 8.
        write_u32(rdram, a + actor::facing, read_u32(rdram, table + static_cast<u32>(4 * q)));
        p.plays(a, holding_animation, 1);
        write_u16(rdram, a + actor::move_frames, 0);
        or_half(rdram, a + actor::state_flags, 0x0001);
        p.go(3);
        return;
    }
    case 3: waiting(p); return;
    case 4:
        or_byte(rdram, a + actor::mark_block_bits, 0x04);
        // The two state bits are added only until the animation reaches its hold frame. The call
        // after the test runs on every frame of step 4.
        if (read_s16(rdram, a + actor::animation_frame) <
            static_cast<s16>(read_u8(rdram, a + actor::anim_hold_frame))) {
            or_half(rdram, a + actor::state_flags, 0x0044);
        }
        call(rdram, ctx, func_8013B5B0, {p.context, 0});
        return;
    case 5: call(rdram, ctx, func_8013B5B0, {p.context, 71}); return;
    case 6:
        // Time in the other action counts toward the same limit of 150, because the way back to
        // step 3 does not zero move_frames as step 2 does.
        write_u16(rdram, a + actor::move_frames, static_cast<u16>(read_s16(rdram, a + actor::move_frames) + 1));
        or_byte(rdram, a + actor::mark_block_bits, 0x08);
        or_half(rdram, a + actor::state_flags, 0x0044);
        if ((read_u16(rdram, p.context + frame::buttons_b) & 0x0010) != 0) {
            or_half(rdram, a + actor::state_marks, give_up);
        }
        if (p.playing()) {
            return;
        }
        // Puts back the bit that waiting() cleared on the way into step 6. A press caught above
        // stays in the marks and ends the wait on the first frame of step 3.
        or_half(rdram, a + actor::action_entry_flags, 0x0080);
        call(rdram, ctx, func_8012018C, {a, a, p.b});
        p.plays(a, holding_animation, 1);
        call(rdram, ctx, func_800F6964, {a});
        p.go(3);
        return;
    default: return;
    }
}
