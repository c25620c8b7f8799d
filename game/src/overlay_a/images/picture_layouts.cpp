// One cached picture drawn at a screen point: an indexed image with its own
// palette, scaled; and pictures in the fixed palette (the text renderer's
// images), plain with a vertical squash, zoomed about their centre or revealed
// from one edge, the layout chosen by the caller's flags.
#include "emitter_lists.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_emitters.hpp"
#include "game/overlay_a/images/indexed_image_header.hpp"
#include "game/overlay_a/images/picture_layouts.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"

#include "../../kernel/textures/mesh_lists.hpp"

using namespace game::overlay_a_emitters;
using namespace game::picture_layouts;
namespace header = game::indexed_image_header;
namespace slot = game::text_sprite_slot;

namespace {

constexpr u8 format_4_bit = 4;
constexpr u8 format_8_bit = 8;

// Assumed: func_800E4788's frame, which its two continuations run on: the
// local list word, and the caller's list pointer address it is stored back to.
constexpr u32 layout_frame_size = 0x20;
constexpr u32 layout_frame_list = 0x18;
constexpr u32 layout_frame_pointer = 0x1C;

// A picture in the fixed palette, as the cache gives it.
struct FixedPicture {
    u32 texels;
    s32 row_length;
    s32 height;
    s32 display_width;
};

GUEST_INLINE FixedPicture fixed_picture(const u8* rdram, u32 p) {
    return {read_u32(rdram, p + slot::image), read_s16(rdram, p + slot::row_width), read_s16(rdram, p + slot::height),
            read_s16(rdram, p + slot::width)};
}

// The caller's x, y and stack arguments v, cache argument and flags.
struct Placement {
    u32 id;
    s32 x;
    s32 y;
    s32 v;
    u32 argument;
    u32 flags;
};

GUEST_INLINE Placement placement(const u8* rdram, const guest_context* ctx, u32 stack) {
    return {reg_u32(ctx, a1),
            reg_s32(ctx, a2),
            reg_s32(ctx, a3),
            read_s32(rdram, stack + 0x10),
            read_u32(rdram, stack + 0x14),
            read_u32(rdram, stack + 0x18)};
}

// The plain layout into the list at `list`: the picture squashed to
// (512 - v) / 255 of its height, anchored by the flags; false on a cache miss.
GUEST_INLINE bool draw_plain(u8* rdram, guest_context* ctx, const ListWord& list, const Placement& at) {
    const u32 key = static_cast<s32>(at.id) >= 0 ? at.id | game::image_cache::character_key : at.id;
    const u32 argument = at.argument | sll(at.flags & double_size, 11);
    const u32 p = call(rdram, ctx, func_800EBF2C, {key, argument});
    if (p == 0) {
        return false;
    }
    call(rdram, ctx, func_80009618, {list.word});
    const FixedPicture picture = fixed_picture(rdram, p);
    s32 x = at.x;
    s32 y = at.y;
    if ((at.flags & anchor_centre) != 0) {
        x -= quot_s32(picture.display_width, 2);
    }
    if ((at.flags & anchor_middle) != 0) {
        y -= quot_s32(picture.height, 2);
    }
    if ((at.flags & anchor_right) != 0) {
        x -= picture.display_width;
    }
    if ((at.flags & anchor_bottom) != 0) {
        y -= picture.height;
    }
    list.put(cmd_perspective, perspective_off);
    const s32 drawn_height =
        quot_s32(static_cast<s32>(mul_u32(static_cast<u32>(512 - at.v), static_cast<u32>(picture.height))), 255);
    call(rdram, ctx, func_800E2928,
         {list.word, picture.texels, 0, static_cast<u32>(static_cast<s32>(static_cast<s16>(x))), static_cast<u32>(y),
          static_cast<u32>(picture.row_length), static_cast<u32>(picture.height), static_cast<u32>(picture.row_length),
          static_cast<u32>(drawn_height)});
    return true;
}

// A zoomed or revealed picture's opening: the fixed lists and palette, and its
// full box (wider by 480 / 320 for wide pictures, doubled by the flag, at most
// 405 wide); false on a cache miss.
struct Box {
    FixedPicture picture;
    s32 width;
    s32 height;
};

GUEST_INLINE bool open_box(u8* rdram, guest_context* ctx, const LocalList& list, const Placement& at, Box& box,
                           u32 function) {
    const u32 p = call(rdram, ctx, func_800EBF2C, {at.id, at.argument});
    if (p == 0) {
        return false;
    }
    list.put(cmd_call, physical(picture_setup_list));
    list.put(cmd_call, physical(game::image_emitters::quad_setup_list));
    call(rdram, ctx, func_80009618, {list.word()});
    box.picture = fixed_picture(rdram, p);
    box.width = box.picture.display_width;
    if ((at.argument & wide_picture) != 0) {
        box.width = quot_s32(static_cast<s32>(mul_u32(static_cast<u32>(box.width), 480)), 320);
    }
    box.height = box.picture.height;
    if ((at.flags & double_size) != 0) {
        box.width *= 2;
        box.height *= 2;
    }
    if (box.width >= 406) {
        box.height = divide(static_cast<s32>(mul_u32(static_cast<u32>(box.height), 405)), box.width, function);
        box.width = 405;
    }
    return true;
}

struct Drawn {
    s32 left, top;
    s32 width, height;             // source texels
    s32 drawn_width, drawn_height; // on screen
};

GUEST_INLINE void draw_box(u8* rdram, guest_context* ctx, const LocalList& list, const FixedPicture& picture,
                           const Drawn& d) {
    call(rdram, ctx, func_800E2EF4,
         {list.word(), picture.texels, 0, static_cast<u32>(d.left), static_cast<u32>(d.top), static_cast<u32>(d.width),
          static_cast<u32>(d.height), static_cast<u32>(d.drawn_width), static_cast<u32>(d.drawn_height),
          static_cast<u32>(picture.row_length)});
}

GUEST_INLINE void close_box(const LocalList& list) {
    list.put(cmd_call, physical(picture_finish_list));
    list.store();
}

GUEST_INLINE s32 scaled(s32 size, s32 by, s32 full) {
    return quot_s32(static_cast<s32>(mul_u32(static_cast<u32>(size), static_cast<u32>(by))), full);
}

} // namespace

// Indexed image a1 with its own palette at (a2, a3), scaled by the stack's
// low half / 256 (and 1.5 times as wide unless flag 0x20), anchored by the flags.
void func_800E3D2C(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    s32 x = reg_s32(ctx, a2);
    s32 y = reg_s32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 scale = read_s16(rdram, stack + 0x12);
    const u32 flags = read_u32(rdram, stack + 0x18);

    const Frame addresses(ctx, 16 + 8);
    const u32 texels_word = addresses.address(16);
    const u32 palette_word = addresses.address(20);
    const u32 h = call(rdram, ctx, func_800ED17C, {id, texels_word, palette_word});
    if (h == 0 || scale == 0) {
        return;
    }
    const s32 w = read_u16(rdram, h + header::width);
    const s32 rows = read_u16(rdram, h + header::height);
    const u8 format = read_u8(rdram, h + header::bits);
    const u32 texels = read_u32(rdram, texels_word);
    const s32 drawn_width = (flags & unscaled) != 0 ? w : quot_s32(quot_s32(w * scale, 256) * 480, 320);
    const s32 drawn_height = quot_s32(rows * scale, 256);
    if ((flags & anchor_centre) != 0) {
        x -= quot_s32(drawn_width, 2);
    } else if ((flags & anchor_right) != 0) {
        x -= drawn_width;
    }
    if ((flags & anchor_middle) != 0) {
        y -= quot_s32(drawn_height, 2);
    } else if ((flags & anchor_bottom) != 0) {
        y -= drawn_height;
    }

    const u32 flag = format == format_8_bit ? 1 : 0;
    LocalList list(rdram, ctx, pointer);
    list.put(cmd_call, physical(picture_setup_list));
    if (format == format_4_bit || format == format_8_bit) {
        const u32 palette = read_u32(rdram, palette_word);
        list.append(
            [&](DisplayListWriter& l) { game::mesh_lists::put_palette_load(l, palette, format == format_8_bit); });
    }
    if ((flags & unscaled) != 0) {
        list.put(cmd_perspective, perspective_off);
        call(rdram, ctx, func_800E2928,
             {list.word(), texels, flag, static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(w),
              static_cast<u32>(rows), static_cast<u32>(w), static_cast<u32>(rows)});
    } else {
        list.put(cmd_perspective, perspective_on);
        call(rdram, ctx, func_800E2EF4,
             {list.word(), texels, flag, static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(w),
              static_cast<u32>(rows), static_cast<u32>(drawn_width), static_cast<u32>(drawn_height),
              static_cast<u32>(w)});
    }
    list.store();
}

// Picture a1 in the fixed palette at (a2, a3) as texture rectangles, its
// height squashed by the stack's v, anchored by the flags.
void func_800E405C(u8* rdram, guest_context* ctx) {
    const Placement at = placement(rdram, ctx, reg_u32(ctx, sp));
    const LocalList list(rdram, ctx, reg_u32(ctx, a0));
    if (draw_plain(rdram, ctx, list.list(), at)) {
        list.store();
    }
}

// Picture a1 zoomed about (a2, a3) by the stack's level / 255 unless flag 0x20.
void func_800E4224(u8* rdram, guest_context* ctx) {
    const Placement at = placement(rdram, ctx, reg_u32(ctx, sp));
    const LocalList list(rdram, ctx, reg_u32(ctx, a0));
    Box box{};
    if (!open_box(rdram, ctx, list, at, box, 0x800E4224u)) {
        return;
    }
    s32 width = box.width;
    s32 height = box.height;
    if ((at.flags & unscaled) == 0) {
        width = scaled(width, at.v, 255);
        height = scaled(height, at.v, 255);
    }
    draw_box(rdram, ctx, list, box.picture,
             {at.x - quot_s32(width, 2), at.y - quot_s32(height, 2), box.picture.display_width, box.picture.height,
              width, height});
    close_box(list);
}

// Picture a1 in its box about (a2, a3), shown up to the stack's v / 255: its
// left part, or with flag 0x200 its top rows standing on the box's bottom.
void func_800E4480(u8* rdram, guest_context* ctx) {
    const Placement at = placement(rdram, ctx, reg_u32(ctx, sp));
    const LocalList list(rdram, ctx, reg_u32(ctx, a0));
    Box box{};
    if (!open_box(rdram, ctx, list, at, box, 0x800E4480u)) {
        return;
    }
    const FixedPicture& picture = box.picture;
    const s32 left = at.x - quot_s32(box.width, 2);
    const s32 top = at.y - quot_s32(box.height, 2);
    Drawn d{};
    if ((at.flags & anchor_bottom) == 0) {
        const s32 shown = scaled(at.v, picture.row_length, 255);
        d = {left,
             top,
             shown,
             picture.height,
             divide(static_cast<s32>(mul_u32(static_cast<u32>(box.width), static_cast<u32>(shown))), picture.row_length,
                    0x800E4480u),
             box.height};
    } else {
        const s32 shown = scaled(at.v, picture.height, 255);
        const s32 drawn = divide(static_cast<s32>(mul_u32(static_cast<u32>(box.height), static_cast<u32>(shown))),
                                 picture.height, 0x800E4480u);
        d = {left, top + (box.height - drawn), picture.row_length, shown, box.width, drawn};
    }
    if (d.width != 0 && d.height != 0 && d.drawn_width != 0 && d.drawn_height != 0) {
        draw_box(rdram, ctx, list, picture, d);
    }
    close_box(list);
}

// Picture a1 at (a2, a3) in the layout flags AND 0x3000 choose: plain, two
// zooms whose level follows v, or a reveal.
void func_800E4788(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 stack = reg_u32(ctx, sp);
    const Placement at = placement(rdram, ctx, stack);
    const u32 argument = at.argument & 0xFFFFu;
    const u32 frame = stack - layout_frame_size;
    set_reg(ctx, sp, frame);
    const u32 list = frame + layout_frame_list;
    write_u32(rdram, list, read_u32(rdram, pointer));
    write_u32(rdram, frame + layout_frame_pointer, pointer);
    const u32 layout = at.flags & layout_mask;
    if (layout == 0) {
        set_reg(ctx, a0, pointer);
        set_reg(ctx, a1, at.id);
        set_reg(ctx, a2, static_cast<u32>(at.x));
        set_reg(ctx, a3, static_cast<u32>(at.y));
        func_800E48A4(rdram, ctx);
        return;
    }
    const u32 x = static_cast<u32>(at.x);
    const u32 y = static_cast<u32>(at.y);
    if (layout == layout_zoom_b) {
        call(rdram, ctx, func_800E4224, {list, at.id, x, y, static_cast<u32>(768 - 2 * at.v), argument, at.flags});
    } else if (layout == layout_zoom_a) {
        call(rdram, ctx, func_800E4224,
             {list, at.id, x, y, static_cast<u32>(320 - quot_s32(at.v, 4)), argument, at.flags});
    } else {
        call(rdram, ctx, func_800E4480, {list, at.id, x, y, static_cast<u32>(at.v), argument, at.flags});
    }
    func_800E49FC(rdram, ctx);
}

// func_800E4788's plain layout, on its frame with its a1..a3 and its caller's
// stack arguments above the frame; ends through func_800E49FC.
void func_800E48A4(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    Placement at = placement(rdram, ctx, frame + layout_frame_size);
    at.argument &= 0xFFFFu;
    draw_plain(rdram, ctx, {rdram, frame + layout_frame_list}, at);
    func_800E49FC(rdram, ctx);
}

// func_800E4788's end: its list word stored back for the caller, its frame left.
void func_800E49FC(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    write_u32(rdram, read_u32(rdram, frame + layout_frame_pointer), read_u32(rdram, frame + layout_frame_list));
    set_reg(ctx, sp, frame + layout_frame_size);
}
