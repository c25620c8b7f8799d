// The menu's three full-screen layers, drawn through the fixed nodes: the
// front layer (fades, border, text panels, name plate, framed panel) and the
// two background layers with their cross-fade between picture sets.
#include "draw_lists.hpp"
#include "../../overlay_a/images/emitter_lists.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace game::menu_lists;
namespace layers = game::menu_layers;
namespace menu = game::menu;
namespace panel_entry = game::fade_entry;

namespace {

constexpr u32 bilinear = 0x00002000u;
constexpr u32 white_environment = 0xFFFFFF00u;
constexpr s32 fill_full = 255;
constexpr s32 fill_floor = -256;
// A text panel whose time has run out this many frames ago is released.
constexpr s32 release_after = -4;
constexpr u32 plate_name_slot = 6;
constexpr u32 plate_pair_slot = 24;

// The picture set of background code k.
GUEST_INLINE u32 picture_set(const u8* rdram, s32 k) {
    // Codes -9 and 10 depend on the option byte, so their set can change while the code stays the
    // same.
    const u32 bias = 11u + read_u8(rdram, game::overlay_b_setup_words::option_copy);
    // func_8012BAA0 asks twice, with the code for one layer and its negative for the other. Code 4
    // gives sets 9 and 0, code 5 gives 0 and 9. Zero means no picture, and callers must test for
    // it before drawing.
    switch (k) {
    case -15: return 8;
    case -14: return 5;
    case -11: return 10;
    case -9: return bias;
    case -8: return 4;
    case -5: return 9;
    case 1: return 4;
    case 2: return 4;
    case 3: return 6;
    case 4: return 9;
    case 6: return 7;
    case 7: return 5;
    case 10: return bias;
    case 12: return 10;
    case 13: return 5;
    default: return 0;
    }
}

// The name text the text system keeps for key (source, slot), composed from
// prefix and source when the slot is new; the plate's empty text when none.
GUEST_INLINE u32 plate_text(u8* rdram, guest_context* ctx, u32 source, u32 key, u32 prefix) {
    const u32 text = call(rdram, ctx, func_80006F48, {source, key});
    if (text == 0) {
        return layers::plate_no_text;
    }
    // A first byte of 0xFF marks a new slot. The first copy returns where it ended, the second
    // goes on from there, and the closing zero is written last.
    if (read_u8(rdram, text) == 0xFF) {
        const u32 end = call(rdram, ctx, func_80006CB8, {text, prefix});
        write_u8(rdram, call(rdram, ctx, func_80006CB8, {end, source}), 0);
    }
    return text;
}

// The word packs a strength in the low byte and a text number above it; strength 0 draws nothing.
// The mode picks the form: a name plate, a pair plate, or the numbered text alone, which is also
// the fallback when the pair word is 0.
GUEST_INLINE void draw_plate(u8* rdram, guest_context* ctx, const DrawList& list) {
    const u32 word = read_u32(rdram, game::menu_commands::scroll);
    const u32 b = word & 0xFFu;
    if (b == 0) {
        return;
    }
    // The signed shift keeps a negative text number negative; 0x0580 splits into number 5 and
    // strength 0x80.
    const u32 c = static_cast<u32>(sra(static_cast<s32>(word), 8));
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    const s32 source = read_s32(rdram, game::attract_screens::pair_word);
    if ((m & layers::mode_name_plate) && source != 0) {
        const u32 s = call(rdram, ctx, func_801208C8_s7, {c});
        const u32 r = call(rdram, ctx, func_801208C8_s7, {c + 2});
        // An empty second text is not composed, so the plate shows no prefix without a name behind
        // it.
        const u32 text = read_u8(rdram, r) != 0 ? plate_text(rdram, ctx, r, plate_name_slot, layers::plate_name_prefix)
                                                : layers::plate_no_text;
        list.hand_on(func_800EB27C, {b | 0x100u, s, text});
    } else if ((m & layers::mode_pair_plate) && source != 0) {
        // The sign of the pair word does not matter here: 3 and -3 read the same record.
        const u32 r =
            layers::plate_records + layers::plate_record_size * static_cast<u32>(source < 0 ? -source : source);
        const u32 q = read_u32(rdram, r + layers::plate_text_number) & 0xFu;
        // A record with its own message number shows that message in place of the two names.
        if (q != 0) {
            list.hand_on(func_800EB27C, {b, call(rdram, ctx, func_800E50DC, {q + layers::plate_message_base}), 0});
            return;
        }
        const auto record = [&](u32 byte) {
            return call(rdram, ctx, func_80009964, {call(rdram, ctx, func_80009EB4, {read_u8(rdram, r + byte)}), 0});
        };
        const u32 first = record(0);
        const u32 second = record(1);
        list.hand_on(func_800EB27C,
                     {b, first, plate_text(rdram, ctx, second, plate_pair_slot, layers::plate_pair_prefix)});
    } else {
        list.hand_on(func_800EB27C, {b, call(rdram, ctx, func_801208C8_s7, {c}), 0});
    }
}

// Ages, draws and releases the text panels.
GUEST_INLINE void draw_text_panels(u8* rdram, guest_context* ctx, const DrawList& list) {
    const u32 table = read_u32(rdram, game::draw_requests::fade_table);
    for (u32 i = 0; i < panel_entry::count; i++) {
        const u32 e = table + panel_entry::size * i;
        // A key of 0 marks a free entry.
        if (read_u32(rdram, e + panel_entry::key) == 0) {
            continue;
        }
        const s32 t = read_s16(rdram, e + panel_entry::level);
        // A finished panel is no longer drawn but keeps its entry and counts on below zero: 0, -1,
        // -2, -3 and -4 pass, and the release comes at -5.
        if (t <= 0) {
            if (t < release_after) {
                call(rdram, ctx, func_800E4D04, {e});
            }
            write_u16(rdram, e + panel_entry::level, static_cast<u16>(t - 1));
        } else {
            const u16 flags = read_u16(rdram, e + panel_entry::flags);
            // The touched word is cleared at the end of this loop, so a panel with flag 8 must be
            // touched again before the next pass or its time is cut to 0.
            if (read_u32(rdram, e + panel_entry::touched) == 0 && (flags & 0x8u)) {
                write_u16(rdram, e + panel_entry::level, 0);
            }
            // The level is read again because the lines above may just have zeroed it.
            list.hand_on(func_8012AFBC, {read_u32(rdram, e + panel_entry::key),
                                         static_cast<u32>(static_cast<s32>(read_s16(rdram, e + panel_entry::level))),
                                         read_u16(rdram, e + panel_entry::flags)});
            const s32 step =
                static_cast<s32>(call(rdram, ctx, func_800E4B1C, {read_u16(rdram, e + panel_entry::flags), 16}));
            // Stopping at 0 lets the countdown to the release start from the same value whatever
            // the step was.
            const s32 left = static_cast<s16>(read_s16(rdram, e + panel_entry::level) - step);
            write_u16(rdram, e + panel_entry::level, static_cast<u16>(left < 0 ? 0 : left));
        }
        write_u32(rdram, e + panel_entry::touched, 0);
    }
}

GUEST_INLINE void fill(const DrawList& list, s32 level) {
    list.hand_on(func_800E561C, {static_cast<u32>(level)});
}

} // namespace

// The front layer at fade level a1, into fixed node 3's list.
void func_8012B420(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    s32 level = reg_s32(ctx, a1);
    const DrawList list(rdram, ctx, pointer);
    // Must come before anything is put: the list's position at this moment is where the front
    // layer's commands begin.
    write_u32(rdram, layers::front_list_word, read_u32(rdram, list.word()));
    call(rdram, ctx, func_800EEA14, {layers::front_matrix});
    if (level >= 256) {
        level = fill_full;
    }
    list.put(cmd_call, layers::setup_list);
    const s32 border = read_s32(rdram, game::background_scene::sequence_value);
    // The border is a request for one frame. It is set back to -1 once drawn, so it has to be
    // asked for again to stay.
    if (border >= 0) {
        list.put(cmd_call, layers::picture_list);
        list.hand_on(func_800E5D64, {static_cast<u32>(border), read_u32(rdram, game::background_scene::sequence_next),
                                     read_u32(rdram, game::background_scene::sequence_weight)});
        write_u32(rdram, game::background_scene::sequence_value, 0xFFFFFFFFu);
    }
    // The sign picks the depth of the fade: a negative level fills here, beneath the bars, panels
    // and plate, a positive one fills after them.
    if (level < 0) {
        fill(list, level < -255 ? fill_floor : level);
    }
    // The bars take their word as it stands (alpha in the low byte, the bar
    // pair above it), as S6 hands it on; left out, they would draw with
    // whatever the fill before them left in a1.
    const u32 bars = read_u32(rdram, game::menu_commands::caption_level);
    if (bars != 0) {
        list.hand_on(func_800E53F8, {bars});
    }
    draw_text_panels(rdram, ctx, list);
    // Both lists are called again so that the plate starts from the same drawing state, whatever
    // the bars and panels left behind.
    list.put(cmd_call, layers::setup_list);
    list.put(cmd_call, layers::picture_list);
    draw_plate(rdram, ctx, list);
    if (level > 0) {
        fill(list, level);
    } else if (level < -255) {
        fill(list, fill_floor - level);
    }
    if (read_u32(rdram, game::attract_screens::panel_alpha) != 0) {
        list.hand_on(func_800E5714, {0});
    }
    list.put(cmd_end, 0);
    list.store();
    write_u32(rdram, game::draw_requests::anonymous_count, 0);
}

// One background picture of set a1: the palette, then ten strips of 24 rows.
void func_8012B894(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    // Row 0 of the table is indexed like the others, so callers keep set 0, no picture, away from
    // here.
    const u32 ids = layers::picture_sets + layers::picture_set_size * reg_u32(ctx, a1);
    const DrawList list(rdram, ctx, pointer);
    const u32 first = call(rdram, ctx, func_800EBF2C, {read_u16(rdram, ids), 0});
    // The palette sits at the head of the first picture and the other strips depend on it, so
    // without that picture nothing is drawn.
    if (first != 0) {
        list.put(cmd_call, layers::picture_list);
        list.put(cmd_perspective, game::overlay_a_emitters::perspective_on);
        list.put(0xFD100000u, first ^ 0x80000000u);
        // The syncs keep their places around the palette load: one before the tile is set, one
        // before the load, one before drawing goes on.
        list.put(cmd_tile_sync, 0);
        list.put(0xF5000100u, 0x07000000u);
        list.put(cmd_load_sync, 0);
        list.put(0xF0000000u, 0x0703C000u);
        list.put(cmd_pipe_sync, 0);
        const auto strip = [&](u32 texels, u32 row) {
            list.hand_on(func_800E2EF4, {texels, 0, 0, row, layers::strip_width, layers::strip_rows,
                                         layers::drawn_width, layers::strip_rows, layers::strip_width});
        };
        // The first picture's texels start behind its palette.
        strip(first + layers::palette_bytes, 0);
        // The row comes from k, so a strip whose picture is missing leaves a gap and the rest keep
        // their places: strip 3 starts at row 72.
        for (u32 k = 1; k < layers::strips; k++) {
            const u32 texels = call(rdram, ctx, func_800EBF2C, {read_u16(rdram, ids + 2 * k), 0});
            if (texels != 0) {
                strip(texels, layers::strip_rows * k);
            }
        }
    }
    list.store();
}

// v0 = the cross-fade countdown, 0 when no cross-fade runs.
void func_8012BA94(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, layers::countdown));
}

// The first background layer for code a1, cross-fading from the current code.
void func_8012BAA0(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 v = reg_s32(ctx, a1);
    const DrawList list(rdram, ctx, pointer);
    // Written here for func_8012BE2C, which reads it when it draws the second layer.
    write_u32(rdram, layers::back_set, picture_set(rdram, -v));
    const u32 g = picture_set(rdram, v);
    u32 o = 0;
    const s32 c = read_s32(rdram, layers::current_code);
    if (v != c) {
        // If the new code has no picture for the other layer, the old code's picture stays there
        // while the cross-fade runs.
        if (read_u32(rdram, layers::back_set) == 0) {
            write_u32(rdram, layers::back_set, picture_set(rdram, -c));
        }
        o = picture_set(rdram, c);
        const s32 f = read_s32(rdram, layers::countdown);
        // A new cross-fade starts at the full countdown, so on its first frame the old picture
        // still covers the new one.
        if (f == 0) {
            write_u32(rdram, layers::countdown, layers::countdown_start);
            write_u32(rdram, layers::step, 1);
        } else {
            const s32 step = read_s32(rdram, layers::step);
            // The step grows by one a frame, so the fade speeds up: the countdown falls by 1, then
            // 2, then 3.
            const s32 next = f - step;
            if (next < 0) {
                // The new code becomes the current one here and not at the start; until then the
                // old set is looked up from current_code.
                write_u32(rdram, layers::current_code, static_cast<u32>(v));
                write_u32(rdram, layers::step, 0);
                write_u32(rdram, layers::countdown, 0);
            } else {
                write_u32(rdram, layers::countdown, static_cast<u32>(next));
                write_u32(rdram, layers::step, static_cast<u32>(step + 1));
            }
        }
    }
    const s32 f = read_s32(rdram, layers::countdown);
    // The old picture's alpha: 255 at the full countdown, 0 when no fade runs.
    const s32 a = quot_s32(255 * f, layers::countdown_start);
    if (g != 0) {
        // With an old picture to lay over it the new one is drawn solid; with none it fades in
        // itself by 255 - a.
        list.put(cmd_primitive_colour, o != 0 ? 255u : static_cast<u32>(255 - a));
        list.hand_on(func_8012B894, {g});
    }
    // Fading a set over itself would show nothing, so equal sets skip the second drawing. With no
    // new set the old one just fades out.
    if (o != 0 && o != g && a != 0) {
        list.put(cmd_primitive_colour, static_cast<u32>(a));
        list.hand_on(func_8012B894, {o});
    }
    list.put(cmd_call, game::background_scene::base_list);
    list.store();
}

// The two background layers, into fixed nodes 2 and 1.
void func_8012BE2C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const DrawList list(rdram, ctx, pointer);
    // Both layers end alike: filtering and the base list are put back before the end command
    // closes the list.
    const auto close = [&] {
        list.put(cmd_filtering, bilinear);
        list.put(cmd_call, game::background_scene::base_list);
        list.put(cmd_end, 0);
    };
    write_u32(rdram, layers::under_list_word, read_u32(rdram, list.word()));
    call(rdram, ctx, func_800EEA14, {layers::under_matrix});
    list.put(cmd_call, layers::setup_list);
    // This layer has to come first: the call also settles back_set, which the second half tests.
    list.hand_on(func_8012BAA0, {read_u32(rdram, layers::requested_code)});
    close();
    // Taken after the first list is closed, so the second layer's commands follow it in the same
    // area as a list of their own.
    write_u32(rdram, layers::back_list_word, read_u32(rdram, list.word()));
    call(rdram, ctx, func_800EEA14, {layers::back_matrix});
    list.put(cmd_call, layers::setup_list);
    // The cross-fade may have left a partial alpha as the primitive colour; this layer is drawn at
    // 255.
    list.put(cmd_primitive_colour, 0x000000FFu);
    list.put(0xFB000000u, white_environment);
    if (const u32 set = read_u32(rdram, layers::back_set); set != 0) {
        list.hand_on(func_8012B894, {set});
    }
    close();
    list.store();
}
