#pragma once

// What overlay A's 2D emitters share: a copy of the caller's list position in
// their own stack frame, which the emitters they call append to through its
// address, and the game's own check of a division by zero.

#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/images/backgrounds.hpp"
#include "zarn/guest.hpp"

namespace game::overlay_a_emitters {

using namespace guest;
using namespace game::display_list;
using DisplayListWriter = game::DisplayListWriter;

// Word 1 of cmd_perspective: texture perspective correction off (rectangles) or on (quads).
inline constexpr u32 perspective_off = 0;
inline constexpr u32 perspective_on = 0x00080000;

// A list position held in a guest word, appended to in place.
struct ListWord {
    u8* rdram;
    u32 word;

    GUEST_INLINE void put(u32 w0, u32 w1) const {
        append([&](DisplayListWriter& list) { list.put(w0, w1); });
    }
    // Hands emit a writer at the position and keeps where it stopped.
    template <typename Emit>
    GUEST_INLINE void append(Emit emit) const {
        DisplayListWriter list(rdram, read_u32(rdram, word));
        emit(list);
        write_u32(rdram, word, list.cursor());
    }
};

// The list position a0 points at, copied into a word of this function's frame;
// store() hands the advanced position back to the caller.
class LocalList {
public:
    GUEST_INLINE LocalList(u8* rdram, guest_context* ctx, u32 pointer)
        : frame_(ctx, 16 + 8), list_{rdram, frame_.address(16)}, pointer_(pointer) {
        write_u32(rdram, list_.word, read_u32(rdram, pointer_));
    }
    // The local word's address, for the emitters this one calls.
    GUEST_INLINE u32 word() const { return list_.word; }
    GUEST_INLINE const ListWord& list() const { return list_; }
    GUEST_INLINE void put(u32 w0, u32 w1) const { list_.put(w0, w1); }
    template <typename Emit>
    GUEST_INLINE void append(Emit emit) const {
        list_.append(emit);
    }
    GUEST_INLINE void store() const { write_u32(list_.rdram, pointer_, read_u32(list_.rdram, list_.word)); }

private:
    Frame frame_;
    ListWord list_;
    u32 pointer_;
};

// Assumed: the break a division by zero reaches reports the address of the
// function that divides (the trap's own address inside it is not known).
GUEST_INLINE void check_divisor(s32 divisor, u32 function) {
    if (divisor == 0) {
        do_break(function);
    }
}
GUEST_INLINE s32 divide(s32 dividend, s32 divisor, u32 function) {
    check_divisor(divisor, function);
    return quot_s32(dividend, divisor);
}

GUEST_INLINE s32 smaller(s32 a, s32 b) {
    return a < b ? a : b;
}
GUEST_INLINE s32 larger(s32 a, s32 b) {
    return a > b ? a : b;
}
GUEST_INLINE float smaller(float a, float b) {
    return a < b ? a : b;
}

// Loads columns first_column..last_column and rows first_row..last_row of an
// image of `height` rows, rows row_length texels long, into tile 0.
struct Piece {
    u32 texels;
    u32 format; // the loader's texel format: 0 4-bit, 1 8-bit, 2 16-bit
    u32 row_length;
    s32 height;
    s32 first_column, first_row, last_column, last_row;
};
GUEST_INLINE void load_piece(u8* rdram, guest_context* ctx, u32 list_word, const Piece& p) {
    call(rdram, ctx, func_800EDEFC,
         {list_word, p.texels, p.format, p.row_length, static_cast<u32>(p.height), static_cast<u32>(p.first_column),
          static_cast<u32>(p.first_row), static_cast<u32>(p.last_column), static_cast<u32>(p.last_row)});
}

// Band k (0 to 3) of a 64 x 64 8-bit backdrop picture into tile 0: its texel
// rows overlap their neighbours' by a row or two.
inline constexpr s32 backdrop_band_first_row[] = {0, 15, 31, 47};
inline constexpr s32 backdrop_band_last_row[] = {17, 32, 48, 63};
inline constexpr u32 piece_format_8_bit = 1;
GUEST_INLINE void load_backdrop_band(u8* rdram, guest_context* ctx, u32 list_word, u32 texels, s32 k) {
    constexpr s32 size = game::backgrounds::picture_size;
    load_piece(rdram, ctx, list_word,
               {texels, piece_format_8_bit, static_cast<u32>(size), size, 0, backdrop_band_first_row[k], size - 1,
                backdrop_band_last_row[k]});
}

// One textured quad over vertices 0 to 3: screen corners, then texel corners.
struct Quad {
    s32 x0, y0, x1, y1;
    s32 s0, t0, s1, t1;
};
GUEST_INLINE void draw_quad(u8* rdram, guest_context* ctx, u32 list_word, const Quad& q) {
    call(rdram, ctx, func_800E2D20,
         {list_word, 0, static_cast<u32>(q.x0), static_cast<u32>(q.y0), static_cast<u32>(q.x1), static_cast<u32>(q.y1),
          static_cast<u32>(q.s0), static_cast<u32>(q.t0), static_cast<u32>(q.s1), static_cast<u32>(q.t1)});
}

} // namespace game::overlay_a_emitters
