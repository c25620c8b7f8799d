/*
 * Builds one consistent set of characters, lists, group rows and menu entries in guest memory, so
 * that game functions called on it find what they read, and gives tests short writers and readers
 * for that memory. The constructor writes the standard data image first, then its own defaults,
 * partly through the same helpers tests later use to override them. The helpers keep no copy on
 * the C++ side, so what a test reads back is what the game left. Only the call log is static and
 * shared between worlds. The two generator functions touch no guest memory.
 */
#include "logic_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/character_packing.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

namespace menu_test {

namespace chars = game::characters;
namespace row_layout = game::character_group_row;
namespace groups = game::character_group_table;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace list = game::match_character_list;
namespace match = game::menu_match;

namespace {

constexpr u32 seed_word = 0x80048830u;
constexpr u32 profile_values = 0x80C20000u;
constexpr u32 items_at = 0x80C30000u;
constexpr u32 empty_list = 0x80C2F000u;
constexpr u32 vertex_arrays = 0x80C40000u;
constexpr u32 related_width = 7;
constexpr u32 other_width = 2;

// Section 8's rule continuation and colour fill are written: their entries
// are recorded at the function lookup, then run.
void rule_continuation(u8* rdram, guest_context* ctx) {
    LogicWorld::section_8_calls.push_back(0x8016CE8Cu);
    func_8016CE8C(rdram, ctx);
}

void colour_fill(u8* rdram, guest_context* ctx) {
    LogicWorld::section_8_calls.push_back(0x8016CF08u);
    func_8016CF08(rdram, ctx);
}

} // namespace

std::vector<u32> LogicWorld::section_8_calls;

u32 next_seed(u32 seed) {
    // The product wraps at 32 bits before the shift, so a result always stays below 2^30. Seed 1
    // gives 6 * 7 = 42, shifted to 10; seed 10 gives 42 * 43 = 1806, shifted to 451.
    return ((4u * seed + 2u) * (4u * seed + 3u)) >> 2;
}

// The low three bits of the counter set how many seeds are summed, 1 to 8. With counter 1, seed 1,
// frame 77 and m 4, the seeds 10 and 451 sum to 461, the odd counter adds 77, and 538 % 4 is 2.
// The seed advances here but the counter does not, so callers step it themselves. m must not be 0.
u32 expected_pick(u32 counter, u32& seed, s32 frame, u32 m) {
    u32 sum = 0;
    for (u32 i = 0; i < (counter & 7u) + 1u; i++) {
        seed = next_seed(seed);
        sum += seed;
    }
    sum = (counter & 1u) != 0 ? sum + static_cast<u32>(frame) : sum - static_cast<u32>(frame);
    return sum % m;
}

LogicWorld::LogicWorld() {
    section_8_calls.clear();
    standard_s7_data().write(*this);
    // Fields 31 to 34 carry character indexes and get the larger width; relate writes these same
    // four.
    for (u32 f = 0; f < game::character_items::profile_field_count; f++) {
        put_u8(game::character_items::profile_field_widths + f, f >= 31 && f <= 34 ? related_width : other_width);
    }
    // Overlay A's item lists, empty, for the match records' preparation.
    for (u32 l = 0; l < game::character_items::item_list_count; l++) {
        put_u32(game::character_items::item_list_table + 4 * l, empty_list);
    }
    put_u8(empty_list, 0);
    // And the move lists the record packing walks, each only its end.
    namespace packing = game::character_packing;
    for (u32 k = 0; k < packing::kind_count; k++) {
        put_u32(game::action_records::action_schema_lists + 4 * k, empty_list + 8);
    }
    put_u16(empty_list + 8, packing::move_list_end);
    put_u32(chars::regular_record_block, records_at);
    for (u32 i = 0; i < chars::definition_count; i++) {
        const u32 d = definitions_at + 64 * i;
        put_u32(chars::definition_table + 4 * i, d);
        // Index 0 keeps id 0, which stands for no character, instead of id_base.
        put_u16(d + game::character_definition::id, i == 0 ? 0 : id_of(i));
        relate(i, 0, 0, 0, 0);
        // A prepared match record shows its character by this byte (+1).
        put_u8(records_at + game::character_record::size * i + game::character_record::byte_4, static_cast<u8>(i));
    }
    lockable({}, 0);
    for (u32 r = 0; r < groups::row_count; r++) {
        group(r, {});
    }
    for (u32 n = 0; n < selection::entry_total; n++) {
        entry(n, -1, 0, 0);
    }
    put_u32(game::main_loop::answered_pads, 4);
    // The slot and pairing panels' items, as the menu's build would give them.
    put_u32(game::menu_panel::at(match::slot_panel) + game::menu_panel::items, items_at);
    put_u32(game::menu_panel::at(match::pairing_panel) + game::menu_panel::items, items_at + 0x1000);
    // The model's vertex arrays the colour fill writes.
    for (u32 k = 0; k < 4; k++) {
        put_u32(0x8007CEACu + 220 * k, vertex_arrays + 0x600 * k);
    }
    stand_in(0x8016CE8Cu, rule_continuation);
    stand_in(0x8016CF08u, colour_fill);
}

void LogicWorld::relate(u32 index, u32 f31, u32 f32, u32 f33, u32 partner) {
    // All fields are cleared before the four are set, so a call replaces the whole profile of the
    // index and keeps nothing from an earlier call. The value array is scratch space shared by all
    // calls.
    for (u32 f = 0; f < game::character_items::profile_field_count; f++) {
        put_u16(profile_values + 2 * f, 0);
    }
    put_u16(profile_values + 2 * 31, static_cast<u16>(f31));
    put_u16(profile_values + 2 * 32, static_cast<u16>(f32));
    put_u16(profile_values + 2 * 33, static_cast<u16>(f33));
    put_u16(profile_values + 2 * 34, static_cast<u16>(partner));
    call(func_800F65A0_s4,
         {profile_values, records_at + game::character_record::size * index + game::character_record::profile_area});
}

void LogicWorld::lockable(const std::vector<u8>& indexes, u32 mask) {
    // The copy gets the terminator, so callers pass bare indexes. Index 0 cannot be listed, as it
    // would end the list.
    std::vector<u8> bytes = indexes;
    bytes.push_back(0);
    put_bytes(groups::lockable, bytes);
    put_u32(groups::unlock_mask, mask);
}

void LogicWorld::group(u32 row, const std::vector<u16>& ids) {
    const u32 r = groups::table + row_layout::size * row;
    // Slots past the given ids are zeroed, so a shorter group leaves no members of a longer one
    // behind. Pass at most slot_count ids, because the count is stored from the vector's size.
    for (u32 c = 0; c < row_layout::slot_count; c++) {
        const u16 id = c < ids.size() ? ids[c] : 0;
        put_u16(r + row_layout::slot_size * c, id);
        // The second halfword is the character index: id 0x105 stores 5. An empty slot needs the
        // special case, since 0 - 0x100 would store 0xFF00.
        put_u16(r + row_layout::slot_size * c + 2, id == 0 ? 0 : static_cast<u16>(id - id_base));
    }
    put_u16(r + row_layout::count, static_cast<u16>(ids.size()));
}

std::vector<u16> LogicWorld::group_ids(u32 row) const {
    const u32 r = groups::table + row_layout::size * row;
    std::vector<u16> ids;
    for (u32 c = 0; c < u16_at(r + row_layout::count); c++) {
        ids.push_back(u16_at(r + row_layout::slot_size * c));
    }
    return ids;
}

void LogicWorld::entry(u32 n, s16 id, u8 colour, u8 control) {
    const u32 e = selection::entry(n);
    // An id of -1 is stored as 0xFFFF, which the constructor uses for entries without a character.
    put_u16(e + selection::entry_id, static_cast<u16>(id));
    put_u8(e + selection::entry_colour, colour);
    put_u8(e + selection::entry_control, control);
}

void LogicWorld::seed(u32 value) {
    put_u32(seed_word, value);
}

u32 LogicWorld::seed() const {
    return u32_at(seed_word);
}

s32 LogicWorld::slot_id(u32 i) const {
    return static_cast<s32>(u32_at(words::slot(words::slot_ids, i)));
}
s32 LogicWorld::slot_controller(u32 i) const {
    return static_cast<s32>(u32_at(words::slot(words::slot_controllers, i)));
}
s32 LogicWorld::slot_colour(u32 i) const {
    return static_cast<s32>(u32_at(words::slot(words::slot_colours, i)));
}
s32 LogicWorld::slot_scale(u32 i) const {
    return static_cast<s32>(u32_at(words::slot(words::slot_scales, i)));
}
u16 LogicWorld::list_id(u32 i) const {
    return u16_at(list::id_at(i));
}
u8 LogicWorld::list_colour(u32 i) const {
    return u8_at(list::colour_at(i));
}

} // namespace menu_test
