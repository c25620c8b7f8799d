#pragma once

// What the 2D emitters' tests expect, built from the command layouts the
// emitters are written against: textured quads, texture rectangles and strips,
// and the texture loader's commands taken from the loader itself.

#include "overlay_a_world.hpp"

#include "game/functions.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace emitter_test {

using namespace overlay_a_test;
using Commands = std::vector<Command>;
using u64 = std::uint64_t;

inline Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline u32 phys(u32 address) {
    return address - 0x80000000u;
}

inline constexpr Command pipe_sync{0xE7000000, 0};

inline Command call_list(u32 physical_address) {
    return {0xDE000000, physical_address};
}

// The nine commands of a quad over vertices n..n + 3: positions (x << 18 | y << 2),
// texels (s << 21 | t << 5), then the triangles n, n + 1, n + 3 and n, n + 3, n + 2.
inline Commands quad(u32 n, s32 x0, s32 y0, s32 x1, s32 y1, s32 s0, s32 t0, s32 s1, s32 t1) {
    const auto pos = [](s32 x, s32 y) { return static_cast<u32>(x) << 18 | ((static_cast<u32>(y) << 2) & 0xFFFF); };
    const auto tex = [](s32 s, s32 t) { return static_cast<u32>(s) << 21 | ((static_cast<u32>(t) << 5) & 0xFFFF); };
    const auto at = [](u32 where, u32 v) { return 0x02000000u | where << 16 | ((2 * v) & 0xFFFF); };
    const u32 a = (2 * n) & 0xFF, b = (2 * n + 2) & 0xFF, c = (2 * n + 4) & 0xFF, d = (2 * n + 6) & 0xFF;
    return {{at(0x18, n), pos(x0, y0)},
            {at(0x18, n + 1), pos(x1, y0)},
            {at(0x18, n + 2), pos(x0, y1)},
            {at(0x18, n + 3), pos(x1, y1)},
            {at(0x14, n), tex(s0, t0)},
            {at(0x14, n + 1), tex(s1, t0)},
            {at(0x14, n + 2), tex(s0, t1)},
            {at(0x14, n + 3), tex(s1, t1)},
            {0x07000000 | a << 16 | b << 8 | d, a << 16 | d << 8 | c}};
}

// A texture rectangle of whole pixels with its first texel (c, r) and steps.
inline Commands rectangle(s32 lrx, s32 lry, s32 ulx, s32 uly, s32 c, s32 r, u32 dtdy) {
    const auto xy = [](s32 x, s32 y) {
        return ((static_cast<u32>(x) << 14) & 0xFFC000) | (static_cast<u32>(y) & 0x3FF) << 2;
    };
    return {{0xE4000000 | xy(lrx, lry), xy(ulx, uly)},
            {0xE1000000, static_cast<u32>(c * 32) << 16 | (static_cast<u32>(r * 32) & 0xFFFF)},
            {0xF1000000, 0x04000000 | (dtdy & 0xFFFF)}};
}

// A strip of a fill: rows top..bottom across left..right, one texel a pixel.
inline Commands strip(s32 left, s32 right, s32 top, s32 bottom) {
    const auto x = [](s32 v) { return (static_cast<u32>(v) << 14) & 0xFFC000; };
    const auto y = [](s32 v) { return (static_cast<u32>(v) << 2) & 0xFFC; };
    return {{0xE4000000 | x(right) | y(bottom), x(left) | y(top)}, {0xE1000000, 0}, {0xF1000000, 0x04000400}};
}

// What the texture loader appends for the rectangle (c0, r0)..(c1, r1) of an
// image `height` rows high in `format`: its own commands, run on a scratch list.
inline Commands loader(OverlayAWorld& w, u32 texels, u32 format, u32 row_length, s32 height, s32 c0, s32 r0, s32 c1,
                       s32 r1) {
    constexpr u32 scratch_pointer = data_at + 0xF000;
    constexpr u32 scratch = data_at + 0xF100;
    w.put_u32(scratch_pointer, scratch);
    w.call(func_800EDEFC, {scratch_pointer, texels, format, row_length, static_cast<u32>(height), static_cast<u32>(c0),
                           static_cast<u32>(r0), static_cast<u32>(c1), static_cast<u32>(r1)});
    return w.commands_at(scratch, (w.u32_at(scratch_pointer) - scratch) / 8);
}

// Calls a guest function with any number of arguments: a0..a3, then the
// guest stack from sp + 16; returns v0.
inline u32 call_with(OverlayAWorld& w, zarn::GuestFunction* func, const std::vector<u32>& args) {
    for (std::size_t i = 0; i < args.size() && i < 4; i++) {
        w.set_reg(guest::a0 + static_cast<unsigned>(i), args[i]);
    }
    const u32 old_sp = w.reg(guest::sp);
    const u32 frame = args.size() > 4 ? static_cast<u32>((16 + 4 * (args.size() - 4) + 7) & ~std::size_t{7}) : 0;
    for (std::size_t i = 4; i < args.size(); i++) {
        w.put_u32(static_cast<u32>(old_sp - frame + 16 + 4 * (i - 4)), args[i]);
    }
    w.set_reg(guest::sp, old_sp - frame);
    func(w.rdram(), w.ctx());
    w.set_reg(guest::sp, old_sp);
    return w.reg(guest::v0);
}

// What a neighbouring emitter appends for these arguments, run on a scratch list.
inline Commands emitted(OverlayAWorld& w, zarn::GuestFunction* emitter, const std::vector<u32>& args_after_pointer) {
    constexpr u32 scratch_pointer = long_list_start + long_list_capacity;
    constexpr u32 scratch = scratch_pointer + 0x100;
    w.put_u32(scratch_pointer, scratch);
    std::vector<u32> args(args_after_pointer.size() + 1, scratch_pointer);
    std::copy(args_after_pointer.begin(), args_after_pointer.end(), args.begin() + 1);
    call_with(w, emitter, args);
    return w.commands_at(scratch, (w.u32_at(scratch_pointer) - scratch) / 8);
}

inline void put_f64(OverlayAWorld& w, u32 address, double value) {
    w.put_u64(address, std::bit_cast<u64>(value));
}

} // namespace emitter_test
