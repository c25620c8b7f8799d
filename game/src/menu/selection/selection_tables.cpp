// The menu's selection entries, result records and hand-over tables: their
// accessors, the side rules, the in-panel navigation, the screen history and
// the entry points inside the Start step that other code continues into, with
// the section 3 block its cursor move passes through.
#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/saved_registers.hpp"
#include "selection_rules.hpp"

using namespace guest;
namespace menu = game::menu;
namespace match = game::menu_match;
namespace sel = game::menu_selection;
namespace rules = game::menu_selection_rules;
namespace entry = game::selection_entry;
namespace history = game::menu_history;
namespace words = game::overlay_b_setup_words;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;

namespace {

// Rule word bits of the kind of set-up, in the order they decide.
constexpr struct {
    u32 bit;
    u32 kind;
} setup_kinds[] = {{0x400, 0},  {0x1000, 2},  {0x2000, 3},  {0x4000, 4},
                   {0x8000, 5}, {0x10000, 6}, {0x20000, 7}, {0x40000, 8}};
constexpr u32 kind_bit_19 = 0x80000;
constexpr u32 rule_bit_16 = 0x10000;
constexpr u32 override_bit = 0x20;

GUEST_INLINE u32 setup_kind(u32 w) {
    for (const auto& k : setup_kinds) {
        if (w & k.bit) {
            return k.kind;
        }
    }
    return (w & kind_bit_19) ? 9 : 1;
}

GUEST_INLINE u32 entry_id(const u8* rdram, u32 i) {
    return static_cast<u32>(static_cast<s32>(read_s16(rdram, entry::at(i) + entry::id)));
}

GUEST_INLINE u32 entry_slot(const u8* rdram, u32 i) {
    return read_u8(rdram, entry::at(i) + entry::slot_value);
}

GUEST_INLINE u32 name_record(u8* rdram, guest_context* ctx, u32 id, u32 slot) {
    return call(rdram, ctx, func_80009964, {id, slot & entry::slot_mask});
}

GUEST_INLINE u32 second_name(u8* rdram, guest_context* ctx, u32 id, u32 slot) {
    return call(rdram, ctx, func_80009980, {id, slot & entry::slot_mask});
}

GUEST_INLINE u32 handed_id(const u8* rdram, u32 k) {
    return read_u32(rdram, words::slot(words::slot_ids, k));
}

GUEST_INLINE u32 handed_slot(const u8* rdram, u32 k) {
    return read_u32(rdram, words::slot(words::slot_colours, k));
}

// The first side rule that names participant p's side: 1 when it is p's, 2 when another's.
GUEST_INLINE u32 side_of(u32 p, u32 owner) {
    return p == owner ? 1 : 2;
}

// The Start step's frame: the entries leave through its epilogue.
GUEST_INLINE void leave_start_frame(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    set_reg(ctx, s0, read_u32(rdram, frame + sel::start_frame_s0));
    set_reg(ctx, s1, read_u32(rdram, frame + sel::start_frame_s1));
    set_reg(ctx, s2, read_u32(rdram, frame + sel::start_frame_s2));
    set_reg(ctx, ra, read_u32(rdram, frame + sel::start_frame_ra));
    set_reg(ctx, sp, frame + sel::start_frame_size);
}

// The Start step's new depth: 64 or more starts the history again.
GUEST_INLINE void set_depth(u8* rdram, s32 depth) {
    write_u16(rdram, menu::history_depth, depth >= static_cast<s32>(history::count) ? 0 : static_cast<u16>(depth));
}

} // namespace

// The Start step's move: the cursor of the panel at offset v0 := s2, a slot
// column item (t0) at a2 dropping its value on the way; then the epilogue.
void func_8003B680(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s7, sel::start_s7);
    if (reg_u32(ctx, t0) == sel::slot_column_kind) {
        set_reg(ctx, s7, 0xFFFFFFFFu);
        write_u8(rdram, reg_u32(ctx, a2) + item::value, sel::cleared_value);
    }
    write_u16(rdram, panel::table + reg_u32(ctx, v0) + panel::selected, reg_u16(ctx, s2));
    call_address(rdram, ctx, sel::start_epilogue);
}

// An 8-byte result record as no match has left it.
void func_8011EF90(u8* rdram, guest_context* ctx) {
    rules::reset_settings(rdram, reg_u32(ctx, a0));
}

// Empties all 50 selection entries and clears the pick and side counters.
void func_8011EFBC(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < entry::count; i++) {
        call(rdram, ctx, func_80120648, {i, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5});
        call(rdram, ctx, func_8011EF90, {entry::at(i) + entry::settings});
    }
    write_u32(rdram, menu::word_800B1380, 0);
    write_u32(rdram, menu::word_80171A3C, 0);
}

// The kind of set-up a rule word asks for.
void func_8011FBE0(u8*, guest_context* ctx) {
    set_reg(ctx, v0, setup_kind(reg_u32(ctx, a0)));
}

// Result record a0 := result byte a1, the rule word's kind and the current set-up record.
void func_8011FC68(u8* rdram, guest_context* ctx) {
    const u32 r = game::pairing_record::table + sel::result_size * reg_u32(ctx, a0);
    write_u8(rdram, r + sel::result_byte, reg_u8(ctx, a1));
    write_u8(rdram, r + sel::result_kind,
             static_cast<u8>(call(rdram, ctx, func_8011FBE0, {read_u32(rdram, words::result_word)})));
    const s32 j = read_s16(rdram, game::match_rules::result_count);
    const u32 s = sel::setup_records + sel::setup_record_size * static_cast<u32>(j - 1);
    write_u8(rdram, r + sel::result_a, static_cast<u8>(read_u16(rdram, s)));
    write_u8(rdram, r + sel::result_b, static_cast<u8>(read_u16(rdram, s + 2)));
    write_u16(rdram, r + sel::result_c, read_u16(rdram, s + 4));
}

// The result byte of record a0.
void func_8011FD84(u8* rdram, guest_context* ctx) {
    const u32 r = game::pairing_record::table + sel::result_size * reg_u32(ctx, a0);
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(read_s8(rdram, r + sel::result_byte))));
}

// Remembers the current screen and its panel's cursor as the previous ones.
void func_8011FD98(u8* rdram, guest_context*) {
    const u16 screen = read_u16(rdram, menu::screen_id);
    write_u16(rdram, menu::entry_mode, screen);
    write_u16(rdram, match::previous_item, read_u16(rdram, panel::at(screen) + panel::selected));
}

// Selection entries holding a character.
void func_80120610(u8* rdram, guest_context* ctx) {
    u32 n = 0;
    for (u32 i = 0; i < entry::count; i++) {
        if (read_s16(rdram, entry::at(i) + entry::id) > 0) {
            n++;
        }
    }
    set_reg(ctx, v0, n);
}

// Selection entry a0 := character a2 with slot value a3.
void func_80120648(u8* rdram, guest_context* ctx) {
    const u32 e = entry::at(reg_u32(ctx, a0));
    write_u16(rdram, e + entry::id, reg_u16(ctx, a2));
    write_u8(rdram, e + entry::slot_value, reg_u8(ctx, a3));
}

// The same with the controller byte from the sixth argument.
void func_80120670(u8* rdram, guest_context* ctx) {
    const u32 e = entry::at(reg_u32(ctx, a0));
    write_u16(rdram, e + entry::id, reg_u16(ctx, a2));
    write_u8(rdram, e + entry::slot_value, reg_u8(ctx, a3));
    write_u8(rdram, e + entry::controller, static_cast<u8>(read_u32(rdram, reg_u32(ctx, sp) + 20)));
}

// Selection entry a0 := character a1 with slot value a2.
void func_801206A8(u8* rdram, guest_context* ctx) {
    const u32 e = entry::at(reg_u32(ctx, a0));
    write_u16(rdram, e + entry::id, reg_u16(ctx, a1));
    write_u8(rdram, e + entry::slot_value, reg_u8(ctx, a2));
}

// The name record of entry a0's character.
void func_801206D0(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, a0);
    set_reg(ctx, v0, name_record(rdram, ctx, entry_id(rdram, i), entry_slot(rdram, i)));
}

// Its second name.
void func_8012070C(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, a0);
    set_reg(ctx, v0, second_name(rdram, ctx, entry_id(rdram, i), entry_slot(rdram, i)));
}

// The controller byte of entry a0.
void func_80120748(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u8(rdram, entry::at(reg_u32(ctx, a0)) + entry::controller));
}

// The controller byte of participant a0 (its first entry in pair mode).
void func_80120764(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    set_reg(ctx, v0, read_u8(rdram, entry::at(rules::pair_mode(rdram) ? 2 * p : p) + entry::controller));
}

// The name of participant a0; a pair's is its two second names joined.
void func_8012079C(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    if (!rules::pair_mode(rdram)) {
        set_reg(ctx, v0, name_record(rdram, ctx, entry_id(rdram, p), entry_slot(rdram, p)));
        return;
    }
    const u32 first = second_name(rdram, ctx, entry_id(rdram, 2 * p), entry_slot(rdram, 2 * p));
    const u32 second = second_name(rdram, ctx, entry_id(rdram, 2 * p + 1), entry_slot(rdram, 2 * p + 1));
    set_reg(ctx, v0, call(rdram, ctx, func_80126F40, {first, second}));
}

// The character id of entry a0, 0 outside the table.
void func_80120854(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, a0);
    set_reg(ctx, v0, i < entry::count ? entry_id(rdram, i) : 0);
}

// The slot value of entry a0, 0 outside the table.
void func_80120884(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, a0);
    set_reg(ctx, v0, i < entry::count ? entry_slot(rdram, i) : 0);
}

// The character handed over in slot a0.
void func_801208B4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, handed_id(rdram, reg_u32(ctx, a0)));
}

// Its name record.
void func_801208C8_s7(u8* rdram, guest_context* ctx) {
    const u32 k = reg_u32(ctx, a0);
    set_reg(ctx, v0, name_record(rdram, ctx, handed_id(rdram, k), handed_slot(rdram, k)));
}

// Its second name.
void func_801208FC(u8* rdram, guest_context* ctx) {
    const u32 k = reg_u32(ctx, a0);
    set_reg(ctx, v0, second_name(rdram, ctx, handed_id(rdram, k), handed_slot(rdram, k)));
}

// The controller word handed over in slot a0.
void func_80120930(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, words::slot(words::slot_controllers, reg_u32(ctx, a0))));
}

// The scale word handed over in slot a0.
void func_80120944(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, words::slot(words::slot_scales, reg_u32(ctx, a0))));
}

// Participant a0's side: 1 or 2 when a rule splits the field, else 3.
void func_80120958(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    const u32 w = read_u32(rdram, words::result_word);
    u32 side = 3;
    if (m & sel::mode_pairs) {
        if (w & 0x200) {
            side = p <= 1 ? 1 : 2;
        } else if (w & 0x100) {
            side = (p == 2 || p == 3) ? 1 : 2;
        }
    } else if (w & 0x1) {
        side = side_of(p, 0);
    } else if (w & 0x2) {
        side = side_of(p, 1);
    } else if ((m & (sel::mode_many | sel::mode_80)) && (w & 0x4)) {
        side = side_of(p, 2);
    } else if ((m & sel::mode_many) && (w & 0x8)) {
        side = side_of(p, 3);
    }
    set_reg(ctx, v0, side);
}

// Which participant the rules let choose the sides; -1 when one was set.
void func_80120A54(u8* rdram, guest_context* ctx) {
    write_u32(rdram, sel::side_choice, 0xFFFFFFFFu);
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    const u32 w = read_u32(rdram, words::result_word);
    if ((m & game::menu_selection_state::kind_mask) == sel::mode_no_sides || w == 0 ||
        read_s32(rdram, game::title_record::current) < 0 ||
        ((read_u8(rdram, words::rule_flags_low) & override_bit) == 0 && (w & rule_bit_16))) {
        set_reg(ctx, v0, 0);
        return;
    }
    s32 chosen = -1;
    if (m & (sel::mode_many | sel::mode_80)) {
        if (w & 0x1) {
            chosen = 0;
        } else if (w & 0x2) {
            chosen = 1;
        } else if (w & 0x4) {
            chosen = 2;
        } else if ((m & sel::mode_many) && (w & 0x8)) {
            chosen = 3;
        }
    } else if (m & sel::mode_single) {
        if (w & 0x1) {
            chosen = 0;
        } else if (w & 0x2) {
            chosen = 1;
        }
    } else if (w & 0x200) {
        chosen = 0;
    } else if (w & 0x100) {
        chosen = 2;
    }
    write_u32(rdram, sel::side_choice, static_cast<u32>(chosen));
    set_reg(ctx, v0, chosen >= 0 ? 0xFFFFFFFFu : 0);
}

// Swaps participants a0 and a1 (both entries of each in pair mode).
void func_80120D98(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 q = reg_u32(ctx, a1);
    Frame buffer(ctx, 16 + entry::size);
    const u32 b = buffer.address(16);
    const auto swap = [&](u32 x, u32 y) {
        call(rdram, ctx, func_80031450, {entry::at(x), b, entry::size});
        call(rdram, ctx, func_80031450, {entry::at(y), entry::at(x), entry::size});
        call(rdram, ctx, func_80031450, {b, entry::at(y), entry::size});
    };
    if (rules::pair_mode(rdram)) {
        swap(2 * p, 2 * q);
        swap(2 * p + 1, 2 * q + 1);
    } else {
        swap(p, q);
    }
}

// Pushes screen a0 with item a1 onto the history.
void func_80120EA0(u8* rdram, guest_context* ctx) {
    rules::push(rdram, (reg_u32(ctx, a1) << history::item_shift) | reg_u32(ctx, a0));
}

// The screen a0 entries below the top of the history, -1 when there is none.
void func_80120F08(u8* rdram, guest_context* ctx) {
    const s32 i = read_s16(rdram, menu::history_depth) - reg_s32(ctx, a0);
    set_reg(ctx, v0,
            i > 0 ? read_u16(rdram, history::entry(static_cast<u32>(i - 1))) & history::screen_mask : 0xFFFFFFFFu);
}

// The category of list index a0 and the category's first index.
void func_80121B70(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a0);
    const u32 c1 = read_u8(rdram, sel::category_sizes);
    const u32 c2 = c1 + read_u8(rdram, sel::category_sizes + 1);
    const u32 c3 = c2 + read_u8(rdram, sel::category_sizes + 2);
    const u32 c4 = c3 + read_u8(rdram, sel::category_sizes + 3);
    const u32 u = static_cast<u32>(n);
    u32 r = c4;
    if (n < static_cast<s32>(c1)) {
        r = 0;
    } else if (u < c2) {
        r = 0x100 | c1;
    } else if (u < c3) {
        r = 0x200 | c2;
    } else if (u < c4) {
        r = 0x300 | c3;
    }
    set_reg(ctx, v0, r);
}

// The item the cursor of panel a0 moves to in direction a1: the first
// neighbour that can take it, or where it stands.
void func_80121BB4(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 bits = reg_u32(ctx, a1);
    const u32 c = static_cast<u32>(static_cast<s32>(read_s16(rdram, p + panel::selected)));
    u32 field = 0;
    if (bits & 0x800) {
        field = desc::up;
    } else if (bits & 0x400) {
        field = desc::down;
    } else if (bits & 0x200) {
        field = desc::left;
    } else if (bits & 0x100) {
        field = desc::right;
    } else {
        set_reg(ctx, v0, c);
        return;
    }
    const u32 descriptions = read_u32(rdram, read_u32(rdram, p + panel::description));
    const u32 items = read_u32(rdram, p + panel::items);
    u32 n = read_u8(rdram, descriptions + desc::size * c + field);
    while (n != c) {
        if ((read_u16(rdram, items + item::size * n + item::flags) & 0xF) == 0) {
            set_reg(ctx, v0, n);
            return;
        }
        n = read_u8(rdram, descriptions + desc::size * n + field);
    }
    set_reg(ctx, v0, c);
}

// The Start step's push at 2 x depth in v0, new depth in v1's upper half.
void func_801223A0_s7(u8* rdram, guest_context* ctx) {
    write_u16(rdram, history::entries + reg_u32(ctx, v0), reg_u16(ctx, a0));
    set_depth(rdram, sra(reg_s32(ctx, v1), 16));
    set_reg(ctx, s1, sel::start_commit);
    func_80122788(rdram, ctx);
}

// The Start step's fresh history: item v1 of screen a0 first, new depth v0.
void func_80122558_s7(u8* rdram, guest_context* ctx) {
    write_u16(rdram, history::entries, static_cast<u16>((reg_u32(ctx, v1) << history::item_shift) | reg_u32(ctx, a0)));
    set_depth(rdram, reg_s16(ctx, v0));
    set_reg(ctx, s1, sel::start_first);
    func_80122788(rdram, ctx);
}

// The Start step's push of the current screen; the result is the item's action.
void func_801225E8_s7(u8* rdram, guest_context* ctx) {
    const u32 current = reg_u32(ctx, s0);
    rules::push(rdram, (static_cast<u32>(read_u16(rdram, current + panel::selected)) << history::item_shift) |
                           read_u16(rdram, menu::screen_id));
    const u32 d = read_u32(rdram, reg_u32(ctx, a2) + item::description);
    set_reg(ctx, s1, static_cast<u32>(static_cast<s32>(read_s16(rdram, d + desc::action))));
    func_80122788(rdram, ctx);
}

// The Start step's end: a move in s2 plays its sound and sets the cursor in section 3.
void func_80122788(u8* rdram, guest_context* ctx) {
    if (reg_s32(ctx, s2) < 0) {
        func_801227C0_s7(rdram, ctx);
        return;
    }
    write_u32(rdram, menu::sound_request, sel::start_move_sound);
    set_reg(ctx, v0, mul_u32(read_u16(rdram, menu::screen_id), panel::size));
    func_8003B680(rdram, ctx);
}

// The Start step's epilogue: v0 = s1.
void func_801227C0_s7(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, reg_u32(ctx, s1));
    leave_start_frame(rdram, ctx);
}
