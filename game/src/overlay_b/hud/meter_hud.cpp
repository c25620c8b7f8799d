// The per-actor meters of the HUD, once a frame: each entry's label palette,
// its meter read with the flash of a change, the bar's colour from blue over
// green to red, the pulse of bar and icon, the full and empty icons with the
// blink of a running-out full state, the bar placed and the indicator blink.
#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::hud;
namespace screen = game::screen_nodes;

namespace {

constexpr u32 palette_words = 8;
// The top two bits of the flags byte mark a running flash. The low two bits pick the entry's
// screen position, and bit 1 also picks its palette family, so clearing a flash must leave them
// alone.
constexpr u8 rise_flash = 0x40;
constexpr u8 fall_flash = 0x80;
constexpr u8 flash_bits = rise_flash | fall_flash;
constexpr u8 flash_frames = 6;
constexpr s16 full = 100;
constexpr s16 colour_turn = 40;
constexpr s16 blink_below = 150;
constexpr u32 second_indicator_option = 0x20000;
constexpr u32 label_word_option = 0x400;

// Overlay data, doubles.
constexpr u32 blend_base = 0x8014F310u;
constexpr u32 gradient_factors = 0x8014F320u; // K1..K4
constexpr u32 flash_step = 0x8014F340u;
constexpr u32 period_factor = 0x8014F348u;
constexpr u32 period_offset = 0x8014F350u;
constexpr u32 rise_factor = 0x8014F358u;
constexpr u32 fall_factor = 0x8014F360u;
constexpr u32 full_scale_x_step = 0x8014F368u;
constexpr u32 full_scale_y_step = 0x8014F370u;
constexpr u32 full_scale_x = 0x8014F378u;
constexpr u32 full_scale_y = 0x8014F380u;
constexpr u32 empty_scale_step = 0x8014F388u;
constexpr u32 empty_scale_x = 0x8014F390u;
constexpr u32 empty_scale_y = 0x8014F398u;
constexpr u32 bar_length_offset = 0x8014F3A0u;

struct Colour {
    s32 r, g, b;
};

// This is the address of the word that points to the palette, so callers read it once more to
// reach the colours.
GUEST_INLINE u32 palette_of(u32 e) {
    return images + image_size * e + 4;
}

// 255 times the root of factor k times x: the product in double precision,
// the root of its single, times 255 in single precision.
s32 channel(u8* rdram, guest_context* ctx, u32 k, s32 x) {
    // x must not be negative, as its root is taken. The split at 40 in entry() ensures this for
    // meter values from 0 to 100.
    const auto product = static_cast<float>(read_f64(rdram, gradient_factors + 8 * k) * static_cast<double>(x));
    // The float argument goes in through register f12 and the result comes back in f0, which is
    // why neither appears in the call itself.
    set_f32(ctx, 12, product);
    call(rdram, ctx, func_8002FCB0);
    return trunc_w_s(reg_f32(ctx, 0) * 255.0f);
}

// Whether entry i's label shows its highlighted palette.
bool highlighted(u8* rdram, guest_context* ctx, u32 i) {
    const u32 m = meter(i);
    // The highlight shows only while the pulse counter is 0 or 1, so the label blinks in time with
    // the bar. At a full meter the counter runs from 0 to 5, which gives two highlighted frames in
    // six.
    if (read_u8(rdram, m + meter_pulse) > 1) {
        return false;
    }
    return call(rdram, ctx, func_8012B008, {i}) != 0 || read_s16(rdram, m + meter_value) == full;
}

// Picks a palette number p for each label and copies that palette over the label's own when p
// changed. It runs before the meters are read, so the highlight follows the values of the previous
// frame.
void update_label_palettes(u8* rdram, guest_context* ctx, u32 n, u32 entries) {
    u32 mask = 0;
    if (n >= 3) {
        mask = call(rdram, ctx, func_80122C88) & 0xF;
        if (mask != read_u16(rdram, visibility)) {
            write_u16(rdram, visibility, static_cast<u16>(mask));
        }
    }
    const bool by_label_word = (read_u32(rdram, game::overlay_b_setup_words::match_option) & label_word_option) != 0;
    for (u32 i = 0; i < entries; i++) {
        const u32 family = read_u8(rdram, meter(i) + meter_flags) & 2u;
        u32 p = 0;
        if (n < 3) {
            p = 3 + family;
            if (highlighted(rdram, ctx, i)) {
                // This equals adding 10, as in the other branch: 3 becomes 13 and 5 becomes 15.
                p = family | 0xD;
            }
        } else {
            // With three or more entries the visibility bit chooses between two neighbouring
            // palettes. For family 2, a clear bit gives 4 and a set bit gives 5.
            const u32 b = (mask >> i) & 1u;
            p = by_label_word ? b | (2 * read_u32(rdram, game::overlay_b_setup_words::slot_controllers + 4 * i))
                              : b + family + 2;
            if (highlighted(rdram, ctx, i)) {
                p += 10;
            }
        }
        // The cache holds the number last copied, so the eight words are moved only on a change.
        // Code that overwrites a label's palette elsewhere must also invalidate this byte.
        if (read_u8(rdram, palette_cache + i) != static_cast<u8>(p)) {
            // The source palettes belong to the images from index 6 on: p = 3 for entry 1 copies
            // image 9's palette into image 1's.
            const u32 from = read_u32(rdram, palette_of(6 + p));
            const u32 to = read_u32(rdram, palette_of(i));
            for (u32 w = 0; w < palette_words; w++) {
                write_u32(rdram, to + 4 * w, read_u32(rdram, from + 4 * w));
            }
            write_u8(rdram, palette_cache + i, static_cast<u8>(p));
        }
    }
}

void entry(u8* rdram, guest_context* ctx, u32 i, u32 n) {
    const u32 m = meter(i);
    // The old value must be read first, because the next call is given the address of this field
    // to store the new one.
    const s16 old = read_s16(rdram, m + meter_value);
    const u32 read = call(rdram, ctx, func_8012AEF4, {i, m + meter_value, m + meter_full_time});
    const s16 v = read_s16(rdram, m + meter_value);
    if ((read & 0xFF) != 0 && v != old) {
        // The bit is added to what is already set. If a fall follows a rise within one flash, both
        // bits are set and the rise colour wins until the countdown, restarted at 6, has run out.
        write_u8(rdram, m + meter_flags,
                 static_cast<u8>(read_u8(rdram, m + meter_flags) | (v > old ? rise_flash : fall_flash)));
        write_u8(rdram, m + meter_flash, flash_frames);
    }
    write_u8(rdram, game::figure_slots::slot_levels + i, static_cast<u8>(v));

    Colour c{};
    // Below 40 green grows as blue fades; from 40 on red grows as green fades. At v = 10 green
    // comes from 10 and blue from 30; at v = 100 green comes from 0 and red from 60.
    if (v < colour_turn) {
        c = {0, channel(rdram, ctx, 0, v), channel(rdram, ctx, 1, colour_turn - v)};
    } else {
        c = {channel(rdram, ctx, 2, v - colour_turn), channel(rdram, ctx, 3, full - v), 0};
    }

    u8 flags = read_u8(rdram, m + meter_flags);
    if (flags >= rise_flash) {
        const u8 countdown = read_u8(rdram, m + meter_flash);
        // The weight f is proportional to the countdown, so the flash colour has six steps of
        // weight on the first frame and one on the last. The bar's own colour gets the rest of
        // blend_base.
        const auto f = static_cast<float>(read_f64(rdram, flash_step) * static_cast<double>(countdown));
        const auto w = static_cast<float>(read_f64(rdram, blend_base) - static_cast<double>(f));
        const bool rise = (flags & rise_flash) != 0;
        const Colour t = rise ? Colour{255, 223, 191} : Colour{64, 64, 127};
        const auto blend = [&](s32 channel_value, s32 target) {
            return trunc_w_s(static_cast<float>(channel_value) * w + f * static_cast<float>(target));
        };
        c = {blend(c.r, t.r), blend(c.g, t.g), blend(c.b, t.b)};
        write_u8(rdram, m + meter_flash, static_cast<u8>(countdown - 1));
        if (static_cast<u8>(countdown - 1) == 0) {
            // Both flash bits are cleared together, and the position and family bits are kept. The
            // local copy is updated too, so the pulse moves on in this same frame.
            flags = static_cast<u8>(flags & 0x3F);
            write_u8(rdram, m + meter_flags, flags);
        }
    }
    if (n >= 3 && ((read_u16(rdram, visibility) >> i) & 1u) == 0) {
        // Halving comes after the flash blend, so an entry whose visibility bit is clear is dimmed
        // during a flash as well.
        c = {c.r >> 1, c.g >> 1, c.b >> 1};
    }

    const s32 period =
        v > 99
            ? 5
            : trunc_w(read_f64(rdram, period_factor) * static_cast<double>(full - v) + read_f64(rdram, period_offset));
    const s32 counter = read_u8(rdram, m + meter_pulse);
    const double rise_span = read_f64(rdram, rise_factor) * static_cast<double>(period);
    s32 pulse = 0;
    // The pulse climbs from 0 to 10 while the counter moves through rise_span, then falls back and
    // is 0 when the counter equals the period. With a rise_span of 4, counter 2 gives 5.
    if (rise_span >= static_cast<double>(counter)) {
        pulse = trunc_w(10.0 * static_cast<double>(counter) / rise_span);
    } else {
        pulse = trunc_w(10.0 * static_cast<double>(period - counter) /
                        (read_f64(rdram, fall_factor) * static_cast<double>(period)));
    }
    // The pulse stands still during a flash. If a new value has made the period shorter than the
    // counter, the test below restarts it at 0.
    if ((flags & flash_bits) == 0) {
        s32 next = counter + 1;
        if (static_cast<s16>(period) < next) {
            next = 0;
        }
        write_u8(rdram, m + meter_pulse, static_cast<u8>(next));
    }

    // Positions go by the slot number in the flags, not by the entry index i.
    const u32 slot = flags & 3u;
    const s16 icon_x_at = read_s16(rdram, icon_x + 2 * slot);
    const s16 icon_y_at = read_s16(rdram, icon_y + 2 * slot);
    const u32 icon = icon_nodes + node_size * i;
    if (v == full) {
        // The icon must be shown again each frame, because the blink below may have hidden it on
        // the last one.
        screen::show(rdram, icon);
        const u32 sprite = (call(rdram, ctx, func_8012B044, {i}) != 0 ? full_a_quads : full_b_quads) + quad_size * i;
        const auto sx = static_cast<float>(read_f64(rdram, full_scale_x) +
                                           read_f64(rdram, full_scale_x_step) * static_cast<double>(pulse));
        const auto sy = static_cast<float>(read_f64(rdram, full_scale_y) +
                                           read_f64(rdram, full_scale_y_step) * static_cast<double>(pulse));
        screen::place(rdram, ctx, icon, sprite,
                      {icon_x_at, static_cast<s16>(icon_y_at + 2), 0.5f, 0.5f, sx, sy, 255, 255, 255, 255});
        // The icon's scale has already used the pulse. Fixing it at 10 now keeps a full bar at a
        // steady length while its icon goes on pulsing; an empty bar gets 0 for the same reason.
        pulse = 10;
        const s16 t = read_s16(rdram, m + meter_full_time);
        if (t < blink_below) {
            u8 blink = read_u8(rdram, m + meter_blink);
            if (blink == 0) {
                screen::hide(rdram, icon);
            }
            blink = static_cast<u8>(blink + 1);
            // The period is looked up by whole units of 60: t = 130 uses entry 2, t = 59 entry 0.
            // The icon is hidden for one frame per cycle, so a period of 3 hides it on one frame
            // in four.
            if (blink > read_u8(rdram, blink_periods + static_cast<u32>(t / 60))) {
                blink = 0;
            }
            write_u8(rdram, m + meter_blink, blink);
        }
    } else if (v == 0) {
        screen::show(rdram, icon);
        const double step = read_f64(rdram, empty_scale_step) * static_cast<double>(pulse);
        const auto sx = static_cast<float>(read_f64(rdram, empty_scale_x) + step);
        const auto sy = static_cast<float>(read_f64(rdram, empty_scale_y) + step);
        screen::place(rdram, ctx, icon, empty_quads + quad_size * i,
                      {icon_x_at, static_cast<s16>(icon_y_at - 5), 0.47f, 0.0f, sx, sy, 255, 255, 255, 255});
        pulse = 0;
    } else {
        screen::hide(rdram, icon);
    }

    // The bar's length is half of value plus pulse, plus a fixed offset: 50 with pulse 4 gives 27
    // before the offset.
    const auto length = static_cast<float>(static_cast<double>(0.5f * static_cast<float>(v + pulse)) +
                                           read_f64(rdram, bar_length_offset));
    const u32 bar = bar_nodes + node_size * i;
    screen::place(rdram, ctx, bar, bar_quads + quad_size * i,
                  {static_cast<s16>(icon_x_at - read_s16(rdram, bar_offset + 2 * slot)), icon_y_at,
                   read_f32(rdram, bar_anchor + 4 * slot), 0.0f, length, 4.0f, static_cast<u8>(c.r),
                   static_cast<u8>(c.g), static_cast<u8>(c.b), 255});

    const u32 label = label_nodes + node_size * i;
    // Label and bar appear together, and only after the bar has its position and colour for this
    // frame.
    if (screen::hidden(rdram, label)) {
        screen::show(rdram, label);
        screen::show(rdram, bar);
    }
    const u32 indicator = indicator_nodes + node_size * i;
    const u16 frames = read_u16(rdram, meter_frames);
    if ((read_u32(rdram, game::overlay_b_setup_words::match_option) & second_indicator_option) == 0) {
        // The indicator can be on for eight frames and is off for the next eight. In the off half
        // func_8014416C is not called.
        if ((frames & 8) == 0 && call(rdram, ctx, func_8014416C, {i}) != 0) {
            screen::show(rdram, indicator);
        } else {
            screen::hide(rdram, indicator);
        }
        return;
    }
    // Only entries 0 and 1 have a second indicator (slots 2 and 3's elements).
    const bool has_second = i < 2;
    const u32 second = second_indicator_nodes + node_size * i;
    if (((call(rdram, ctx, func_800F9CCC) >> i) & 1u) != 0) {
        if (has_second) {
            // The second indicator is on for four frames of every six. This branch leaves the
            // first indicator as it is; only the branch for a clear bit hides it.
            if (frames % 6 < 4) {
                screen::show(rdram, second);
            } else {
                screen::hide(rdram, second);
            }
        }
    } else {
        screen::hide(rdram, indicator);
        if (has_second) {
            screen::hide(rdram, second);
        }
    }
}

} // namespace

// One frame of the per-actor meters of HUD entries 0..N-1 (a0 not read).
// Only four entries have records: a larger count draws the first four.
void func_800E8140(u8* rdram, guest_context* ctx) {
    const u32 n = read_u16(rdram, entry_count);
    // The loops use the limited count, but the real n is passed on as well, because three or more
    // entries select other palettes and the dimming.
    const u32 entries = n < max_entries ? n : max_entries;
    update_label_palettes(rdram, ctx, n, entries);
    for (u32 i = 0; i < entries; i++) {
        entry(rdram, ctx, i, n);
    }
    // The frame count moves on after the loop, so all entries blink on the same number.
    write_u16(rdram, meter_frames, static_cast<u16>(read_u16(rdram, meter_frames) + 1));
}
