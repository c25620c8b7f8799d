// The timed event banner: a picture banner that slides in from the right
// when an event fills it, steps through the event's images for their frames
// and slides out when the event ends.
#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::timed_event;
namespace screen = game::screen_nodes;
namespace match = game::match_state;

namespace {

using game::hud::label_script; // the scripted labels' pointer
constexpr s16 low_y = 80, high_y = 111;
constexpr s8 first_high_image = 5;

GUEST_INLINE s8 image_of(s16 entry) {
    return static_cast<s8>(quot_s32(static_cast<s8>(static_cast<u8>(entry) - 2), 2));
}
GUEST_INLINE u32 entry_list(const u8* rdram, s8 id) {
    return read_u32(rdram, entry_lists + 4 * static_cast<u32>(static_cast<s32>(id)));
}
GUEST_INLINE u32 duration_list(const u8* rdram, s8 id) {
    return read_u32(rdram, duration_lists + 4 * static_cast<u32>(static_cast<s32>(id)));
}
GUEST_INLINE void show_entry(u8* rdram, s8 id, s32 e, s16 entry_value) {
    const s8 i = image_of(entry_value);
    write_u8(rdram, image, static_cast<u8>(i));
    write_u8(rdram, countdown, read_u8(rdram, duration_list(rdram, id) + static_cast<u32>(e)));
    write_u16(rdram, y, static_cast<u16>(i < first_high_image ? low_y : high_y));
}

// The fill every filler makes for event id; false when timed events are off
// and the fill ended the current event instead.
bool fill(u8* rdram, guest_context* ctx, s8 id) {
    if (read_u16(rdram, match::timed_event_shown) == 0) {
        call(rdram, ctx, func_800EA984);
        return false;
    }
    write_u8(rdram, event_id, static_cast<u8>(id));
    write_u8(rdram, entry, 0);
    show_entry(rdram, id, 0, read_s16(rdram, entry_list(rdram, id)));
    write_u16(rdram, ended, 0);
    return true;
}

// A fill that then starts label script n unless a script runs or the HUD is
// hidden; with timed events off it only ends the current event.
void fill_with_script(u8* rdram, guest_context* ctx, s8 id, s16 n) {
    if (!fill(rdram, ctx, id)) {
        return;
    }
    write_u16(rdram, script_choice, static_cast<u16>(n));
    if (read_u32(rdram, label_script) == 0 && (call(rdram, ctx, func_8013D980) & 0xFF) == 0 &&
        read_u32(rdram, label_script) == 0) {
        const u32 choice = static_cast<u32>(static_cast<s32>(read_s16(rdram, script_choice)));
        write_u32(rdram, label_script, read_u32(rdram, label_scripts + 4 * choice));
    }
}

} // namespace

// Empty in the game.
void func_800EA2C0(u8*, guest_context*) {}

// One frame of the banner: its entry's countdown, the slide, the drawing.
void func_800EA2C8(u8* rdram, guest_context* ctx) {
    s16 s = read_s16(rdram, slide);
    if ((read_u8(rdram, ended_low) & 0x80) != 0 && s <= 0) {
        return;
    }
    const s8 c = read_s8(rdram, countdown);
    if (c > 0) {
        write_u8(rdram, countdown, static_cast<u8>(c - 1));
        if (c - 1 == 0) {
            const s8 id = read_s8(rdram, event_id);
            const u32 list = entry_list(rdram, id);
            s32 e = read_s8(rdram, entry) + 1;
            if (read_s16(rdram, list + 2 * static_cast<u32>(e)) == -1) {
                e = 0;
            }
            write_u8(rdram, entry, static_cast<u8>(e));
            const s16 v = read_s16(rdram, list + 2 * static_cast<u32>(e));
            if (v == 0) {
                call(rdram, ctx, func_800EA984);
            } else {
                show_entry(rdram, id, e, v);
            }
        }
    }
    if ((call(rdram, ctx, func_8013D980) & 0xFF) != 0) {
        screen::hide(rdram, node);
    } else {
        screen::show(rdram, node);
    }
    if (read_s8(rdram, event_id) != 0) {
        const s16 d = static_cast<s16>(full_slide - s);
        s = d > 1 ? static_cast<s16>(s + (d >> 1)) : full_slide;
    } else if (s >= slide_out_step) {
        s = static_cast<s16>(s - slide_out_step);
    } else {
        s = 0;
        write_u16(rdram, ended, 0x80);
        screen::hide(rdram, node);
    }
    write_u16(rdram, slide, static_cast<u16>(s));
    const s16 k = read_s16(rdram, buffer_index);
    write_u32(rdram, node + game::scene_object::display_list, read_u32(rdram, buffer_words + 4 * static_cast<u32>(k)));
    write_u16(rdram, buffer_index, static_cast<u16>(rem_s32(k + 1, 3)));
    const u32 image_record = images + 8 * static_cast<u32>(static_cast<s32>(read_s8(rdram, image)));
    call(rdram, ctx, func_8000EF44,
         {node, image_record, bit_cast<u32>(static_cast<float>(480 - s)),
          bit_cast<u32>(static_cast<float>(read_s16(rdram, y)))});
}

// Fills the banner for event a0 (its low byte, signed).
void func_800EA5A8(u8* rdram, guest_context* ctx) {
    fill(rdram, ctx, reg_s8(ctx, a0));
}

// Fills event 8 and starts label script 0.
void func_800EA658(u8* rdram, guest_context* ctx) {
    fill_with_script(rdram, ctx, 8, 0);
}

// Fills event 2 and starts label script 1.
void func_800EA74C(u8* rdram, guest_context* ctx) {
    fill_with_script(rdram, ctx, 2, 1);
}

// Fills event 1.
void func_800EA844(u8* rdram, guest_context* ctx) {
    fill(rdram, ctx, 1);
}

// Fills event 6.
void func_800EA8E4(u8* rdram, guest_context* ctx) {
    fill(rdram, ctx, 6);
}

// Ends the current event: it slides out.
void func_800EA984(u8* rdram, guest_context*) {
    if (read_s8(rdram, event_id) != 0) {
        write_u8(rdram, event_id, 0);
        write_u8(rdram, countdown, static_cast<u8>(end_countdown));
    }
}
