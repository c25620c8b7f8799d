// The match's start-up and actor set-up: the hand-over the menus left (who
// plays, on which controller, under which options), the mode's data files,
// the actors' profiles and role bits; then per actor the reset from its
// carried standing, its first action, the option rules' placements, links and
// computer control, and the facings, controller numbers and statistics.
#include "game/functions.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/action_tables.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/clock_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::any;
using game::overlay_terms::mode_options;
using game::overlay_terms::or_byte;
using game::overlay_terms::or_half;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

namespace {

// match_options
constexpr u32 many_entrants = 0x400;
constexpr u32 entrant_groups = 0x40000;
constexpr u32 two_actors_only = 0x20000;
constexpr u32 two_actor_rules = 0x100;
constexpr u32 pair_rules = 0x200;
// Joins bit 0x10000 with many_entrants (0x400), so a test against this mask passes when either of
// the two is set.
constexpr u32 rules_by_count = 0x10400;
constexpr u32 random_values = 0x8000;
// rule_settings
constexpr u32 kept_settings = 0xFFFFF8C4u;
// This bit lies inside kept_settings, so a match under two_actors_only keeps its ring setting
// while bits 0x73B of the rule flags are cleared.
constexpr u32 ring_variant = 0x40;
// actor_flags
constexpr u8 side_a = 0x01;
constexpr u8 side_b = 0x02;
constexpr u8 computer = 0x04;
constexpr u8 takes_part = 0x08;
constexpr u8 side_marked = 0x10;
// The sum of computer, takes_part and side_marked (0x04 + 0x08 + 0x10). A fresh reset therefore
// drops side_a and side_b: flags 0x0D become 0x0C.
constexpr u8 fresh_role_kept = 0x1C;
// flag half A
constexpr u16 placed_aside = 0x0020;
constexpr u16 in_rules = 0x0008;
constexpr u16 quarter_facing = 0x0010;
// aux_flags
constexpr u8 last_entrant = 0x04;
constexpr u8 other_side = 0x02;

constexpr s16 start_value_14 = 50;
constexpr s16 fresh_value = 255;
constexpr u8 fresh_trait = 50;
constexpr float start_height = 90.0f;
constexpr float aside_z = 1500.0f;
constexpr u32 first_draw_skip = 10;
// Bytes 0 and 1 of a statistics record hold the player and computer marks, so the cleared counters
// run from byte 2 up to and including byte 23.
constexpr u32 stats_counter_first = 2;
constexpr u32 stats_counter_end = 24;

// The entry record's bytes for traits 0..4.
constexpr u32 trait_bytes[actor::attribute_count] = {1, 4, 2, 3, 5};

// The signed read matters for an emptied slot: its word 0xFFFFFFFF is stored as the halfword
// 0xFFFF and comes back here as -1.
GUEST_INLINE s16 controller_of(const u8* rdram, u32 i) {
    return read_s16(rdram, game::match_state::model_ids + 2 * i);
}
GUEST_INLINE s16 input_of(const u8* rdram, u32 i) {
    return read_s16(rdram, rules::input_pad + 2 * i);
}
// Table entries are pairs of floats, x then z, eight bytes apart. The height is not touched, so an
// actor placed through here keeps the 90.0 from its reset unless the caller writes position_y as
// well.
GUEST_INLINE void place(u8* rdram, u32 a, u32 table, u32 i) {
    write_f32(rdram, a + actor::position_x, read_f32(rdram, table + 8 * i));
    write_f32(rdram, a + actor::position_z, read_f32(rdram, table + 8 * i + 4));
}
// The first link decides whom face_actors turns the actor towards, so it has to name an actor that
// has a position by the time the facings are worked out.
GUEST_INLINE void set_links(u8* rdram, u32 a, u32 faced, u32 second) {
    write_u8(rdram, a + actor::linked_index, static_cast<u8>(faced));
    write_u8(rdram, a + actor::second_link_index, static_cast<u8>(second));
}
GUEST_INLINE void take_part(u8* rdram, u32 a) {
    or_byte(rdram, a + actor::actor_flags, takes_part);
    or_half(rdram, a + actor::state_flags, in_rules);
}

// Relies on the role bits func_80122180 gave actors 2 and 3, which the reset on carried standing
// leaves alone. An actor without a role bit counts as one of the two opponents.
void two_actor_placement(u8* rdram, u32 a, u32 i, u32 opts) {
    const u8 role = read_u8(rdram, a + actor::actor_flags);
    if (any(role, side_b)) {
        write_f32(rdram, a + actor::position_x, 0.0f);
        write_f32(rdram, a + actor::position_y, 0.0f);
        write_f32(rdram, a + actor::position_z, aside_z);
        // Actor 2 faces actor 1 and has actor 0 as its second link; actor 3 faces actor 0 and has
        // actor 1.
        set_links(rdram, a, (i & 1) ^ 1, i & 1);
        or_half(rdram, a + actor::state_flags, placed_aside);
    } else if (any(role, side_a)) {
        or_half(rdram, a + actor::state_flags, placed_aside);
        place(rdram, a, rules::partner_places, i);
        write_f32(rdram, a + actor::position_y, 0.0f);
        // Both links point at the actor of the same parity: actor 2 gets 0 and 0, actor 3 gets 1
        // and 1.
        set_links(rdram, a, i & 1, i & 1);
    } else {
        take_part(rdram, a);
        place(rdram, a, rules::rules_places, i);
        // Actor 0 faces 1 and takes 2 as its second link, actor 1 faces 0 and takes 3. Under
        // two_actors_only the second link is the actor itself, since slots 2 and 3 were emptied.
        set_links(rdram, a, i ^ 1, any(opts, two_actors_only) ? i : (i | 2));
    }
}

// Pairs are 0 with 1 and 2 with 3, joined by the second link (i ^ 1). The first link goes across
// to the other pair. When slot 3 is empty, actor 2 stands alone and becomes its own second link.
void pair_placement(u8* rdram, u32 a, u32 i) {
    const bool ring = any(read_u32(rdram, game::overlay_b_setup_words::rule_flags), ring_variant);
    const bool no_fourth = controller_of(rdram, 3) == actor::no_pad;
    write_u8(rdram, a + actor::second_link_index, static_cast<u8>(i ^ 1));
    if (i == 2 && no_fourth) {
        write_u8(rdram, a + actor::second_link_index, 2);
        place(rdram, a, rules::lone_place, 0);
    } else if (ring) {
        place(rdram, a, rules::ring_places, i);
    } else if ((i & 1) == 0) {
        place(rdram, a, rules::even_places, i);
    } else {
        // This bit makes face_actors take one of four fixed angles from the actor's position
        // instead of turning it towards its first link.
        or_half(rdram, a + actor::state_flags, quarter_facing);
        place(rdram, a, rules::odd_places, i);
    }
    if (ring) {
        // In the ring the first links cross between the pairs: 0 with 2 and 1 with 3. Without a
        // fourth actor, actor 1 would face an empty slot, so it is turned to actor 2 just below.
        write_u8(rdram, a + actor::linked_index, static_cast<u8>(i ^ 2));
        take_part(rdram, a);
        if (i == 1 && no_fourth) {
            write_u8(rdram, a + actor::linked_index, 2);
        }
        // Two partners naming the same input cannot both be steered by it, so the odd one goes to
        // the computer. The comparison needs the raw values, before number_inputs rewrites them.
        if ((i & 1) != 0 && input_of(rdram, i) == input_of(rdram, i - 1)) {
            or_byte(rdram, a + actor::actor_flags, computer);
        }
        return;
    }
    if ((i & 1) == 0) {
        take_part(rdram, a);
    }
    // Outside the ring both members of a pair face the even actor of the other pair: 0 and 1 get
    // 2, while 2 and 3 get 0.
    write_u8(rdram, a + actor::linked_index, static_cast<u8>(~i & 2));
    if (!any(read_u8(rdram, a + actor::actor_flags), takes_part) && input_of(rdram, i) == input_of(rdram, i ^ 1)) {
        or_byte(rdram, a + actor::actor_flags, computer);
    }
}

// The reset must come first because it zeroes state_flags and contact_options, to which the later
// steps add bits. The option rules are tested one after another, not as alternatives: where
// several apply, the last one decides place and links, while the flag bits add up.
void set_up_actor(u8* rdram, guest_context* ctx, u32 i) {
    const u32 a = actor::at(i);
    call(rdram, ctx, func_80125B14, {i, static_cast<u32>(static_cast<s32>(controller_of(rdram, i))), 0});
    // The call is repeated for the same actor until the low byte of its result is non-zero; the
    // higher bits of the result do not count.
    while ((call(rdram, ctx, func_800F6A48, {i}) & 0xFF) == 0) {
    }
    const u32 opts = mode_options(rdram);
    if (any(opts, read_u32(rdram, rules::computer_masks + 4 * i))) {
        or_byte(rdram, a + actor::actor_flags, computer);
    }
    if (any(opts, read_u32(rdram, rules::side_masks + 4 * i))) {
        or_byte(rdram, a + actor::actor_flags, side_marked);
    }
    // The two low bits change places on the way over: carried 0x02 sets option 0x01 and carried
    // 0x01 sets option 0x02. A carried value of 3 sets both.
    const u8 carried = read_u8(rdram, rules::entry_of(i) + 6);
    if (any(carried, 0x02)) {
        or_byte(rdram, a + actor::contact_options, 0x01);
    }
    if (any(carried, 0x01)) {
        or_byte(rdram, a + actor::contact_options, 0x02);
    }
    if (any(opts, two_actor_rules)) {
        two_actor_placement(rdram, a, i, opts);
    }
    if (any(opts, rules_by_count)) {
        take_part(rdram, a);
        place(rdram, a, rules::many_places, i);
        // With many_entrants the facing pairs are 0 with 3 and 1 with 2; the other rule in this
        // mask reads them from a table. The second link is the actor itself in both cases.
        const u32 faced = any(opts, many_entrants) ? (i ^ 3) : read_u8(rdram, rules::many_links + i);
        set_links(rdram, a, faced, i);
    }
    if (any(opts, pair_rules)) {
        pair_placement(rdram, a, i);
    }
    // These two bytes belong to the match and not to actor i, so each pass writes the same values
    // again; the clock reset after them is per actor.
    write_u8(rdram, rules::hold_seconds_shown, 0);
    write_u8(rdram, rules::hold_actor, 0xFF);
    call(rdram, ctx, func_80144548, {rules::actor_clock(i), 0, 0});
}

// Runs as a loop of its own after the placements, because an actor may face one with a higher
// number, whose position would not be set yet inside the set-up loop.
void face_actors(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (!any(read_u16(rdram, a + actor::state_flags), quarter_facing)) {
            const Frame record(ctx, 16);
            const u32 b = actor::linked(read_s8(rdram, a + actor::linked_index));
            call(rdram, ctx, func_8013A1A8, {a + actor::position, b + actor::position, record.address()});
            // The facing is taken from offset 12 of the scratch record and copied as a raw word,
            // so the float's bits pass through without conversion.
            write_u32(rdram, a + actor::facing, read_u32(rdram, record.address(12)));
        } else {
            const u32 q = call(rdram, ctx, func_800F60EC, {a + actor::position});
            // The mask keeps the index within the table's four angles whatever the higher bits of
            // the result hold.
            write_u32(rdram, a + actor::facing, read_u32(rdram, game::direction_codes::quarter_angles_b + 4 * (q & 3)));
        }
    }
}

// Turns the stored inputs, where 0 means none and pads count from 1, into numbers from 0. The
// table is rewritten in place, so a second run on the same values would shift them again.
void number_inputs(u8* rdram, u32 opts) {
    if (any(opts, rules_by_count)) {
        // Finds the first number above those in use, at least 1. It needs a full pass before the
        // rewriting starts. With inputs 1, 2, 0, 0 it ends at 3; the next loop then gives 0, 1, 2,
        // 3, the actors without a pad receiving the free numbers in order.
        s16 m = 1;
        for (u32 i = 0; i < actor::count; i++) {
            if (input_of(rdram, i) + 1 > m) {
                m = static_cast<s16>(input_of(rdram, i) + 1);
            }
        }
        for (u32 i = 0; i < actor::count; i++) {
            s16 p = static_cast<s16>(input_of(rdram, i) - 1);
            if (p < 0) {
                p = static_cast<s16>(m - 1);
                m = static_cast<s16>(m + 1);
            }
            write_u16(rdram, rules::input_pad + 2 * i, static_cast<u16>(p));
        }
        return;
    }
    for (u32 i = 0; i < actor::count; i++) {
        const s16 p = static_cast<s16>(input_of(rdram, i) - 1);
        // Inputs 0 and 1 both end up as 0 here, so after this step an actor without a pad can no
        // longer be told from one on the first pad.
        write_u16(rdram, rules::input_pad + 2 * i, static_cast<u16>(p < 0 ? s16{0} : p));
    }
    if (any(opts, two_actor_rules)) {
        // Actors 2 and 3 get fixed numbers in place of whatever the loop gave them; offsets 4 and
        // 6 are their halfwords.
        write_u16(rdram, rules::input_pad + 4, 2);
        write_u16(rdram, rules::input_pad + 6, 3);
    }
}

} // namespace

// The start-up before the first frame: seed, cleared phase and flags, the
// hand-over taken, the data files loaded, the profiles and the role bits.
void func_80122180(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8013B3C8, {first_draw_skip});
    write_u16(rdram, rules::start_half, 0);
    write_u8(rdram, game::match_state::match_status_b, 0);
    write_u8(rdram, game::match_state::match_status, 0);
    write_u8(rdram, game::match_state::match_phase, 0);
    const u32 before = mode_options(rdram);
    // The group bit is worked out anew: it is dropped first and comes back only with many_entrants
    // set and a first group that is not empty, so a bit left from earlier has no effect.
    u32 opts = before & ~entrant_groups;
    if (any(before, many_entrants) && read_u8(rdram, game::menu_selection::category_sizes) != 0) {
        opts |= entrant_groups;
    }
    write_u32(rdram, game::overlay_b_setup_words::match_option, opts);
    // The emptied slots have to be written before the copy loop below, which takes the controllers
    // from these words. The mask on the rule flags clears bits 0x73B and keeps the others.
    if (any(opts, two_actors_only)) {
        write_u32(rdram, game::overlay_b_setup_words::slot_ids + 8, 0xFFFFFFFFu);
        write_u32(rdram, game::overlay_b_setup_words::slot_ids + 12, 0xFFFFFFFFu);
        write_u8(rdram, game::overlay_b_setup_words::match_style, 0);
        write_u32(rdram, game::overlay_b_setup_words::rule_flags,
                  read_u32(rdram, game::overlay_b_setup_words::rule_flags) & kept_settings);
    }
    for (u32 i = 0; i < actor::count; i++) {
        write_u16(rdram, game::match_state::model_ids + 2 * i,
                  static_cast<u16>(read_u32(rdram, game::overlay_b_setup_words::slot_ids + 4 * i)));
    }
    {
        // One scratch record serves the file loads in turn, and the variant blocks go end to end,
        // block n at block_size * n.
        const Frame record(ctx, 16);
        call(rdram, ctx, func_80003E98,
             {record.address(), rules::action_records_file, game::action_tables::common_actions});
        call(rdram, ctx, func_80003E98,
             {record.address(), rules::animation_base_file, game::control_context::animation_bases});
        for (u32 n = 0; n < rules::block_file_count; n++) {
            call(rdram, ctx, func_80003E98,
                 {record.address(), rules::block_files + n, game::action_tables::variant_rows + rules::block_size * n});
        }
    }
    // Must precede the role loop, which compares controllers with the profile records that this
    // call has prepared.
    call(rdram, ctx, func_80122458);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        write_u8(rdram, a + actor::actor_flags, 0);
        write_u8(rdram, a + actor::aux_flags, 0);
        // Roles are given just to actors from 2 up, with two_actor_rules set and two_actors_only
        // clear. Everyone else is left with both flag bytes at zero.
        if ((mode_options(rdram) & (two_actors_only | two_actor_rules)) != two_actor_rules || i < 2) {
            continue;
        }
        // Actor 2 is compared with profile 0 and actor 3 with profile 1. A matching controller
        // makes it side_a; a different one makes it side_b and marks it as other_side.
        const s16 own = read_s16(rdram, rules::profiles + rules::profile_size * (i & 1) + rules::profile_controller);
        if (controller_of(rdram, i) == own) {
            write_u8(rdram, a + actor::actor_flags, side_a);
        } else {
            write_u8(rdram, a + actor::actor_flags, side_b);
            write_u8(rdram, a + actor::aux_flags, other_side);
        }
    }
    // The values still count from 1 with 0 for none; func_80125D34 converts them once the
    // placements have compared them.
    for (u32 i = 0; i < actor::count; i++) {
        write_u16(rdram, rules::input_pad + 2 * i,
                  static_cast<u16>(read_u32(rdram, game::overlay_b_setup_words::slot_controllers + 4 * i)));
    }
}

// Loads the profile of every present actor, from its entrant's record under
// the entrant rules.
void func_80122458(u8* rdram, guest_context* ctx) {
    const u32 opts = mode_options(rdram);
    for (u32 i = 0; i < actor::count; i++) {
        if (controller_of(rdram, i) == actor::no_pad) {
            continue;
        }
        u32 e = i;
        if (any(opts, many_entrants)) {
            const u32 a = actor::at(i);
            if (any(opts, entrant_groups)) {
                // Groups lie one after another in the entrant list, so a group starts at the sum
                // of the sizes before it, empty slots included. Sizes 2, 3, 1, 2 give actor 2 the
                // start 5 and the end 6; entrant_last is thus one past the last entrant.
                u32 sum = 0;
                for (u32 k = 0; k < i; k++) {
                    sum += read_u8(rdram, game::menu_selection::category_sizes + k);
                }
                write_u8(rdram, a + actor::setup_block_index, static_cast<u8>(sum));
                write_u8(rdram, a + actor::entrant_last,
                         static_cast<u8>(sum + read_u8(rdram, game::menu_selection::category_sizes + i)));
            } else {
                write_u8(rdram, a + actor::setup_block_index, static_cast<u8>(i));
            }
            e = read_u8(rdram, a + actor::setup_block_index);
        }
        // The source follows the entrant number e while the destination follows the actor number
        // i, so later code finds a profile by actor whichever entrant it came from.
        const u32 source = game::action_records::packed_setup_blocks + rules::profile_source_size * e;
        call(rdram, ctx, func_80147E68, {i, source + rules::profile_source_part});
        call(rdram, ctx, func_80147EF0, {i, source, rules::profiles + rules::profile_size * i});
    }
}

// Resets actor a0 for the match on controller a1: from its carried standing,
// or as a fresh actor when a2 is non-zero.
void func_80125B14(u8* rdram, guest_context* ctx) {
    // Writes the record's fields before calling the functions at the end that prepare the rest.
    // The carried path leaves actor_flags alone, which lets the roles from func_80122180 live
    // through the reset.
    const u32 i = static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
    const s16 controller = reg_s16(ctx, a1);
    const s16 fresh = reg_s16(ctx, a2);
    const u32 a = actor::at(i);
    write_u16(rdram, a + actor::meter, static_cast<u16>(start_value_14));
    write_u16(rdram, a + actor::rest_mark, 0xFFFF);
    write_u8(rdram, a + actor::index, static_cast<u8>(i));
    write_u16(rdram, a + actor::pad_index, static_cast<u16>(controller));
    // The fields are grouped by width, bytes here and halfwords in the next loop. A field moved to
    // the wrong group would be cleared in part or take its neighbour with it.
    for (const u32 f : {actor::contact_count, actor::byte_5F, actor::repetitions}) {
        write_u8(rdram, a + f, 0);
    }
    for (const u32 f : {actor::repetition_total, actor::recovery_count, actor::state_counter_a}) {
        write_u16(rdram, a + f, 0);
    }
    write_u8(rdram, a + actor::leader_index, 0);
    write_u8(rdram, a + actor::aux_link_index, 0);
    write_u8(rdram, a + actor::hold_partner_index, actor::no_link);
    write_u8(rdram, a + actor::hold_second_partner_index, actor::no_link);
    write_u8(rdram, a + actor::target_index, actor::no_link);
    for (const u32 f : {actor::option_frames, actor::half_1E, actor::half_20, actor::get_up_attempts}) {
        write_u16(rdram, a + f, 0);
    }
    for (const u32 f : {actor::frame_marks, actor::meter_flags, actor::stance_flags, actor::response_bits}) {
        write_u8(rdram, a + f, 0);
    }
    write_u16(rdram, a + actor::extra_flags, 0);
    write_u8(rdram, a + actor::contact_block_bits, 0);
    write_u16(rdram, a + actor::state_flags, 0);
    write_u16(rdram, a + actor::frame_flags, 0);
    write_u8(rdram, a + actor::mark_bits, 0);
    write_u8(rdram, a + actor::contact_options, 0);
    write_u16(rdram, a + actor::motion_flags, 0);
    write_u16(rdram, a + actor::action_entry_flags, 0);
    write_u16(rdram, a + actor::feedback_bits, 0);
    // A starting height that stands unless the placement rules write the ground height 0.
    write_f32(rdram, a + actor::position_y, start_height);
    if (fresh != 0) {
        write_u16(rdram, a + actor::gauge, static_cast<u16>(fresh_value));
        write_u16(rdram, a + actor::gauge_max, static_cast<u16>(fresh_value));
        for (u32 n = 0; n < actor::attribute_count; n++) {
            write_u8(rdram, a + actor::attributes + n, fresh_trait);
        }
        write_u8(rdram, a + actor::attribute_slot, 0);
        write_u8(rdram, a + actor::actor_flags,
                 static_cast<u8>(read_u8(rdram, a + actor::actor_flags) & fresh_role_kept));
    } else {
        // The entry record is read byte by byte: 0 fills gauge and maximum alike, 1 to 5 the
        // traits in the order of trait_bytes (trait 1 comes from byte 4), and 7 the attribute
        // slot. Byte 6 is left to set_up_actor.
        const u32 e = rules::entry_of(i);
        write_u16(rdram, a + actor::state_id, 0);
        write_u16(rdram, a + actor::sub_step, 0);
        write_u16(rdram, a + actor::gauge, read_u8(rdram, e));
        write_u16(rdram, a + actor::gauge_max, read_u8(rdram, e));
        for (u32 n = 0; n < actor::attribute_count; n++) {
            write_u8(rdram, a + actor::attributes + n, read_u8(rdram, e + trait_bytes[n]));
        }
        write_u8(rdram, a + actor::attribute_slot, read_u8(rdram, e + 7));
    }
    write_u32(rdram, a + actor::profile_record, rules::profiles + rules::profile_size * i);
    // Has to follow both branches above, since it copies the gauge they have just chosen.
    write_u16(rdram, a + actor::gauge_snapshot, read_u16(rdram, a + actor::gauge));
    // assumed: the rest of the actor is prepared after its fields, in this
    // order, the control set-up (which draws from the random pool) last.
    call(rdram, ctx, func_800F676C, {i});
    // Some of these calls take the actor's number and others its record address, so the two
    // arguments must not be exchanged.
    call(rdram, ctx, func_8011FF90, {a});
    call(rdram, ctx, func_8012A6A4, {i});
    call(rdram, ctx, func_8012A92C, {a, 0});
    call(rdram, ctx, func_8012AA8C, {a, 0, 0});
    call(rdram, ctx, func_800FA350, {i});
}

// The actor set-up of the first phase: every actor reset, started and placed
// by the option rules; then facings, controller numbers and statistics.
void func_80125D34(u8* rdram, guest_context* ctx) {
    // A full pass over the actors comes first: the steps after it change links, pads and gauges
    // that the reset would overwrite.
    for (u32 i = 0; i < actor::count; i++) {
        set_up_actor(rdram, ctx, i);
    }
    face_actors(rdram, ctx);
    const u32 opts = mode_options(rdram);
    if (any(opts, two_actor_rules)) {
        for (u32 i = 2; i < actor::count; i++) {
            const u32 a = actor::at(i);
            // A side_b actor is taken off its pad and its partner's link to it is undone. With
            // actor 3 in that role, actor 1's second link goes from 3 back to 1, itself.
            if (any(read_u8(rdram, a + actor::actor_flags), side_b)) {
                write_u16(rdram, a + actor::pad_index, static_cast<u16>(actor::no_pad));
                write_u8(rdram, actor::at(i & 1) + actor::second_link_index, static_cast<u8>(i & 1));
                call(rdram, ctx, func_80015834, {i, 0});
            }
        }
    }
    if (any(opts, many_entrants)) {
        if (any(opts, entrant_groups)) {
            for (u32 i = 0; i < actor::count; i++) {
                // A group of one has nobody after its first entrant, so the mark is set right at
                // the start.
                if (read_u8(rdram, game::menu_selection::category_sizes + i) == 1) {
                    or_byte(rdram, actor::at(i) + actor::aux_flags, last_entrant);
                }
            }
        } else {
            // Without groups the present actors took the entrants of their own numbers, so the
            // count of the next one starts at 4.
            write_u16(rdram, rules::next_entrant, 4);
            write_u16(rdram, rules::entrant_count,
                      static_cast<u16>(read_u32(rdram, game::overlay_b_setup_words::argument)));
        }
    }
    if (any(opts, random_values)) {
        for (u32 i = 0; i < actor::count; i++) {
            const u32 a = actor::at(i);
            if (any(read_u8(rdram, a + actor::actor_flags), takes_part)) {
                // One draw per actor taking part, cut to 0..255 and used for gauge and maximum
                // alike, so the gauge starts full. The others keep their carried values and use up
                // no draw.
                const u32 r = call(rdram, ctx, func_8013B484) & 0xFF;
                write_u16(rdram, a + actor::gauge, static_cast<u16>(r));
                write_u16(rdram, a + actor::gauge_max, static_cast<u16>(r));
            }
        }
    }
    // Must stay after the set-up loop: pair_placement compares the raw inputs, and a raw 0 and 1
    // would look equal once renumbered.
    number_inputs(rdram, opts);
    if (any(opts, many_entrants)) {
        for (u32 i = 0; i < actor::count; i++) {
            const u32 a = actor::at(i);
            const u32 s = rules::stats_of(i);
            // The computer bit is final by now, as the masks and the pair rules have both had
            // their say in set_up_actor. Exactly one of the first two bytes becomes 1.
            const bool by_computer = any(read_u8(rdram, a + actor::actor_flags), computer);
            write_u8(rdram, s, by_computer ? 0 : 1);
            write_u8(rdram, s + 1, by_computer ? 1 : 0);
            for (u32 n = stats_counter_first; n < stats_counter_end; n++) {
                write_u8(rdram, s + n, 0);
            }
            write_u32(rdram, s + rules::stats_entrant, read_u8(rdram, a + actor::setup_block_index));
        }
    }
}

// Clears actor a0's flag countdown.
void func_8012A6A4(u8* rdram, guest_context* ctx) {
    const u32 i = static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
    // This countdown sits in a table of halfwords outside the actor record, so the field resets in
    // func_80125B14 do not reach it and that function calls here.
    write_u16(rdram, game::gauge_meter::gauge_drop_frames + 2 * i, 0);
}
