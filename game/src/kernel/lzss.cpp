// The archive's LZSS decoder: a 4,096-byte window with matches of 3 to 18
// bytes, read back from the output itself.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;

namespace {

constexpr u32 window_size = 4096;
constexpr u32 window_mask = window_size - 1;
// The window's write position starts this far behind the end of the window.
constexpr u32 window_lead = 18;
constexpr u32 shortest_match = 3;

} // namespace

// Unpacks a compressed file (its unpacked size first, big-endian) into dest.
// Output stops at that size even when a match would run past it.
void func_80004000(u8* rdram, guest_context* ctx) {
    const u32 source = reg_u32(ctx, a0);
    const u32 dest = reg_u32(ctx, a1);
    const u32 size = read_u32_unaligned(rdram, source);
    if (size == 0) {
        return;
    }
    fill_guest(rdram, dest, 0, size < window_size ? size : window_size);

    u32 in = source + 4;
    u32 out = 0;
    u32 flags = 0;
    while (out < size) {
        flags >>= 1;
        if ((flags & 0x100u) == 0) {
            flags = read_u8(rdram, in++) | 0xFF00u;
        }
        if ((flags & 1u) != 0) {
            write_u8(rdram, dest + out, read_u8(rdram, in++));
            out++;
            continue;
        }
        const u32 b0 = read_u8(rdram, in++);
        const u32 b1 = read_u8(rdram, in++);
        const u32 position = b0 | ((b1 & 0xF0u) << 4);
        u32 length = (b1 & 0x0Fu) + shortest_match;
        // Distance back to the newest output byte at that window position: 1 to 4,096.
        s32 distance = static_cast<s32>((position + window_lead) & window_mask) - static_cast<s32>(out & window_mask);
        if (distance >= 0) {
            distance -= static_cast<s32>(window_size);
        }
        if (length > size - out) {
            length = size - out;
        }
        // Byte by byte: a match may overlap the bytes it produces. Window bytes
        // before the output's start were never written and read as 0.
        for (u32 end = out + length; out < end; out++) {
            const s64 from = static_cast<s64>(out) + distance;
            write_u8(rdram, dest + out, from >= 0 ? read_u8(rdram, dest + static_cast<u32>(from)) : u8{0});
        }
    }
}
