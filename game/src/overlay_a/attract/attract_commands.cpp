// The attract screens' animation: the ambient colour by colour code and
// counter, the kind C effects and phase rules, and the kind D scripts.
#include "../command_words.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::command_words;
namespace as = game::attract_screens;
namespace mc = game::menu_commands;

namespace {

// Turns a counter, a phase and configuration words held in guest memory into ambient colours,
// effect triggers and model state. func_800FB2B0 and func_800FB708 each cut a colour code from
// config_word and pass it to func_800FAEC8, which looks up a Colour and sends it to func_800EAC24.
// func_800FB41C moves the counter, model phases and scrolling on by phase. Each call handles one
// count and writes its progress back, so timing depends on repeated calls.
struct Colour {
    s32 r;
    s32 g;
    s32 b;
    s32 step;
};

// Used for codes without a case, 0 among them. Its step of 16 keeps it off the shared tails, which
// set 8.
constexpr Colour neutral{128, 128, 128, 16};
constexpr Colour cycle_bright[5] = {
    {128, 64, 64, 8}, {128, 128, 64, 8}, {128, 64, 128, 8}, {64, 128, 64, 8}, {64, 64, 128, 8}};
constexpr Colour cycle_dark[5] = {
    {-128, -64, -64, 8}, {-128, -128, -64, 8}, {-128, -64, -128, 8}, {-64, -128, -64, 8}, {-64, -64, -128, 8}};
constexpr s32 bright_period = 15;
constexpr s32 dark_period = 90;

// Assumed: the shared tails of the colour setter each set one argument and
// fall through: 0x800FB288 green 64, 0x800FB28C blue 128, 0x800FB294 step 8
// and the call.
constexpr s32 tail_green = 64;
constexpr s32 tail_blue = 128;
constexpr s32 tail_step = 8;

constexpr s32 light_flash = 8;

// Picks the colour for a code at count c. A beat is one count in 32 (0, 32, 64), while c & 32
// switches between two colours every 32 counts.
Colour colour_of(u32 code, s32 c) {
    const bool beat = (c & 31) == 0;
    switch (code) {
    case 0x100:
    case 0x1000: return beat ? Colour{192, 192, 192, 8} : Colour{32, 64, 128, 8};
    case 0x200:
    // Each entry lasts 15 counts and the table repeats after 75: c = 50 gives 50 / 15 = 3, the
    // entry {64, 128, 64, 8}.
    case 0x2000: return cycle_bright[rem_s32(quot_s32(c, bright_period), 5)];
    case 0x300: return beat ? Colour{128, 192, 160, 8} : Colour{64, 96, 128, 8};
    case 0x400: return (c & 32) == 0 ? Colour{-160, -96, -96, 4} : Colour{-128, -128, -128, 4};
    case 0x500:
    case 0x3000: return {64, 128, 64, 8};
    case 0x600: return c < 48 ? Colour{0, 0, 0, 8} : Colour{128, 0, 0, 8};
    case 0x700:
    case 0x5000: return {128, 96, 128, 8};
    case 0x900:
    case 0x8000: return beat ? Colour{192, 64, 64, 8} : Colour{128, 0, 0, 8};
    case 0xA00: return cycle_dark[rem_s32(quot_s32(c, dark_period), 5)];
    case 0x4000: return {128, 0, 0, 8};
    case 0x7000: return {(c & 32) == 0 ? 0 : -128, -128, 0, 4};
    default: return neutral;
    }
}

GUEST_INLINE s32 phase(const u8* rdram) {
    return word(rdram, as::phase_word);
}
GUEST_INLINE void set_model_phases(u8* rdram, s32 p) {
    set(rdram, as::model_phases, p);
    set(rdram, as::model_phases + 4, p);
}
// The scroll grows by the counter's distance from 256, so it speeds up as the counter rises:
// nothing at 256, 44 at 300. Below 256 it would run backwards, which phases 6 and 8 prevent by
// raising c first.
GUEST_INLINE void add_scroll(u8* rdram, s32 c) {
    set(rdram, mc::scroll, word(rdram, mc::scroll) + (c - 256));
}
GUEST_INLINE void trigger(u8* rdram, guest_context* ctx, s32 code) {
    call(rdram, ctx, func_800E9D80, {arg(code)});
}

} // namespace

// Sets the ambient colour of colour code a0 by the command counter.
void func_800FAEC8(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    const Colour k = colour_of(code, counter(rdram));
    if (k.step != tail_step) {
        call(rdram, ctx, func_800EAC24, {arg(k.r), arg(k.g), arg(k.b), arg(k.step)});
        return;
    }
    set_reg(ctx, a0, arg(k.r));
    // Blue is tested before green because the tails are nested: entering at func_800FB288 sets
    // green and blue, at func_800FB28C only blue. {64, 96, 128} therefore enters at func_800FB28C
    // with green already in a1.
    if (k.b != tail_blue) {
        set_reg(ctx, a1, arg(k.g));
        set_reg(ctx, a2, arg(k.b));
        func_800FB294(rdram, ctx);
    } else if (k.g != tail_green) {
        set_reg(ctx, a1, arg(k.g));
        func_800FB28C(rdram, ctx);
    } else {
        func_800FB288(rdram, ctx);
    }
}

// func_800FAEC8's tail for a green of 64 and a blue of 128.
void func_800FB288(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a1, arg(tail_green));
    func_800FB28C(rdram, ctx);
}

// func_800FAEC8's tail for a blue of 128.
void func_800FB28C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a2, arg(tail_blue));
    func_800FB294(rdram, ctx);
}

// func_800FAEC8's tail: the colour in a0..a2 set at step 8.
void func_800FB294(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a3, arg(tail_step));
    func_800EAC24(rdram, ctx);
}

// A kind C screen's layer effects by its configuration word, then its colour.
void func_800FB2B0(u8* rdram, guest_context* ctx) {
    const u32 w = read_u32(rdram, as::config_word);
    const s32 c = counter(rdram);
    const s32 p = phase(rdram);
    // True for the first 8 counts of each 32, but c > 16 rules out the opening 0 to 7, so it
    // starts with 32 to 39.
    if ((w & 0x20) != 0 && (c & 0x18) == 0 && c > 16 && p < 4) {
        call(rdram, ctx, func_800EAD34, {arg(-1)});
    }
    switch (w & 3) {
    case 1:
        if (c == 40) {
            trigger(rdram, ctx, 1);
        }
        break;
    case 2:
        if (rem_s32(c, 45) == 0) {
            trigger(rdram, ctx, 2);
        }
        break;
    case 3:
        if ((w & as::config_fixed_layout) != 0) {
            if (c == 16) {
                trigger(rdram, ctx, 3);
            } else if (p == 1) {
                trigger(rdram, ctx, 4);
                set(rdram, game::background_scene::swing_counter, 0);
            }
        }
        break;
    default: break;
    }
    call(rdram, ctx, func_800FAEC8, {w & 0xF00});
}

// A kind C screen's rules by animation phase (counter holds and jumps, model
// phases, scrolling, layouts), then the models' light and the effect counter.
void func_800FB41C(u8* rdram, guest_context* ctx) {
    const s32 p = phase(rdram);
    s32 c = counter(rdram);
    switch (p) {
    case 0:
        // Phase 0 loops: from 224 the counter jumps back to 64, not 0, so the opening counts are
        // not repeated.
        if (c >= 224) {
            c = 64;
        }
        break;
    case 1: set_model_phases(rdram, 4); break;
    case 4:
        if (c >= 240) {
            c = 240;
        }
        break;
    case 5:
        // The bit decides whether the models pass through phase 6 or go straight to 8; the direct
        // way sets the counter to 256, where scrolling starts from zero.
        if ((read_u32(rdram, as::second_config) & 0x1000) != 0) {
            set_model_phases(rdram, 6);
        } else {
            set_model_phases(rdram, 8);
            call(rdram, ctx, func_800EE92C, {3, 12});
            c = 256;
        }
        break;
    case 6:
        // Phase 6 keeps c within 256 to 336. A c raised to 256 here also meets the test for 256
        // below, so the layout calls still run.
        if (c < 256) {
            c = 256;
        } else if (c > 335) {
            c = 336;
        }
        add_scroll(rdram, c);
        if (c == 256) {
            set(rdram, as::frame_counter, c);
            call(rdram, ctx, func_800EE704);
            call(rdram, ctx, func_800EE92C, {9, 10});
        }
        break;
    case 7:
        set_model_phases(rdram, 8);
        add_scroll(rdram, c);
        set(rdram, as::animation_ids, word(rdram, as::animation_ids) + 1);
        set(rdram, as::animation_ids + 4, word(rdram, as::animation_ids + 4) + 1);
        call(rdram, ctx, func_800EE92C, {3, 12});
        break;
    case 8:
        if (c < 256) {
            c = 256;
        }
        add_scroll(rdram, c);
        break;
    default: break;
    }
    set(rdram, as::frame_counter, c);
    light_models(rdram, ctx, 0, light_of(rdram));
    if (word(rdram, game::background_scene::requested_set) == 6) {
        const s32 e = word(rdram, game::background_scene::swing_counter);
        // The effect counter stops at 128 from phase 5 on, and at 64 in earlier phases once c
        // reaches 8.
        if ((p >= 5 && e <= 127) || (c >= 8 && e <= 63)) {
            set(rdram, game::background_scene::swing_counter, e + 1);
        }
    }
}

// A kind D screen's script by the second configuration word and the phase,
// then a flash or the screen's colour.
void func_800FB708(u8* rdram, guest_context* ctx) {
    const u32 s = read_u32(rdram, as::second_config) & 0x700;
    const s32 p = phase(rdram);
    // t lives in argument_word between calls. Scripts 0x100 to 0x400 hold it at 0 ahead of their
    // timed phase, so their times count from its start.
    s32 t = word(rdram, mc::argument_word);
    bool flash = false;
    switch (s) {
    case 0x100:
        if (p == 14) {
            if ((t & 3) == 0 && (call(rdram, ctx, func_80031280) & 3) == 0) {
                call(rdram, ctx, func_800EAC5C, {32, 32, 32});
            }
            t++;
        } else {
            t = 0;
        }
        break;
    case 0x200:
        if (p == 9) {
            set(rdram, as::particle_mode, 3);
        } else if (p < 11) {
            t = 0;
        } else {
            // Particles are switched off from t = 150, and the flash follows from t = 180.
            if (t > 149) {
                set(rdram, as::particle_mode, 0);
                flash = t >= 180;
            }
            t++;
        }
        break;
    case 0x300:
        if (p < 14) {
            t = 0;
        } else {
            // Single flashes come at 63, 82, 101 and 123, each with a trigger; from 151 on the
            // flash is steady.
            if (t == 82) {
                trigger(rdram, ctx, 8);
                flash = true;
            } else if (t == 101) {
                trigger(rdram, ctx, 9);
                flash = true;
            } else if (t == 63 || t == 123) {
                trigger(rdram, ctx, 7);
                flash = true;
            }
            flash = flash || t > 150;
            t++;
        }
        break;
    case 0x400:
        if (p < 14) {
            t = 0;
        } else {
            if (t == 230) {
                trigger(rdram, ctx, 1);
            }
            flash = t > 250;
            t++;
        }
        break;
    case 0x500:
        if (p >= 14) {
            if (t == 208) {
                trigger(rdram, ctx, 10);
            }
            t++;
        }
        break;
    default: break;
    }
    set(rdram, mc::argument_word, t);
    if (flash) {
        call(rdram, ctx, func_800EACCC, {arg(-1), arg(light_flash)});
    } else {
        // Kind D codes sit in bits 0xF000 of the word whose bits 0xF00 hold the kind C code, so
        // colour_of can serve both without a clash.
        call(rdram, ctx, func_800FAEC8, {read_u32(rdram, as::config_word) & 0xF000});
    }
}
