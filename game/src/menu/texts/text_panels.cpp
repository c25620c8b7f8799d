// Free-standing text panels: the block-list driver and its blocks (texts,
// message texts, images, portraits, name banner, settings bar and settings
// panel), the text drawer the item drawers share and the bracket texture.
// They draw into the front layer's list as well as the menu's list area, so
// their appends are not held to the area's halves.
#include "../frame/draw_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/images/indexed_image_header.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace game::menu_lists;
namespace texts = game::menu_texts;
namespace image = game::texture_image;
namespace indexed = game::indexed_image_header;
namespace selection = game::menu_selection_state;

namespace {

// The two modify commands take a vertex slot as twice its number in the low bits, which
// modify_corners ORs in, so those bits must stay clear here.
constexpr u32 cmd_environment_colour = 0xFB000000u;
constexpr u32 cmd_modify_xy = 0x02180000u;
constexpr u32 cmd_modify_st = 0x02140000u;
constexpr u32 perspective_on = 0x00080000u;
// Colour words are RGBA with alpha in the low byte. This is white with alpha 0; the grey below
// also leaves alpha 0, so that the banner can OR its fade value in.
constexpr u32 no_colour_alpha = 0xFFFFFF00u;
constexpr u32 grey_colour = 0x80808000u;
constexpr u32 text_request = 0x30;
constexpr s32 fixed_text_height = 20;
constexpr u32 bar_file = 87;
constexpr u32 band_file = 132;
// Both ends are inclusive. The range overlaps kind 0x0100, which is why func_8012AFBC tests it
// before the kinds: code 0x1A8 is a message number, while 0x1A7 goes through the message entry
// table.
constexpr u32 message_first = 0x1A8;
constexpr u32 message_last = 0x548;
// These are the first keys refused, not the last accepted: 95 and 699 still count as portraits.
constexpr u32 portrait_keys = 96;
constexpr u32 portrait_second_keys = 700;
constexpr u32 msg_missing_portrait = 994;
constexpr u32 msg_title_fixed = 459;
constexpr u32 msg_title_single = 459;
constexpr u32 msg_title_plain = 460;
constexpr u32 msg_title_many = 461;
constexpr u32 msg_title_400 = 462;
constexpr u32 msg_title_80 = 463;
constexpr u32 msg_banner_none = 427;
constexpr u32 msg_marker = 753;
constexpr u32 msg_marker_other = 754;
constexpr u32 msg_marker_both = 755;
constexpr u32 msg_result_base = 722;
// Callers combine these bits: 17 is right-aligned with the fixed height, 33 is left-aligned with
// it, and with neither alignment bit the text is centred.
constexpr u32 text_fixed = 0x01; // height 20, clipped
constexpr u32 text_right = 0x10;
constexpr u32 text_left = 0x20;

// The bracket texture's load: 16 x 32 texels of 4 bits.
constexpr u32 bracket_load[7][2] = {{cmd_texture_image_ci16, texts::bracket_texture},
                                    {cmd_load_tile_ci16, load_tile},
                                    {cmd_load_sync, 0},
                                    {cmd_load_block, 0x0707F800u},
                                    {cmd_pipe_sync, 0},
                                    {0xF5400200u, 0},
                                    {cmd_tile_size, 0x0003C07Cu}};

GUEST_INLINE u32 message(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_800E50DC, {id});
}

// The signed quotient rounds towards zero, so 255 gives 127. The mask keeps the result in the low
// byte, where it can be ORed into a colour without touching red, green or blue.
GUEST_INLINE u32 half_alpha(s32 alpha) {
    return as_word(quot_s32(alpha, 2)) & 0xFFu;
}

// A text drawn with func_80129278: at (x, y), at most width pixels wide.
GUEST_INLINE u32 text_at(const DrawList& list, u32 text, s32 x, s32 y, u32 width, u32 flags) {
    return list.hand_on(func_80129278, {text, as_word(x), as_word(y), width, flags});
}

// The order matters: the 256 bytes are loaded first as 128 texels of 16 bits, and after the pipe
// sync the tile is described again as 4-bit texels, 16 wide and 32 high. Rectangles drawn
// afterwards sample that second description.
GUEST_INLINE void put_bracket_load(const DrawList& list) {
    for (const auto& c : bracket_load) {
        list.put(c[0], c[1]);
    }
}

// The four screen corners of a quad written into vertex slots 0-3.
GUEST_INLINE void modify_corners(const DrawList& list, u32 command, const u32 (&values)[4]) {
    // Slot i goes in as 2 * i. The callers give the corners as top left, top right, bottom left,
    // bottom right, the order the quad drawn afterwards relies on.
    for (u32 i = 0; i < 4; i++) {
        list.put(command | (2 * i), values[i]);
    }
}

// A rectangle of 32 x 16 texels one to one over the columns in `x_bits`
// (corners' x already placed), y - 8 .. y + 7.
GUEST_INLINE void put_band(const DrawList& list, u32 right_x, u32 left_x, s32 y) {
    // Rectangle edges are in quarter pixels, 12 bits each, with x above y. For y = 100 the edges
    // are 4 * 107 = 428 and 4 * 92 = 368; the mask keeps a negative y from spilling into the x
    // field.
    list.put(cmd_rectangle | right_x | (as_word(4 * (y + 7)) & 0xFFCu), left_x | (as_word(4 * (y - 8)) & 0xFFCu));
    list.put(cmd_rectangle_st, 0);
    list.put(cmd_rectangle_steps, 0x04000400u);
}

// The settings panel: frame rows, title, body lines and the icon at iv / 256.
GUEST_INLINE void settings_panel(u8* rdram, const DrawList& list, u32 code, u32 y, u32 alpha, s32 iv) {
    // The frame has to come first, because it returns the x at which the title, body and icon are
    // then placed. hand_on supplies the list pointer as the callee's first argument, so the values
    // listed here start at a1.
    const u32 tx = list.hand_on(func_80129B78, {code, y, alpha});
    list.put(cmd_call, texts::picture_list);
    list.hand_on(func_80009618, {});
    list.hand_on(func_80129454, {code, tx, y});
    list.hand_on(func_801296E4, {code, tx, y});
    // The fourth value is the icon's scale in 1/256, so 256 is full size; the block-list driver
    // passes 255.
    list.hand_on(func_800E3D2C, {read_u16(rdram, texts::panel_icon), tx, y, as_word(iv), 0, 0xC00});
    list.put(cmd_call, texts::close_list);
}

GUEST_INLINE u32 mode_word(const u8* rdram) {
    return read_u16(rdram, selection::mode);
}

// The name of character id/variant for the settings bar.
GUEST_INLINE u32 name_of(u8* rdram, guest_context* ctx, u32 id, u32 variant) {
    return call(rdram, ctx, func_80009964, {id, variant});
}

} // namespace

// The portrait block: a tint by variant, the character's two portraits (or
// message image 994 for a missing key) and its name.
void func_80128FE4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    const u32 variant = reg_u32(ctx, a2);
    // The driver passes id, variant, x, y and fade, so x is in a3 and y at stack +16. Neither is
    // read: the portraits stand at fixed places and a block's own position has no effect here.
    const s32 alpha = read_s32(rdram, reg_u32(ctx, sp) + 20);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    list.put(cmd_call, texts::picture_list);
    list.put(cmd_call, texts::clip_list);
    list.put(cmd_environment_colour, no_colour_alpha);
    static constexpr u32 tints[] = {0x00008000u, 0x80000000u, 0x00800000u, 0x80800000u};
    // The table has four entries, and the test keeps a larger variant from reading past it; such a
    // variant keeps the primitive colour already in force. Variant 1 at alpha 255 gives
    // 0x8000007F, a red at half the portraits' alpha.
    if (variant < 4) {
        list.put(cmd_primitive_colour, tints[variant] | half_alpha(alpha));
    }
    list.put(cmd_call, texts::tint_list);
    list.put(cmd_call, texts::close_list);
    // The primitive colour is set again after the tint, with full instead of half alpha, so that
    // the tint's colour does not carry over to the images.
    list.put(cmd_primitive_colour, as_word(alpha) & 0xFFu);
    u32 first = call(rdram, ctx, func_800099C0, {id});
    u32 first_flags = 2096;
    // A key outside the portrait range is replaced by the missing-portrait message, and its flags
    // drop to 48 because it is no longer drawn as a portrait. The second portrait follows the same
    // pattern with its own limit.
    if (first >= portrait_keys) {
        first = message(rdram, ctx, msg_missing_portrait);
        first_flags = 48;
    }
    list.hand_on(func_800E405C, {first, 330, 187, as_word(alpha), first_flags, 256});
    u32 second = call(rdram, ctx, func_80009B00, {id});
    u32 second_flags = 2160;
    if (second >= portrait_second_keys) {
        second = message(rdram, ctx, msg_missing_portrait);
        second_flags = 48;
    }
    list.hand_on(func_800E405C, {second, 346, 187, as_word(alpha), second_flags, 0});
    // The name is centred between the two portraits: 338 is halfway between 330 and 346.
    list.hand_on(func_800E405C, {call(rdram, ctx, func_80009980, {id, variant}), 338, 173, as_word(alpha), 48, 2048});
    list.store();
}

// Draws text a1 (a text address or a message text) at (a2, a3): centred,
// right-aligned (flag 0x10) or left-aligned (0x20), clipped to the width at
// stack +16; v0 = the width drawn, 0 when nothing was.
void func_80129278(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 key = reg_u32(ctx, a1);
    const s32 x = reg_s32(ctx, a2);
    const s32 y = reg_s32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 limit = read_s32(rdram, stack + 16);
    const u32 flags = read_u32(rdram, stack + 20);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    u32 img = 0;
    // A zero key is allowed and means no text, so callers can pass an unset name without testing
    // it. Of the flags only bit 0 survives the shift and mask: 17 requests 0x8030, while 18
    // requests 0x30.
    if (key != 0) {
        img = call(rdram, ctx, func_800EBF2C, {key, (sll(flags, 15) & 0xFFFFu) | text_request});
    }
    if (img == 0) {
        // The list is stored on this early exit too, as on the normal one, and the width 0 tells
        // the caller that nothing was drawn.
        list.store();
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 row_width = read_s16(rdram, img + image::row_width);
    const s32 height = read_s16(rdram, img + image::height);
    const s32 drawn = read_s16(rdram, img + image::drawn_width);
    s32 w = drawn;
    bool clip = false;
    // The limit only ever narrows the text: a drawn width of 150 with limit 128 becomes 128 and is
    // clipped, while a width of 100 keeps 100 and is clipped only if the fixed height asks for it.
    if (limit < w) {
        clip = true;
        w = limit;
    }
    s32 h = height;
    // With the fixed height, y0 is y - 10 whatever the text image's own height, so texts on one
    // line share the same top edge. Clipping is forced because the image may be taller than 20.
    if ((flags & text_fixed) != 0) {
        h = fixed_text_height;
        clip = true;
    }
    // For x = 216 and w = 100 this gives 166 when centred, 216 when left-aligned and 116 when
    // right-aligned. The left bit is tested first and wins if both are set.
    s32 x0 = wrap_sub(x, quot_s32(w, 2));
    if ((flags & text_left) != 0) {
        x0 = x;
    } else if ((flags & text_right) != 0) {
        x0 = wrap_sub(x, w);
    }
    const s32 y0 = wrap_sub(y, quot_s32(h, 2));
    const u32 texels = read_u32(rdram, img + image::texels);
    // The clipped path passes the text's full size and the reduced size separately, plus the row
    // width. The unclipped path passes the whole row width for both sizes, so the returned w may
    // be smaller than the width handed to the drawing call.
    if (clip) {
        list.put(cmd_call, texts::clip_list);
        list.put(cmd_perspective, perspective_on);
        list.hand_on(func_800E2EF4, {texels, 0, as_word(x0), as_word(y0), as_word(drawn), as_word(height), as_word(w),
                                     as_word(h), as_word(row_width)});
    } else {
        list.put(cmd_perspective, 0);
        list.hand_on(func_800E2928, {texels, 0, as_word(x0), as_word(y0), as_word(row_width), as_word(height),
                                     as_word(row_width), as_word(height)});
    }
    list.store();
    set_reg(ctx, v0, as_word(w));
}

// The settings panel's title at (a2, a3 - 30), chosen by the selection mode.
void func_80129454(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 x = reg_s32(ctx, a2);
    const s32 y = reg_s32(ctx, a3);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    // The tests below form a priority chain, and the first match decides: the fixed mode beats
    // every kind, kinds 5, 1 and 7 beat the title record, and the plain mode bits come last.
    const u32 s = mode_word(rdram);
    const u32 kind = s & selection::kind_mask;
    // Bit 16 is set in the keys built below but removed here before the lookup, so 0x10204 is
    // looked up as 0x204.
    const auto move_text = [&](u32 k1) { return call(rdram, ctx, func_801285A8, {k1 & ~0x10000u}); };
    u32 t = 0;
    if ((s & selection::fixed_two) != 0) {
        t = message(rdram, ctx, msg_title_fixed);
    } else if (kind == 5) {
        // The base depends on whether the entry count less two equals the setup argument. With 5
        // entries, argument 3 and group number 4 the key is 0x204; with any other argument it is
        // 0x104.
        const bool own = static_cast<s32>(read_s16(rdram, selection::entry_count)) - 2 ==
                         read_s32(rdram, game::overlay_b_setup_words::argument);
        t = move_text(0x10000u + 0x100u + (own ? 0x100u : 0u) + read_u8(rdram, texts::group_number_byte));
    } else if (kind == 1) {
        const s32 preset = read_s8(rdram, game::preset_setup_record::current);
        const u32 v = read_u8(rdram, texts::preset_moves + as_word(preset * static_cast<s32>(texts::preset_size)));
        // With any of bits 4 to 6 set, the whole byte is the key. Otherwise its low four bits
        // index a table of 16-bit message numbers: for 0x83, (2 * v) & 0x1E is 6, which is entry
        // 3.
        if ((v & 0x70u) != 0) {
            t = move_text(0x10000u + v);
        } else {
            t = message(rdram, ctx, read_u16(rdram, texts::move_names + ((2 * v) & 0x1Eu)));
        }
    } else if (kind == 7) {
        t = call(rdram, ctx, func_80128158, {read_u32(rdram, texts::table_word)});
    } else if (read_s32(rdram, game::title_record::current) >= 0) {
        t = move_text(read_u32(rdram, game::title_record::current) | 0x10400u);
    } else {
        // The mode bits are ranked too: bit 0x400 overrides single, single overrides 0x80, and bit
        // 0x40 counts only when none of those three is set.
        u32 id = (s & 0x40u) != 0 ? msg_title_many : msg_title_plain;
        if ((s & selection::variant_400) != 0) {
            id = msg_title_400;
        } else if ((s & selection::sub_single) != 0) {
            id = msg_title_single;
        } else if ((s & selection::sub_80) != 0) {
            id = msg_title_80;
        }
        t = message(rdram, ctx, id);
    }
    text_at(list, t, x, y - 30, 344, 1);
    list.store();
}

// The settings panel's body: the names of the hand-over slots, or of the two
// groups with their member lists; v0 = 0.
void func_801296E4(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 x = reg_s32(ctx, a2);
    const s32 y = reg_s32(ctx, a3);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    const u32 s = mode_word(rdram);
    // Gives the name text for hand-over slot k. The slots are filled from the left side on, so the
    // slot where the right side starts depends on the mode: 1 for single, otherwise 2.
    const auto n = [&](u32 k) { return call(rdram, ctx, func_801208C8_s7, {k}); };
    // The two columns leave a gap of 48 pixels around x: the left one ends at x - 24 and is
    // right-aligned, the right one starts at x + 24 and is left-aligned.
    const s32 xl = x - 24;
    const s32 xr = x + 24;
    if ((s & selection::kind_mask) != 7) {
        if ((s & selection::sub_single) != 0) {
            text_at(list, n(0), xl, y, 128, 17);
            text_at(list, n(1), xr, y, 128, 33);
        } else if ((s & selection::sub_80) != 0) {
            text_at(list, n(0), xl, y - 6, 128, 17);
            text_at(list, n(1), xl, y + 12, 128, 17);
            text_at(list, n(2), xr, y, 128, 33);
        } else {
            text_at(list, n(0), xl, y - 6, 128, 17);
            text_at(list, n(1), xl, y + 12, 128, 17);
            text_at(list, n(2), xr, y - 6, 128, 33);
            text_at(list, n(3), xr, y + 12, 128, 33);
        }
    } else {
        s32 ga = read_s16(rdram, selection::side_a);
        s32 gb = read_s16(rdram, selection::side_b);
        // With exactly two entries the side values are already pair numbers. Otherwise they are
        // positions and are first turned into pair numbers through a byte table; both sides use
        // the same table.
        if (read_s16(rdram, selection::entry_count) != 2) {
            ga = read_u8(rdram, game::menu_match::side_a_pair + as_word(ga));
            gb = read_u8(rdram, game::menu_match::side_a_pair + as_word(gb));
        }
        // The group name is passed as the address of the pair record itself, so the record has to
        // begin with its text.
        text_at(list, game::pair_record::table + as_word(ga * static_cast<s32>(texts::pair_size)), xl, y - 6, 128, 17);
        text_at(list, game::pair_record::table + as_word(gb * static_cast<s32>(texts::pair_size)), xr, y - 6, 128, 33);
        u32 members_a = 0;
        u32 members_b = 0;
        if ((s & selection::sub_single) != 0) {
            members_a = n(0);
            members_b = n(1);
        } else {
            const u32 a0_name = n(0), a1_name = n(1);
            // The two member names are joined into one text, so each side needs just one line
            // below its group name. That line gets 172 pixels instead of 128 and keeps its own
            // height.
            members_a = call(rdram, ctx, func_80126F40, {a0_name, a1_name});
            const u32 b0_name = n(2), b1_name = n(3);
            members_b = call(rdram, ctx, func_80126F40, {b0_name, b1_name});
        }
        text_at(list, members_a, xl, y + 12, 172, 16);
        text_at(list, members_b, xr, y + 12, 172, 32);
    }
    list.store();
    set_reg(ctx, v0, 0);
}

// The settings panel's frame rows from row set byte 0x800B1014: shaded quads
// and stretched images; v0 = the end row's x (the panel's text x).
void func_80129B78(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 y = reg_s32(ctx, a2);
    const u32 alpha = reg_u32(ctx, a3);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    list.put(cmd_call, texts::picture_list);
    list.put(cmd_call, texts::clip_list);
    enum class Mode { none, quad, image } mode = Mode::none;
    // The option byte selects one of several row lists through a table of addresses. The code in
    // a1 plays no part in the choice.
    u32 row = read_u32(rdram, texts::panel_rows + mul_u32(4, read_u8(rdram, game::overlay_b_setup_words::option_copy)));
    // Packs a screen position in quarter pixels, x in the upper half and y in the lower. (10, 5)
    // becomes 0x00280014. Masking y to 14 bits before the shift keeps a negative y out of the x
    // half.
    const auto corner = [&](s32 px, s32 py) {
        return sll(as_word(px), 18) | sll(as_word(wrap_add(py, y)) & 0x3FFFu, 2);
    };
    // The list has no count: a row whose first word is 0 ends it. The end row still holds data,
    // since its second word is the text x returned below.
    for (;; row += texts::panel_row_size) {
        const u32 k = read_u16(rdram, row);
        if (k == 0) {
            break;
        }
        const s32 a = read_s16(rdram, row + 2);
        const s32 b = read_s16(rdram, row + 4);
        const s32 c = read_s16(rdram, row + 6);
        const s32 d = read_s16(rdram, row + 8);
        // The four values change meaning with the row type: for a quad they are left, top, right
        // and bottom, for an image centre x, top, width and height. Every y is relative to the
        // panel's y.
        if (k > 0x7FFFu) {
            // Colour and texture state are sent only when the row type changes. Starting from none
            // makes the first row send its state whatever its type.
            if (mode != Mode::quad) {
                list.put(cmd_primitive_colour, half_alpha(static_cast<s32>(alpha)));
                mode = Mode::quad;
            }
            modify_corners(list, cmd_modify_xy, {corner(a, b), corner(c, b), corner(a, d), corner(c, d)});
            list.put(cmd_call, texts::quad_list);
        } else {
            if (mode != Mode::image) {
                list.put(cmd_primitive_colour, alpha);
                list.put(cmd_textured, textured_w1);
                mode = Mode::image;
            }
            const u32 hdr = list.hand_on(func_800ED1D4, {k});
            // A zero header means there is no image to draw, and the row is skipped without ending
            // the list.
            if (hdr != 0) {
                // The half width rounds down, so an odd width loses a pixel: centre 240 and width
                // 101 give 190 to 290.
                const s32 half = quot_s32(c, 2);
                list.hand_on(func_800E2D20,
                             {0, as_word(a - half), as_word(b + y), as_word(a + half), as_word(b + y + d), 0, 0,
                              read_u16(rdram, hdr + indexed::width), read_u16(rdram, hdr + indexed::height)});
            }
        }
    }
    // Leaves full alpha and texturing on for what is drawn after the frame, even when the last row
    // was a quad or the list was empty.
    if (mode != Mode::image) {
        list.put(cmd_primitive_colour, alpha);
        list.put(cmd_textured, textured_w1);
    }
    list.store();
    set_reg(ctx, v0, as_word(read_s16(rdram, row + 2)));
}

// The settings panel of code a1 at y a2 with alpha a3 and the icon at the
// scale of stack +16 (1/256).
void func_80129E80(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    const u32 y = reg_u32(ctx, a2);
    const u32 alpha = reg_u32(ctx, a3);
    // Only the low 16 bits of the stack word count, read as a signed number.
    const s32 iv = static_cast<s16>(read_u32(rdram, reg_u32(ctx, sp) + 16) & 0xFFFFu);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    settings_panel(rdram, list, code, y, alpha, iv);
    list.store();
}

// Loads the bracket texture; v0 = the advanced pointer.
void func_80129F94(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    put_bracket_load(list);
    list.store();
    set_reg(ctx, v0, list.at());
}

// A pair of brackets around (a1, a2): 16 x 32 pixels each, 40 pixels from the centre.
void func_8012A04C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 x = reg_s32(ctx, a1);
    const s32 y = reg_s32(ctx, a2);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    // In quarter pixels, 64 is 16 pixels: for y = 100 the rectangle runs from 336 to 464, which is
    // 84 to 116.
    const u32 bottom = as_word(4 * y + 64) & 0xFFCu;
    const u32 top = as_word(4 * y - 64) & 0xFFFu;
    const auto column = [](s32 px) { return sll(as_word(px) & 0xFFFu, 12); };
    // Texture rectangles have no perspective of their own, so the correction must be off before
    // they are drawn; a clipped text drawn earlier may have left it on.
    list.put(cmd_perspective, 0);
    put_bracket_load(list);
    // The left bracket covers x - 56 to x - 40. For the settings bar's x of 240 that is 184 to
    // 200, so its outer edge meets the right end of the left names.
    list.put(cmd_rectangle | column(4 * x - 160) | bottom, column(4 * x - 224) | top);
    list.put(cmd_rectangle_st, 0);
    list.put(cmd_rectangle_steps, 0x04000400u);
    list.put(cmd_rectangle | column(4 * x + 224) | bottom, column(4 * (x + 40)) | top);
    // The right bracket is the same texture mirrored: sampling starts at texel 16 (0x0200 / 32)
    // and steps by -1 per pixel (0xFC00), so no second image is loaded.
    list.put(cmd_rectangle_st, 0x02000000u);
    list.put(cmd_rectangle_steps, 0xFC000400u);
    list.store();
}

// The settings bar of result record a1 (hand-over slots for bit 0x80, the
// two groups for 255) at y a2: names, brackets, side markers and the time and
// result, or the icon and the controller bands.
void func_8012A1D8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s32 y = reg_s32(ctx, a2);
    const u32 s = mode_word(rdram);
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    list.put(cmd_call, texts::picture_list);
    list.put(cmd_call, texts::clip_list);
    if (list.hand_on(func_800ED1D4, {bar_file}) != 0) {
        list.hand_on(func_800E2D20, {0, 32, as_word(y - 18), 448, as_word(y + 18), 0, 0, 128, 16});
    }
    list.hand_on(func_80009618, {});
    // Names 0 and 1 belong to the left side, 2 and 3 to the right. An entry left at 0 draws
    // nothing, because func_80129278 accepts a zero key.
    u32 names[4] = {0, 0, 0, 0};
    s32 band_a = -1;
    s32 band_b = -1;
    s32 k = 0;
    s32 m = 0;
    s32 minutes = 0;
    s32 seconds = 0;
    const bool single = (s & selection::sub_single) != 0;
    // This must be tested before bit 0x80, which 255 also has set. Here k stays 0, so the bar
    // shows the icon instead of a time and result.
    if (b == 255) {
        const auto group = [&](s32 g, u32 first) {
            // A negative group number means the side has no group yet; its names stay 0 and that
            // half of the bar remains empty.
            if (g < 0) {
                return;
            }
            const u32 r = game::pair_record::table + as_word(g * static_cast<s32>(texts::pair_size));
            names[first] = name_of(rdram, ctx, read_u16(rdram, r + game::pair_record::first_id),
                                   read_u8(rdram, r + game::pair_record::first_colour));
            if ((s & selection::sub_pairs) != 0) {
                names[first + 1] = name_of(rdram, ctx, read_u16(rdram, r + game::pair_record::second_id),
                                           read_u8(rdram, r + game::pair_record::second_colour));
            }
        };
        group(read_s16(rdram, selection::side_a), 0);
        group(read_s16(rdram, selection::side_b), 2);
    } else if ((b & 0x80u) != 0) {
        // The time comes from the last finished record: with a count of 3, record 2 is read. The
        // count must therefore be at least 1 when this form of the bar is used.
        const s32 g = read_s16(rdram, game::match_rules::result_count);
        k = read_s32(rdram, game::menu::pick_choice);
        m = read_s32(rdram, game::menu::selection_kind);
        const u32 times =
            game::menu_selection::setup_records + as_word((g - 1) * static_cast<s32>(texts::group_time_size));
        minutes = read_s16(rdram, times);
        seconds = read_s16(rdram, times + 2);
        const auto player = [&](u32 p) {
            return name_of(rdram, ctx, read_u32(rdram, game::overlay_b_setup_words::slot_ids + 4 * p),
                           read_u32(rdram, game::overlay_b_setup_words::slot_colours + 4 * p));
        };
        if (single) {
            names[0] = player(0);
            // The right side begins at index 2, so slot 1 goes there and index 1 stays unset.
            names[2] = player(1);
        } else {
            for (u32 p = 0; p < 4; p++) {
                names[p] = player(p);
            }
        }
    } else {
        const u32 e = game::pairing_record::table + mul_u32(texts::result_size, b);
        k = read_s8(rdram, e);
        m = read_s8(rdram, e + 1);
        minutes = read_u8(rdram, e + 4);
        seconds = read_u8(rdram, e + 5);
        const s32 first = read_s8(rdram, e + 2);
        const s32 second = read_s8(rdram, e + 3);
        band_a = static_cast<s32>(call(rdram, ctx, func_80120764, {as_word(first)}));
        band_b = static_cast<s32>(call(rdram, ctx, func_80120764, {as_word(second)}));
        const auto slot_name = [&](s32 n) { return call(rdram, ctx, func_801206D0, {as_word(n)}); };
        if (single) {
            names[0] = slot_name(first);
            names[2] = slot_name(second);
        } else {
            // Two consecutive slots form a pair: pair 3 takes its names from slots 6 and 7.
            names[0] = slot_name(2 * first);
            names[1] = slot_name(2 * first + 1);
            names[2] = slot_name(2 * second);
            names[3] = slot_name(2 * second + 1);
            // Pairs use the bands two places further on in the band file. Band 1 becomes 3, which
            // the load below turns into offset 48.
            band_a += 2;
            band_b += 2;
        }
    }
    if (single) {
        text_at(list, names[0], 184, y, 128, 18);
    } else {
        text_at(list, names[0], 184, y - 8, 128, 18);
        text_at(list, names[1], 184, y + 8, 128, 18);
    }
    // The right side has a single line in both of these modes, so in the 0x80 mode names[3] is not
    // drawn even if it was filled.
    if ((s & (selection::sub_single | selection::sub_80)) != 0) {
        text_at(list, names[2], 296, y, 128, 34);
    } else {
        text_at(list, names[2], 296, y - 8, 128, 34);
        text_at(list, names[3], 296, y + 8, 128, 34);
    }
    list.hand_on(func_8012A04C, {240, as_word(y)});
    const bool many = (s & (selection::sub_many | selection::sub_80)) != 0;
    if (k != 0) {
        if (many) {
            // Outcome 5 gets no marker in these modes but still shows its time and result below.
            // For the others, row k of the table holds the marker's x and its y offset from the
            // bar.
            if (k != 5) {
                const u32 p = ((s & selection::sub_80) != 0 ? texts::markers_80 : texts::markers_40) + as_word(4 * k);
                text_at(list, message(rdram, ctx, msg_marker), read_s16(rdram, p), y + read_s16(rdram, p + 2), 24, 0);
            }
        } else if (k == 1 || k == 2 || k == 3) {
            // Outcomes 1 and 2 show the same two markers with the sides swapped; outcome 3 puts
            // the third marker on both sides.
            const u32 left = k == 1 ? msg_marker : k == 2 ? msg_marker_other : msg_marker_both;
            const u32 right = k == 1 ? msg_marker_other : k == 2 ? msg_marker : msg_marker_both;
            text_at(list, message(rdram, ctx, left), 48, y, 24, 0);
            text_at(list, message(rdram, ctx, right), 432, y, 24, 0);
        }
    }
    // Without the many-sided modes, k = 0 or an outcome above 3 goes to the icon; with them, any
    // nonzero k shows text. The result text is message 722 + m, so m = 2 gives 724.
    if ((k != 0 && many) || k == 1 || k == 2 || k == 3) {
        const auto clock = [&]() { return call(rdram, ctx, func_801274AC, {as_word(minutes), as_word(seconds)}); };
        const auto result = [&]() { return message(rdram, ctx, as_word(m + static_cast<s32>(msg_result_base))); };
        // In the 0x400 variant there is one centred line instead of two: the result for outcome 3,
        // the time for the others.
        if ((s & selection::variant_400) == 0) {
            text_at(list, clock(), 240, y - 8, 96, 2);
            text_at(list, result(), 240, y + 8, 96, 2);
        } else if (k == 3) {
            text_at(list, result(), 240, y, 96, 2);
        } else {
            text_at(list, clock(), 240, y, 96, 2);
        }
    } else {
        list.put(cmd_perspective, 0);
        if (list.hand_on(func_800ED1D4, {read_u16(rdram, texts::panel_icon)}) != 0) {
            // The icon is 32 x 32 pixels around the centre: x from 0x380 / 4 = 224 to 0x400 / 4 =
            // 256, y from y - 16 to y + 16.
            list.put(cmd_rectangle | 0x00400000u | (as_word(4 * y + 64) & 0xFFCu),
                     0x00380000u | (as_word(4 * y - 64) & 0xFFCu));
            list.put(cmd_rectangle_st, 0);
            list.put(cmd_rectangle_steps, 0x04000400u);
        }
        // band_a stays -1 unless a result record was read, and this one test covers both bands.
        // They lie at columns 184 to 215 and 264 to 295, on either side of the centre at 240.
        if (band_a >= 0) {
            if (list.hand_on(func_800ED53C, {as_word(16 * band_a), 32, band_file}) != 0) {
                put_band(list, 0x0035C000u, 0x002E0000u, y);
            }
            if (list.hand_on(func_800ED53C, {as_word(16 * band_b), 32, band_file}) != 0) {
                put_band(list, 0x0049C000u, 0x00420000u, y);
            }
        }
    }
    list.put(cmd_call, texts::close_list);
    list.store();
}

// The name banner of group (a1 >> 4) & 3 at y a2 with alpha a3: a shaded bar
// and the quoted name (message 427 for bit 1).
void func_8012AC6C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s32 y = reg_s32(ctx, a2);
    // Masked because it is ORed into the grey; higher bits would change the bar's colour.
    const u32 alpha = reg_u32(ctx, a3) & 0xFFu;
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    list.put(cmd_call, texts::picture_list);
    list.put(cmd_call, texts::clip_list);
    list.put(cmd_environment_colour, 0);
    list.put(cmd_primitive_colour, grey_colour | alpha);
    list.put(cmd_textured, textured_w1);
    list.hand_on(func_800ED1D4, {bar_file});
    const u32 top = as_word(4 * y - 32) & 0xFFFFu;
    const u32 bottom = as_word(4 * y + 32) & 0xFFFFu;
    // The bar runs from x = 200 (0x320 / 4) to 440 (0x6E0 / 4) and from y - 8 to y + 8. Its
    // texture corners are texels 127 and 15, the last ones of the 128 x 16 image. Both must be
    // written before the quad is drawn.
    modify_corners(list, cmd_modify_xy,
                   {0x03200000u | top, 0x06E00000u | top, 0x03200000u | bottom, 0x06E00000u | bottom});
    modify_corners(list, cmd_modify_st, {0, 0x0FE00000u, 0x000001E0u, 0x0FE001E0u});
    list.put(quad_0);
    list.put(cmd_primitive_colour, alpha);
    list.put(cmd_call, texts::picture_list);
    list.hand_on(func_80009618, {});
    // With bit 1 clear, bits 4 and 5 give the group, so 0x30 asks for group 3. At x = 220 and at
    // most 200 wide, the text stays inside the bar.
    const u32 text =
        (b & 2u) != 0 ? message(rdram, ctx, msg_banner_none) : call(rdram, ctx, func_80128734, {srl(b, 4) & 3u});
    text_at(list, text, 220, y, 200, 32);
    list.put(cmd_call, texts::close_list);
    list.store();
}

// Draws the blocks of the block list at a1 with fade value a2 and image mode a3.
void func_8012AFBC(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 descriptor = reg_u32(ctx, a1);
    const u32 f = reg_u32(ctx, a2);
    const u32 mode = reg_u32(ctx, a3) & 0xFFFFu;
    // Only the low byte of the fade value is an alpha. The blocks receive the whole word, since
    // some of them use more of it.
    const u32 alpha = f & 0xFFu;
    const DrawList list(rdram, ctx, pointer, 0, ListRoom::elsewhere);
    list.put(cmd_primitive_colour, alpha);
    list.put(cmd_environment_colour, no_colour_alpha);
    const u32 first = read_u32(rdram, descriptor);
    const u32 count = read_u32(rdram, descriptor + 4);
    for (u32 i = 0; i < count; i++) {
        // A block is 12 bytes: the code, signed 16-bit x and y, and flags at +0xA. The coordinates
        // are sign-extended, so a block may start off screen.
        const u32 block = first + mul_u32(12, i);
        const u32 c = read_u32(rdram, block);
        const u32 u = c & ~0x10000000u;
        const u32 kind = c & 0xFF00u;
        const u32 low = c & 0xFFu;
        const u32 x = as_word(read_s16(rdram, block + 4));
        const u32 y = as_word(read_s16(rdram, block + 6));
        const u32 flags = read_u16(rdram, block + 0xA);
        // Order matters in this chain. A set top bit marks a text address, whose other bits could
        // look like any kind, so it is tested first; the message range comes next. A code that
        // matches nothing draws nothing.
        if ((c & 0x80000000u) != 0) {
            list.hand_on(func_800E4788, {u, x, y, f, flags, mode});
        } else if (u >= message_first && u <= message_last) {
            list.hand_on(func_800E4788, {message(rdram, ctx, u), x, y, f, flags, mode});
        } else if (kind == 0x2200) {
            list.hand_on(func_8012A1D8, {low, y, f});
        } else if (kind == 0x6500) {
            list.put(cmd_call, texts::picture_list);
            list.put(cmd_call, texts::clip_list);
            // The alpha is set again because earlier blocks may have changed the primitive colour.
            // Both images of the pair are then drawn at the same place, one over the other.
            list.put(cmd_primitive_colour, alpha);
            const u32 pair = texts::image_pairs + mul_u32(4, low);
            list.hand_on(func_800E3D2C, {read_u16(rdram, pair), x, y, 256, 0, 0x500});
            list.hand_on(func_800E3D2C, {read_u16(rdram, pair + 2), x, y, 256, 0, 0x400});
        } else if (kind == 0x7900) {
            list.hand_on(func_8012AC6C, {low, y, f});
        } else if (kind == 0x3100) {
            const u32 id = call(rdram, ctx, func_80009EB4, {low});
            // The kind test looks at bits 8 to 15 alone, which leaves bits 16 and 17 free for the
            // variant: 0x00023105 is entry 5 with variant 2.
            list.hand_on(func_80128FE4, {id, srl(c, 16) & 3u, x, y, f});
        } else if (kind == 0x2100) {
            settings_panel(rdram, list, u, y, f, 255);
        } else if (kind == 0x0100) {
            // The index is the whole code, not its low byte: 0x105 reads the entry at offset
            // 0x414. The entry's own flags are added to those of the block.
            const u32 entry = texts::message_entries + mul_u32(4, u);
            list.hand_on(func_800E4788, {message(rdram, ctx, read_u16(rdram, entry)), x, y, f,
                                         flags | read_u16(rdram, entry + 2), mode});
        } else if (kind == 0) {
            // For plain images the fade value goes in as the scale, the place where settings_panel
            // passes the icon's 1/256 scale, so such images grow or shrink with it.
            list.hand_on(func_800E3D2C, {read_u16(rdram, game::menu_drawers::image_files + mul_u32(2, u)), x, y,
                                         as_word(static_cast<s16>(f & 0xFFFFu)), flags, mode});
        }
    }
    list.store();
}
