// The contact reaction: where one actor's action that reached another turns
// into the receiver's reaction. It records who made contact, works out the
// reaction bits, may turn the contact into a pairing or a special state of
// the receiver, counts the contacts of a 60-frame window and sends the
// receiver into its reaction state.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::chance;
using game::overlay_terms::index_of;
using game::overlay_terms::or_half;
using game::overlay_terms::triggered;
namespace actor = game::actor_record;
namespace contact = game::contact;
namespace match = game::match_state;
namespace geo = game::plane_geometry;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr s16 reaction_state = 48;
constexpr s16 stagger_state = 56;
constexpr s16 light_state = 49;
constexpr s16 heavy_state = 50;
constexpr s16 dodge_state = 80;
constexpr s16 turned_state = 115;
constexpr u32 contact_sound = 300;
// The angle code below treats 2048 as a half turn, so 1024 is a quarter turn to either side.
constexpr s32 facing_limit = 1024;
// The cap bounds the offset chance_row derives from the count: 16 bytes per contact, so at most 64
// bytes.
constexpr u8 most_counted = 4;
// Four thresholds give five possible levels, 0 to 4, since a value below all four ends at 4.
constexpr u32 level_count = 4;
constexpr u32 row_length = 4;

GUEST_INLINE u32 word(const u8* rdram, u32 a, u32 field) {
    return read_u32(rdram, a + field);
}
GUEST_INLINE void set_word_bits(u8* rdram, u32 address, u32 set) {
    write_u32(rdram, address, read_u32(rdram, address) | set);
}
// The record pointer is read from the actor at each use, so a change of action record between two
// uses is picked up.
GUEST_INLINE u32 action_byte_address(const u8* rdram, u32 a, u32 offset) {
    return read_u32(rdram, a + actor::action_record) + offset;
}
GUEST_INLINE void enter_now(u8* rdram, guest_context* ctx, u32 b, s16 state) {
    call(rdram, ctx, func_800F5078, {b, static_cast<u32>(state)});
}

// The reaction's status bits, written back before every call that may read them.
struct Status {
    u8* rdram;
    u32 b;
    // This is a copy of the guest word taken at construction. add() stores the whole copy back, so
    // a bit that other code sets in the guest word in the meantime is lost at the next add().
    u32 bits;
    void add(u32 set) {
        bits |= set;
        write_u32(rdram, b + actor::status_bits, bits);
    }
};

// The half-turn facing of the actions that strike behind the actor.
bool strikes_behind(const u8* rdram, u32 a) {
    switch (read_s16(rdram, a + actor::action_slot)) {
    case 73:
    case 219:
    case 269:
    case 270:
    case 271:
    case 278: return true;
    case 207:
        // Slot 207 counts by its action's bit alone, but without that bit it still falls through
        // to the state flag test below, like an unlisted slot.
        if ((read_u32(rdram, action_byte_address(rdram, a, contact::action_bits)) & 0x100000) != 0) {
            return true;
        }
        break;
    default: break;
    }
    return (read_u16(rdram, a + actor::state_flags) & 0x0080) != 0;
}

// The pairing bit of the acting actor's action slot.
u32 slot_pairing_bit(s16 slot) {
    // The values matter as groups to func_8012F4CC: slots 20 to 42 give bits inside 0x7E000, slot
    // 219 gives 0x400, and slots 186 to 202 give 0x2 to 0x200, which select no pairing of their
    // own there.
    switch (slot) {
    case 20: return 0x2000;
    case 21: return 0x4000;
    case 23: return 0x8000;
    case 24: return 0x10000;
    case 41: return 0x20000;
    case 42: return 0x40000;
    case 186: return 0x2;
    case 188: return 0x4;
    case 190: return 0x8;
    case 192: return 0x10;
    case 194: return 0x20;
    case 196: return 0x40;
    case 198: return 0x80;
    case 200: return 0x100;
    case 202: return 0x200;
    case 219: return 0x400;
    default: return 0;
    }
}

// The chance row of the receiver's reaction by its level l.
u32 chance_row(const u8* rdram, u32 b, u32 f, u32 l) {
    // Flag 0x40 is tested first, so neither the receiver's state nor its contact count affects the
    // row in that case.
    if ((f & 0x40) != 0) {
        return contact::row_strong + 4 * l;
    }
    struct Rows {
        u32 pressed, low, plain, other;
        u32 plain_step;
    };
    Rows rows{contact::row_pressed, contact::row_low, contact::row_by_count, contact::row_other, 4};
    // The count shifts the plain row alone: with 3 contacts counted it starts 48 bytes further on.
    // The guard, 54 and 53 row sets below zero it, so repeated contacts change nothing there.
    u32 plain_extra =
        16 * static_cast<u32>(static_cast<s32>(static_cast<s8>(read_u8(rdram, b + actor::contact_count))));
    const s16 state = read_s16(rdram, b + actor::state_id);
    // State flag 0x0800 takes precedence over the state id, so an actor in state 53 or 54 with
    // this flag uses the guard rows.
    if ((read_u16(rdram, b + actor::state_flags) & 0x0800) != 0) {
        rows = {contact::row_guard_pressed, contact::row_guard_low, contact::row_guard_plain, contact::row_guard_other,
                4};
        plain_extra = 0;
    } else if (state == 54) {
        rows = {contact::row_54_pressed, contact::row_54_low, contact::row_54_plain, contact::row_54_other, 4};
        plain_extra = 0;
    } else if (state == 53) {
        // The plain rows of state 53 lie 6 bytes apart per level instead of 4, so level 2 is 12
        // bytes in. The pressed rows keep the step of 4.
        rows = {contact::row_53_pressed, contact::row_53_low, contact::row_53_plain, contact::row_53_other, 6};
        plain_extra = 0;
    }
    // The tests run from pressed through low to plain, and the first match wins: flags 0x5 take
    // the low row although 0x1 is set as well.
    if ((f & 0x800202) != 0) {
        return rows.pressed + 4 * l;
    }
    if ((f & 0x4) != 0) {
        return rows.low;
    }
    if ((f & 0x1) != 0) {
        return rows.plain + rows.plain_step * l + plain_extra;
    }
    return rows.other;
}

} // namespace

// Actor a0 reaches actor a1 with the contact flags a2: a1's reaction.
void func_8012EB24(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 flags = reg_u32(ctx, a2);
    const u8 blocks = read_u8(rdram, b + actor::contact_block_bits);
    // Either of the low two bits blocks the contact unless 0x10 is also set: 0x01 leaves here,
    // 0x11 goes on. Nothing has been written yet, so a blocked contact leaves both actors' fields
    // as they were.
    if ((blocks & 0x03) != 0 && (blocks & 0x10) == 0) {
        return;
    }
    // Making a contact clears the acting actor's own count of contacts received.
    write_u8(rdram, a + actor::contact_count, 0);
    write_u8(rdram, b + actor::leader_index, read_u8(rdram, a + actor::index));
    // The receiver's link is kept when the acting actor already holds it as its second link.
    if (read_s8(rdram, a + actor::second_link_index) != read_s8(rdram, b + actor::index)) {
        write_u8(rdram, b + actor::linked_index, read_u8(rdram, a + actor::index));
    }
    // Both words must be set before func_8012F9B8 runs, because it ORs its marks into them.
    // Writing them afterwards would erase the result.
    write_u32(rdram, b + actor::contact_flags, flags);
    write_u32(rdram, b + actor::status_bits, 0);
    call(rdram, ctx, func_8014BC98, {b});
    call(rdram, ctx, func_8012F9B8, {a, b});

    // This is the address of the field, not its value. The code below rereads the word through it,
    // since the facing test and the state switch may have added bits to the incoming flags.
    const u32 contact_flags = b + actor::contact_flags;
    // The class is a signed byte. A value outside 0 to 5, such as 0xFF read as -1, adds no class
    // bit.
    const s8 klass = read_s8(rdram, action_byte_address(rdram, a, contact::action_contact_class));
    if (klass == 1) {
        set_word_bits(rdram, b + actor::status_bits, 0x80000);
    } else if (klass == 0) {
        set_word_bits(rdram, b + actor::status_bits, 0x40000);
    } else if (klass >= 2 && klass <= 5) {
        set_word_bits(rdram, b + actor::status_bits, 0x100000);
    }

    // All three conditions are needed: actor flag 0x01 clear, contact flags 0x600 clear, and
    // motion flag 0x0002 left unset by func_8012F9B8.
    const auto free_to_dodge = [&] {
        return (read_u8(rdram, b + actor::actor_flags) & 0x01) == 0 &&
               (word(rdram, b, actor::contact_flags) & 0x600) == 0 &&
               (read_u16(rdram, b + actor::motion_flags) & 0x0002) == 0;
    };
    switch (read_s16(rdram, b + actor::state_id)) {
    case 24:
        if ((read_u8(rdram, b + actor::frame_marks) & 0x01) != 0) {
            // This mark drives the later branches on 0x20000, just as state 55 sets 0x40000 for
            // its own set of branches.
            set_word_bits(rdram, contact_flags, 0x20000);
        }
        break;
    case 27: call(rdram, ctx, func_8012A9F4, {b, static_cast<u32>(-10)}); break;
    case 53:
    case 54:
    case 56:
        // The order matters: func_8012F4CC changes states when it succeeds, so it is tried only
        // after the first call has agreed. Once it returns 1 the receiver is already in its new
        // state and the normal reaction must not run.
        if (triggered(call(rdram, ctx, func_8013F314, {b, 0, 0, 2})) &&
            triggered(call(rdram, ctx, func_8012F4CC, {b, a}))) {
            return;
        }
        break;
    case 55: set_word_bits(rdram, contact_flags, 0x40000); break;
    case 79:
        if ((read_u8(rdram, b + actor::actor_flags) & 0x01) == 0) {
            // The pairing is tried while move_frames is below 3. If that fails or the frames have
            // passed, the actor can still go to state 80 under the conditions free_to_dodge also
            // uses.
            if (read_s16(rdram, b + actor::move_frames) < 3 && triggered(call(rdram, ctx, func_8012F4CC, {b, a}))) {
                return;
            }
            if ((word(rdram, b, actor::contact_flags) & 0x600) == 0 &&
                (read_u16(rdram, b + actor::motion_flags) & 0x0002) == 0) {
                call(rdram, ctx, func_800F4F50, {b, static_cast<u32>(dodge_state)});
                return;
            }
        }
        break;
    case 80:
        // An actor already in state 80 just stays there. The contact ends without a reaction,
        // though the indices and flags written above remain.
        if (free_to_dodge()) {
            return;
        }
        break;
    default: break;
    }

    call(rdram, ctx, func_800F6964, {a});
    const u16 b_flags = read_u16(rdram, b + actor::state_flags);
    // A receiver with state flag 0x0080 keeps its state. The acting actor merely gets feedback
    // bits for contact flags 0x80000 and 0x200000.
    if ((b_flags & 0x0080) != 0) {
        const u32 f = word(rdram, b, actor::contact_flags);
        if ((f & 0x80000) != 0) {
            or_half(rdram, a + actor::feedback_bits, 0x0002);
        }
        if ((f & 0x200000) != 0) {
            or_half(rdram, a + actor::feedback_bits, 0x0004);
        }
        return;
    }
    if ((b_flags & 0x0010) != 0) {
        const u32 f = word(rdram, b, actor::contact_flags);
        // turn holds a single status bit written in decimal, 512 being 0x200 and 4096 being
        // 0x1000. Later tests overwrite earlier ones, so for flags 0x5 the chance result of 0x1 is
        // replaced by the fixed 1024 of the 0x306 group.
        u32 turn = 0;
        if ((f & 0x1) != 0) {
            turn = chance(rdram, ctx, 700) ? 512 : 1024;
        }
        if ((f & 0x4000E0) != 0) {
            turn = chance(rdram, ctx, 800) ? 512 : 1024;
        }
        if ((f & 0x306) != 0) {
            turn = 1024;
        }
        if ((f & 0x4418) != 0) {
            turn = (read_u16(rdram, a + actor::state_flags) & 0x0020) != 0 ? 1024 : 2048;
        }
        if ((f & 0x1800000) != 0) {
            // These flags outrank every group above. If no group matched, 1024 is the fallback, so
            // the reaction state is entered with one of the turn bits set.
            turn = 4096;
        } else if (turn == 0) {
            turn = 1024;
        }
        set_word_bits(rdram, b + actor::status_bits, turn);
        enter_now(rdram, ctx, b, reaction_state);
        return;
    }
    // The acting actor is passed both as owner of the action and as the one making contact. A
    // result of 1 means the receiver has already been sent to its light or heavy state, and since
    // this comes before the count below, that contact is not counted.
    if (triggered(call(rdram, ctx, func_8012FB00, {a, a, b, 0}))) {
        return;
    }
    // The count saturates: 3 becomes 4, and 4 becomes 5 and is stored as 4 again.
    u8 count = static_cast<u8>(read_u8(rdram, b + actor::contact_count) + 1);
    write_u8(rdram, b + actor::contact_count, count >= 5 ? most_counted : count);
    // Mode 0 sets the window back to its full length, so every contact counted here restarts it.
    call(rdram, ctx, func_8012FDBC, {b, 0});

    // The copy is taken after the last direct write to the status word in this routine. From here
    // on status bits must go through s.add, or the next add would drop them.
    Status s{rdram, b, word(rdram, b, actor::status_bits)};
    const auto cf = [&] { return word(rdram, b, actor::contact_flags); };
    if ((cf() & 0x20000) != 0 && (cf() & 0x10) != 0) {
        s.add(0x20);
        if (chance(rdram, ctx, 300)) {
            s.add(0x4000);
        }
    }
    if ((cf() & 0x40000) != 0 && (cf() & 0x4000) != 0) {
        s.add(0x2);
    }
    // 0x10000 is the mark func_8012F9B8 sets, so 0x80 is added just when that test failed and the
    // caller passed no such flag.
    if ((cf() & 0x1000008) != 0 && (cf() & 0x10000) == 0) {
        s.add(0x80);
    }
    if ((cf() & 0x800002) != 0 && read_s8(rdram, action_byte_address(rdram, a, contact::action_strong_bit)) != 0) {
        s.add(0x2000);
    }
    if ((cf() & 0x8000) != 0) {
        s.add(0x40);
        if (chance(rdram, ctx, 500)) {
            s.add(0x4000);
        }
    }
    // The comparison asks for 0x400 with 0x10000, 0x20000 and 0x40000 all clear: 0x400 passes,
    // 0x10400 does not.
    if ((cf() & 0x70400) == 0x400) {
        s.add(0x100);
    }
    if ((cf() & 0x1000) != 0) {
        if ((cf() & 0x20000) != 0) {
            s.add(0x10);
        } else {
            // Without 0x20000 to go with it, 0x1000 is turned into the plain flag 0x1: 0x1008
            // becomes 0x9. The 0x2000 case below does the same with 0x40000 as its partner.
            write_u32(rdram, contact_flags, (cf() & ~0x21001u) | 0x1);
        }
    }
    if ((cf() & 0x2000) != 0) {
        if ((cf() & 0x40000) != 0) {
            s.add(0x1);
        } else {
            write_u32(rdram, contact_flags, (cf() & ~0x42001u) | 0x1);
        }
    }
    // The stagger outranks the other bits gathered so far. They stay in the status word, but the
    // tests below are not reached.
    if ((s.bits & 0x4000) != 0) {
        enter_now(rdram, ctx, b, stagger_state);
        return;
    }
    // The snapshot is taken after the rewrites above, so a contact reduced to 0x1 is treated as
    // plain in the rest of the routine, including by chance_row.
    const u32 f = cf();
    if ((f & 0x20000) != 0) {
        s.add(0x4);
        if ((f & 0x20) != 0) {
            s.add(0xC);
        }
    }
    // Status bit 0x1 stands for the 0x2000 and 0x40000 pair found above, and it keeps 0x2 from
    // being added here.
    if ((f & 0x40000) != 0 && (s.bits & 0x1) == 0) {
        s.add(0x2);
    }
    // The mask leaves out the class bits and the 0x200000 mark set at the start, so those alone do
    // not end the routine here. Contacts with 0x20000 or 0x40000 do end here, because 0x4, 0x1 or
    // 0x2 has been set for them.
    if ((s.bits & 0x21F7) != 0) {
        enter_now(rdram, ctx, b, reaction_state);
        return;
    }
    if ((f & 0x1004518) != 0) {
        // Both the 0x100 flag and contact class 4 are required. A class 4 action arriving with
        // another flag of this group gets 0x8000.
        const bool thrown =
            (f & 0x100) != 0 && read_s8(rdram, action_byte_address(rdram, a, contact::action_contact_class)) == 4;
        s.add(thrown ? 0x10000 : 0x8000);
        enter_now(rdram, ctx, b, reaction_state);
        return;
    }
    if ((f & 0x100000) != 0) {
        // With meter flag 0x04 on the acting actor there are three outcomes, and the second chance
        // is drawn only if the first fails. Without the flag a single draw decides between two.
        if ((read_u8(rdram, a + actor::meter_flags) & 0x04) != 0) {
            if (chance(rdram, ctx, 300)) {
                s.add(0x10000);
                enter_now(rdram, ctx, b, reaction_state);
            } else if (chance(rdram, ctx, 850)) {
                s.add(0x4000);
                enter_now(rdram, ctx, b, stagger_state);
            } else {
                s.add(0x8000);
                enter_now(rdram, ctx, b, reaction_state);
            }
        } else if (chance(rdram, ctx, 800)) {
            s.add(0x10000);
            enter_now(rdram, ctx, b, reaction_state);
        } else {
            s.add(0x4000);
            enter_now(rdram, ctx, b, stagger_state);
        }
        return;
    }

    const s16 v = static_cast<s16>(call(rdram, ctx, func_8012A71C, {b}));
    u32 level = 0;
    // The level is the number of leading thresholds above v. A value below the first two but not
    // below the third gives level 2, and the loop stops there whatever the fourth holds.
    while (level < level_count && v < read_s16(rdram, contact::level_thresholds + 2 * level)) {
        level++;
    }
    const u32 row = chance_row(rdram, b, f, level);
    s32 r = static_cast<s32>(call(rdram, ctx, func_8013B484));
    u32 n = 0;
    // The row holds shares of the drawn number, not running totals. With shares 300 and 400 and a
    // draw of 650, the first step leaves 350, which is not above 400, so n is 1. A draw equal to a
    // share stays in that share.
    while (n < row_length && r > read_s16(rdram, row + 2 * n)) {
        r -= read_s16(rdram, row + 2 * n);
        n++;
    }
    // The shift by one rules out case 0 for these flags: a draw in the first share staggers, and
    // one in the second gets 0x8000.
    if ((f & 0x800206) != 0) {
        n++;
    }
    switch (n) {
    case 0:
        s.add(0x10000);
        enter_now(rdram, ctx, b, reaction_state);
        break;
    case 1:
        s.add(0x4000);
        enter_now(rdram, ctx, b, stagger_state);
        break;
    case 2:
        s.add(0x8000);
        enter_now(rdram, ctx, b, reaction_state);
        break;
    // From 3 up no outcome bit is added, and the reaction state is entered with the status bits as
    // they stand.
    default: enter_now(rdram, ctx, b, reaction_state); break;
    }
}

// Whether receiver a0 turns the contact of actor a1 into a pairing (or into
// its turned state): 1 when it did.
void func_8012F4CC(u8* rdram, guest_context* ctx) {
    // The receiver comes first here, the reverse of the argument order of func_8012EB24 and
    // func_8012F9B8.
    const u32 b = reg_u32(ctx, a0);
    const u32 a = reg_u32(ctx, a1);
    // The early returns below rely on this 0. The successful paths set 1 after their calls, which
    // may change v0.
    set_reg(ctx, v0, 0);
    if (read_s8(rdram, b + actor::second_link_index) == read_s8(rdram, a + actor::index)) {
        return;
    }
    const auto b_index = static_cast<u32>(index_of(rdram, b));
    const s16 a_state = read_s16(rdram, a + actor::state_id);
    const s16 slot = read_s16(rdram, a + actor::action_slot);
    // Once func_8012F9B8 has set this mark no pairing is formed. The receiver alone goes to state
    // 115, and for fewer acting states: 8, 38 and 39 can pair below but do nothing here.
    if ((read_u16(rdram, b + actor::motion_flags) & 0x0002) != 0) {
        if (read_s16(rdram, b + actor::state_id) == 79) {
            return;
        }
        switch (a_state) {
        case 7:
        case 32:
        case 34:
        case 35:
        case 45:
        case 46:
        case 47:
        case 178:
            call(rdram, ctx, func_80015E3C, {b_index, contact_sound});
            call(rdram, ctx, func_800F4F50, {b, static_cast<u32>(turned_state)});
            set_reg(ctx, v0, 1);
            return;
        default: return;
        }
    }
    // Bits of an earlier pairing are cleared even if the acting state then turns out not to allow
    // one.
    write_u32(rdram, b + actor::pairing_bits, 0);
    switch (a_state) {
    case 178:
        call(rdram, ctx, func_80015E3C, {b_index, contact_sound});
        call(rdram, ctx, func_800F5138, {b, 174, a, 175});
        set_reg(ctx, v0, 1);
        return;
    case 7:
    case 34:
        // Slot 204 is refused just for acting states 7 and 34. The other states listed below
        // accept it.
        if (slot == 204) {
            return;
        }
        break;
    case 8:
    case 32:
    case 35:
    case 38:
    case 39:
    case 45:
    case 46:
    case 47: break;
    default: return;
    }
    u32 p = 0;
    if (slot == 174 || slot == 175) {
        p |= 0x1;
    }
    p |= slot_pairing_bit(slot);
    write_u32(rdram, b + actor::pairing_bits, p);
    call(rdram, ctx, func_80015E3C, {b_index, contact_sound});
    // The order sets the precedence. Slot 23 gives 0x8000 and so states 113 and 114, while slot
    // 186 gives 0x2, matches none of the masks and ends in 111 and 112.
    if ((p & 0x7E000) != 0) {
        call(rdram, ctx, func_800F5138, {b, 113, a, 114});
    } else if ((p & 0x400) != 0) {
        call(rdram, ctx, func_800F5138, {b, 145, a, 146});
        // The whole word is replaced, not ORed, and this happens after both actors have been sent
        // to their pairing states.
        write_u32(rdram, b + actor::status_bits_b, 0x04020000);
    } else if ((p & 0x1) != 0) {
        call(rdram, ctx, func_800F5138, {b, 116, a, 117});
    } else {
        call(rdram, ctx, func_800F5138, {b, 111, a, 112});
    }
    set_reg(ctx, v0, 1);
}

// Whether receiver a1 faces acting actor a0's contact: then it is marked so.
void func_8012F9B8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    // The old mark is cleared first, so a contact that fails the test below does not inherit the
    // result of an earlier one.
    write_u16(rdram, b + actor::motion_flags, static_cast<u16>(read_u16(rdram, b + actor::motion_flags) & ~0x0002));
    const u32 facing = read_u32(rdram, a + actor::facing);
    const u32 reference = strikes_behind(rdram, a) ? call(rdram, ctx, func_80139EB0, {facing, 2048}) : facing;
    const Frame record(ctx, geo::offset_record_size);
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, b + actor::base_position, record.address()});
    const auto d = static_cast<s32>(
        call(rdram, ctx, func_80139F9C, {read_u32(rdram, record.address(geo::offset_angle)), reference}));
    // Half the difference is added back to the reference, giving a direction midway between the
    // acting actor's reference facing and the line between the two actors. The receiver's facing
    // is compared with that, not with either direction alone.
    const u32 middle = call(rdram, ctx, func_80139EB0, {reference, static_cast<u32>(quot_s32(d, 2))});
    const u32 e = call(rdram, ctx, func_80139F9C, {read_u32(rdram, b + actor::facing), middle});
    // The limit is exclusive: 1023 passes, 1024 does not. The result goes to three places because
    // different readers use it: func_8012F4CC the motion flag, func_8012EB24 the contact flag as
    // well.
    if (static_cast<s32>(call(rdram, ctx, func_80139E50, {e})) < facing_limit) {
        or_half(rdram, b + actor::motion_flags, 0x0002);
        set_word_bits(rdram, b + actor::contact_flags, 0x10000);
        set_word_bits(rdram, b + actor::status_bits, 0x200000);
    }
}

// The option-driven follow-up of actor a1's contact on a2 through actor a0's
// action, in mode a3: 1 when it sent a2 into its light or heavy state.
void func_8012FB00(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 a = reg_u32(ctx, a1);
    const u32 b = reg_u32(ctx, a2);
    const s16 mode = reg_s16(ctx, a3);
    // Cleared before any test, so a contact that ends with 0 leaves no landing flags from an
    // earlier one.
    write_u16(rdram, b + actor::landing_flags, 0);
    // The table holds one halfword per action slot, so slot 10 lies 20 bytes into its action
    // table's block. The value is stored even when this routine then returns 0.
    const u32 value_at = game::action_records::action_kinds +
                         contact::action_slot_values_per_table *
                             static_cast<u32>(static_cast<s32>(read_s8(rdram, x + actor::action_table))) +
                         2 * static_cast<u32>(static_cast<s32>(read_s16(rdram, x + actor::action_slot)));
    write_u16(rdram, b + actor::contact_value, read_u16(rdram, value_at));
    u32 s = 0;
    const u32 play = read_u32(rdram, setup::rule_flags);
    const s8 a_index = read_s8(rdram, a + actor::index);
    const s8 b_index = read_s8(rdram, b + actor::index);
    const s8 a_second = read_s8(rdram, a + actor::second_link_index);
    if ((play & 0x800) != 0 && (read_u8(rdram, b + actor::contact_options) & 0x02) == 0) {
        if (read_s8(rdram, action_byte_address(rdram, x, contact::action_first_test)) != 0 &&
            read_u8(rdram, read_u32(rdram, b + actor::profile_record) + 2) != 0 && a_second != b_index &&
            b_index != a_index && triggered(call(rdram, ctx, func_80120BA0, {a, b, 4}))) {
            if ((play & 0x1000) == 0) {
                s = 2;
            } else {
                const bool both = (read_u8(rdram, a + actor::actor_flags) & 0x08) != 0 &&
                                  (read_u8(rdram, b + actor::actor_flags) & 0x08) != 0;
                // Under rule 0x1000 both actors need flag 0x08. If one lacks it s stays 0, though
                // the second rule below can still set 0x1.
                s = both ? 0x102 : 0;
            }
        }
    }
    if ((read_u8(rdram, setup::rule_flags_lowest) & 0x1) != 0 &&
        read_u8(rdram, action_byte_address(rdram, x, contact::action_second_test)) != 0 &&
        (read_u16(rdram, b + actor::state_flags) & 0x0010) == 0 &&
        (read_u8(rdram, b + actor::meter_flags) & 0x04) == 0) {
        if (static_cast<s16>(call(rdram, ctx, func_8012A71C, {b})) < 25 &&
            triggered(call(rdram, ctx, func_80120BA0, {a, 0, 5}))) {
            s |= 0x1;
            // A linked or identical pair is merely marked with 0x20 here, whereas the first rule
            // above refuses it outright.
            if (a_second == b_index) {
                s |= 0x20;
            }
            if (b_index == a_index) {
                s |= 0x20;
            }
            if ((read_u8(rdram, a + actor::meter_flags) & 0x04) != 0) {
                s |= 0x40;
            }
            if ((read_u8(rdram, a + actor::actor_flags) & 0x08) == 0) {
                s |= 0x80;
            }
        }
    }
    // Only 0x1 and 0x2 decide whether there is a follow-up. The other bits accompany one of these
    // two.
    if ((s & 0x3) == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (mode == 1) {
        s |= 0x8;
    } else if (mode == 0) {
        if (read_s16(rdram, b + actor::state_id) == 24) {
            s |= 0x4;
        }
    } else if (mode == 2) {
        const u8 posture = read_u8(rdram, b + actor::anim_end_posture);
        // The posture is copied whatever its value, but only from 20 up does it add 0x8 and pass
        // its lowest bit to motion flag 0x0001: 21 sets that flag, 20 clears it.
        write_u8(rdram, b + actor::posture, posture);
        if (posture >= 20) {
            s |= 0x8;
            const u16 m = read_u16(rdram, b + actor::motion_flags);
            write_u16(rdram, b + actor::motion_flags, static_cast<u16>((m & ~0x0001) | (posture & 0x01)));
        }
    }
    or_half(rdram, b + actor::landing_flags, static_cast<u16>(s));
    // The heavy state wins when both rules applied: s of 0x3 enters state 50.
    enter_now(rdram, ctx, b, (s & 0x2) != 0 ? heavy_state : light_state);
    set_reg(ctx, v0, 1);
}

// The contact window of actor a0: mode 0 opens it, mode 1 counts it down
// and, once run out, forgets the contacts counted.
void func_8012FDBC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 mode = reg_s16(ctx, a1);
    // Each actor has its own halfword counter, found by its index.
    const u32 w = contact::contact_window_frames + 2 * static_cast<u32>(index_of(rdram, a));
    if (mode == 0) {
        write_u16(rdram, w, static_cast<u16>(contact::contact_window_length));
    } else if (mode == 1) {
        const s16 left = read_s16(rdram, w);
        if (left > 0) {
            write_u16(rdram, w, static_cast<u16>(left - 1));
        } else {
            // The count is cleared on the call after the counter reaches 0: with 3 left, three
            // calls bring it to 0 and the fourth clears. Further calls repeat the clear until mode
            // 0 opens the window again.
            write_u8(rdram, a + actor::contact_count, 0);
        }
    }
}
