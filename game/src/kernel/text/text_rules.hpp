#pragma once

// The character and markup rules every text routine carries its own copy of.

#include "game/functions.hpp"
#include "game/kernel/text/large_font_glyph.hpp"
#include "game/kernel/text/small_font_glyph.hpp"
#include "game/kernel/text/text.hpp"
#include "game/kernel/text/text_sprite_flags.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

namespace game::text {

namespace flag = game::text_sprite_flags;

// Bytes 0x80..0x9F and 0xE0..0xFF start a two-byte character.
GUEST_INLINE bool is_lead_byte(guest::u8 c) {
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

GUEST_INLINE guest::u32 character_length(const guest::u8* rdram, guest::u32 address) {
    return is_lead_byte(guest::read_u8(rdram, address)) ? 2u : 1u;
}

// A token never reaches past the text's terminating zero: one cut short by it ends there.
GUEST_INLINE guest::u32 bounded_length(const guest::u8* rdram, guest::u32 address, guest::u32 length) {
    for (guest::u32 i = 1; i < length; i++) {
        if (guest::read_u8(rdram, address + i) == 0) {
            return i;
        }
    }
    return length;
}

// '0'..'9' are 0..9, letters of either case 10..35, anything else 0.
GUEST_INLINE guest::s32 digit_value(guest::u8 c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 0;
}

GUEST_INLINE bool is_large(guest::u32 flags) {
    return (flags & flag::large_font) != 0;
}

GUEST_INLINE guest::s32 line_height(guest::u32 flags) {
    return is_large(flags) ? static_cast<guest::s32>(large_font_glyph::line_height)
                           : static_cast<guest::s32>(small_font_glyph::line_height);
}

// Width a glyph takes when a text is measured; the drawn advance is one less.
GUEST_INLINE guest::s32 measured_glyph_width(const guest::u8* rdram, guest::u32 glyph, guest::u32 flags) {
    const bool large = is_large(flags);
    if ((flags & flag::monospace) != 0) {
        return large ? 24 : 14;
    }
    guest::s32 left;
    guest::s32 right;
    if (large) {
        left = guest::read_u8(rdram, glyph + large_font_glyph::left);
        right = guest::read_u8(rdram, glyph + large_font_glyph::right);
    } else {
        const guest::u8 columns = guest::read_u8(rdram, glyph + small_font_glyph::columns);
        left = columns >> 4;
        right = columns & 15;
    }
    if (right < left) {
        return large ? static_cast<guest::s32>(large_font_glyph::empty_advance)
                     : static_cast<guest::s32>(small_font_glyph::empty_advance);
    }
    return right - left + 1;
}

GUEST_INLINE guest::s32 character_width(guest::u8* rdram, guest_context* ctx, guest::u32 character, guest::u32 flags) {
    const guest::u32 glyph = guest::call(rdram, ctx, func_800071B0, {character, flags});
    return measured_glyph_width(rdram, glyph, flags);
}

// One token of the markup as measuring and drawing read it.
// cut_name: a '%' whose three code bytes the terminator cuts short; it names
// nobody and has no width.
enum class Token { end, bracket, hide, show, glyph, colour, icon, name, cut_name, blank, line_feed };

struct Markup {
    Token token;
    guest::u32 length;
    guest::u8 argument; // the letter of a colour, the byte after an icon or blank marker
};

GUEST_INLINE Markup read_markup(const guest::u8* rdram, guest::u32 address) {
    const guest::u8 c = guest::read_u8(rdram, address);
    const guest::u8 next = guest::read_u8(rdram, address + 1);
    Markup m{Token::glyph, 1, next};
    switch (c) {
    case 0: m.token = Token::end; break;
    case '<':
    case '>': m.token = Token::bracket; break;
    case '{': m.token = Token::hide; break;
    case '}': m.token = Token::show; break;
    case '\n': m.token = Token::line_feed; break;
    case '@': m = {next == '@' ? Token::glyph : Token::colour, 2, next}; break;
    case '$': m = {next == '$' ? Token::glyph : Token::icon, 2, next}; break;
    case '#': m = {next == '#' ? Token::glyph : Token::blank, 2, next}; break;
    case '%': m = next == '%' ? Markup{Token::glyph, 2, next} : Markup{Token::name, 4, next}; break;
    default: m.length = is_lead_byte(c) ? 2 : 1; break;
    }
    m.length = bounded_length(rdram, address, m.length);
    if (m.token == Token::name && m.length < 4) {
        // The code would be read from past the zero.
        m.token = Token::cut_name;
    }
    return m;
}

// Walks a text token by token and hands every token read while visible to visit;
// '{' and '}' switch visibility and are not handed on.
template <typename Visit>
GUEST_INLINE void walk_visible(const guest::u8* rdram, guest::u32 text, Visit&& visit) {
    bool visible = true;
    for (guest::u32 p = text;;) {
        const Markup m = read_markup(rdram, p);
        if (m.token == Token::end) {
            return;
        }
        if (m.token == Token::hide) {
            visible = false;
        } else if (m.token == Token::show) {
            visible = true;
        } else if (visible) {
            visit(m, p);
        }
        p += m.length;
    }
}

struct CharacterCode {
    guest::u32 id;
    guest::u32 sub_record;
};

// The character a three-byte name code stands for: a player's ('P', with '0' for
// the current player) or a hexadecimal-like id with the first colour variant.
GUEST_INLINE CharacterCode resolve_code(const guest::u8* rdram, guest::u32 code) {
    const guest::u8 c1 = guest::read_u8(rdram, code);
    const guest::u8 c2 = guest::read_u8(rdram, code + 1);
    const guest::u8 c3 = guest::read_u8(rdram, code + 2);
    if (c1 == 'P' || c1 == 'p') {
        const guest::u32 player = c3 == '0' ? guest::read_u32(rdram, current_player) : (c3 + 3u) & 3u;
        return {guest::read_u32(rdram, game::overlay_b_setup_words::slot_ids + 4 * player),
                guest::read_u32(rdram, game::overlay_b_setup_words::slot_colours + 4 * player)};
    }
    const auto id = static_cast<guest::u32>(digit_value(c1) * 256 + digit_value(c2) * 16 + digit_value(c3));
    return {id, 0};
}

// The margin word of the sprite being built.
GUEST_INLINE guest::s32 current_margin(const guest::u8* rdram) {
    return guest::read_s32(rdram, margin);
}

} // namespace game::text
