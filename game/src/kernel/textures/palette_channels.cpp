// 16-colour palettes turned into intensity-alpha palettes taken from one
// colour channel, for shadows and glows drawn from coloured artwork.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;

namespace {

constexpr u32 entry_count = 16;

enum class Alpha { straight, curved };

// The channel as an 8-bit level: 0 red, 1 green, any other blue.
GUEST_INLINE u32 channel_level(u32 entry, s16 channel) {
    if (channel == 0) {
        return (entry >> 8) & 0xF8u;
    }
    if (channel == 1) {
        return (entry >> 3) & 0xF8u;
    }
    return (entry & 0x3Eu) << 2;
}

void convert(u8* rdram, u32 palette, s16 channel, Alpha shape) {
    for (u32 i = 0; i < entry_count; i++) {
        const u32 at = palette + 2 * i;
        const u32 c = channel_level(read_u16(rdram, at), channel);
        if (c == 0) {
            write_u16(rdram, at, 0);
            continue;
        }
        u32 alpha;
        if (shape == Alpha::straight) {
            alpha = (c >> 2) | 0xC0u;
        } else {
            const u32 dark = 255 - c;
            alpha = 255 - (((dark * dark) >> 8) & 0xFFu);
        }
        write_u16(rdram, at, static_cast<u16>((c | 7u) << 8 | alpha));
    }
}

} // namespace

// A palette from one channel (a1), alpha rising in a straight line with it.
void func_8000FE24(u8* rdram, guest_context* ctx) {
    convert(rdram, reg_u32(ctx, a0), reg_s16(ctx, a1), Alpha::straight);
}

// A palette from one channel (a1), alpha rising fast from black and flattening.
void func_8000FEAC(u8* rdram, guest_context* ctx) {
    convert(rdram, reg_u32(ctx, a0), reg_s16(ctx, a1), Alpha::curved);
}
