// The HUD's frame: the banner, panels and clock start while the match runs,
// the mode marker's blink while the HUD is hidden, the per-actor meters
// updated, frozen or hidden, the selection box and the scripted labels; and
// the per-slot elements hidden or shown all at once.
#include "game/functions.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::hud;
namespace screen = game::screen_nodes;

namespace {

constexpr u32 slots = 4;
constexpr u16 marker_blink_bits = 0xC;

} // namespace

// One HUD frame; a0's low half is the frame's end code (0 while the match runs).
void func_800E7844(u8* rdram, guest_context* ctx) {
    const u16 status = reg_u16(ctx, a0);
    if (status == 0) {
        if (read_u16(rdram, entry_count) < 5) {
            call(rdram, ctx, func_800EA2C8);
        }
        call(rdram, ctx, func_800E966C);
        const s16 counter = read_s16(rdram, clock_start);
        if (counter >= 0) {
            write_u16(rdram, clock_start, static_cast<u16>(counter + 1));
            if (read_u32(rdram, label_script) != clock_script) {
                write_u16(rdram, clock_start, 0xFFFF);
                write_u16(rdram, clock_phase, 0);
                write_u16(rdram, meters_enabled, 1);
            }
        }
    }
    screen::hide(rdram, marker_node);
    if ((call(rdram, ctx, func_8013D980) & 0xFF) != 0) {
        call(rdram, ctx, func_800E9164);
        if ((read_u16(rdram, frame_counter) & marker_blink_bits) != 0) {
            screen::show(rdram, marker_node);
        }
    } else if (read_u8(rdram, game::match_state::settings_byte_a) != 0 || read_u16(rdram, meters_enabled) == 0) {
        call(rdram, ctx, func_800E9164);
    } else if (status != 0) {
        call(rdram, ctx, func_800E9110);
    } else {
        call(rdram, ctx, func_800E8140, {0});
    }
    call(rdram, ctx, func_800E9C50);
    call(rdram, ctx, func_800E4C94);
    write_u16(rdram, frame_counter, static_cast<u16>(read_u16(rdram, frame_counter) + 1));
}

// Hides the icon, label, bar and indicator of every slot.
void func_800E9164(u8* rdram, guest_context*) {
    for (u32 i = 0; i < slots; i++) {
        for (const u32 nodes : {icon_nodes, label_nodes, bar_nodes, indicator_nodes}) {
            screen::hide(rdram, nodes + node_size * i);
        }
    }
}

// Shows the label and bar of every slot.
void func_800E9110(u8* rdram, guest_context*) {
    for (u32 i = 0; i < slots; i++) {
        screen::show(rdram, label_nodes + node_size * i);
        screen::show(rdram, bar_nodes + node_size * i);
    }
}
