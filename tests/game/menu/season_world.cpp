/*
 * Prepares guest memory for the season tests and lets them watch some of the routines that the
 * tested code calls. The constructor writes the section data, then links made-up descriptions to
 * the items of several panels, so that layout code finds a position and model for them. The
 * helpers then read and write ids, rosters, pairs and mark bits in the places the guest code uses.
 * The wrappers at the end note a call and go on to the real routine, so behaviour is unchanged.
 */
#include "season_world.hpp"

#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_a/main_loop.hpp"

namespace menu_test {

namespace item = game::menu_item;
namespace desc = game::item_description;
namespace match = game::menu_match;

// The section data goes in first because the writes after it set pointers on top of it; in the
// other order the data could overwrite them.
SeasonWorld::SeasonWorld() : data(season_s7_data()) {
    data.write(*this);
    put_u32(season::items, slot_items_at);
    for (u32 j = 0; j < slot_item_count; j++) {
        // Descriptions lie 0x20 bytes apart. Each gets its own home position, so a test can tell
        // which item's description was used: item 3 has x 13 and y -23.
        const u32 d = slot_descriptions_at + 0x20 * j;
        put_u16(d + desc::x, static_cast<u16>(home_x(j)));
        put_u16(d + desc::y, static_cast<u16>(home_y(j)));
        put_u8(d + desc::model, 0);
        put_u16(d + desc::flags, 0);
        put_u32(slot_item(j) + item::description, d);
    }
    // The pairing panel that an eight-entrant start lays out: its items
    // described like the slot screen's first.
    const u32 pairing_items = u32_at(game::menu_panel::at(match::pairing_panel) + game::menu_panel::items);
    // Positions do not matter here, so all 40 items share the slot screen's first description;
    // they only need a pointer that can be followed.
    for (u32 j = 0; j < 40; j++) {
        put_u32(pairing_items + item::size * j + item::description, slot_descriptions_at);
    }
    // The shared panel that the event screen's set-up hides and shows.
    put_u32(game::menu_panel::at(31) + game::menu_panel::items, shared_items_at);
    for (u32 j = 0; j < 16; j++) {
        put_u32(shared_items_at + item::size * j + item::description, slot_descriptions_at);
    }
}

u16 SeasonWorld::flags(u32 j) const {
    return u16_at(slot_item(j) + item::flags);
}
u16 SeasonWorld::kind(u32 j) const {
    return u16_at(slot_item(j) + item::kind);
}
float SeasonWorld::y(u32 j) const {
    return f32_at(slot_item(j) + item::y);
}

u16 SeasonWorld::id_for(u32 index) {
    // Above 75 the ids run on from 0xD01: 76 + 3253 = 3329. The index is not checked against an
    // upper end.
    return index <= 75 ? id_of(index) : static_cast<u16>(index + 3253);
}

void SeasonWorld::user(u32 a, u32 b, u8 colour_a, u8 colour_b) {
    put_u16(game::season_work_area::at, id_for(a));
    put_u16(work::id_b, id_for(b));
    put_u8(work::colour_a, colour_a);
    put_u8(work::colour_b, colour_b);
}

void SeasonWorld::default_roster_and_pairs() {
    for (u32 k = 0; k < work::roster_size; k++) {
        put_u8(work::roster + k, data.season.roster_rows[k][0]);
    }
    for (u32 p = 0; p < work::pair_count; p++) {
        // The two members of a pair lie side by side, so pair p starts at byte 2 * p.
        put_u8(work::pairs + 2 * p, data.season.pair_rows[p][0]);
        put_u8(work::pairs + 2 * p + 1, data.season.pair_rows[p][1]);
    }
    for (u32 k = 0; k < work::holder_count; k++) {
        put_u8(work::holders + k, data.season.holders[k]);
    }
}

bool SeasonWorld::roster_marked(u32 k) const {
    // The masks use only the low 16 bits of each 32-bit word: k = 20 is bit 4 of the second word,
    // at offset 4. Marking must use the same split.
    return (u32_at(game::menu_pairing::first_position + 4 * (k >> 4)) >> (k & 15)) & 1;
}
bool SeasonWorld::pair_marked(u32 k) const {
    return (u32_at(game::menu_entry::year + 4 * (k >> 4)) >> (k & 15)) & 1;
}
void SeasonWorld::mark_roster(u32 k) {
    // The word is read and written back with one bit added, so marks made earlier stay.
    put_u32(game::menu_pairing::first_position + 4 * (k >> 4),
            u32_at(game::menu_pairing::first_position + 4 * (k >> 4)) | (1u << (k & 15)));
}
void SeasonWorld::mark_pair(u32 k) {
    put_u32(game::menu_entry::year + 4 * (k >> 4), u32_at(game::menu_entry::year + 4 * (k >> 4)) | (1u << (k & 15)));
}

// Fixes the pick counter, the seed and the frame counter together, so that a test can repeat a
// pick.
void SeasonWorld::pick_state(u32 counter, u32 seed_value, s32 frame) {
    put_u32(match::pick_counter, counter);
    seed(seed_value);
    put_u32(game::main_loop::frame_counter, static_cast<u32>(frame));
}

} // namespace menu_test

// ---- Neighbours the season tests observe: recorded at the link, then run ----

using namespace menu_test;

// Made for the linker's wrap option: callers of the symbol reach __wrap_, and __real_ leads to the
// original. C linkage keeps these prefixed names exactly as spelled. Recording comes before the
// real call, while the registers still hold the caller's arguments.
#define SEASON_RECORDING_WRAP(mangled, fn)                            \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        record_call(#fn, rdram, ctx);                                 \
        __real_##mangled(rdram, ctx);                                 \
    }
// The linker matches mangled names, so both spellings are given; 13 is the length of the function
// name. A new line here also needs the wrap option for its symbol, or nothing will be recorded.
SEASON_RECORDING_WRAP(_Z13func_800F33B0PhP13guest_context, func_800F33B0)
SEASON_RECORDING_WRAP(_Z13func_80120EA0PhP13guest_context, func_80120EA0)
SEASON_RECORDING_WRAP(_Z13func_80120670PhP13guest_context, func_80120670)
SEASON_RECORDING_WRAP(_Z13func_8015259CPhP13guest_context, func_8015259C)
SEASON_RECORDING_WRAP(_Z13func_800F2E58PhP13guest_context, func_800F2E58)
SEASON_RECORDING_WRAP(_Z13func_800F27D8PhP13guest_context, func_800F27D8)
