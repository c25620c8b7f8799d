// The per-actor state step: the current-actor block filled for one actor,
// the one-frame flags cleared, the shared timers stepped, and the actor's
// state handler called through the state table; and the handlers that only
// pass the block to their state's body.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/overlay_b/actors/state_table.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

#include <cstdio>
#include <cstdlib>

using namespace guest;
using namespace game::state_table;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;
namespace input = game::actor_input_record;
namespace match = game::match_state;
using game::overlay_terms::or_half;

namespace {

// Bits that are 0 in the mask are cleared and bits that are 1 keep their value, so no bit is ever
// set here: 0x00F3 kept with 0x0030 leaves 0x0030.
GUEST_INLINE void keep_u16(u8* rdram, u32 address, u16 kept) {
    write_u16(rdram, address, static_cast<u16>(read_u16(rdram, address) & kept));
}
GUEST_INLINE void keep_u8(u8* rdram, u32 address, u8 kept) {
    write_u8(rdram, address, static_cast<u8>(read_u8(rdram, address) & kept));
}

// The link byte is read signed, so a byte of 0x80 or above reaches actor::linked as a negative
// index; 0xFF, for example, arrives as -1.
GUEST_INLINE u32 record_of(const u8* rdram, u32 link_byte) {
    return actor::linked(read_s8(rdram, link_byte));
}

// The game reads any state id as an index into its table; one outside it has
// no handler to run.
[[noreturn]] void state_outside_table(s32 index, s32 state) {
    // Names the actor and the state on stderr before the process ends. The function does not
    // return, so its caller needs no fallback after the range test.
    std::fprintf(stderr, "[vosk][match] actor %d is in state %d, which the state table (%d states) does not hold\n",
                 static_cast<int>(index), static_cast<int>(state), static_cast<int>(state_count));
    std::fflush(stderr);
    std::exit(1);
}

// A handler that only runs its state's body on the current-actor block.
GUEST_INLINE void run_body(u8* rdram, guest_context* ctx, zarn::GuestFunction* body) {
    call(rdram, ctx, body, {context::address});
}

} // namespace

// One state step of actor a0: fills the current-actor block, runs the
// per-frame updates every state shares and calls the actor's state handler.
void func_800EE5D0(u8* rdram, guest_context* ctx) {
    // Only the low byte of a0 counts: 0x0102 selects actor 2.
    const u8 index = reg_u8(ctx, a0);
    // The same byte seen as signed. The record lookups below use this form, while the block gets
    // the raw byte.
    const auto i = static_cast<s8>(index);
    const u32 r = actor::linked(i);
    // The index is sign-extended before the unsigned multiply, so a negative one would wrap to an
    // address below the table. Index 2 gives the table's start plus two record sizes.
    const u32 n = input::table + input::size * static_cast<u32>(static_cast<s32>(i));
    constexpr u32 c = context::address;

    // The block is a snapshot that is refilled for each actor stepped. The link bytes are copied
    // here and their record addresses stored just below, so a handler can use either the index or
    // the record. A link changed in the actor's own record later in this step does not change
    // these copies by itself.
    write_u8(rdram, c + context::actor_index, index);
    write_u8(rdram, c + context::linked_index_copy, read_u8(rdram, r + actor::linked_index));
    write_u8(rdram, c + context::second_link_copy, read_u8(rdram, r + actor::second_link_index));
    write_u8(rdram, c + context::leader_index_copy, read_u8(rdram, r + actor::leader_index));
    write_u8(rdram, c + context::aux_link_copy, read_u8(rdram, r + actor::aux_link_index));
    // These addresses come from the same bytes that were just copied. Both forms have to be filled
    // from one reading of the record, or index and address in the block could name different
    // actors.
    write_u32(rdram, c + context::linked_actor, record_of(rdram, r + actor::linked_index));
    write_u32(rdram, c + context::second_link_actor, record_of(rdram, r + actor::second_link_index));
    write_u32(rdram, c + context::current_actor, r);
    write_u32(rdram, c + context::leader_actor, record_of(rdram, r + actor::leader_index));
    write_u32(rdram, c + context::aux_link_actor, record_of(rdram, r + actor::aux_link_index));
    // The input fields are copied rather than referenced, which lets the input-off branch below
    // blank the block's buttons while the actor's input record keeps its values.
    write_u16(rdram, c + context::buttons_a, read_u16(rdram, n + input::buttons_a));
    write_u16(rdram, c + context::buttons_b, read_u16(rdram, n + input::buttons_b));
    write_u16(rdram, c + context::buttons_recent, read_u16(rdram, n + input::buttons_recent));
    write_u16(rdram, c + context::buttons_recent_b, read_u16(rdram, n + input::buttons_recent_b));
    write_u16(rdram, c + context::stick_x, read_u16(rdram, n + input::stick_x));
    write_u16(rdram, c + context::stick_y, read_u16(rdram, n + input::stick_y));
    // The flag is a signed byte in the input record but a halfword in the block, so it is
    // sign-extended: 0xFF becomes 0xFFFF, and 1 stays 1.
    write_u16(rdram, c + context::stick_active, static_cast<u16>(read_s8(rdram, n + input::stick_active)));

    // The actor's hold_flags mirror the second link's contact_block_bits as they stand now. This
    // is done before the actor's own contact_block_bits are masked below, so if the second link
    // names the actor itself, the copy still has the bits that are about to be cleared.
    const u32 second = record_of(rdram, r + actor::second_link_index);
    write_u8(rdram, r + actor::hold_flags, read_u8(rdram, second + actor::contact_block_bits));
    // Counted before the handler runs, so the handler sees a count that already includes this
    // step. As a halfword it goes from 0xFFFF back to 0.
    write_u16(rdram, r + actor::state_frames, static_cast<u16>(read_u16(rdram, r + actor::state_frames) + 1));

    // The one-frame bits go out before the shared updates and the handler. A flag that must be
    // seen by this step's handler has to be in the kept mask or be set after this point, and one
    // that the handler sets stays readable until the actor's next step reaches these lines.
    keep_u8(rdram, r + actor::mark_bits, mark_bits_kept);
    keep_u8(rdram, r + actor::contact_block_bits, contact_block_kept);
    keep_u16(rdram, r + actor::state_flags, state_flags_kept);
    // The state entries put run_again, entry_mark and the pair bits into frame_flags. Which of
    // them outlive the start of the next step is decided by this mask alone.
    keep_u16(rdram, r + actor::frame_flags, frame_flags_kept);
    keep_u8(rdram, r + actor::meter_flags, meter_flags_kept);
    keep_u16(rdram, r + actor::move_style_bits, move_style_kept);
    keep_u16(rdram, r + actor::motion_flags, motion_flags_kept);
    keep_u16(rdram, r + actor::action_entry_flags, action_entry_kept);
    keep_u16(rdram, r + actor::feedback_bits, feedback_kept);
    // These three fields have no kept bits: they start from zero in every step.
    write_u8(rdram, r + actor::frame_marks, 0);
    write_u32(rdram, r + actor::quarter_test_bits, 0);
    write_u8(rdram, r + actor::mark_block_bits, 0);

    // One u32 for each actor, so actor 2's bits lie 8 bytes into the table. They are only ORed
    // into the match flags; a bit that is 0 here clears nothing there.
    const u32 mask =
        read_u32(rdram, game::replay_control::actor_replay_bits + 4 * static_cast<u32>(static_cast<s32>(i)));
    write_u32(rdram, match::match_flags, read_u32(rdram, match::match_flags) | mask);

    // Z is tested before the input-off branch can blank the buttons, so z_held is set even for an
    // actor whose input is then turned off. It also has to follow the masking of
    // action_entry_flags, which could otherwise clear it again in the same step.
    if ((read_u16(rdram, c + context::buttons_a) & game::pad_z) != 0) {
        or_half(rdram, r + actor::action_entry_flags, z_held);
    }
    // Only the low byte of the result decides. The actor is not passed as an argument here, unlike
    // in the calls further down.
    if ((call(rdram, ctx, func_800F7BD8) & 0xFF) != 0) {
        or_half(rdram, r + actor::state_flags, input_off);
        // The 32-bit write clears buttons_a and the halfword after it in one go. The stick's x and
        // y are left as they were, so code that must respect the input being off has to look at
        // stick_active or the input_off flag.
        write_u32(rdram, c + context::buttons_a, 0);
        write_u16(rdram, c + context::stick_active, 0);
    }
    // This second way of turning input off sets only the flag. The buttons in the block stay
    // readable, so a handler that must ignore them here has to test input_off itself.
    if ((read_u8(rdram, r + actor::aux_flags) & aux_input_off) != 0) {
        or_half(rdram, r + actor::state_flags, input_off);
    }
    // The last two arguments are addresses inside the block, not values: they point at the linked
    // angle and the linked distance. The linked actor is taken from the block, which was filled
    // above.
    call(rdram, ctx, func_800F5494,
         {r, read_u32(rdram, c + context::linked_actor), c + context::linked_angle, c + context::linked_distance});
    // The position is handed over by address, and the low 16 bits of the result become the actor's
    // quarter.
    const u32 side = call(rdram, ctx, func_800F60EC, {r + actor::position});
    write_u16(rdram, r + actor::direction_quarter, static_cast<u16>(side));

    // Both are read after the input-off branch, so with input turned off by func_800F7BD8 the held
    // buttons are 0. They are read before the updates below, so a change those make to the block
    // does not reach func_8013F314.
    const u32 held = read_u16(rdram, c + context::buttons_a);
    const u32 pressed = read_u16(rdram, c + context::buttons_b);
    // The shared updates run in a fixed order ahead of the handler, which therefore works on their
    // results. Their return values are dropped; the last one gets the block instead of the actor's
    // record.
    call(rdram, ctx, func_8012FDBC, {r, 1});
    call(rdram, ctx, func_8012AA8C, {r, 0, 2});
    call(rdram, ctx, func_801433AC, {r});
    call(rdram, ctx, func_8014343C, {r});
    call(rdram, ctx, func_8012A6BC, {r});
    call(rdram, ctx, func_8012B390, {r});
    call(rdram, ctx, func_8013F314, {r, held, pressed, 0});
    call(rdram, ctx, func_80138C28, {c});

    // The state is read only now, so if one of the updates above moved the actor to another state,
    // the new state's handler is the one that runs in this step. It is read signed: 0xFFFF becomes
    // -1 and fails the range test instead of indexing far past the table.
    const s32 state = read_s16(rdram, r + actor::state_id);
    if (state < 0 || state >= state_count) {
        state_outside_table(i, state);
    }
    // The table holds 4-byte guest addresses, which are turned into host functions at the call:
    // state 27 is read from 108 bytes into it. No argument is prepared for the handler, which
    // finds its actor through the current-actor block.
    zarn::get_function_for(read_u32(rdram, handlers + 4 * static_cast<u32>(state)))(rdram, ctx);
}

// The state handlers that pass the current-actor block to their state's body.
void func_800EF358(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011CD90);
}

// Being reached through the state table's addresses, a handler like this has no direct caller in
// this file. Its signature has to stay that of a guest function.
void func_800EF378(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011D2BC);
}

void func_800EF398_s9(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011D7A8);
}

void func_800EF3B8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011D964);
}

void func_800EF3D8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8013005C);
}

void func_800EF3F8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80131A54);
}

void func_800EF4C4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801458C8);
}

void func_800EF4E4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80127CA0);
}

void func_800EF504(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801286FC);
}

void func_800EF524(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801297B0);
}

void func_800EF544(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80129924);
}

// Shares its body with func_800EF5A4. A change to func_80129A30 therefore affects both handlers.
void func_800EF564(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80129A30);
}

// Shares its body, func_80129D9C, with func_800EF5C4.
void func_800EF584(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80129D9C);
}

// The same body as func_800EF564. Both pass nothing but the block, so a difference between the two
// can only come from what the block and the records hold, such as the actor's state id.
void func_800EF5A4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80129A30);
}

// The second handler for func_80129D9C, next to func_800EF584.
void func_800EF5C4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80129D9C);
}

void func_800EF5E4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C4E4);
}

void func_800EF604(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C714);
}

void func_800EF624(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C77C);
}

void func_800EF644(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011CB24);
}

void func_800EF664(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012FE34);
}

void func_800F055C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801304B0);
}

void func_800F057C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80130730);
}

void func_800F059C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80130DAC);
}

void func_800F05BC(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80130FE8);
}

void func_800F05DC(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801311E8);
}

void func_800F05FC(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801317EC);
}

void func_800F061C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80131C40);
}

void func_800F063C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80131F10);
}

void func_800F065C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80132128);
}

void func_800F067C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80132340);
}

void func_800F069C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80132974);
}

void func_800F1664(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011CBDC);
}

void func_800F18E4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011FBD0);
}

void func_800F1904(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011FE78);
}

void func_800F1924_s9(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8013FDF0);
}

void func_800F1944(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8014025C);
}

void func_800F1964(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C0F0);
}

// One of three handlers for func_8011C188; the others are func_800F19C4 and func_800F1A44.
void func_800F1984(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C188);
}

void func_800F19A4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C200);
}

// Runs the same body as func_800F1984 and func_800F1A44.
void func_800F19C4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C188);
}

void func_800F19E4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C298);
}

void func_800F1A04(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C324);
}

void func_800F1A24(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C460);
}

// The third handler for func_8011C188. They stay separate functions because each has its own guest
// address, and the table finds handlers by address.
void func_800F1A44(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011C188);
}

void func_800F1A64(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801213E0);
}

void func_800F1A84(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80121714);
}

// Shares func_80121880 with func_800F1B64.
void func_800F1AA4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80121880);
}

// Shares func_80121C28 with func_800F1B84.
void func_800F1AC4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80121C28);
}

void func_800F1AE4(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801418C0);
}

void func_800F1B04(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80142088);
}

void func_800F1B24(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801424F4);
}

void func_800F1B44(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80142814);
}

// The same body as func_800F1AA4. This handler and the next repeat that earlier pair in the same
// order.
void func_800F1B64(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80121880);
}

// The same body as func_800F1AC4.
void func_800F1B84(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80121C28);
}

void func_800F1F90(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8014AAE8);
}

void func_800F1FB0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8014ADD0);
}

void func_800F1FD0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801337D0);
}

void func_800F1FF0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801350A0);
}

void func_800F2010(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801355D0);
}

void func_800F2030(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80136DF0);
}

void func_800F2050(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80137190);
}

void func_800F230C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80107950);
}

void func_800F232C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80107F1C);
}

void func_800F234C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80108404);
}

void func_800F236C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80108508);
}

void func_800F238C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801086BC);
}

void func_800F23AC(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80108B6C);
}

void func_800F23CC_s9(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80108F08);
}

void func_800F23EC(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80109178);
}

void func_800F240C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80109254);
}

void func_800F242C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80109948);
}

void func_800F244C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801373BC);
}

void func_800F246C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801379D4);
}

void func_800F284C(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801313EC);
}

void func_800F3A08(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012BEF4);
}

void func_800F3A28(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012C270);
}

void func_800F3A48(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012BAD0);
}

void func_800F3A68(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80146BB0_s9);
}

void func_800F3A88(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80145FA0);
}

void func_800F3AA8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801462B0);
}

void func_800F3AC8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8014656C);
}

void func_800F3AE8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801467F4);
}

void func_800F3B08(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80146F78);
}

void func_800F3B28(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012C5B8);
}

void func_800F3B48(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80127580);
}

void func_800F3B68(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012779C);
}

void func_800F3B88(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80133020);
}

void func_800F3BA8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80133358);
}

void func_800F4014(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8013F620);
}

void func_800F4034(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8013F6EC);
}

void func_800F42B0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8014C36C);
}

void func_800F42D0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012CBF8);
}

void func_800F42F0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80143D9C);
}

void func_800F4310(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80143F00);
}

void func_800F4330(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80143BD4);
}

void func_800F4350(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012C6A4);
}

void func_800F4678(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012C8A4);
}

void func_800F4698(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012D0D0);
}

void func_800F46B8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8013F828);
}

void func_800F46D8(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8013F8E4);
}

// State handler: its body with a1 = 0.
void func_800F4AEC(u8* rdram, guest_context* ctx) {
    // Called directly because run_body passes the block alone, while this body also takes a second
    // argument, which has to be given as 0.
    call(rdram, ctx, func_801380E4, {context::address, 0});
}

void func_800F4B10(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80138280);
}

void func_800F4B30(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801383C4);
}

void func_800F4B50(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8013854C);
}

void func_800F4B70(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8014B274);
}

void func_800F4B90(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012B3CC);
}

void func_800F4BB0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8012C774);
}

void func_800F4BD0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F842C);
}

void func_800F4BF0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F8674);
}

void func_800F4C10(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F87E0);
}

void func_800F4C30(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F896C);
}

void func_800F4C50(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F8A4C);
}

void func_800F4C70(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_80132558);
}

void func_800F4C90(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F8B58);
}

void func_800F4CB0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_801326A4);
}

void func_800F4CD0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F8C58);
}

void func_800F4CF0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F8D00);
}

void func_800F4D10(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F8E94);
}

void func_800F4D30(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F9138);
}

void func_800F4D50(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F94DC);
}

void func_800F4D70(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F9690);
}

void func_800F4D90(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F9808);
}

void func_800F4DB0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_8011DA18);
}

// There is a single block for the actors, so this handler is only meaningful right after
// func_800EE5D0 has filled it. Called at another time, its body would work on the actor stepped
// last.
void func_800F4DD0(u8* rdram, guest_context* ctx) {
    run_body(rdram, ctx, func_800F9B0C);
}
