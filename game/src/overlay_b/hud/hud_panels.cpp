// The HUD's timed panels: panel A near the top, the one- or two-digit count
// display and panel C in the lower middle, each two stacked quads played
// from a frame counter; and the outcome of a play, which delays a label
// script and fills a timed event.
#include "game/functions.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../overlay_terms.hpp"
#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

#include <initializer_list>
#include <vector>

using namespace guest;
using game::overlay_terms::half;
using game::overlay_terms::set_half;
using namespace game::hud;
namespace screen = game::screen_nodes;
namespace te = game::timed_event;

namespace {

// Each panel is driven by a request value and a frame counter in guest memory. Every frame
// func_800E966C picks the nodes and sprites for the active requests, shows them and passes them
// with the counter to an animator, which places both quads and returns 1 when the sequence is
// over; the request is then cleared, otherwise the counter goes up. func_800E9E54 starts a count
// and func_800E9D8C clears it, while func_800EA1A0 leaves a script number and a delay for the
// frame routine to act on. The frozen flag, once set, makes the count and outcome entries return
// without effect.
constexpr u32 digit_slot_size = 0x208;
constexpr s16 no_digit = -1;
constexpr u16 no_script = 0xFFFF;
// Valid requests are 0 to 6, the script numbers in the outcome table. The pending value is read
// unsigned, so no_script fails the same range test.
constexpr u16 script_requests = 7;

// The four words an animator takes: node 1, sprite 1, node 2, sprite 2.
struct Layers {
    u32 node1, sprite1, node2, sprite2;
};
GUEST_INLINE Layers read_layers(const u8* rdram, u32 block) {
    return {read_u32(rdram, block), read_u32(rdram, block + 4), read_u32(rdram, block + 8),
            read_u32(rdram, block + 12)};
}
GUEST_INLINE u8 byte_of(s32 v) {
    return static_cast<u8>(v);
}
GUEST_INLINE bool hud_hidden(u8* rdram, guest_context* ctx) {
    return (call(rdram, ctx, func_8013D980) & 0xFF) != 0;
}

// Runs an animator on a block of four words on the guest stack.
u32 animate(u8* rdram, guest_context* ctx, zarn::GuestFunction* animator, const Layers& l,
            std::initializer_list<u32> rest) {
    // The four words sit at bytes 16 to 31 of a 32-byte frame, and the frame lasts until the
    // return, so the block stays valid during the call.
    const Frame frame(ctx, 16 + 16);
    const u32 block = frame.address(16);
    write_u32(rdram, block, l.node1);
    write_u32(rdram, block + 4, l.sprite1);
    write_u32(rdram, block + 8, l.node2);
    write_u32(rdram, block + 12, l.sprite2);
    std::vector<u32> args{block};
    args.insert(args.end(), rest.begin(), rest.end());
    // The block takes the first argument, so rest must hold one to three words: one for panel C,
    // two for panel A and three for a digit.
    switch (args.size()) {
    case 2: return call(rdram, ctx, animator, {args[0], args[1]});
    case 3: return call(rdram, ctx, animator, {args[0], args[1], args[2]});
    default: return call(rdram, ctx, animator, {args[0], args[1], args[2], args[3]});
    }
}

GUEST_INLINE Layers panel_a(u32 v) {
    // The nodes are the same for every v and only the sprites change, so a caller that just hides
    // the panel can pass 0.
    return {panel_a_white, panel_a_white_sprites + quad_size * v, panel_a_red, panel_a_red_sprites + quad_size * v};
}
GUEST_INLINE Layers digit(u32 k, s16 d) {
    // d has to be a real digit here: no_digit would give a sprite address before the slot's own.
    // Callers that need only the nodes pass 0.
    const u32 at = digit_slot_size * k + quad_size * static_cast<u32>(static_cast<s32>(d));
    return {digit_white_nodes + node_size * k, digit_white_sprites + at, digit_red_nodes + node_size * k,
            digit_red_sprites + at};
}
GUEST_INLINE Layers panel_c(u32 c) {
    return {panel_c_white, panel_c_white_sprites + quad_size * c, panel_c_red, panel_c_red_sprites + quad_size * c};
}
GUEST_INLINE void show_both(u8* rdram, const Layers& l) {
    screen::show(rdram, l.node1);
    screen::show(rdram, l.node2);
}
GUEST_INLINE void hide_both(u8* rdram, const Layers& l) {
    screen::hide(rdram, l.node1);
    screen::hide(rdram, l.node2);
}

struct Colour {
    u8 r, g, b;
};
constexpr Colour white{255, 255, 255};
constexpr Colour red{255, 0, 0};

void place_layers(u8* rdram, guest_context* ctx, const Layers& l, screen::Placement p, Colour c1, u8 a1, Colour c2,
                  u8 a2) {
    // p is a copy, so both quads share its position and scale while colour and alpha are filled in
    // for each; the zeros callers put there are never drawn.
    p.r = c1.r;
    p.g = c1.g;
    p.b = c1.b;
    p.a = a1;
    screen::place(rdram, ctx, l.node1, l.sprite1, p);
    p.r = c2.r;
    p.g = c2.g;
    p.b = c2.b;
    p.a = a2;
    screen::place(rdram, ctx, l.node2, l.sprite2, p);
}

// The count digit's colour and hold time by the value.
struct CountLook {
    Colour colour;
    s32 hold;
};
CountLook count_look(const u8* rdram, s32 n) {
    const bool wide = read_u8(rdram, count_mode) == 1;
    // The colour and hold limits differ at the edges. With the smaller set, 4 is held 28 frames
    // and 5 is held 58 in the same colour, 8 is yellow and held 88, 9 is red and held 88, and 10
    // is red but held only 28.
    const s32 b = wide ? 18 : 8, c = wide ? 15 : 5, d = wide ? 20 : 10;
    const Colour k = n > b ? Colour{255, 0, 0} : n > c ? Colour{255, 255, 0} : Colour{0, 255, 175};
    const s32 hold = n < c || n == d ? 28 : n < b ? 58 : 88;
    return {k, hold};
}

// The new digit d of slot k at x position p, both layers placed at alpha 0.
void put_digit(u8* rdram, guest_context* ctx, u32 k, s16 d, u32 p) {
    // The stored digit and position are what later frames draw from. At alpha 0 the new quads stay
    // invisible until the animator places them again.
    set_half(rdram, digits_shown + 2 * k, d);
    set_half(rdram, digit_positions + 2 * k, static_cast<s32>(p));
    const auto x = read_s16(rdram, digit_x + 2 * p);
    place_layers(rdram, ctx, digit(k, d), {x, 12, 0.5f, 0.0f, 1.0f, 1.0f, 0, 0, 0, 0}, white, 0, red, 0);
}

} // namespace

// Panel A's frame a2 of the block at a0 at height a1 (f32 bits); v0 = 1 once finished.
void func_800E53C4(u8* rdram, guest_context* ctx) {
    const Layers l = read_layers(rdram, reg_u32(ctx, a0));
    const float y = bit_cast<float>(reg_u32(ctx, a1));
    const s32 t = reg_s16(ctx, a2);
    // Hidden nodes count as finished, so a caller must show them before calling or the request
    // ends on its first frame.
    if (screen::hidden(rdram, l.node1) && screen::hidden(rdram, l.node2)) {
        set_reg(ctx, v0, 1);
        return;
    }
    screen::Placement p{240, static_cast<s16>(trunc_w_s(y)), 0.5f, -0.2f, 2.0f, 1.5f, 0, 0, 0, 0};
    s32 a_white = 255, a_red = 255;
    bool finished = false;
    // For six frames only the second quad shows, its width scale falling by 1 a frame while alpha
    // climbs from 95 at t = 0 to 255 at t = 5.
    if (t < 6) {
        p.scale_x = static_cast<float>(read_f64(rdram, panel_a_scale) - static_cast<double>(t));
        a_white = a_red = 32 * t + 95;
        screen::hide(rdram, l.node1);
        screen::show(rdram, l.node2);
    } else {
        if (t < 9) {
            a_red = 255;
        } else if (t < 18) {
            a_red = 255 - 30 * (t - 9);
        } else if (t < 24) {
            a_red = 0;
        } else if (t < 27) {
            // The first quad, alone on screen since t = 6, fades out through 255, 165 and 75 at t
            // = 24 to 26; at 27 the panel is finished.
            a_white = 255 - 90 * (t - 24);
            a_red = 0;
        } else {
            a_white = a_red = 0;
            finished = true;
        }
        if (finished) {
            hide_both(rdram, l);
        } else {
            screen::show(rdram, l.node1);
            screen::hide(rdram, l.node2);
        }
    }
    place_layers(rdram, ctx, l, p, white, byte_of(a_white), red, byte_of(a_red));
    set_reg(ctx, v0, finished ? 1 : 0);
}

// One count digit's frame a2 for value a3 at x a1 (f32 bits); v0 = 1 once finished.
void func_800E5678(u8* rdram, guest_context* ctx) {
    const Layers l = read_layers(rdram, reg_u32(ctx, a0));
    float x = bit_cast<float>(reg_u32(ctx, a1));
    const s32 t = reg_s16(ctx, a2);
    const CountLook look = count_look(rdram, reg_s16(ctx, a3));
    float y = 52.0f;
    // The flag is read every frame, so a digit already on screen moves as soon as a timed event
    // appears or goes.
    if (read_u16(rdram, game::match_state::timed_event_shown) == 0) {
        x -= 160.0f;
        y = 16.0f;
    }
    if (screen::hidden(rdram, l.node1)) {
        set_reg(ctx, v0, 1);
        return;
    }
    const screen::Placement p{
        static_cast<s16>(trunc_w_s(x)), static_cast<s16>(trunc_w_s(y)), 0.5f, 0.0f, 1.5f, 1.5f, 0, 0, 0, 0};
    const Colour k = look.colour;
    bool finished = false;
    // The second quad flashes in full white for three frames before the first one appears beneath
    // its fade.
    if (t < 3) {
        place_layers(rdram, ctx, l, p, white, 0, white, 255);
    } else if (t < 30) {
        // The second quad's alpha falls by 9 a frame, from 255 at t = 3 to 21 at t = 29. A colour
        // channel drops by a truncated 24th of its distance from 255: for 175 that is 80 / 24 = 3
        // a frame, reaching 177 at t = 29.
        const auto fade = [&](u8 channel) { return byte_of(255 - quot_s32(255 - channel, 24) * (t - 3)); };
        place_layers(rdram, ctx, l, p, white, 255, {fade(k.r), fade(k.g), fade(k.b)}, byte_of(255 - 9 * (t - 3)));
    } else if (t < 30 + look.hold) {
        // The step is truncated, so long holds end before the fade is complete: 28 frames step by
        // 9 and end at alpha 12, 58 step by 4 and end at 27, and 88 step by 2 and end at 81. The
        // next frame hides the digit.
        const s32 step = quot_s32(255, look.hold);
        const float a = 255.0f - static_cast<float>(t - 30) * static_cast<float>(step);
        place_layers(rdram, ctx, l, p, white, byte_of(trunc_w_s(a)), k, 0);
    } else {
        place_layers(rdram, ctx, l, p, white, 0, k, 0);
        hide_both(rdram, l);
        finished = true;
    }
    set_reg(ctx, v0, finished ? 1 : 0);
}

// Panel C's frame a1 of the block at a0; v0 = 1 once finished.
void func_800E5AFC(u8* rdram, guest_context* ctx) {
    const Layers l = read_layers(rdram, reg_u32(ctx, a0));
    const s32 t = reg_s16(ctx, a1);
    if (screen::hidden(rdram, l.node1)) {
        set_reg(ctx, v0, 1);
        return;
    }
    const screen::Placement p{240, 194, 0.5f, 0.5f, 1.2f, 1.2f, 0, 0, 0, 0};
    bool finished = false;
    if (t < 6) {
        place_layers(rdram, ctx, l, p, white, byte_of(32 * t + 95), white, byte_of(32 * t + 95));
    } else if ((t < 9) || (t >= 78 && t < 81)) {
        place_layers(rdram, ctx, l, p, white, 255, white, 255);
    } else if (t < 18 || (t >= 81 && t < 90)) {
        // Green and blue fall together by 30 a frame, from 255 at t = 9 to 15 at t = 17, and the
        // same way from t = 81 to 89.
        const u8 g = byte_of(255 - 30 * (t - (t < 18 ? 9 : 81)));
        place_layers(rdram, ctx, l, p, white, 255, {255, g, g}, 255);
    } else if (t < 120) {
        place_layers(rdram, ctx, l, p, white, 255, red, 255);
    } else if (t < 123) {
        const u8 a = byte_of(255 - 90 * (t - 120));
        place_layers(rdram, ctx, l, p, white, a, red, a);
    } else {
        place_layers(rdram, ctx, l, p, white, 0, red, 0);
        hide_both(rdram, l);
        finished = true;
    }
    set_reg(ctx, v0, finished ? 1 : 0);
}

// The panels' frame: panel A, the count digits, a delayed label script, panel C.
void func_800E966C(u8* rdram, guest_context* ctx) {
    const bool hidden_hud = hud_hidden(rdram, ctx);
    if (hidden_hud) {
        // The request and its frame counter are left alone, so the panel picks up where it stopped
        // once the HUD is visible again.
        hide_both(rdram, panel_a(0));
    } else {
        const s16 v = half(rdram, panel_a_request);
        if (v > 0) {
            const Layers l = panel_a(static_cast<u32>(v));
            show_both(rdram, l);
            if (animate(rdram, ctx, func_800E53C4, l, {bit_cast<u32>(10.0f), read_u16(rdram, panel_a_frame)}) != 0) {
                // Only the request is cleared. The counter keeps its last value, so a new request
                // has to set panel_a_frame as well or the animator reports it finished at once.
                set_half(rdram, panel_a_request, 0);
            } else {
                set_half(rdram, panel_a_frame, read_u16(rdram, panel_a_frame) + 1);
            }
        }
    }
    if (hidden_hud) {
        for (u32 k = 0; k < 2; k++) {
            hide_both(rdram, digit(k, 0));
        }
    } else {
        const s16 n = half(rdram, count_value);
        const s16 f = half(rdram, count_frame);
        const auto x_of = [&](u32 k) {
            const u32 p = static_cast<u32>(static_cast<s32>(half(rdram, digit_positions + 2 * k)));
            return bit_cast<u32>(static_cast<float>(read_s16(rdram, digit_x + 2 * p)));
        };
        const auto n_arg = static_cast<u32>(static_cast<s32>(n));
        const auto f_arg = static_cast<u32>(static_cast<s32>(f));
        // The tens slot is drawn only from 10 up. Its result is not needed: both slots get the
        // same frame and value, so they finish together and the units slot below ends the count
        // for both.
        if (n >= 10) {
            const Layers l = digit(0, half(rdram, digits_shown));
            show_both(rdram, l);
            animate(rdram, ctx, func_800E5678, l, {x_of(0), f_arg, n_arg});
        }
        if (n > 0) {
            const Layers l = digit(1, half(rdram, digits_shown + 2));
            show_both(rdram, l);
            if (animate(rdram, ctx, func_800E5678, l, {x_of(1), f_arg, n_arg}) != 0) {
                // A value of 0 stops both digits from being animated, which also keeps a cleared
                // digits_shown entry from being used as a sprite index.
                set_half(rdram, count_value, 0);
                set_half(rdram, count_frame, -1);
            } else {
                set_half(rdram, count_frame, f + 1);
            }
        }
    }
    // The delay and panel C do not test hidden_hud, so they run on while panel A and the digits
    // are paused.
    const s16 delay = half(rdram, script_delay);
    if (delay > 0) {
        set_half(rdram, script_delay, delay - 1);
    } else {
        const u16 pending = read_u16(rdram, pending_script);
        if (pending < script_requests) {
            // A script already running is not interrupted, and the request is dropped below in
            // either case rather than kept for later.
            if (read_u32(rdram, label_script) == 0) {
                const bool second = (read_u32(rdram, game::overlay_b_setup_words::match_option) & 0x400) != 0;
                write_u32(rdram, label_script,
                          read_u32(rdram, (second ? outcome_scripts_b : outcome_scripts) + 4 * pending));
            }
            write_u16(rdram, pending_script, no_script);
        }
    }
    const s16 c = half(rdram, panel_c_index);
    // Index 0 is a valid panel here and -1 means none, unlike panel A, where 0 means no request.
    if (c >= 0) {
        const Layers l = panel_c(static_cast<u32>(c));
        show_both(rdram, l);
        if (animate(rdram, ctx, func_800E5AFC, l, {read_u16(rdram, panel_c_frame)}) != 0) {
            hide_both(rdram, l);
            set_half(rdram, panel_c_index, -1);
        } else {
            set_half(rdram, panel_c_frame, read_u16(rdram, panel_c_frame) + 1);
        }
    }
}

// Clears the count; digits at or past the limit stay on screen.
void func_800E9D8C(u8* rdram, guest_context* ctx) {
    const s16 limit = read_u8(rdram, count_mode) == 1 ? 20 : 10;
    // At the limit, 10 or 20 by mode, the quads keep their last placement, because the zero value
    // written below stops further animation.
    if (half(rdram, count_value) < limit) {
        for (u32 k = 0; k < 2; k++) {
            // Forgetting the digit makes the next count place it afresh even when it is the same
            // figure.
            set_half(rdram, digits_shown + 2 * k, no_digit);
            const Layers l = digit(k, 0);
            if (!screen::hidden(rdram, l.node1)) {
                hide_both(rdram, l);
            }
        }
    }
    set_half(rdram, count_value, 0);
    // Event 6 is the one func_800E9E54 fills; another event on display is left alone.
    if (read_s8(rdram, te::event_id) == 6) {
        call(rdram, ctx, func_800EA984);
    }
}

// Shows count a0 (1..20) with its sound and fills timed event 6.
void func_800E9E54(u8* rdram, guest_context* ctx) {
    if (half(rdram, frozen) != 0) {
        return;
    }
    const s16 n = reg_s16(ctx, a0);
    // The unsigned cast checks both ends at once: 0 becomes 0xFFFF and fails, as does 21, which
    // becomes 20. The timed event at the end is filled for such values too.
    if (static_cast<u16>(n - 1) < 20) {
        // The comparison must come before the value is stored. Repeating the current count
        // restarts its animation without playing the sound again.
        if (n != half(rdram, count_value)) {
            call(rdram, ctx, func_80015C24,
                 {static_cast<u32>(static_cast<s32>(read_s16(rdram, count_sounds + 2 * static_cast<u32>(n))))});
        }
        set_half(rdram, count_value, n);
        set_half(rdram, count_frame, 0);
        const auto tens = static_cast<s16>(n / 10);
        const auto units = static_cast<s16>(n % 10);
        // A count of 13 puts 1 in slot 0 at position 0 and 3 in slot 1 at position 1; a count of 7
        // hides slot 0 and places a new 7 in slot 1 at position 2.
        if (tens > 0) {
            const s16 shown[2] = {tens, units};
            for (u32 k = 0; k < 2; k++) {
                if (half(rdram, digits_shown + 2 * k) != shown[k]) {
                    put_digit(rdram, ctx, k, shown[k], k);
                }
                show_both(rdram, digit(k, shown[k]));
            }
        } else {
            hide_both(rdram, digit(0, 0));
            if (half(rdram, digits_shown + 2) != units) {
                put_digit(rdram, ctx, 1, units, 2);
                show_both(rdram, digit(1, units));
            }
        }
    }
    call(rdram, ctx, func_800EA5A8, {6});
}

// The outcome of a play (flags a0): a label script after a delay and a timed event.
void func_800EA1A0(u8* rdram, guest_context* ctx) {
    if (half(rdram, frozen) != 0) {
        return;
    }
    const u32 f = reg_u32(ctx, a0);
    // func_800E966C counts this down over 30 calls and looks at the pending script on the one
    // after. It is set even when no outcome matches, which also puts off a script still pending.
    set_half(rdram, script_delay, 30);
    struct Outcome {
        u32 bits;
        u16 script;
        s8 event;
    };
    constexpr Outcome outcomes[] = {{0x4000, 4, 10}, {0xD0000, 2, 7}, {0x20000, 5, 7}, {0x800, 6, 10},
                                    {0x2000, 0, 3},  {0x1000, 1, 5},  {0x8000, 3, 10}};
    // The first matching row wins, so the table order is the priority: flags 0x5000 match 0x4000
    // first and give script 4 with event 10, not script 1 with event 5.
    for (const Outcome& o : outcomes) {
        if ((f & o.bits) != 0) {
            write_u16(rdram, pending_script, o.script);
            if (o.bits == 0x800) {
                set_half(rdram, script_delay, 0);
            }
            call(rdram, ctx, func_800EA5A8, {static_cast<u32>(o.event)});
            break;
        }
    }
    // This comes after the loop so that the current outcome still gets its script and event; from
    // then on further counts and outcomes are ignored.
    if ((read_u32(rdram, game::overlay_b_setup_words::result_word) & 0x100000) != 0) {
        set_half(rdram, frozen, 1);
        set_half(rdram, clock_phase, 1);
    }
}
