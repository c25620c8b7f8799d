// The shared panel drawn over every screen: its items hidden and shown by the
// menu's event codes, the pop-up boxes and the mode legend opened from the
// item under the cursor, the cursor frame and value boxes, and the backdrop
// code.
#include "game/functions.hpp"
#include "game/menu/editors/character_grid.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/frame/shared_panel.hpp"
#include "game/menu/title_record.hpp"

using namespace guest;
namespace sp = game::shared_panel;
namespace grid = game::character_grid;
namespace item = game::menu_item;
namespace panel = game::menu_panel;
namespace selection = game::menu_selection_state;

namespace {

// Motion is a 16-bit field, so -128 is stored as 0xFF80 and 128 as 0x0080. Openings start it at
// the negative value and returns at the positive one; both are nonzero, which func_8015F1B8 tests.
constexpr s16 slide_from = -128;
constexpr s16 return_from = 128;
constexpr u8 popup_steps = 6;
constexpr u8 box_steps = 26;
constexpr u8 opaque = 255;
constexpr u8 frame_visible = 128;

// The array base is read from guest memory on each call, and k is not range-checked, so callers
// must pass an index the shared panel really has.
GUEST_INLINE u32 shared(const u8* rdram, u32 k) {
    return read_u32(rdram, sp::items) + item::size * k;
}

GUEST_INLINE u16 state(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::flags);
}
GUEST_INLINE void set_state(u8* rdram, u32 it, u16 value) {
    write_u16(rdram, it + item::flags, value);
}
// Only the hidden bit is added. Kind, position and opacity stay as they were, so a later show
// brings the item back with its old contents.
GUEST_INLINE void hide(u8* rdram, u32 it) {
    set_state(rdram, it, static_cast<u16>(state(rdram, it) | sp::hidden));
}
// Clears the whole shown_mask, which is not the same as dropping just the hidden bit; event 24 in
// func_8015E4C4 does the latter for item 7.
GUEST_INLINE void show(u8* rdram, u32 it) {
    set_state(rdram, it, static_cast<u16>(state(rdram, it) & ~sp::shown_mask));
}
GUEST_INLINE void hold(u8* rdram, u32 it) {
    set_state(rdram, it, static_cast<u16>(state(rdram, it) | sp::held));
}
// The keep mask is applied after the slide bit is set, so sliding_keep has to contain sliding_in
// or the slide would be lost at once.
GUEST_INLINE void slide_in(u8* rdram, u32 it) {
    set_state(rdram, it, static_cast<u16>((state(rdram, it) | sp::sliding_in) & sp::sliding_keep));
}

GUEST_INLINE u16 kind(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::kind);
}
GUEST_INLINE void set_kind(u8* rdram, u32 it, u32 value) {
    write_u16(rdram, it + item::kind, static_cast<u16>(value));
}
// The home is kept as two 16-bit halves: y = -19 is stored as 0xFFED, and send_home reads it back
// as signed to recover -19.
GUEST_INLINE void set_home(u8* rdram, u32 it, s32 x, s32 y) {
    write_u16(rdram, it + item::target_x, static_cast<u16>(x));
    write_u16(rdram, it + item::target_y, static_cast<u16>(y));
}
GUEST_INLINE u32 description(const u8* rdram, u32 it) {
    return read_u32(rdram, it + item::description);
}

GUEST_INLINE u32 mode_word(const u8* rdram) {
    return read_u16(rdram, selection::mode);
}
GUEST_INLINE u32 mode_nibble(const u8* rdram) {
    return mode_word(rdram) & selection::kind_mask;
}
GUEST_INLINE s32 grid_mode(const u8* rdram) {
    return read_s32(rdram, game::menu::word_8017197C);
}

// The item the cursor of panel n is on.
GUEST_INLINE u32 cursor_item(const u8* rdram, u32 n) {
    // The selected index is signed and used as it stands, so panel n must have a valid cursor
    // before this is called.
    const u32 record = panel::at(n);
    return read_u32(rdram, record + panel::items) +
           static_cast<u32>(item::size * static_cast<s32>(read_s16(rdram, record + panel::selected)));
}

// The record item of panel 10 the current record names; 0 when the record is
// none or past the panel's items (it would index outside the item array).
GUEST_INLINE u32 record_item(const u8* rdram) {
    const s32 r = read_s32(rdram, game::title_record::current);
    // Callers rely on the 0 result: event -1100 opens nothing, and hide code 10 gives no item the
    // focus.
    if (r < 0 || r >= sp::record_items) {
        return 0;
    }
    return read_u32(rdram, panel::at(sp::record_panel) + panel::items) + item::size * static_cast<u32>(r);
}

// What an opening takes from its source (steps b to f): home, position, the
// slide-in and the size.
GUEST_INLINE void take_from(u8* rdram, u32 target, u32 source, bool home) {
    // The home comes from the target's own description, not from the source. The source gives only
    // the starting point, so a pop-up begins on the item it was opened from and belongs at its own
    // place.
    if (home) {
        const u32 d = description(rdram, target);
        set_home(rdram, target, read_s16(rdram, d + sp::description_x), read_s16(rdram, d + sp::description_y));
    }
    // Positions are copied as raw 32-bit words, which keeps the float bits exactly, fraction
    // included.
    write_u32(rdram, target + item::x, read_u32(rdram, source + item::x));
    write_u32(rdram, target + item::y, read_u32(rdram, source + item::y));
    slide_in(rdram, target);
    write_u16(rdram, target + item::motion, static_cast<u16>(slide_from));
    write_u8(rdram, target + item::velocity, popup_steps);
    // The size is taken from the source's description rather than from its live scale field, so a
    // source that is being scaled at the moment does not pass that on.
    write_u16(rdram, target + item::scale, read_u16(rdram, description(rdram, source) + sp::description_scale));
}

GUEST_INLINE void show_opaque(u8* rdram, u32 target) {
    write_u8(rdram, target + item::alpha, opaque);
    show(rdram, target);
}

// Opens target as a pop-up from source (0 = none) with the options.
GUEST_INLINE void open(u8* rdram, u32 target, u32 source, u32 options) {
    // Target 0 is ignored. Source 0 is allowed and means the target is only made opaque and shown,
    // with no change of kind, home, position or motion.
    if (target == 0) {
        return;
    }
    if (source != 0) {
        if ((options & sp::keep_kind) == 0) {
            set_kind(rdram, target, kind(rdram, source));
        }
        // home_set means the caller has already written the home with set_home. Without that
        // option take_from replaces it with the described position.
        take_from(rdram, target, source, (options & sp::home_set) == 0);
        // The source is held while its pop-up is up, unless leave_source is given. For many
        // pop-ups func_8015EC58 later calls show on the item under the same panel's cursor.
        if ((options & sp::leave_source) == 0) {
            hold(rdram, source);
        }
    }
    // This runs after take_from has set the slide bit, so the slide survives only as long as
    // shown_mask leaves that bit alone.
    show_opaque(rdram, target);
}

// The value-list box kind of a source kind: 5 in mode 6, else by its variant.
GUEST_INLINE u16 list_box_value(const u8* rdram, u16 source_kind) {
    // Mode 6 wins over the source kind. Otherwise 0x0703 gives 0, 0x0705 gives 3 and 0x070C gives
    // 1.
    if (mode_nibble(rdram) == 6) {
        return 5;
    }
    if (source_kind >= 0x0704 && source_kind <= 0x070B) {
        return 3;
    }
    return source_kind >= 0x070C ? 1 : 0;
}

GUEST_INLINE void open_list_box(u8* rdram, guest_context* ctx, u32 source, u32 box_kind) {
    const u32 target = shared(rdram, 7);
    // The box kind is written before the call, and keep_kind on the final open stops the source's
    // kind from replacing it. The parameter is still derived from the source's kind.
    set_kind(rdram, target, box_kind);
    call(rdram, ctx, func_8011D8D8, {target, static_cast<u32>(-2)});
    write_u16(rdram, target + item::parameter, list_box_value(rdram, kind(rdram, source)));
    open(rdram, target, source, sp::keep_kind);
}

GUEST_INLINE u16 table_kind(const u8* rdram, u16 source_kind) {
    // The low seven bits of the kind pick the table entry, so 0x0605 and 0x0685 both read entry 5.
    return read_u16(rdram, game::menu_image_box::backgrounds + sp::kind_entry_size * (source_kind & 0x7Fu) +
                               sp::kind_entry_kind);
}

// A value box over the frame, opened from source (home, position and size from
// it, or from position x, y when given).
GUEST_INLINE void open_box(u8* rdram, guest_context* ctx, u32 box, u32 source, float x, float y) {
    show(rdram, box);
    set_kind(rdram, box, kind(rdram, source));
    write_f32(rdram, box + item::x, x);
    write_f32(rdram, box + item::y, y);
    // The live position keeps its fraction while the home holds whole numbers: x = 26.5 gets home
    // 26. send_home later puts the box on the whole-number position.
    set_home(rdram, box, trunc_w(x), trunc_w(y));
    write_u8(rdram, box + item::alpha, opaque);
    write_u16(rdram, box + item::motion, static_cast<u16>(slide_from));
    write_u8(rdram, box + item::velocity, box_steps);
    slide_in(rdram, box);
    const u16 size = read_u16(rdram, description(rdram, source) + sp::description_scale);
    // The size is written twice. scale may change while the box is up, and scale_home is the copy
    // func_8015FB18 restores it from.
    write_u16(rdram, box + item::scale, size);
    write_u16(rdram, box + sp::scale_home, size);
    call(rdram, ctx, func_8011D8D8, {box, static_cast<u32>(-3)});
}

// Sends a box back to its home position.
GUEST_INLINE void send_home(u8* rdram, u32 box) {
    // The box does not travel back from where it is: its position is set to the home straight away
    // below, and only motion, velocity and the returning bit describe the way back.
    write_u16(rdram, box + item::motion, static_cast<u16>(return_from));
    write_u8(rdram, box + item::velocity, box_steps);
    // The old animation bits are cleared before returning is set, so a box still sliding in does
    // not carry both states.
    set_state(rdram, box, static_cast<u16>((state(rdram, box) & sp::animation_clear) | sp::returning));
    write_f32(rdram, box + item::x, static_cast<float>(read_s16(rdram, box + item::target_x)));
    write_f32(rdram, box + item::y, static_cast<float>(read_s16(rdram, box + item::target_y)));
}

// The frame kind and position for item it on a screen chosen by its kind.
struct FrameChoice {
    // func_8015F1B8 fills all four fields with defaults from the item, and frame_by_kind changes
    // only those that differ for the item's kind.
    u32 kind;
    s32 x;
    s32 y;
    // Ends up in the frame's highlight field; by default it is the item's own highlight.
    u16 argument;
};

GUEST_INLINE FrameChoice frame_by_kind(const u8* rdram, u32 it, FrameChoice f) {
    const u16 k = kind(rdram, it);
    const u32 d = description(rdram, it);
    const s32 value = read_s8(rdram, it + item::value);
    // For items that show a list, the frame goes on the selected row instead of the item's live
    // position. With a described y of 40, step 16 and value 3 it lands at 40 + 48 = 88. The value
    // is signed, so a negative one moves it up.
    const auto listed = [&](s32 step) {
        f.x = read_s16(rdram, d + sp::description_x);
        f.y = read_s16(rdram, d + sp::description_y) + step * value;
    };
    // The high byte of the kind is the family, so 0x6236 goes to case 0x62. The low byte matters
    // only in the families that test k again.
    switch (k >> 8) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04: f.kind = 0x8113; break;
    case 0x06:
        // Family 0x06 covers several sorts of item, so the type byte in the description decides
        // here.
        switch (read_u8(rdram, d + sp::description_type)) {
        case 7: f.kind = 0x8102; break;
        case 8: f.kind = 0x810B; break;
        case 45: f.kind = 0x8113; break;
        case 46: f.kind = 0x811C; break;
        case 50: f.kind = 0x811D; break;
        case 61: f.kind = 0x8110; break;
        default: f.kind = 0x8100; break;
        }
        break;
    case 0x07: f.kind = 0x8107; break;
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x21:
    case 0x56:
    // 0xFFFF is stored as the frame's kind like any other value, unless the motion test in
    // func_8015F1B8 replaces it with the plain frame.
    case 0xFF: f.kind = 0xFFFF; break;
    case 0x30: f.kind = 0x8108; break;
    // Either of bits 0x40 and 0x80 is enough: 0x3240 gives 0xFFFF, while 0x3205 gives 0x810B.
    case 0x32: f.kind = (k & 0x00C0u) != 0 ? 0xFFFFu : 0x810Bu; break;
    case 0x51: f.kind = read_u16(rdram, it + item::parameter) != 0 ? 0x8109u : 0x810Du; break;
    case 0x54:
        // While motion is nonzero the kind equals plain_frame, so the caller also sets the frame's
        // value to 1. The row position applies in both cases.
        f.kind = read_u16(rdram, it + item::motion) != 0 ? 0x8109u : 0x8112u;
        listed(16);
        break;
    case 0x55: f.kind = 0x8110; break;
    case 0x57: f.kind = 0x8114; break;
    case 0x58:
        f.kind = 0x8115;
        listed(19);
        break;
    case 0x59:
        f.kind = 0x8116;
        listed(25);
        break;
    case 0x5A:
        f.kind = 0x8117;
        listed(13);
        break;
    case 0x5B:
        f.kind = 0x810B;
        listed(13);
        break;
    case 0x62:
        // These two kinds are tested before the parameter, so they get 0x8105 even when the
        // parameter is nonzero. For the other kinds a nonzero parameter decides first.
        if (k == 0x6236 || k == 0x6239) {
            f.kind = 0x8105;
        } else if (read_u16(rdram, it + item::parameter) != 0) {
            f.kind = 0x8109;
        } else if (k == 0x6234 || k == 0x6235 || k == 0x6237 || k == 0x6238) {
            f.kind = 0x8104;
        } else {
            f.kind = 0x8103;
        }
        break;
    case 0x65: f.kind = 0x8106; break;
    case 0x66: f.kind = 0x811F; break;
    case 0x67:
        f.kind = (read_u8(rdram, d + sp::description_type) == 54 || (k & 0x0010u) != 0) ? 0x8120u : 0x8121u;
        break;
    case 0x68: f.kind = 0x8122; break;
    case 0x6A: f.kind = 0x8125; break;
    case 0x6B: f.kind = 0x8124; break;
    case 0x78: f.kind = 0x811B; break;
    case 0x7A: f.kind = 0x8109; break;
    case 0x7B: f.kind = 0x811E; break;
    case 0x7C:
        f.kind = 0x810F;
        // The one family that drops the item's highlight and passes 0 instead.
        f.argument = 0;
        break;
    default: f.kind = 0x8100; break;
    }
    return f;
}

constexpr u32 plain_frame = 0x8109;

// Fills the mode legend's items from the mode word and opens them (from src
// when given).
GUEST_INLINE void mode_legend(u8* rdram, u32 src) {
    const u32 s0 = shared(rdram, 0);
    const u32 s1 = shared(rdram, 1);
    const u32 s2 = shared(rdram, 2);
    const u32 mode = mode_word(rdram);
    const u32 nibble = mode & selection::kind_mask;
    // Zero marks the kind as not chosen yet. Mode 6 without a source sets 0x060D below, and the
    // later test for 0 then leaves that alone.
    set_kind(rdram, s1, 0);
    if (src == 0) {
        u32 legend = 0x0600;
        switch (nibble) {
        case 1: legend = 0x0602; break;
        case 3: legend = 0x060C; break;
        case 4: legend = 0x0604; break;
        case 5: legend = 0x0603; break;
        case 6:
            legend = 0x0600;
            set_kind(rdram, s1, 0x060D);
            break;
        case 7: legend = 0x0605; break;
        case 11: legend = 0x0606; break;
        default: break;
        }
        set_kind(rdram, s0, legend);
        show_opaque(rdram, s0);
        // Modes 1 and 11 show only item 0 when there is no source. With a source they skip this
        // block and open items 1 and 2 like the other modes.
        if (nibble == 1 || nibble == 11) {
            return;
        }
    }
    // Unlike open, this never holds the source, so the item the legend comes from keeps its state.
    const auto open_legend = [&](u32 target) {
        if (src != 0) {
            take_from(rdram, target, src, true);
        }
        show_opaque(rdram, target);
    };
    u32 next;
    // Mode 3 swaps the two roles: item 2 carries the mode's own legend and item 1 the match
    // option. In the other modes item 1 has the legend and item 2 the option.
    if (nibble == 3) {
        set_kind(rdram, s2, (mode & 0x0100u) != 0 ? 0x061Cu : 0x061Du);
        open_legend(s2);
        next = s1;
    } else {
        if (kind(rdram, s1) == 0) {
            // Bit 0x40 takes precedence and gives 0x060C whatever bit 0x20 is. With 0x40 clear,
            // bit 0x20 chooses 0x060B over 0x060A.
            set_kind(rdram, s1, (mode & 0x0040u) != 0 ? 0x060Cu : (0x060Au | ((mode & 0x0020u) != 0 ? 1u : 0u)));
        }
        open_legend(s1);
        next = s2;
    }
    // The option byte is added to a base kind, so option 2 gives 0x6582.
    set_kind(rdram, next, 0x6580u + read_u8(rdram, game::menu_match::option_match));
    open_legend(next);
}

} // namespace

// Stores a0 as panel 33's sub-state; v0 = screen 33.
void func_8015E0C4(u8* rdram, guest_context* ctx) {
    write_u16(rdram, sp::state_word, reg_u16(ctx, a0));
    set_reg(ctx, v0, sp::state_panel);
}

// Hides the whole shared panel but the cursor frame, which goes transparent.
void func_8015E0D4(u8* rdram, guest_context*) {
    write_u8(rdram, shared(rdram, sp::cursor_frame) + item::alpha, 0);
    // The loop stops below cursor_frame, so the frame keeps its state bits and items numbered
    // above it are not touched.
    for (u32 k = 0; k < sp::cursor_frame; k++) {
        hide(rdram, shared(rdram, k));
    }
}

// Stores backdrop code a0 (the grid's own codes remapped in sub-mode 4); a
// negative code keeps the backdrop.
void func_8015E114(u8* rdram, guest_context* ctx) {
    const s32 code = reg_s32(ctx, a0);
    const bool everyone = grid_mode(rdram) == grid::everyone;
    // Only 14 and 13 are remapped, to 5 and 4, and only in that grid mode. In the other modes they
    // fall through to the last branch and are stored unchanged.
    if (code == 14 && everyone) {
        write_u32(rdram, game::menu_layers::requested_code, 5);
    } else if (code == 13 && everyone) {
        write_u32(rdram, game::menu_layers::requested_code, 4);
    } else if (code >= 0) {
        write_u32(rdram, game::menu_layers::requested_code, static_cast<u32>(code));
    }
}

// The mode legend, opened from item a0 or (a0 = 0) only shown.
void func_8015E16C(u8* rdram, guest_context* ctx) {
    mode_legend(rdram, reg_u32(ctx, a0));
}

// Opens the pop-up items event code a0 selects.
void func_8015E4C4(u8* rdram, guest_context* ctx) {
    const s32 code = reg_s32(ctx, a0);
    // The screen number doubles as the panel number, so the source is whatever the current
    // screen's cursor is on. It is read for every code, including those that do not use it.
    const u32 src = cursor_item(rdram, read_u16(rdram, game::menu::screen_id));
    const u32 nibble = mode_nibble(rdram);
    const auto s = [&](u32 k) { return shared(rdram, k); };
    const u16 src_kind = kind(rdram, src);
    const u16 src_parameter = read_u16(rdram, src + item::parameter);
    // These ten codes share one pop-up: item 0 takes the source's kind and its own described home,
    // and the source is held.
    if (code >= 1025 && code <= 1034) {
        open(rdram, s(0), src, 0);
        return;
    }
    switch (code) {
    // func_8015EC58 code 5 makes the same choice between items 1 and 2 by mode; the two must agree
    // or the wrong item would be hidden.
    case 1036: open(rdram, nibble == 11 ? s(2) : s(1), src, 0); break;
    case 1037: open_list_box(rdram, ctx, src, 0x82FF); break;
    case 1041:
    case 1042: open(rdram, s(2), src, 0); break;
    case 1046: {
        const u32 target = nibble == 3 ? s(1) : s(2);
        // Setting bit 0x80 turns a source kind such as 0x0703 into 0x0783. keep_kind is needed so
        // that open does not copy the plain kind over it.
        set_kind(rdram, target, src_kind | 0x0080u);
        open(rdram, target, src, sp::keep_kind);
        break;
    }
    case 1047:
        switch (grid_mode(rdram)) {
        case grid::edit_offered:
            // The low two bits of the source kind carry over, so a kind ending in 6 gives 0x8402.
            // The source is not held.
            set_kind(rdram, s(8), 0x8400u | (src_kind & 3u));
            write_u16(rdram, s(8) + item::parameter, src_parameter);
            open(rdram, s(8), src, sp::keep_kind | sp::leave_source);
            break;
        case 2: {
            // Item 8 is not opened again here: it gets a new home on the right and slides from
            // where it is now, while item 9 opens from the source with the mirrored home on the
            // left.
            const u32 s8 = s(8);
            set_home(rdram, s8, 65, -19);
            write_u16(rdram, s8 + item::motion, static_cast<u16>(slide_from));
            write_u8(rdram, s8 + item::velocity, popup_steps);
            slide_in(rdram, s8);
            const u32 s9 = s(9);
            write_u16(rdram, s9 + item::parameter, src_parameter);
            set_home(rdram, s9, -65, -19);
            set_kind(rdram, s9, 0x8410u | (src_kind & 3u));
            open(rdram, s9, src, sp::keep_kind | sp::leave_source | sp::home_set);
            break;
        }
        case grid::everyone: {
            // Here the id comes from the selection entry that entry_index names, not from the item
            // under the cursor, which supplies only position and size.
            const u32 entry = selection::entry(read_u16(rdram, sp::entry_index));
            set_kind(rdram, s(8), 0x8400);
            write_u16(rdram, s(8) + item::parameter, read_u16(rdram, entry + selection::entry_id));
            open(rdram, s(8), src, sp::keep_kind | sp::leave_source);
            break;
        }
        case grid::first_pick:
            write_u16(rdram, s(8) + item::parameter, src_parameter);
            set_home(rdram, s(8), 26, -71);
            set_kind(rdram, s(8), 0x8414u | (src_kind & 3u));
            open(rdram, s(8), src, sp::keep_kind | sp::leave_source | sp::home_set);
            break;
        default: break;
        }
        break;
    case 1048:
        // In the other grid modes this event does nothing. Family 0x32 sources get a fixed kind
        // and are not held; others pass on their kind and parameter and are held.
        if (grid_mode(rdram) == grid::edit_offered) {
            if ((src_kind >> 8) == 0x32) {
                set_kind(rdram, s(5), 0x06A0);
                open(rdram, s(5), src, sp::keep_kind | sp::leave_source);
            } else {
                write_u16(rdram, s(5) + item::parameter, src_parameter);
                open(rdram, s(5), src, 0);
            }
        }
        break;
    case 1055: open(rdram, s(5), src, 0); break;
    case 1061:
    case 1063:
    case 1064:
        // The home must be given together with home_set, otherwise open would overwrite it with
        // the described position.
        set_home(rdram, s(5), 52, -71);
        open(rdram, s(5), src, sp::home_set);
        break;
    case 1065:
        set_home(rdram, s(6), 104, -71);
        set_kind(rdram, s(6), table_kind(rdram, src_kind));
        open(rdram, s(6), src, sp::keep_kind | sp::home_set);
        break;
    case 1079:
        if (src_parameter == 2) {
            const s32 v = read_s8(rdram, src + item::value);
            set_home(rdram, s(6), 104, -71);
            // Value 4 shares kind 1673 with value 3; 0 to 2 give 1670 to 1672.
            set_kind(rdram, s(6), v == 4 ? 1673u : static_cast<u32>(1670 + v));
            // The value is also left in the source's target_x. func_8015EC58 code 28 overwrites
            // that field with 0xFFFF on the item under panel 28's cursor.
            write_u16(rdram, src + item::target_x, static_cast<u16>(v));
            open(rdram, s(6), src, sp::keep_kind | sp::leave_source | sp::home_set);
        }
        break;
    case 1085:
        if (src_kind == 0x6236 || src_kind == 0x6239) {
            set_home(rdram, s(6), 104, -71);
            set_kind(rdram, s(6), src_kind == 0x6236 ? 1689u : 1690u);
            open(rdram, s(6), src, sp::keep_kind | sp::home_set);
        }
        break;
    case 1094: open_list_box(rdram, ctx, src, 0x82F0); break;
    case 1103: open(rdram, s(4), src, 0); break;
    case 1110:
        set_kind(rdram, s(5), table_kind(rdram, src_kind));
        open(rdram, s(5), src, sp::keep_kind);
        break;
    case 1111:
        // The signed value picks the variant above the base: kind 0x0600 with value 2 gives
        // 0x0682.
        set_kind(rdram, s(1), static_cast<u32>(src_kind + 128 + read_s8(rdram, src + item::value)));
        open(rdram, s(1), src, sp::keep_kind | sp::leave_source);
        break;
    case 1112: open(rdram, s(3), src, 0); break;
    case 21:
    // Passing 0 means no source, so the legend is shown in place instead of sliding out of an
    // item.
    case 22: call(rdram, ctx, func_8015E16C, {0}); break;
    case 24:
        show(rdram, s(1));
        // Only bit 15 of the mode word is added, giving 0x0600 or 0x8600. Opacity 0 then keeps the
        // item transparent for now.
        set_kind(rdram, s(0), 0x0600u | (mode_word(rdram) & 0x8000u));
        write_u8(rdram, s(0) + item::alpha, 0);
        set_state(rdram, s(7), static_cast<u16>(state(rdram, s(7)) & ~sp::hidden));
        break;
    case -1061:
        hold(rdram, s(5));
        show(rdram, src);
        break;
    case -1100:
        // A nonzero result also proves the record number is in range, so it can be merged into the
        // kind: record 3 gives 0x8303.
        if (const u32 record = record_item(rdram); record != 0) {
            set_kind(rdram, s(10), 0x8300u | read_u32(rdram, game::title_record::current));
            open(rdram, s(10), record, sp::keep_kind);
        }
        break;
    case -1101:
        set_kind(rdram, s(3), 1700);
        open(rdram, s(3), src, sp::keep_kind | sp::leave_source);
        break;
    // These legends open from a fixed panel's cursor item, 5 here and 1 below, not from the
    // current screen's.
    case -1030: mode_legend(rdram, cursor_item(rdram, 5)); break;
    case -1027:
    case -1028: mode_legend(rdram, cursor_item(rdram, 1)); break;
    default: break;
    }
}

// Hides the shared panel items event code a0 lists and gives the focus back to
// the item the code names.
void func_8015EC58(u8* rdram, guest_context* ctx) {
    const s32 code = reg_s32(ctx, a0);
    const auto s = [&](u32 k) { return shared(rdram, k); };
    const auto hide_all = [&](std::initializer_list<u32> ks) {
        for (u32 k : ks) {
            hide(rdram, s(k));
        }
    };
    const u32 nibble = mode_nibble(rdram);
    // Stays 0 for codes that only hide items, and then no item is shown at the end.
    u32 focus = 0;
    switch (code) {
    case 1:
        hide_all({0});
        focus = cursor_item(rdram, 1);
        break;
    case 3:
    case -3: {
        const u32 hidden = nibble == 3 ? s(1) : s(2);
        hide(rdram, hidden);
        // Code -3 also zeroes the opacity, so the pop-up is transparent whatever happens to its
        // state bits.
        if (code < 0) {
            write_u8(rdram, hidden + item::alpha, 0);
        }
        focus = cursor_item(rdram, 3);
        break;
    }
    case 4:
        hide_all({7});
        focus = cursor_item(rdram, 4);
        break;
    case 5:
        hide(rdram, nibble == 11 ? s(2) : s(1));
        focus = cursor_item(rdram, 5);
        break;
    case 6:
        hide_all({2});
        focus = cursor_item(rdram, 6);
        break;
    case 8:
        if (nibble == 4 || nibble == 5) {
            hide_all({7});
        }
        break;
    case 10:
        hide_all({3, 10});
        focus = record_item(rdram);
        break;
    case 11: hide_all({8}); break;
    case 13:
        hide_all({5, 1});
        focus = cursor_item(rdram, 13);
        break;
    case 15:
        hide_all({5});
        // The focus always goes to item 7 of panel 15, wherever that panel's cursor is.
        focus = read_u32(rdram, panel::at(15) + panel::items) + item::size * 7;
        break;
    case 19:
    case 20:
        hide_all({5});
        if (grid_mode(rdram) == grid::edit_offered) {
            hide_all({8});
        }
        break;
    case 24:
        hide_all({5});
        focus = cursor_item(rdram, 24);
        break;
    case 25:
        hide_all({6});
        focus = cursor_item(rdram, 25);
        break;
    case 28:
        hide_all({6});
        focus = cursor_item(rdram, 28);
        write_u16(rdram, focus + item::target_x, 0xFFFF);
        break;
    case 29:
        hide_all({6});
        focus = cursor_item(rdram, 29);
        break;
    case 30:
        hide_all({3});
        focus = cursor_item(rdram, 30);
        break;
    case -30:
        hide_all({3});
        // Besides being hidden the pop-up is marked held, which plain code 30 does not do.
        hold(rdram, s(3));
        focus = cursor_item(rdram, 30);
        break;
    case 1047: hide_all({8}); break;
    case 1048: hide_all({5}); break;
    case 1094:
        hide_all({7});
        focus = cursor_item(rdram, 18);
        break;
    case 1103: hide_all({4}); break;
    case -1:
        // Covers the same items as func_8015E0D4, but leaves the cursor frame's opacity alone.
        for (u32 k = 0; k < sp::cursor_frame; k++) {
            hide(rdram, s(k));
        }
        break;
    case -1027:
    case -1028: hide_all({1, 2, 10}); break;
    case -1030: hide_all({2, 10}); break;
    case -1061:
        hide_all({9, 5});
        // Item 8 is moved directly through its live position; its stored home is not changed.
        write_f32(rdram, s(8) + item::x, -26.0f);
        write_f32(rdram, s(8) + item::y, -71.5f);
        break;
    case -1065:
        hide_all({6});
        hold(rdram, s(6));
        focus = cursor_item(rdram, 25);
        break;
    case -1111:
        hide_all({2, 10, 7, 1});
        focus = cursor_item(rdram, 13);
        break;
    default: break;
    }
    if (focus != 0) {
        show(rdram, focus);
    }
}

// Places the cursor frame on item a0 (0 = none): its opacity always, and from
// half opacity on its position, kind and argument.
void func_8015F1B8(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    if (it == 0) {
        return;
    }
    const u32 frame = shared(rdram, sp::cursor_frame);
    const u8 alpha = read_u8(rdram, it + item::alpha);
    // Copied before the opacity test below, so the frame fades along with the item even while the
    // rest is left as it was.
    write_u8(rdram, frame + item::alpha, alpha);
    FrameChoice f{0x8100, trunc_w(read_f32(rdram, it + item::x)), trunc_w(read_f32(rdram, it + item::y)),
                  read_u16(rdram, it + item::highlight)};
    const u16 k = kind(rdram, it);
    const u16 screen = read_u16(rdram, game::menu::screen_id);
    if (screen == 0) {
        f.kind = plain_frame;
        // Screen 0 writes the parameter and kind right away, so they apply even when the item is
        // below half opacity. From half opacity on, the parameter is replaced by the item's kind
        // further down.
        write_u16(rdram, frame + item::parameter, 0xFFFF);
        set_kind(rdram, frame, plain_frame);
    } else if (screen == 16 || screen == 33 || screen == 34) {
        f.kind = plain_frame;
    } else if (screen == 8) {
        f.kind = 0x810A;
    } else {
        f = frame_by_kind(rdram, it, f);
    }
    const u16 st = state(rdram, it);
    // An item in motion without swing gets the plain frame whatever its screen or kind chose. The
    // kind is also written at once, so it changes even when the function returns early below.
    if ((st & item::flag_motion) != 0 && (st & item::flag_swing) == 0 && read_u16(rdram, it + item::motion) != 0) {
        f.kind = plain_frame;
        set_kind(rdram, frame, plain_frame);
    }
    // Opacity 127 stops here and leaves the frame at its previous place; 128 goes on.
    if (alpha < frame_visible) {
        return;
    }
    // The position passed through whole numbers, so an item at x = 26.7 gets its frame at 26.0.
    write_f32(rdram, frame + item::x, static_cast<float>(f.x));
    write_f32(rdram, frame + item::y, static_cast<float>(f.y));
    write_u8(rdram, frame + item::value, f.kind == plain_frame ? 1 : 0);
    write_u16(rdram, frame + item::parameter, k);
    set_kind(rdram, frame, f.kind);
    write_u16(rdram, frame + item::highlight, f.argument);
}

// Opens the box over the cursor frame and, by item a0's type, a value box.
void func_8015F740(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const u32 frame = shared(rdram, sp::cursor_frame);
    const u32 box = shared(rdram, 13);
    show(rdram, box);
    // The box starts from the frame's position, not the item's, so func_8015F1B8 should have
    // placed the frame on the item first.
    const float fx = read_f32(rdram, frame + item::x);
    const float fy = read_f32(rdram, frame + item::y);
    write_f32(rdram, box + item::x, fx);
    write_f32(rdram, box + item::y, fy);
    set_home(rdram, box, trunc_w(fx), trunc_w(fy));
    write_u8(rdram, box + item::alpha, opaque);
    write_u16(rdram, box + item::motion, static_cast<u16>(slide_from));
    write_u8(rdram, box + item::velocity, box_steps);
    set_kind(rdram, box, 0x8126);
    // The box carries the frame's kind as its parameter, so the frame's kind must be settled
    // before this point.
    write_u16(rdram, box + item::parameter, kind(rdram, frame));
    slide_in(rdram, box);
    call(rdram, ctx, func_8011D8D8, {box, static_cast<u32>(-1)});

    const auto from_item = [&](u32 target) {
        open_box(rdram, ctx, target, it, read_f32(rdram, it + item::x), read_f32(rdram, it + item::y));
    };
    switch (read_u8(rdram, description(rdram, it) + sp::description_type)) {
    case 2: from_item(shared(rdram, 11)); break;
    case 8: from_item(shared(rdram, 12)); break;
    case 7: {
        const u32 target = shared(rdram, 12);
        from_item(target);
        const u32 option =
            game::menu_options::option_records + sp::option_record_size * read_u8(rdram, it + sp::option_number);
        // open_box has just copied the item's own kind, so the option record's kind has to be
        // written after it or it would be lost.
        set_kind(rdram, target, read_u16(rdram, option + sp::option_record_kind));
        break;
    }
    case 43: {
        // The value box is modelled on shared item 5 instead of the item passed in, and placed at
        // that item's described position, so it does not depend on where item 5 is now.
        const u32 s5 = shared(rdram, 5);
        const u32 d = description(rdram, s5);
        open_box(rdram, ctx, shared(rdram, 12), s5, static_cast<float>(read_s16(rdram, d + sp::description_x)),
                 static_cast<float>(read_s16(rdram, d + sp::description_y)));
        break;
    }
    default: break;
    }
}

// Sends the frame's box and the value boxes not held back home; v0 = S[12]'s
// held bit when set, else the size it returns to.
void func_8015FB18(u8* rdram, guest_context* ctx) {
    // This box is sent back unconditionally and its scale is left alone, since func_8015F740 never
    // sets one for it.
    send_home(rdram, shared(rdram, 13));
    u32 result = 0;
    // The order matters for the return value: result is overwritten on each pass, so item 12 has
    // to come last.
    for (u32 k : {11u, 12u}) {
        const u32 box = shared(rdram, k);
        result = state(rdram, box) & sp::held;
        // A held box keeps its place and size. The hidden bit is not tested, so a box that was not
        // opened this time is sent home too.
        if (result == 0) {
            send_home(rdram, box);
            result = read_u16(rdram, box + sp::scale_home);
            write_u16(rdram, box + item::scale, static_cast<u16>(result));
        }
    }
    set_reg(ctx, v0, result);
}
