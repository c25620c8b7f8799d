// The match clock as five glyphs, which starts its label script when first
// shown at 0:00; and the requests of panel A: placing both layers of a value
// with its sound, and hiding the panel again.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/hud/hud.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::hud;
namespace screen = game::screen_nodes;
namespace te = game::timed_event;

namespace {

constexpr s16 last_minute = 60;
constexpr float clock_y = 208.0f;
constexpr u32 panel_a_event = 1;
constexpr s16 panel_a_keeps = 2;

} // namespace

// Shows the clock at a1 minutes and a0 seconds (61 minutes or more: 60:00).
void func_800E91E4(u8* rdram, guest_context* ctx) {
    s16 seconds = reg_s16(ctx, a0);
    s16 minutes = reg_s16(ctx, a1);
    if (minutes > last_minute) {
        minutes = last_minute;
        seconds = 0;
    }
    if (screen::hidden(rdram, clock_nodes)) {
        for (u32 k = 0; k < clock_node_count; k++) {
            write_u8(rdram, clock_digits + k, 0xFF);
            screen::show(rdram, clock_nodes + node_size * k);
        }
        if ((static_cast<u16>(seconds) | static_cast<u16>(minutes)) == 0) {
            if (read_u32(rdram, label_script) == 0) {
                write_u32(rdram, label_script, clock_script);
            }
            write_u16(rdram, clock_start, 0);
        }
    }
    const s32 digits[clock_node_count] = {(minutes % 100) / 10, minutes % 10, static_cast<s32>(separator_glyph),
                                          (seconds % 100) / 10, seconds % 10};
    for (u32 k = 0; k < clock_node_count; k++) {
        if (digits[k] == read_s8(rdram, clock_digits + k)) {
            continue;
        }
        write_u8(rdram, clock_digits + k, static_cast<u8>(digits[k]));
        const auto x = static_cast<float>(read_u16(rdram, clock_x + 2 * k));
        call(rdram, ctx, func_8000EF44,
             {clock_nodes + node_size * k, glyphs + image_size * static_cast<u32>(digits[k]),
              game::guest_calls::bits(x), game::guest_calls::bits(clock_y)});
    }
}

// Requests panel A with value a0 (1..3 placed, with its sound when it
// changes); then fills or ends timed event 1.
void func_800E9504(u8* rdram, guest_context* ctx) {
    if (read_s16(rdram, frozen) != 0) {
        return;
    }
    const s16 v = reg_s16(ctx, a0);
    if (static_cast<u16>(v - 1) < 3) {
        if (screen::hidden(rdram, panel_a_white)) {
            write_u16(rdram, panel_a_request, 0);
        }
        if (v != read_s16(rdram, panel_a_request)) {
            const auto n = static_cast<u32>(v);
            call(rdram, ctx, func_80015C24,
                 {static_cast<u32>(static_cast<s32>(read_s16(rdram, panel_a_sounds + 2 * n)))});
            screen::Placement p{240, 10, 0.5f, 0.0f, 1.0f, 1.0f, 255, 255, 255, 15};
            screen::place(rdram, ctx, panel_a_white, panel_a_white_sprites + quad_size * n, p);
            write_u16(rdram, panel_a_request, static_cast<u16>(v));
            write_u16(rdram, panel_a_frame, 0);
            p.g = 0;
            p.b = 0;
            p.a = 0;
            screen::place(rdram, ctx, panel_a_red, panel_a_red_sprites + quad_size * n, p);
        }
    }
    call(rdram, ctx, func_800EA5A8, {panel_a_event});
}

// Hides panel A unless its request is above 2; ends timed event 1 when it is showing.
void func_800E9490(u8* rdram, guest_context* ctx) {
    if (!screen::hidden(rdram, panel_a_white) && read_s16(rdram, panel_a_request) <= panel_a_keeps) {
        screen::hide(rdram, panel_a_white);
        screen::hide(rdram, panel_a_red);
    }
    if (read_s8(rdram, te::event_id) == static_cast<s8>(panel_a_event)) {
        call(rdram, ctx, func_800EA984);
    }
}
