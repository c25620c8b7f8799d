// Drawing texts into the 4-bit images of text sprites, and the image effects:
// italic slant, outline passes and left thickening.

#include "game/kernel/text/text_icon.hpp"
#include "text_rules.hpp"

#include <array>

using namespace guest;
using namespace game::text;
namespace slot_layout = game::text_sprite_slot;
namespace small = game::small_font_glyph;
namespace large = game::large_font_glyph;
namespace icon = game::text_icon;

namespace {

// Colours of the flags' ink codes (bits 8..10) and outline codes (bits 12..14).
constexpr std::array<u8, 8> ink_colours = {15, 10, 12, 13, 11, 1, 6, 7};
// Entries 0 and 5 are swapped against ink_colours: code 0 gives ink 15 or outline 1, and code 5
// gives ink 1 or outline 15.
constexpr std::array<u8, 8> outline_colours = {1, 10, 12, 13, 11, 15, 6, 7};

// Colour of a letter after the colour marker; 0 for one the game has no colour for.
GUEST_INLINE u8 letter_colour(u8 letter) {
    // Clearing bit 0x20 folds lower case into upper, so 'r' (0x72) matches 'R' (0x52). No colour
    // here is 0, which leaves 0 free to mean "none".
    switch (letter & ~0x20) {
    case 'B': return 13;
    case 'C': return 7;
    case 'G': return 12;
    case 'K': return 1;
    case 'O': return 9;
    case 'P': return 6;
    case 'R': return 10;
    case 'W': return 15;
    case 'Y': return 11;
    default: return 0;
    }
}

// Copy of a slot's image fields. row_width is the stored width in pixels, which func_80007810 pads
// to a multiple of 16: width 20 becomes (20 + 17) & ~15 = 32, or 16 bytes a row.
struct Image {
    u32 pixels;
    s32 row_width;
    s32 height;
    s32 width;
    u32 size;
};

GUEST_INLINE Image image_of(const u8* rdram, u32 slot) {
    return {read_u32(rdram, slot + slot_layout::image), read_u16(rdram, slot + slot_layout::row_width),
            read_u16(rdram, slot + slot_layout::height), read_u16(rdram, slot + slot_layout::width),
            read_u32(rdram, slot + slot_layout::image_size)};
}

// Byte of pixel (x, y): two pixels a byte, the even one in the high nibble.
GUEST_INLINE u32 pixel_byte(u32 pixels, s32 row_width, s32 x, s32 y) {
    // With row_width 32, pixel (5, 2) is in byte 32 + 2 = 34, low nibble. The range is not checked
    // here, so callers must keep x and y inside the image.
    return pixels + static_cast<u32>(quot_s32(y * row_width, 2) + quot_s32(x, 2));
}

// ORs a colour into pixel (x, y).
GUEST_INLINE void plot(u8* rdram, u32 pixels, s32 row_width, s32 x, s32 y, u8 colour) {
    // The read keeps the other pixel of the byte. ORing over a pixel that already has a colour
    // mixes the two codes, 10 over 12 leaving 14, so drawing expects a blank image.
    const u32 address = pixel_byte(pixels, row_width, x, y);
    const u8 nibble = (x & 1) != 0 ? static_cast<u8>(colour & 15) : static_cast<u8>(colour << 4);
    write_u8(rdram, address, read_u8(rdram, address) | nibble);
}

GUEST_INLINE u32 large_row(const u8* rdram, u32 glyph, s32 row) {
    // Rows of the large font are numbered from 1, hence row - 1. The three bytes join with the
    // leftmost column in bit 23, and a clear bit means ink.
    const u32 at = glyph + large::rows + large::row_bytes * static_cast<u32>(row - 1);
    return static_cast<u32>(read_u8(rdram, at)) << 16 | static_cast<u32>(read_u8(rdram, at + 1)) << 8 |
           read_u8(rdram, at + 2);
}

GUEST_INLINE u32 small_row(const u8* rdram, u32 glyph, s32 row) {
    // Rows count from 0 here, unlike in the large font, and the leftmost column is bit 15.
    return read_u16_unaligned(rdram, glyph + small::rows + 2 * static_cast<u32>(row));
}

// What stays the same while one text is drawn. Horizontal moves are multiplied by step, so
// mirrored text runs from right to left.
struct Pen {
    u32 pixels;
    s32 row_width;
    u32 flags;
    s32 step; // -1 when mirrored
};

GUEST_INLINE s32 draw_glyph(u8* rdram, guest_context* ctx, const Pen& pen, u32 character, s32 x, s32 y) {
    // The argument order is fixed by func_800075A4, which reads the fifth and sixth from the stack
    // at sp + 16 and sp + 20.
    return static_cast<s32>(call(
        rdram, ctx, func_800075A4,
        {character, pen.pixels, static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(pen.row_width), pen.flags}));
}

GUEST_INLINE void draw_icon(u8* rdram, guest_context* ctx, const Pen& pen, s32 number, s32 x, s32 y) {
    const u32 source = call(rdram, ctx, func_800077F4, {static_cast<u32>(number)});
    for (u32 r = 0; r < icon::shown_rows; r++) {
        for (u32 c = 0; c < icon::shown_columns; c++) {
            const u8 b = read_u8(rdram, source + icon::row_bytes * r + quot_u32(c, 2));
            const u8 nibble = (c & 1) != 0 ? static_cast<u8>(b & 15) : static_cast<u8>(b >> 4);
            // Nibble 0 is transparent. The others are colours of the icon itself, so the current
            // ink colour has no effect on icons.
            if (nibble != 0) {
                plot(rdram, pen.pixels, pen.row_width, x + pen.step * static_cast<s32>(c), y + static_cast<s32>(r),
                     nibble);
            }
        }
    }
}

// Draws the name a code stands for, glyph after glyph; returns the summed advance.
GUEST_INLINE s32 draw_name(u8* rdram, guest_context* ctx, const Pen& pen, u32 code_address, s32 x, s32 y) {
    // code_address is the first byte after the '%'. The three code bytes must exist, which
    // read_markup ensures by turning a shortened code into cut_name.
    const CharacterCode code = resolve_code(rdram, code_address);
    u32 name = call(rdram, ctx, func_80009980, {code.id, code.sub_record});
    s32 total = 0;
    while (read_u8(rdram, name) != 0) {
        const s32 advance = draw_glyph(rdram, ctx, pen, name, x + pen.step * total, y);
        total += advance;
        // The bound matters when a lead byte stands right before the zero: a plain step of 2 would
        // jump over the terminator.
        name += bounded_length(rdram, name, character_length(rdram, name));
    }
    return total;
}

// Shifts one row right by s pixels; the first bytes go blank.
GUEST_INLINE void slant_row(u8* rdram, u32 row, s32 row_bytes, s32 s) {
    const s32 bytes = quot_s32(s, 2);
    const bool odd = (s & 1) != 0;
    // The shift is done in place, so it runs from the right: each source byte is read before it is
    // overwritten. For s = 3, byte 5 takes the low nibble of byte 3 and the high nibble of byte 4.
    for (s32 j = row_bytes - 1; j >= bytes + 1; j--) {
        const u32 source = row + static_cast<u32>(j - bytes);
        u8 value = read_u8(rdram, source);
        if (odd) {
            value = static_cast<u8>((read_u8(rdram, source - 1) << 4) | (value >> 4));
        }
        write_u8(rdram, row + static_cast<u32>(j), value);
    }
    // Bytes 0 to s / 2 are cleared, so even s = 0 blanks the first two pixels of the row.
    for (s32 j = bytes; j >= 0; j--) {
        write_u8(rdram, row + static_cast<u32>(j), 0);
    }
}

GUEST_INLINE u8 byte_or_zero(const u8* rdram, u32 address, bool inside) {
    // Neighbours beyond the image edge count as empty. The address may then lie outside the image,
    // so it must not be read.
    return inside ? read_u8(rdram, address) : 0;
}

} // namespace

// Draws one glyph with its top left at (x, y); returns its advance.
void func_800075A4(u8* rdram, guest_context* ctx) {
    const u32 character = reg_u32(ctx, a0);
    const u32 pixels = reg_u32(ctx, a1);
    const s32 x = reg_s32(ctx, a2);
    const s32 y = reg_s32(ctx, a3);
    const s32 row_width = read_s32(rdram, reg_u32(ctx, sp) + 16);
    const u32 flags = read_u32(rdram, reg_u32(ctx, sp) + 20) & 0xFFFFu;
    const u32 glyph = call(rdram, ctx, func_800071B0, {character, flags});
    // Read anew for each glyph, so a colour marker handled by func_80007C78 applies from the next
    // glyph on.
    const u8 ink = read_u8(rdram, ink_colour);
    const s32 step = (flags & flag::mirrored) != 0 ? -1 : 1;
    const bool monospace = (flags & flag::monospace) != 0;
    s32 left;
    s32 right;
    if (is_large(flags)) {
        left = monospace ? large::monospace_left : read_u8(rdram, glyph + large::left);
        right = monospace ? large::monospace_right : read_u8(rdram, glyph + large::right);
        // Right below left marks a glyph without ink: nothing is plotted and the pen moves by a
        // fixed advance.
        if (right < left) {
            set_reg(ctx, v0, large::empty_advance);
            return;
        }
        for (s32 r = large::first_row; r <= static_cast<s32>(large::last_row); r++) {
            // Brings column left to the top bit, so the loop tests one fixed bit. Column right is
            // excluded: left 3 and right 12 draw columns 3 to 11 and advance 9, where measuring
            // counts 10.
            u32 bits = sll(large_row(rdram, glyph, r), static_cast<u32>(left));
            for (s32 c = left; c < right; c++, bits <<= 1) {
                if ((bits & 0x800000u) == 0) {
                    plot(rdram, pixels, row_width, x + step * (c - left), y + r, ink);
                }
            }
        }
    } else {
        // Both limits share one byte, left in the high nibble: 0x2B gives left 2 and right 11.
        const u8 columns = read_u8(rdram, glyph + small::columns);
        left = monospace ? small::monospace_left : columns >> 4;
        right = monospace ? small::monospace_right : columns & 15;
        if (right < left) {
            set_reg(ctx, v0, small::empty_advance);
            return;
        }
        for (s32 r = 0; r < static_cast<s32>(small::row_count); r++) {
            u32 bits = sll(small_row(rdram, glyph, r), static_cast<u32>(left));
            for (s32 c = left; c < right; c++, bits <<= 1) {
                if ((bits & 0x8000u) == 0) {
                    plot(rdram, pixels, row_width, x + step * (c - left), y + r, ink);
                }
            }
        }
    }
    set_reg(ctx, v0, static_cast<u32>(right - left));
}

// Address of an icon of the markup.
void func_800077F4(u8*, guest_context* ctx) {
    set_reg(ctx, v0, icons + icon::size * reg_u32(ctx, a0));
}

// Sets the colours from the flags and draws the slot's whole text into its image.
// Lines stacked upwards start one line above the bottom margin, so every line
// stays inside the image.
void func_80007C78(u8* rdram, guest_context* ctx) {
    const u32 slot = reg_u32(ctx, a0);
    const u32 flags = reg_u16(ctx, a1);
    const s32 line = line_height(flags);
    const s32 border = current_margin(rdram);
    const Image image = image_of(rdram, slot);
    const u8 ink = ink_colours[(flags >> flag::ink_colour_shift) & flag::colour_code_mask];
    write_u8(rdram, outline_colour, outline_colours[(flags >> flag::outline_colour_shift) & flag::colour_code_mask]);
    write_u8(rdram, ink_colour, ink);
    // Kept apart from ink_colour so that a colour marker with an unknown letter can return to the
    // starting colour.
    write_u8(rdram, base_colour, ink);

    const bool mirrored = (flags & flag::mirrored) != 0;
    const bool upwards = (flags & flag::stacked_upwards) != 0;
    const Pen pen{image.pixels, image.row_width, flags, mirrored ? -1 : 1};
    s32 x = mirrored ? image.width - border : border;
    // The height from func_80007810 is n * line + 1 + 2 * border for n lines. Stacked upwards, the
    // first line thus starts at border + 1 + (n - 1) * line and the last at border + 1.
    s32 y = upwards ? image.height - border - line : border;
    walk_visible(rdram, read_u32(rdram, slot + slot_layout::key), [&](const Markup& m, u32 p) {
        s32 advance = 0;
        switch (m.token) {
        // For a doubled marker such as "@@", p is the first of the pair, so one character is drawn
        // and the walk skips both bytes.
        case Token::glyph: advance = draw_glyph(rdram, ctx, pen, p, x, y); break;
        case Token::colour: {
            const u8 colour = letter_colour(m.argument);
            write_u8(rdram, ink_colour, colour != 0 ? colour : read_u8(rdram, base_colour));
            break;
        }
        case Token::icon:
            // The argument is a digit or letter, so "$A" draws icon 10.
            draw_icon(rdram, ctx, pen, digit_value(m.argument), x, y);
            advance = static_cast<s32>(icon::advance);
            break;
        case Token::name: advance = draw_name(rdram, ctx, pen, p + 1, x, y); break;
        case Token::blank: advance = digit_value(m.argument); break;
        case Token::line_feed:
            x = mirrored ? image.width : 0;
            y += upwards ? -line : line;
            break;
        default: break;
        }
        // A line feed leaves advance at 0, so the x it has just set stays as it is.
        x += pen.step * advance;
    });
}

// Slants the image for italic text.
void func_80008A40(u8* rdram, guest_context* ctx) {
    const u32 slot = reg_u32(ctx, a0);
    const u32 flags = reg_u16(ctx, a1);
    const s32 border = current_margin(rdram);
    const s32 height = read_u16(rdram, slot + slot_layout::height);
    // Rows are inclusive. With a border of 0, height - border would be one row past the image, so
    // the last row is capped at height - 1.
    const s32 last = height - border < height - 1 ? height - border : height - 1;
    call(rdram, ctx, func_80008A90,
         {slot, static_cast<u32>(line_height(flags)), static_cast<u32>(border), static_cast<u32>(last)});
}

// The slant's row loop: a0 slot, a1 line height, rows a2..a3. The top row of each
// text line moves furthest right, the bottom row not at all.
void func_80008A90(u8* rdram, guest_context* ctx) {
    const Image image = image_of(rdram, reg_u32(ctx, a0));
    const s32 line = reg_s32(ctx, a1);
    const s32 first = reg_s32(ctx, a2);
    const s32 last = reg_s32(ctx, a3);
    const s32 row_bytes = quot_s32(image.row_width, 2);
    for (s32 row = first; row <= last; row++) {
        // The shift restarts with each text line, counted from first. For a line height of 16, the
        // top four rows move 3 pixels, the next four 2, then 1, then 0.
        const s32 s = quot_s32(line - 1 - rem_s32(row - first, line), 4);
        slant_row(rdram, image.pixels + static_cast<u32>(row * row_bytes), row_bytes, s);
    }
}

// Widens ink of the current colour one pixel to the left.
void func_80008BA4(u8* rdram, guest_context* ctx) {
    const Image image = image_of(rdram, reg_u32(ctx, a0));
    // This is the colour the last marker left behind, so ink drawn in other colours is not
    // widened.
    const u8 c = read_u8(rdram, ink_colour) & 15;
    const s32 row_bytes = quot_s32(image.row_width, 2);
    for (s32 row = 0; row < image.height; row++) {
        const u32 start = image.pixels + static_cast<u32>(row * row_bytes);
        for (s32 t = 0; t < row_bytes; t++) {
            const u32 address = start + static_cast<u32>(t);
            const u8 v = read_u8(rdram, address);
            u8 out = v;
            // Tests use v and the still unwritten next byte, not widened pixels, so ink grows by
            // exactly one pixel. With c = 15, 0x00 before 0xF0 becomes 0x0F; going from right to
            // left would let it spread further.
            if ((v & 15) == 0 && t + 1 < row_bytes && (read_u8(rdram, address + 1) >> 4) == c) {
                out |= c;
            }
            // Byte 0 is left out, so pixel 0 of a row is never filled.
            if (t > 0 && (v >> 4) == 0 && (v & 15) == c) {
                out |= static_cast<u8>(c << 4);
            }
            write_u8(rdram, address, out);
        }
    }
}

// One outline pass: every empty pixel beside ink takes the colour.
void func_80008CB4(u8* rdram, guest_context* ctx) {
    const Image image = image_of(rdram, reg_u32(ctx, a0));
    // Results are collected here because neighbours must come from the unchanged image; written in
    // place, new outline would count as ink for later pixels. It needs room for the whole image.
    const u32 scratch = reg_u32(ctx, a1);
    // Must fit in four bits: the low pixel ORs it in unmasked, and a larger value would spill into
    // the high one.
    const u32 k = reg_u32(ctx, a2);
    const s32 row_bytes = quot_s32(image.row_width, 2);
    for (s32 i = 0; i < image.height; i++) {
        for (s32 t = 0; t < row_bytes; t++) {
            const u32 offset = static_cast<u32>(i * row_bytes + t);
            const u32 at = image.pixels + offset;
            const u8 v = read_u8(rdram, at);
            const u8 up = byte_or_zero(rdram, at - static_cast<u32>(row_bytes), i > 0);
            const u8 down = byte_or_zero(rdram, at + static_cast<u32>(row_bytes), i + 1 < image.height);
            const u8 left = byte_or_zero(rdram, at - 1, t > 0);
            const u8 right = byte_or_zero(rdram, at + 1, t + 1 < row_bytes);
            u8 out = v;
            // Only the four direct neighbours count, not diagonals, and any nonzero colour is ink,
            // so another pass widens the outline by one more pixel. With k = 1, 0x0F becomes 0x1F.
            if ((v & 0xF0) == 0 && (((up | down) & 0xF0) != 0 || (left & 15) != 0 || (v & 15) != 0)) {
                out |= static_cast<u8>(k << 4);
            }
            if ((v & 15) == 0 && (((up | down) & 15) != 0 || (v & 0xF0) != 0 || (right & 0xF0) != 0)) {
                out |= static_cast<u8>(k);
            }
            write_u8(rdram, scratch + offset, out);
        }
    }
    call(rdram, ctx, func_80031450, {scratch, image.pixels, image.size});
}
