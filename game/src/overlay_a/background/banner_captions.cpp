// A background set's banner: a row of 4-bit images from its banner file that
// fades in and out with the banner timer, and one or two caption lines of
// text centred under it.
#include "game/functions.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"

#include "../images/emitter_lists.hpp"

using namespace game::overlay_a_emitters;
using namespace game::background_scene;
namespace slot = game::text_sprite_slot;

namespace {

// Colour and alpha = texel 0 x primitive, in both cycles.
constexpr u32 texel_combine_w0 = 0xFC119623u;
constexpr u32 texel_combine_w1 = 0xFF2FFFFFu;

// BannerEntry, 12 bytes; the entry of image 0 ends the list and places the caption.
constexpr u32 entry_size = 12;
constexpr u32 entry_image = 0;       // u16, 0 = last entry
constexpr u32 entry_log2_width = 2;  // u8; caption style choice in the last entry
constexpr u32 entry_log2_height = 3; // u8
constexpr u32 entry_x = 4;           // s16
constexpr u32 entry_y = 6;           // s16
constexpr u32 entry_width = 8;       // u16
constexpr u32 entry_height = 10;     // u16

// An image of the banner file: 16 bytes, the palette, then the texels.
constexpr u32 image_palette = 16;
constexpr u32 image_texels = 48;

constexpr s32 layout_width = 320;
constexpr s32 screen_width = 480;
constexpr s32 centre_x = 240;
constexpr s32 base_line = 200;
constexpr s32 cap_width = 40;

constexpr u32 caption_style_plain = 0x20;
constexpr u32 caption_style_other = 0x500;
constexpr u32 style_bold = 0x8000;
constexpr u32 small_second_line = 0x100;

// Fades in over 32 frames, stays to frame 128, fades out to frame 144.
s32 banner_alpha(s32 t) {
    if (t < 32) {
        return 8 * t;
    }
    if (t <= 128) {
        return 255;
    }
    if (t <= 144) {
        return (144 - t) * 16;
    }
    return 0;
}

// One caption line: its text image at y, drawn at most 240 wide, centred on x.
void draw_line(u8* rdram, guest_context* ctx, u32 list_word, u32 text, u32 style, s32 x, s32 y, s32 height) {
    const u32 s = call(rdram, ctx, func_800EBF2C, {text, style});
    if (s == 0) {
        return;
    }
    const s32 w = read_s16(rdram, s + slot::width);
    const s32 drawn = w < 160 ? quot_s32(w * 240, 160) : 240;
    call(rdram, ctx, func_800E2EF4,
         {list_word, read_u32(rdram, s + slot::image), 0, static_cast<u32>(x - quot_s32(drawn, 2)), static_cast<u32>(y),
          static_cast<u32>(w), static_cast<u32>(read_s16(rdram, s + slot::height)), static_cast<u32>(drawn),
          static_cast<u32>(height), static_cast<u32>(read_s16(rdram, s + slot::row_width))});
}

} // namespace

// One or two caption lines centred on a1 at y a2 in colour a3: texts sp+16
// and sp+20 (0 for one line), style sp+24, a smaller second line when sp+28 is set.
void func_800EAE98(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const s32 x = reg_s32(ctx, a1);
    const s32 y = reg_s32(ctx, a2);
    const u32 colour = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 first = read_u32(rdram, stack + 16);
    const u32 second = read_u32(rdram, stack + 20);
    const u32 style = read_u32(rdram, stack + 24);
    const u32 small = read_u32(rdram, stack + 28);

    const LocalList list(rdram, ctx, pointer);
    list.put(cmd_primitive_colour, colour);
    list.put(cmd_call, banner_setup_list);
    call(rdram, ctx, func_80009618, {list.word()});
    if (second == 0) {
        draw_line(rdram, ctx, list.word(), first, style | style_bold, x, y - 12, 24);
    } else if (small == 0) {
        draw_line(rdram, ctx, list.word(), second, style | style_bold, x, y, 16);
        draw_line(rdram, ctx, list.word(), first, style | style_bold, x, y - 16, 16);
    } else {
        draw_line(rdram, ctx, list.word(), second, style, x, y, 12);
        draw_line(rdram, ctx, list.word(), first, style | style_bold, x, y - 18, 16);
    }
    list.put(cmd_pipe_sync, 0);
    list.store();
}

// The current set's banner at timer a1 with caption texts a2 and a3 (0 for
// one line); bit 8 of the timer asks for a smaller second line.
void func_800EB27C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 timer = reg_u32(ctx, a1);
    const u32 first = reg_u32(ctx, a2);
    const u32 second = reg_u32(ctx, a3);
    const s32 c = read_s32(rdram, current_set);
    if (c < 0 || c > last_banner_set) {
        return;
    }
    const s32 fade = banner_alpha(static_cast<s32>(timer & 0xFFu));
    const LocalList list(rdram, ctx, pointer);
    list.put(texel_combine_w0, texel_combine_w1);
    list.put(cmd_primitive_colour, 0xFFFFFF00u | static_cast<u32>(fade));

    u32 e =
        read_u32(rdram, read_u32(rdram, game::scene_models::current_descriptor) + game::background_set::banner_entries);
    for (u32 i = 0; read_u16(rdram, e + entry_image) != 0; i++, e += entry_size) {
        const s32 w = static_cast<s32>(sll(1, read_u8(rdram, e + entry_log2_width)));
        const s32 h = static_cast<s32>(sll(1, read_u8(rdram, e + entry_log2_height)));
        list.put(cmd_call, banner_setup_list);
        const u32 image = call(rdram, ctx, func_800EC434,
                               {read_u32(rdram, game::scene_models::texture_file), read_u16(rdram, e + entry_image)});
        call(rdram, ctx, func_800EC490,
             {list.word(), 0, static_cast<u32>(w), static_cast<u32>(h), image + image_texels, image + image_palette});
        const s32 ex = read_s16(rdram, e + entry_x);
        const s32 x0 = quot_s32(ex * screen_width, layout_width) + centre_x;
        const s32 x1 = quot_s32((ex + read_u16(rdram, e + entry_width)) * screen_width, layout_width) + centre_x;
        const s32 y0 = read_s16(rdram, e + entry_y) + base_line;
        const s32 y1 = y0 + read_u16(rdram, e + entry_height);
        if (i == 0 && c == 0) {
            const s32 mid = quot_s32(w, 2);
            draw_quad(rdram, ctx, list.word(), {x0, y0, x0 + cap_width, y1, 0, 0, mid, h});
            draw_quad(rdram, ctx, list.word(), {x1 - cap_width, y0, x1, y1, mid, 0, w, h});
            draw_quad(rdram, ctx, list.word(), {x0 + cap_width, y0, x1 - cap_width, y1, mid, 0, mid, h});
        } else {
            draw_quad(rdram, ctx, list.word(), {x0, y0, x1, y1, 0, 0, w, h});
        }
    }
    if (fade != 0) {
        call(rdram, ctx, func_800EAE98,
             {list.word(), static_cast<u32>(static_cast<s32>(read_s16(rdram, e + entry_x))),
              static_cast<u32>(static_cast<s32>(read_s16(rdram, e + entry_y))), static_cast<u32>(fade), first, second,
              read_u8(rdram, e + entry_log2_width) == 0 ? caption_style_plain : caption_style_other,
              timer & small_second_line});
    }
    list.store();
}
