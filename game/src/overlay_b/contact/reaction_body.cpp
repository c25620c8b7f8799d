// The reaction an actor plays after a contact: the contact's bits and the
// acting actor's action turned into one animation (or another state), then
// the animation watched, the actors kept apart and the hand-over at its end.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../single_contact_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::single_contact;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace setup = game::overlay_b_setup_words;
namespace ar = game::action_records;

namespace {

constexpr u32 late_fraction = 0x80153178u; // f64: of base_frames
// Where an animation has a flipped form, its id is one higher, which is why the rules below add 1
// when this bit is set.
constexpr u32 flipped = 0x200000;          // status_bits
constexpr u32 fixed_contact = 0x800;       // contact_flags
constexpr u32 weak_gauge = 99;
constexpr s16 heavy_state = 56;
constexpr s16 countered_state = 123;
constexpr u32 stand_up_code = 0x200;

// Works on status_bits, a different word from the status_bits_b that the pairing code uses.
GUEST_INLINE u32 status(const u8* rdram, u32 x) {
    return read_u32(rdram, x + actor::status_bits);
}
GUEST_INLINE void set_status(u8* rdram, u32 x, u32 v) {
    write_u32(rdram, x + actor::status_bits, v);
}
GUEST_INLINE bool passes(u8* rdram, guest_context* ctx, u32 x, u32 test_class) {
    return (call(rdram, ctx, func_80120BA0, {x, 0, test_class}) & 0xFF) != 0;
}

// The path finish plays the chosen animation, and heavy enters heavy_state without choosing one.
enum class SlotPath { finish, heavy, keep };

// The contact of a special slot (contact_flags 0x800), by the acting slot.
void special_contact(u8* rdram, guest_context* ctx, u32 x, u32 s, s32 id) {
    const s16 p = read_s16(rdram, s + actor::action_slot);
    SlotPath path = SlotPath::finish;
    // The slot decides both the status bits and the animation. A slot not listed keeps the id
    // passed in, which is the animation already playing.
    switch (p) {
    case 265:
    case 266:
        set_status(rdram, x, status(rdram, x) | 0x88000);
        id = 6345;
        break;
    case 73:
    case 256:
    case 257:
    case 263:
    case 268:
    case 271:
    case 272:
    case 273:
    case 275:
    case 278:
    case 279:
    case 280:
    case 281:
        set_status(rdram, x, status(rdram, x) | 0x8000);
        // Bit 0x40 of the acting actor's action record picks between the two animations, and the
        // matching status bit is set with it.
        if ((read_u32(rdram, read_u32(rdram, s + actor::action_record) + ar::action_bits) & 0x40) != 0) {
            id = 6345;
            set_status(rdram, x, status(rdram, x) | 0x80000);
        } else {
            id = 6302;
            set_status(rdram, x, status(rdram, x) | 0x40000);
        }
        break;
    case 261:
    case 262:
    case 264:
    case 269:
    case 274: path = SlotPath::heavy; break;
    default: break;
    }
    // Slots that would play an animation can still turn heavy, but the call is made only for an
    // actor with flag 0x0008. Bits set by the switch stay: slot 265 turned heavy adds 0x88000 and
    // 0x64000, together 0xEC000.
    if (path == SlotPath::finish && (read_u16(rdram, x + actor::state_flags) & 0x0008) != 0 &&
        (call(rdram, ctx, func_8013B4D4, {100}) & 0xFF) != 0) {
        path = SlotPath::heavy;
    }
    if (path == SlotPath::heavy) {
        set_status(rdram, x, status(rdram, x) | 0x64000);
        enter(rdram, ctx, x, heavy_state);
        return;
    }
    if ((status(rdram, x) & flipped) != 0) {
        id += 1;
    }
    animate(rdram, ctx, x, id, 3);
    advance(rdram, x);
}

// The reaction's animation from the contact bits, rule by rule.
void choose_reaction(u8* rdram, guest_context* ctx, u32 x, u32 s) {
    // Where no rule chooses, the animation playing stays.
    s32 id = read_s16(rdram, x + actor::animation_id);
    if ((read_u32(rdram, x + actor::contact_flags) & fixed_contact) != 0) {
        special_contact(rdram, ctx, x, s, id);
        return;
    }
    // The rules test this copy, so changes made to the status word on the way do not affect which
    // rules apply. They run in order and a later match replaces an earlier id: with 0x2020 set,
    // the result is 5890.
    const u32 b = status(rdram, x);
    const u32 record = read_u32(rdram, s + actor::action_record);
    const s32 variant = read_s8(rdram, record + ar::contact_variant);
    if ((b & 0x10000) != 0) {
        static constexpr s32 class_ids[] = {6269, 6271, 6273, 6275, 6308, 6277};
        const s32 c = read_s8(rdram, record + ar::contact_class);
        // A class outside 0 to 5 leaves the id unchanged and keeps the table read in range.
        if (c >= 0 && c <= 5) {
            id = class_ids[c];
        }
    }
    if ((b & 0x8040) != 0) {
        // Starts from the animation playing, not from id, so a choice made by the class rule above
        // is discarded.
        id = static_cast<s16>(
            call(rdram, ctx, func_80132F80, {x, static_cast<u32>(read_s16(rdram, x + actor::animation_id))}));
    }
    if ((b & 0x2000) != 0) {
        // Steps of two leave room for the flipped forms: variant 1 gives 6325, and 6326 when
        // flipped.
        id = 6323 + 2 * variant;
    }
    if ((b & 0x80) != 0) {
        id = 6347 + variant;
    }
    if ((b & 0x20) != 0) {
        id = 5890;
    }
    if ((b & 0x4) != 0) {
        id = 5890;
        if ((b & 0x8) != 0) {
            // Toggles the stored word, not b, so the flip test near the end, which reads the word
            // again, sees the new side.
            set_status(rdram, x, status(rdram, x) ^ flipped);
        }
    }
    if ((b & 0x10) != 0) {
        id = passes(rdram, ctx, x, 18) ? 5890 : 5888;
    }
    if ((b & 0x1) != 0) {
        id = passes(rdram, ctx, x, 19) ? 5907 : 5906;
    }
    if ((b & 0x400102) != 0) {
        // The highest of the three bits decides first: 0x400000 wins over 0x100, and 0x2 alone
        // gives 5907.
        id = (b & 0x400000) != 0 ? 6546 : ((b & 0x100) != 0 ? 6348 : 5907);
    }
    if ((b & 0x200) != 0) {
        const s32 q = read_s16(rdram, x + actor::direction_quarter);
        // The facing snaps to the angle of the actor's quarter, with four bytes per table entry.
        // This case then plays its own animation and skips the remaining rules, the flip included.
        write_u32(rdram, x + actor::facing, read_u32(rdram, codes::quarter_angles_b + static_cast<u32>(4 * q)));
        call(rdram, ctx, func_800F571C, {x, x + actor::position});
        animate(rdram, ctx, x, 6581, 2);
        advance(rdram, x);
        return;
    }
    if ((b & 0x1C00) != 0) {
        enter(rdram, ctx, x, countered_state);
        return;
    }
    // Rules behind these bits give ids that must not be moved by one; for 0x8040, func_80132F80
    // has already taken the flip into account.
    if ((b & 0x4081C3) == 0 && (status(rdram, x) & flipped) != 0) {
        id += 1;
    }
    animate(rdram, ctx, x, id, (status(rdram, x) & 0x13) != 0 ? 2 : 3);
    advance(rdram, x);
}

void play_reaction(u8* rdram, guest_context* ctx, u32 context, u32 x) {
    if ((call(rdram, ctx, func_8013C0D8, {x}) & 0xFF) != 0) {
        // The product is cut towards zero: a fraction of 0.5 and 25 base frames would give frame
        // 12. The motion flag is set from that frame on.
        const s32 m =
            trunc_w(read_f64(rdram, late_fraction) * static_cast<double>(read_u8(rdram, x + actor::base_frames)));
        if (read_s16(rdram, x + actor::animation_frame) >= m) {
            write_u16(rdram, x + actor::motion_flags,
                      static_cast<u16>(read_u16(rdram, x + actor::motion_flags) | 0x2000));
        }
    }
    // These marks depend on the animation actually playing, so changing an id in choose_reaction
    // means checking the cases here as well.
    switch (read_s16(rdram, x + actor::animation_id)) {
    case 5906:
        write_u8(rdram, x + actor::frame_marks, static_cast<u8>(read_u8(rdram, x + actor::frame_marks) | 0x08));
        break;
    case 5888:
    case 5889:
        write_u8(rdram, x + actor::frame_marks, static_cast<u8>(read_u8(rdram, x + actor::frame_marks) | 0x01));
        break;
    case 6308:
    case 6309:
    case 6325:
    case 6326:
        write_u16(rdram, x + actor::action_entry_flags,
                  static_cast<u16>(read_u16(rdram, x + actor::action_entry_flags) | 0x0020));
        break;
    default: break;
    }
    if ((status(rdram, x) & 0x13) == 0) {
        overlap(rdram, ctx, x, push_firm);
        // The word is read again, so a change made during overlap can still prevent the lighter
        // test.
        if ((status(rdram, x) & 0x13) == 0) {
            const u32 r = call(rdram, ctx, func_80139250, {x, game::guest_calls::bits(push_light), 0, all_boxes});
            // The counter needs a touched actor, flag 0x0008, one of the listed contact bits, a
            // frame below 5 and the match option clear before func_8012D340 is asked. Entering the
            // state returns at once, so the call at the end is skipped.
            if (r != 0 && (read_u16(rdram, x + actor::state_flags) & 0x0008) != 0 && (status(rdram, x) & 0xA1C0) != 0 &&
                read_s16(rdram, x + actor::animation_frame) < 5 &&
                (read_u32(rdram, setup::match_option) & 0x20000) == 0 &&
                (call(rdram, ctx, func_8012D340, {x, r}) & 0xFF) != 0) {
                enter(rdram, ctx, x, countered_state);
                return;
            }
        }
    }
    call(rdram, ctx, func_8013B5B0, {context, stand_up_code});
}

} // namespace

// The reaction body: the choice of the reaction, then its playing.
void func_80132974(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    const u32 s = read_u32(rdram, context + frame::leader_actor);
    switch (sub_step(rdram, x)) {
    case 0:
        // Bit 0x20000 suppresses this call; it must be tested before choose_reaction, which may
        // change the status word or the state.
        if ((status(rdram, x) & 0x20000) == 0) {
            call(rdram, ctx, func_8012018C, {s, s, x});
        }
        choose_reaction(rdram, ctx, x, s);
        return;
    case 1: play_reaction(rdram, ctx, context, x); return;
    default: return;
    }
}

// v0 = the reaction of actor a0's contact-class bits, a1 by default; eight on for a weak gauge.
void func_80132F80(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    s32 id = reg_s16(ctx, a1);
    const u32 b = status(rdram, x);
    // When several class bits are set the last test wins, and the order differs by side: 0x40000
    // with 0x80000 gives 6305 flipped but 6302 unflipped.
    if ((b & flipped) != 0) {
        id = (b & 0x40000) != 0 ? 6303 : id;
        id = (b & 0x80000) != 0 ? 6305 : id;
        id = (b & 0x100000) != 0 ? 6307 : id;
    } else {
        id = (b & 0x80000) != 0 ? 6304 : id;
        id = (b & 0x100000) != 0 ? 6306 : id;
        id = (b & 0x40000) != 0 ? 6302 : id;
    }
    // A gauge of exactly 99 counts as weak. The shift applies to the default id too, so 6302
    // becomes 6310.
    if (read_s16(rdram, x + actor::gauge) <= static_cast<s16>(weak_gauge)) {
        id += 8;
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s16>(id))));
}
