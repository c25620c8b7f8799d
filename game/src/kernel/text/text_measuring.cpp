// Measuring texts: character names in codes, the size of a text's sprite and
// the line, width and x of every byte offset.

#include "text_rules.hpp"

using namespace guest;
using namespace game::text;
namespace slot_layout = game::text_sprite_slot;

namespace {

constexpr s32 icon_width = 20;
constexpr s32 italic_extra_small = 8;
constexpr s32 italic_extra_large = 16;
constexpr s32 layout_default_width = 4;

GUEST_INLINE u32 layout_word(s32 line, s32 width, s32 x) {
    return sll(static_cast<u32>(line), 24) | (static_cast<u32>(width) & 0xFFu) << 16 | (static_cast<u32>(x) & 0xFFFFu);
}

} // namespace

// Character id of a three-byte name code.
void func_800072E4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, resolve_code(rdram, reg_u32(ctx, a0)).id);
}

// Width of the name a code stands for; names carry no markup.
void func_8000740C(u8* rdram, guest_context* ctx) {
    const u32 flags = reg_u16(ctx, a1);
    const CharacterCode code = resolve_code(rdram, reg_u32(ctx, a0));
    u32 name = call(rdram, ctx, func_80009980, {code.id, code.sub_record});
    s32 width = 0;
    while (read_u8(rdram, name) != 0) {
        width += character_width(rdram, ctx, name, flags);
        name += bounded_length(rdram, name, character_length(rdram, name));
    }
    set_reg(ctx, v0, static_cast<u32>(width));
}

// Measures the slot's text: image size, row width, height and width.
void func_80007810(u8* rdram, guest_context* ctx) {
    const u32 slot = reg_u32(ctx, a0);
    const u32 flags = reg_u16(ctx, a1);
    const s32 line = line_height(flags);
    const s32 border = current_margin(rdram);
    s32 x = 0;
    s32 bottom = line;
    s32 widest = 0;
    walk_visible(rdram, read_u32(rdram, slot + slot_layout::key), [&](const Markup& m, u32 p) {
        switch (m.token) {
        case Token::glyph: x += character_width(rdram, ctx, p, flags); break;
        case Token::icon: x += icon_width; break;
        case Token::name: x += static_cast<s32>(call(rdram, ctx, func_8000740C, {p + 1, flags})); break;
        case Token::blank: x += digit_value(m.argument); break;
        case Token::line_feed:
            x = 0;
            bottom += line;
            break;
        default: break;
        }
        widest = x > widest ? x : widest;
    });
    const s32 height = bottom + 1 + 2 * border;
    s32 width = widest + 1 + 2 * border;
    if ((flags & flag::italic) != 0) {
        width += is_large(flags) ? italic_extra_large : italic_extra_small;
    }
    const s32 row_width = (width + 17) & ~15;
    const s32 size = quot_s32(row_width * height, 2);
    write_u32(rdram, slot + slot_layout::image_size, static_cast<u32>(size));
    write_u16(rdram, slot + slot_layout::row_width, static_cast<u16>(row_width));
    write_u16(rdram, slot + slot_layout::height, static_cast<u16>(height));
    write_u16(rdram, slot + slot_layout::width, static_cast<u16>(width));
}

// Layout word of byte offset a2 (line << 24 | width << 16 | x), from a layout on
// this routine's stack. The stack array holds 256 words, so offsets past 255
// answer for offset 255; an offset past the text's end, which the layout never
// reaches, answers 0 rather than what the stack held.
void func_800086B0(u8* rdram, guest_context* ctx) {
    const u32 text = reg_u32(ctx, a0);
    const u32 flags = reg_u32(ctx, a1);
    const u32 last = layout_words - 1;
    const u32 n = reg_u32(ctx, a2) > last ? last : reg_u32(ctx, a2);
    Frame frame(ctx, 16 + 4 * layout_words);
    const u32 words = frame.address(16);
    write_u32(rdram, words + 4 * n, 0);
    call(rdram, ctx, func_800086EC, {text, flags, words, n});
    set_reg(ctx, v0, read_u32(rdram, words + 4 * n));
}

// Lays out the first a3 bytes into a word per byte offset; returns width << 16 | x
// of the last token. Nothing is stored past word a3: a token that ends beyond it
// leaves the following layout in word a3.
void func_800086EC(u8* rdram, guest_context* ctx) {
    u32 p = reg_u32(ctx, a0);
    const u32 flags = reg_u16(ctx, a1);
    const u32 words = reg_u32(ctx, a2);
    const s32 count = reg_s32(ctx, a3);
    for (s32 i = 0; i < count; i++) {
        write_u32(rdram, words + 4 * static_cast<u32>(i), 0);
    }
    const s32 last_word = count > 0 ? count : 0;
    s32 i = 0;
    s32 x = 0;
    s32 line = 0;
    bool visible = true;
    u32 result = 0;
    for (;;) {
        const u8 c = read_u8(rdram, p);
        const u8 next = read_u8(rdram, p + 1);
        s32 width = layout_default_width;
        u32 length = 1;
        switch (c) {
        case '<':
        case '>': break;
        case '{': visible = false; break;
        case '}': visible = true; break;
        case '@':
            width = 0;
            length = 2;
            break;
        case '$':
            length = 2;
            width = visible ? icon_width : width;
            break;
        case '%':
            length = next == '%' ? 2 : 4;
            if (visible && next == '%') {
                width = character_width(rdram, ctx, p, flags);
            }
            break;
        case '#':
            length = 2;
            width = visible ? digit_value(next) : width;
            break;
        case '\n':
            line++;
            if (visible) {
                width = 0;
                x = 0;
            }
            break;
        default:
            length = character_length(rdram, p);
            if (visible) {
                width = character_width(rdram, ctx, p, flags);
            }
            break;
        }
        const s32 index = i < last_word ? i : last_word;
        write_u32(rdram, words + 4 * static_cast<u32>(index), layout_word(line, width, x));
        result = sll(static_cast<u32>(width), 16) | (static_cast<u32>(x) & 0xFFFFu);
        if (i >= count || c == 0) {
            break;
        }
        length = bounded_length(rdram, p, length);
        i += static_cast<s32>(length);
        p += length;
        x += width;
    }
    set_reg(ctx, v0, result);
}
