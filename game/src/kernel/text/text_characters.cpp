// Characters of the game's texts: lengths, the one- and two-byte forms, the
// marked parts of name texts, blank advances and glyph lookup.

#include "text_rules.hpp"

using namespace guest;
using namespace game::text;

namespace {

constexpr s32 largest_blank = 35;

// Glyph number of a one-byte character; 0 when the table lacks it.
GUEST_INLINE u32 one_byte_glyph(const u8* rdram, u8 c) {
    for (u32 k = 0;; k++) {
        const u8 entry = read_u8(rdram, one_byte_table + k);
        if (entry == 0) {
            return 0;
        }
        if (entry == c) {
            return k;
        }
    }
}

// Address of a two-byte character's pair in the table; 0 when absent.
GUEST_INLINE u32 two_byte_pair(const u8* rdram, u8 first, u8 second) {
    for (u32 pair = two_byte_table;; pair += 2) {
        if (read_u8(rdram, pair) == 0) {
            return 0;
        }
        if (read_u8(rdram, pair + 1) == second && read_u8(rdram, pair) == first) {
            return pair;
        }
    }
}

enum class Marks { inside, outside };

// Copies the characters the markup bytes switch on; the four bytes themselves never.
GUEST_INLINE u32 copy_marked(u8* rdram, u32 destination, u32 source, Marks marks) {
    bool copying = marks == Marks::outside;
    for (;;) {
        const u8 c = read_u8(rdram, source);
        if (c == 0) {
            return destination;
        }
        const u32 length = bounded_length(rdram, source, character_length(rdram, source));
        if (c == '<' || c == '>') {
            if (marks == Marks::inside) {
                copying = c == '<';
            }
        } else if (c == '{' || c == '}') {
            copying = (c == '{') == (marks == Marks::inside);
        } else if (copying) {
            for (u32 i = 0; i < length; i++) {
                write_u8(rdram, destination++, read_u8(rdram, source + i));
            }
        }
        source += length;
    }
}

} // namespace

// Writes the two-byte form of up to a2 one-byte characters; returns where the zero went.
void func_80006BC0(u8* rdram, guest_context* ctx) {
    u32 destination = reg_u32(ctx, a0);
    u32 source = reg_u32(ctx, a1);
    const s32 count = reg_s32(ctx, a2);
    for (s32 n = 0; n < count; n++) {
        const u8 c = read_u8(rdram, source++);
        if (c == 0) {
            break;
        }
        const u32 pair = two_byte_table + 2 * one_byte_glyph(rdram, c);
        write_u8(rdram, destination, read_u8(rdram, pair));
        write_u8(rdram, destination + 1, read_u8(rdram, pair + 1));
        destination += 2;
    }
    write_u8(rdram, destination, 0);
    set_reg(ctx, v0, destination);
}

// Length of the character at a0: 1 or 2.
void func_80006C58(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, character_length(rdram, reg_u32(ctx, a0)));
}

// Copies the parts inside '<'..'>' and '{'..'}'; returns the destination end.
void func_80006D14(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, copy_marked(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), Marks::inside));
}

// Copies all but the parts inside '{'..'}' and the angle brackets; returns the destination end.
void func_80006E08(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, copy_marked(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), Marks::outside));
}

// Writes the markup of a blank advance of a1 pixels; returns where its zero went.
void func_80006EF0(u8* rdram, guest_context* ctx) {
    u32 destination = reg_u32(ctx, a0);
    s32 pixels = reg_s32(ctx, a1);
    while (pixels > 0) {
        const s32 step = pixels < largest_blank ? pixels : largest_blank;
        write_u8(rdram, destination, '#');
        write_u8(rdram, destination + 1, static_cast<u8>(step < 10 ? '0' + step : 'A' + step - 10));
        destination += 2;
        pixels -= step;
    }
    write_u8(rdram, destination, 0);
    set_reg(ctx, v0, destination);
}

// The two-byte table's entry of a two-byte character; 0 when absent.
void func_80006FF8(u8* rdram, guest_context* ctx) {
    const u32 character = reg_u32(ctx, a0);
    set_reg(ctx, v0, two_byte_pair(rdram, read_u8(rdram, character), read_u8(rdram, character + 1)));
}

// Glyph of a character in the font the flags choose.
void func_800071B0(u8* rdram, guest_context* ctx) {
    const u32 character = reg_u32(ctx, a0);
    const bool large = is_large(reg_u32(ctx, a1));
    const u8 c = read_u8(rdram, character);
    u32 k;
    if (is_lead_byte(c)) {
        const u32 pair = two_byte_pair(rdram, c, read_u8(rdram, character + 1));
        if (pair == 0) {
            set_reg(ctx, v0, large ? large_default_glyph : small_default_glyph);
            return;
        }
        k = (pair - two_byte_table) >> 1;
    } else {
        k = one_byte_glyph(rdram, c);
    }
    set_reg(ctx, v0,
            large ? large_font + game::large_font_glyph::size * k : small_font + game::small_font_glyph::size * k);
}
