// The match HUD built once a match and released after it: every screen and
// sprite node, quad sprite and image of the clock, the timed event banner,
// the panels, the count display, the selection box, the mode marker and the
// four per-slot elements; the HUD entries placed in their slots; and the
// copy of a label variant into an entry's label.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../overlay_terms.hpp"
#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::widened;
using namespace game::hud;
namespace q = game::quad_sprite;
namespace screen = game::screen_nodes;
namespace te = game::timed_event;
namespace box = game::selection_box;
namespace labels = game::hud_labels;
namespace object = game::scene_object;
namespace file_info = game::asset_file_info;

namespace {

// Bytes from one set of ten digit sprites to the next. Set-up and release both step by it, so they
// must agree.
constexpr u32 digit_slot_size = 0x208;
// Marks "none" in the 16-bit state words, where 0 is a real value or index.
constexpr u16 no_value = 0xFFFF;
constexpr u32 banner_buffers = 3;
constexpr u32 palette_colours = 16;
constexpr u8 entries_reset_cache = 20;
// Serves twice: as the label texture of a slot without a positive id, and as the file whose
// unpacked size sets the copy length in func_800E7D54. Every label texture that takes part in that
// copy must be at least this large.
constexpr u32 label_variant_texture = 0x49C;
constexpr u32 second_indicator_option = 0x20000;
constexpr u32 label_word_option = 0x400;
constexpr u32 first_label_option = 0x100;

// The image records are laid out by index: 0 to 3 are the slots' labels, 4 and 5 the label
// variants, and 6 to 25 hold palettes only. The release loop's 26 depends on this layout.
GUEST_INLINE u32 hud_image(u32 i) {
    return images + image_size * i;
}
GUEST_INLINE void load_image(u8* rdram, guest_context* ctx, u32 image, u32 texture, u32 palette) {
    call(rdram, ctx, func_8000EE3C, {image, texture, palette});
}
GUEST_INLINE void quad(u8* rdram, guest_context* ctx, u32 sprite, u32 mode) {
    call(rdram, ctx, func_800E4350, {sprite, mode});
}

// A sprite node: its list made with room for `size` commands, hidden, sorted far.
void sprite_node(u8* rdram, guest_context* ctx, u32 node, float size) {
    call(rdram, ctx, func_80001740, {node, 5, 0, 0, 0});
    // Arguments travel as 32-bit words, so the floats are passed as their bit patterns.
    call(rdram, ctx, func_8000EF44, {node, 0, game::guest_calls::bits(size), game::guest_calls::bits(0.0f)});
    call(rdram, ctx, func_80002568, {node});
    screen::hide(rdram, node);
    write_f32(rdram, screen::render_node(rdram, node) + game::screen_node::far_bias, -3000.0f);
}

// A mode 2 quad with its own texture and palette, drawn as intensity from
// its palette's strongest component.
void intensity_sprite(u8* rdram, guest_context* ctx, u32 sprite, u32 texture, u32 palette) {
    quad(rdram, ctx, sprite, 2);
    // The same order as in func_800E4684, but no tint is recorded: load first, find the strongest
    // component in the fresh palette, and only then pass that palette to func_8000FEAC.
    call(rdram, ctx, func_8000BBAC, {sprite, texture, palette});
    const u32 component = screen::strongest_component(rdram, sprite).component;
    call(rdram, ctx, func_8000FEAC, {read_u32(rdram, sprite + q::palette), component});
    screen::tinted_head(rdram, sprite);
}

// The label image of slot i by its model id word, its label word and the option word.
void label_image(u8* rdram, guest_context* ctx, u32 i) {
    const s32 w = read_s32(rdram, game::overlay_b_setup_words::slot_ids + 4 * i);
    const u32 c = read_u32(rdram, game::overlay_b_setup_words::slot_controllers + 4 * i);
    const u32 opt = read_u32(rdram, game::overlay_b_setup_words::match_option);
    // Signed byte offsets from texture 0x496, indexed by the slot's label word. The flag picks one
    // of two tables, according to the side the slot counts as.
    const auto offset = [&](bool low) { return read_s8(rdram, (low ? label_offsets_low : label_offsets_high) + c); };
    u32 texture = label_variant_texture;
    u32 palette = 0x493;
    // An id of 0 or below keeps the fallback pair, 0x49C with palette 0x493, and ignores the
    // option word.
    if (w > 0) {
        // This option is tested first and wins when both are set. Here only slot 0 uses the low
        // table, while the other branches give it to slots 0 and 1. For slot 1 with a high offset
        // of 2, the texture is 0x496 + 2 = 0x498 and the palette 0x486.
        if ((opt & first_label_option) != 0) {
            texture = widened(0x496 + offset(i == 0));
            palette = i == 0 ? 0x482 : 0x486;
        } else if ((opt & label_word_option) != 0) {
            texture = widened(0x496 + offset(i < 2));
            // The palette table holds 16-bit ids and is stepped by two of them per label word, so
            // word 3 reads id number 6.
            palette = widened(read_s16(rdram, label_palettes + 4 * c));
        } else {
            texture = widened(0x496 + offset(i < 2));
            palette = i < 2 ? 0x483 : 0x487;
        }
    }
    load_image(rdram, ctx, hud_image(i), texture, palette);
}

// The elements of slot i: label, bar, icon with its three quads, indicator.
void slot_elements(u8* rdram, guest_context* ctx, u32 i) {
    const u32 opt = read_u32(rdram, game::overlay_b_setup_words::match_option);
    const u32 label = label_quads + quad_size * i;
    quad(rdram, ctx, label, 1);
    label_image(rdram, ctx, i);
    // The label image must be loaded before the quad shares it. The image and the quad are
    // released separately in func_800E79AC.
    screen::share_image(rdram, ctx, label, hud_image(i));
    screen::set_up(rdram, ctx, label_nodes + node_size * i);
    // The bar gets no image here, so it keeps the 1 by 1 size from func_800E4350 and is sized by
    // its placement scale.
    quad(rdram, ctx, bar_quads + quad_size * i, 1);
    screen::set_up(rdram, ctx, bar_nodes + node_size * i);
    screen::set_up(rdram, ctx, icon_nodes + node_size * i);
    // The slot's three icon quads have a single node between them. Image k belongs to quad array
    // k, so this order must match the order in which the icon images are loaded.
    const u32 icons[3] = {full_a_quads, full_b_quads, empty_quads};
    for (u32 k = 0; k < 3; k++) {
        const u32 sprite = icons[k] + quad_size * i;
        quad(rdram, ctx, sprite, 0);
        screen::share_image(rdram, ctx, sprite, icon_images + image_size * k);
    }
    const u32 indicator = indicator_quads + quad_size * i;
    quad(rdram, ctx, indicator, 1);
    screen::set_up(rdram, ctx, indicator_nodes + node_size * i);
    // Without the option, only slots with a positive id get an image, always the first one. With
    // it, slots 0 and 1 share image 2, and slots 2 and 3 share image 3, whatever their ids.
    if ((opt & second_indicator_option) == 0) {
        if (read_s32(rdram, game::overlay_b_setup_words::slot_ids + 4 * i) > 0) {
            screen::share_image(rdram, ctx, indicator, indicator_images);
        }
    } else {
        screen::share_image(rdram, ctx, indicator, indicator_images + image_size * (2 + i / 2));
    }
}

GUEST_INLINE void release_quad(u8* rdram, guest_context* ctx, u32 sprite) {
    call(rdram, ctx, func_8000F524, {sprite});
}
GUEST_INLINE void release_image(u8* rdram, guest_context* ctx, u32 image) {
    call(rdram, ctx, func_8000F610, {image});
}

} // namespace

// Builds the match HUD.
void func_800E5D30(u8* rdram, guest_context* ctx) {
    // The entry count comes from a byte table indexed by the setup kind. It is stored early
    // because func_800E7E04 reads it back at the end of set-up.
    const u32 n = read_u8(rdram, entry_counts + read_u32(rdram, game::overlay_b_setup_words::setup_kind));
    write_u16(rdram, entry_count, static_cast<u16>(n));
    write_u16(rdram, frozen, 0);
    write_u16(rdram, clock_phase, 1);
    write_u16(rdram, meters_enabled, 0);
    write_u16(rdram, panel_a_request, 0);
    write_u16(rdram, count_value, 0);

    const auto clock_size = static_cast<float>(read_f64(rdram, clock_list_size));
    for (u32 k = 0; k < clock_node_count; k++) {
        sprite_node(rdram, ctx, clock_nodes + node_size * k, clock_size);
    }
    for (u32 g = 0; g < glyph_count; g++) {
        load_image(rdram, ctx, glyphs + image_size * g, first_glyph_file + g, glyph_palette_file);
    }

    // The timed event appears only with fewer than five entries and a layout setting of 0.
    write_u16(rdram, game::match_state::timed_event_shown, n < 5 && read_u8(rdram, layout_settings) == 0 ? 1 : 0);
    write_u32(rdram, te::countdown, 0);
    write_u16(rdram, te::y, 111);
    write_u8(rdram, te::event_id, 0);
    write_u8(rdram, te::image, 0);
    sprite_node(rdram, ctx, te::node, 192.0f);
    write_u16(rdram, te::ended, 0x80);
    // sprite_node made a list for the banner's node, but the banner has three buffers of its own.
    // The list is released and the pointer cleared, so the node does not keep a freed address.
    call(rdram, ctx, func_800009A0, {read_u32(rdram, te::node + object::display_list)});
    write_u32(rdram, te::node + object::display_list, 0);
    for (u32 b = 0; b < banner_buffers; b++) {
        write_u32(rdram, te::buffer_words + 4 * b, call(rdram, ctx, func_80000898, {te::buffer_size}));
    }
    write_u16(rdram, te::buffer_index, 0);
    for (u32 k = 0; k < te::image_count; k++) {
        const u32 image = te::images + image_size * k;
        // Palette and texture files alternate, palette first: banner image 1 uses palette 0x504
        // and texture 0x505.
        load_image(rdram, ctx, image, 0x503 + 2 * k, 0x502 + 2 * k);
        // In grey mode 1 the palette just loaded, whose address is the image record's second word,
        // is passed on with its 16 colours. This has to follow the load, which fills in that
        // address.
        if (read_u16(rdram, game::textures::grey_mode) == 1) {
            call(rdram, ctx, func_8000BA34, {read_u32(rdram, image + 4), palette_colours});
        }
    }

    // The three textures of each colour share one palette, so only the texture number moves with
    // k. The digits below have a palette file each instead.
    for (u32 k = 0; k < 3; k++) {
        intensity_sprite(rdram, ctx, panel_a_white_quads + quad_size * k, 0x457 + k, 0x456);
        intensity_sprite(rdram, ctx, panel_a_red_quads + quad_size * k, 0x453 + k, 0x452);
    }
    screen::set_up(rdram, ctx, panel_a_red);
    screen::set_up(rdram, ctx, panel_a_white);

    // Two full sets of ten digits, so both positions can show the same digit at once. White digit
    // 7 uses texture 0x46F + 14 = 0x47D and palette 0x47C. The red files end at 0x46D, just before
    // the white ones begin.
    for (u32 j = 0; j < 2; j++) {
        for (u32 k = 0; k < 10; k++) {
            const u32 at = digit_slot_size * j + quad_size * k;
            intensity_sprite(rdram, ctx, digit_white_sprites + at, 0x46F + 2 * k, 0x46E + 2 * k);
            intensity_sprite(rdram, ctx, digit_red_sprites + at, 0x45B + 2 * k, 0x45A + 2 * k);
        }
        screen::set_up(rdram, ctx, digit_red_nodes + node_size * j);
        screen::set_up(rdram, ctx, digit_white_nodes + node_size * j);
    }

    write_u16(rdram, count_value, no_value);
    write_u16(rdram, count_frame, no_value);
    write_u16(rdram, te::script_choice, 0);
    write_u16(rdram, pending_script, no_value);
    write_u16(rdram, script_delay, 0);
    for (u32 j = 0; j < 2; j++) {
        const u32 white = panel_c_white_sprites + quad_size * j;
        const u32 red = panel_c_red_sprites + quad_size * j;
        quad(rdram, ctx, white, 0);
        quad(rdram, ctx, red, 0);
        const s16 e = read_s16(rdram, panel_c_ids + 2 * j);
        // A negative id means the panel has no image. Its quads are still set up, so func_800E79AC
        // can release them without a test. Only the white id is checked, so a valid white id must
        // come with a valid red one.
        if (e >= 0) {
            const s16 f = read_s16(rdram, panel_c_red_ids + 2 * j);
            call(rdram, ctx, func_8000BBAC, {white, widened(e + 1), widened(e)});
            call(rdram, ctx, func_8000BBAC, {red, widened(f + 1), widened(f)});
        }
    }
    screen::set_up(rdram, ctx, panel_c_red);
    screen::set_up(rdram, ctx, panel_c_white);
    write_u16(rdram, panel_c_index, no_value);
    write_u16(rdram, clock_start, no_value);

    for (u32 k = 0; k < static_cast<u32>(box::value_count); k++) {
        load_image(rdram, ctx, box::images + image_size * k, 0x567 + 2 * k, 0x566 + 2 * k);
    }
    quad(rdram, ctx, box::frame_sprite, 1);
    screen::set_up(rdram, ctx, box::frame_node);
    quad(rdram, ctx, box::box_sprite, 1);
    screen::set_up(rdram, ctx, box::box_node);
    write_u8(rdram, box::value, 0xFF);
    write_u8(rdram, box::offset, static_cast<u8>(box::hidden_offset));
    screen::share_image(rdram, ctx, box::box_sprite, box::images);
    // The frame always shows image 11, texture 0x57D with palette 0x57C. The loading loop above
    // must therefore reach at least twelve images.
    screen::share_image(rdram, ctx, box::frame_sprite, box::images + image_size * 11);

    // The four slot label records start without leftover addresses. slot_elements loads them near
    // the end of set-up.
    for (u32 i = 0; i < 4; i++) {
        write_u32(rdram, hud_image(i), 0);
        write_u32(rdram, hud_image(i) + 4, 0);
    }
    // The two label variants that func_800E7D54 copies from. They differ in texture and share
    // palette 0x492.
    load_image(rdram, ctx, hud_image(4), 0x49C, 0x492);
    load_image(rdram, ctx, hud_image(5), 0x49D, 0x492);
    // Twenty records that hold a palette and no texture, one for each consecutive id in the label
    // palette table.
    for (u32 p = 0; p < 20; p++) {
        write_u32(rdram, hud_image(6 + p), 0);
        load_image(rdram, ctx, hud_image(6 + p), 0, widened(read_s16(rdram, label_palettes + 2 * p)));
    }
    for (u32 k = 0; k < 3; k++) {
        load_image(rdram, ctx, icon_images + image_size * k, 0x49F + 2 * k, 0x49E + 2 * k);
    }
    for (u32 k = 0; k < 4; k++) {
        // The table gives the palette file, and the texture is the next one.
        const s16 id = read_s16(rdram, indicator_ids + 2 * k);
        load_image(rdram, ctx, indicator_images + image_size * k, widened(id + 1), widened(id));
    }

    quad(rdram, ctx, marker_quad, 1);
    screen::set_up(rdram, ctx, marker_node);
    screen::share_image(rdram, ctx, marker_quad, marker_image);
    // The marker is placed once, at set-up. Its anchor is 0, so 64, 24 is its top left corner, and
    // the image is stretched to twice its width.
    screen::place(rdram, ctx, marker_node, marker_quad, {64, 24, 0.0f, 0.0f, 2.0f, 1.0f, 255, 255, 255, 255});

    // The slots share the icon and indicator images, so this runs after those are loaded.
    // func_800E7E04 comes later still, because it places quads whose size depends on the image
    // they share.
    for (u32 i = 0; i < 4; i++) {
        slot_elements(rdram, ctx, i);
    }
    call(rdram, ctx, func_800E7E04);
    call(rdram, ctx, func_800E4A38);
}

// Puts the HUD entries in their slots: the positions of their meters, their
// labels and indicators placed. Only four entries have records: a larger
// count places the first four.
void func_800E7E04(u8* rdram, guest_context* ctx) {
    const u32 n = read_u16(rdram, entry_count);
    const u32 entries = n < max_entries ? n : max_entries;
    // With one or two entries the positions used are 1 and 3 rather than 0 and 1. Halving them
    // gives 0 and 1, so the two entries fall into different colour families in func_800E7D54.
    // Meter 1 is written even when there is only one entry.
    if (n <= 2) {
        write_u8(rdram, meter(0) + meter_flags, 1);
        write_u8(rdram, meter(1) + meter_flags, 3);
    } else {
        for (u32 i = 0; i < entries; i++) {
            write_u8(rdram, meter(i) + meter_flags, static_cast<u8>(i));
        }
    }
    const bool second = (read_u32(rdram, game::overlay_b_setup_words::match_option) & second_indicator_option) != 0;
    for (u32 i = 0; i < entries; i++) {
        const u32 m = meter(i);
        // The low two bits pick the screen position. The mask keeps the index within the
        // four-entry coordinate tables, whatever else the byte holds.
        const u32 s = read_u8(rdram, m + meter_flags) & 3u;
        write_u8(rdram, m + meter_blink, 0);
        write_u8(rdram, m + meter_pulse, 0);
        write_u8(rdram, m + meter_flash, 0);
        const s16 x = read_s16(rdram, label_x + 2 * s);
        const s16 y = read_s16(rdram, label_y + 2 * s);
        // The label position is also kept in the meter record, beside the placement made from it.
        write_u16(rdram, m + meter_label_x, static_cast<u16>(x));
        write_u16(rdram, m + meter_label_y, static_cast<u16>(y));
        screen::place(rdram, ctx, label_nodes + node_size * i, label_quads + quad_size * i,
                      {x, y, 0.0f, 0.0f, 1.0f, 1.0f, 255, 255, 255, 255});
        write_u8(rdram, palette_cache + i, entries_reset_cache);
        // The indicator takes its x from its own table but shares the label's y, and is drawn at
        // twice its image's width.
        const screen::Placement indicator{
            read_s16(rdram, indicator_x + 2 * s), y, 0.0f, 0.0f, 2.0f, 1.0f, 255, 255, 255, 255};
        screen::place(rdram, ctx, indicator_nodes + node_size * i, indicator_quads + quad_size * i, indicator);
        // Only entries 0 and 1 have a second indicator (slots 2 and 3's elements).
        if (second && i < 2) {
            screen::place(rdram, ctx, second_indicator_nodes + node_size * i, second_indicator_quads + quad_size * i,
                          indicator);
        }
    }
    write_u16(rdram, visibility, 0);
}

// Releases what the HUD's set-up allocated.
void func_800E79AC(u8* rdram, guest_context* ctx) {
    // The loops repeat the counts used in func_800E5D30. A change to how many nodes, images or
    // quads are built there must be made here too.
    for (u32 k = 0; k < clock_node_count; k++) {
        call(rdram, ctx, func_8000F4D4, {clock_nodes + node_size * k});
    }
    for (u32 g = 0; g < glyph_count; g++) {
        release_image(rdram, ctx, glyphs + image_size * g);
    }
    // The node's list pointer is cleared first, so func_8000F4D4 finds no list on it. The three
    // buffers are released one by one below, and must not be released through the node as well.
    write_u32(rdram, te::node + object::display_list, 0);
    call(rdram, ctx, func_8000F4D4, {te::node});
    for (u32 b = 0; b < banner_buffers; b++) {
        call(rdram, ctx, func_800009A0, {read_u32(rdram, te::buffer_words + 4 * b)});
    }
    for (u32 k = 0; k < te::image_count; k++) {
        release_image(rdram, ctx, te::images + image_size * k);
    }
    for (u32 k = 0; k < 3; k++) {
        release_quad(rdram, ctx, panel_a_white_quads + quad_size * k);
        release_quad(rdram, ctx, panel_a_red_quads + quad_size * k);
    }
    for (u32 j = 0; j < 2; j++) {
        for (u32 k = 0; k < 10; k++) {
            release_quad(rdram, ctx, digit_white_sprites + digit_slot_size * j + quad_size * k);
            release_quad(rdram, ctx, digit_red_sprites + digit_slot_size * j + quad_size * k);
        }
    }
    for (u32 j = 0; j < 2; j++) {
        release_quad(rdram, ctx, panel_c_white_sprites + quad_size * j);
        release_quad(rdram, ctx, panel_c_red_sprites + quad_size * j);
    }
    for (u32 k = 0; k < static_cast<u32>(box::value_count); k++) {
        release_image(rdram, ctx, box::images + image_size * k);
    }
    release_quad(rdram, ctx, box::box_sprite);
    release_quad(rdram, ctx, box::frame_sprite);
    // 26 records: four slot labels, two label variants and twenty palettes.
    for (u32 e = 0; e < 26; e++) {
        release_image(rdram, ctx, hud_image(e));
    }
    for (u32 k = 0; k < 3; k++) {
        release_image(rdram, ctx, icon_images + image_size * k);
    }
    for (u32 k = 0; k < 4; k++) {
        release_image(rdram, ctx, indicator_images + image_size * k);
    }
    for (u32 i = 0; i < 4; i++) {
        // The six quad arrays that slot_elements sets up for each slot. A new per-slot quad has to
        // be added to this list.
        for (const u32 sprites : {label_quads, bar_quads, full_a_quads, full_b_quads, empty_quads, indicator_quads}) {
            release_quad(rdram, ctx, sprites + quad_size * i);
        }
        release_quad(rdram, ctx, marker_quad);
    }
    write_u32(rdram, game::hud::label_script, 0);
    for (u32 r = 0; r < labels::count; r++) {
        // Each label node is hidden before its quad is released, so it does not stay visible with
        // a released quad behind it.
        screen::hide(rdram, labels::nodes + node_size * r);
        release_quad(rdram, ctx, labels::sprites + quad_size * r);
    }
    release_quad(rdram, ctx, labels::alternate);
}

// Copies label variant 4 or 5 (by the entry's colour family) into HUD entry
// a0's label texture, past both textures' first 8 bytes.
void func_800E7D54(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u8(ctx, a0);
    const Frame frame(ctx, 16 + file_info::size);
    // The file information is written to a record on the guest's stack, because the called
    // function needs a guest address. The 16 bytes below it are left free for that call.
    const u32 info = frame.address(16);
    call(rdram, ctx, func_80003DD4, {info, label_variant_texture});
    // The length comes from texture 0x49C whichever variant is copied, less the 8 bytes skipped at
    // the start.
    const u32 bytes = read_u32(rdram, info + file_info::unpacked_size) - 8;
    // Positions 0 and 1 give variant 4, and positions 2 and 3 give variant 5. The flags byte must
    // hold 0 to 3, since it is not masked here as it is in func_800E7E04.
    const u32 variant = 4 + (read_u8(rdram, meter(i) + meter_flags) >> 1);
    const u32 from = read_u32(rdram, hud_image(variant)) + 8;
    // The first word of an image record is its texture's address. Copying over the pixels keeps
    // that address and the texture's own first 8 bytes, so whatever already points at the label
    // needs no update.
    const u32 to = read_u32(rdram, hud_image(i)) + 8;
    // Copies whole words only, so one to three trailing bytes would be left as they were: a length
    // of 1030 copies 1028.
    for (u32 w = 0; w + 4 <= bytes; w += 4) {
        write_u32(rdram, to + w, read_u32(rdram, from + w));
    }
}
