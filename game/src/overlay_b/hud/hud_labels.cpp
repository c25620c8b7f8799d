// The four scripted labels: images eased toward a target position, alpha
// and scale over a move's frames and drawn as quads, run by a script of
// move, sound and image commands.
#include "game/functions.hpp"
#include "game/overlay_b/hud/hud.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::hud_labels;
namespace q = game::quad_sprite;
namespace screen = game::screen_nodes;

namespace {

// Each frame func_800E4C94 first steps the slots that are moving and then lets the script hand out
// commands, so a slot that has just finished can take its next command in the same frame. A script
// is a row of 32-bit words at label_script whose top two bits name the slot, and the pointer moves
// on only once a command is carried out. The frames count ties the two halves together: the script
// sets it, the easing counts it down, and a command for that slot waits until it is 0.
constexpr u32 node_size = 220;
constexpr float start_scale_x = 2.4f, start_scale_y = 1.8f;
constexpr float jump_scale_x = 4.0f, jump_scale_y = 3.0f;
// A word is a move when its frame field or its target alpha is not 0. A word with both at 0
// therefore cannot fade a slot out at once; it is read as a sound or image command.
constexpr u32 move_bits = 0x070000FFu;
constexpr u32 sound_bits = 0x38000000u;
constexpr u32 alternate_bit = 0x08000000u;
constexpr u32 quiet_volume = 30;

GUEST_INLINE u32 sprite(u32 i) {
    return sprites + q::size * i;
}
GUEST_INLINE u32 node(u32 i) {
    return game::hud_labels::nodes + node_size * i;
}

// The alternate sprite takes image id and becomes a tinted intensity image.
void load_alternate(u8* rdram, guest_context* ctx, s16 id) {
    // There is one alternate sprite for all slots, so loading it for one slot also changes what
    // any other slot drawing from it shows.
    call(rdram, ctx, func_8000BBAC,
         {alternate, static_cast<u32>(static_cast<s32>(id) + 1), static_cast<u32>(static_cast<s32>(id))});
    call(rdram, ctx, func_8000FEAC, {read_u32(rdram, alternate + q::palette), 0});
    // The pointer is read after the load above, and the six words replace the first 24 bytes of
    // the list it points to.
    const u32 head = read_u32(rdram, alternate + q::head_list);
    write_u32(rdram, head + 0, 0xE200001C);
    write_u32(rdram, head + 4, 0x00504240);
    write_u32(rdram, head + 8, 0xFC121824);
    write_u32(rdram, head + 12, 0xFF33FFFF);
    write_u32(rdram, head + 16, 0xE3000A01);
    write_u32(rdram, head + 20, 0x00000000);
}

// One frame of slot i's move; false for a slot at rest.
bool move_slot(u8* rdram, guest_context* ctx, u32 i) {
    const u32 s = slot(i);
    const u8 c = read_u8(rdram, s + frames);
    if (c == 0) {
        return false;
    }
    const auto n = static_cast<float>(c);
    // Dividing the remaining way by the remaining frames gives equal steps: x going from 240 to
    // 100 with 5 frames left moves by -28 to 212, then by -112 / 4 = -28 again. The last frame
    // divides by 1 and lands on the target.
    const float alpha_now = read_f32(rdram, s + alpha) +
                            (static_cast<float>(read_u8(rdram, s + target_alpha)) - read_f32(rdram, s + alpha)) / n;
    const float x_now =
        read_f32(rdram, s + x) + (static_cast<float>(read_s16(rdram, s + target_x)) - read_f32(rdram, s + x)) / n;
    const float y_now =
        read_f32(rdram, s + y) + (static_cast<float>(read_s16(rdram, s + target_y)) - read_f32(rdram, s + y)) / n;
    const double sx = read_f32(rdram, s + scale_x);
    const double sy = read_f32(rdram, s + scale_y);
    const auto scale_x_now = static_cast<float>(sx + (read_f64(rdram, rest_scale_x) - sx) / static_cast<double>(c));
    const auto scale_y_now = static_cast<float>(sy + (read_f64(rdram, rest_scale_y) - sy) / static_cast<double>(c));
    write_f32(rdram, s + alpha, alpha_now);
    write_f32(rdram, s + x, x_now);
    write_f32(rdram, s + y, y_now);
    write_f32(rdram, s + scale_x, scale_x_now);
    write_f32(rdram, s + scale_y, scale_y_now);
    // A fade to 0 ends at exactly 0, because the last step subtracts the whole remaining alpha, so
    // the exact comparison is enough to hide the node.
    if (alpha_now == 0.0f) {
        screen::hide(rdram, node(i));
    } else {
        // The bit comes from the slot's last move command, not from the image command, so a script
        // has to set it in both to load and then draw the alternate sprite.
        const bool red = (read_u32(rdram, s + command) & alternate_bit) != 0;
        const auto a = static_cast<u8>(trunc_uw(static_cast<double>(alpha_now)));
        screen::Placement p{static_cast<s16>(trunc_w_s(x_now)),
                            static_cast<s16>(trunc_w_s(y_now)),
                            0.5f,
                            0.5f,
                            scale_x_now,
                            scale_y_now,
                            read_u8(rdram, s + colour),
                            read_u8(rdram, s + colour + 1),
                            read_u8(rdram, s + colour + 2),
                            a};
        if (red) {
            p.r = 255;
            p.g = 0;
            p.b = 0;
        }
        screen::place(rdram, ctx, node(i), red ? alternate : sprite(i), p);
        screen::show(rdram, node(i));
    }
    write_u8(rdram, s + frames, static_cast<u8>(c - 1));
    return true;
}

// Takes the script's commands until one must wait or the script ends.
void run_script(u8* rdram, guest_context* ctx) {
    for (u32 at = read_u32(rdram, game::hud::label_script); at != 0; at = read_u32(rdram, game::hud::label_script)) {
        const u32 w = read_u32(rdram, at);
        // The pointer stays on the closing zero word; func_800E4C94 clears it once the slots have
        // come to rest.
        if (w == 0) {
            return;
        }
        const u32 i = w >> 30;
        const u32 s = slot(i);
        // The wait applies to every kind of command, so a sound can be timed by naming the slot
        // whose move it should follow.
        if (read_u8(rdram, s + frames) != 0) {
            return;
        }
        // This test comes first, so a move may also carry the bits that mark sounds. For example
        // 0x027878FF is slot 0, n = 2 giving 4 * 2 - 3 = 5 frames, x = 0x78 * 2 = 240, y = 120 and
        // alpha 255. Doubling x lets one byte reach 510, in even positions only.
        if ((w & move_bits) != 0) {
            const u32 n = (w >> 24) & 7u;
            const u8 c = n == 0 ? 0 : static_cast<u8>(4 * n - 3);
            write_u8(rdram, s + frames, c);
            write_u8(rdram, s + target_alpha, static_cast<u8>(w & 0xFF));
            write_u16(rdram, s + target_x, static_cast<u16>(((w >> 16) & 0xFF) * 2));
            write_u16(rdram, s + target_y, static_cast<u16>((w >> 8) & 0xFF));
            if ((w & 0x10000000u) != 0) {
                write_f32(rdram, s + scale_x, jump_scale_x);
            }
            if ((w & 0x20000000u) != 0) {
                write_f32(rdram, s + scale_y, jump_scale_y);
            }
            // A move of 0 frames only sets the starting values: move_slot skips the slot, so
            // nothing is drawn until a later move, and the script goes straight on to its next
            // command.
            if (c == 0) {
                write_f32(rdram, s + alpha, static_cast<float>(read_u8(rdram, s + target_alpha)));
                write_f32(rdram, s + x, static_cast<float>(read_s16(rdram, s + target_x)));
                write_f32(rdram, s + y, static_cast<float>(read_s16(rdram, s + target_y)));
            }
            write_u32(rdram, s + command, w);
        } else if ((w & sound_bits) == sound_bits) {
            const u32 started = call(rdram, ctx, func_80015C24, {(w >> 8) & 0x3FFFu});
            if ((w & 0x00400000u) != 0) {
                call(rdram, ctx, func_800233B0, {started, quiet_volume});
            }
        } else {
            // A visible node is hidden first and the pointer left in place, so the same command
            // runs again next frame and the image is swapped only while its node is hidden.
            if (!screen::hidden(rdram, node(i))) {
                screen::hide(rdram, node(i));
                return;
            }
            const auto id = static_cast<s16>((w >> 8) & 0xFFFF);
            write_u16(rdram, s + image, static_cast<u16>(id));
            if ((w & alternate_bit) == 0) {
                call(rdram, ctx, func_800E4684, {sprite(i), s});
            } else {
                load_alternate(rdram, ctx, id);
            }
        }
        write_u32(rdram, game::hud::label_script, at + 4);
    }
}

} // namespace

// Sets up the four label slots, their sprites and nodes, and the alternate sprite.
void func_800E4A38(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < count; i++) {
        const u32 s = slot(i);
        write_u16(rdram, s + image, 0);
        // Zero frames marks the slot at rest. The command word needs no starting value, since it
        // is read only during a move and every move writes it.
        write_u8(rdram, s + frames, 0);
        write_u8(rdram, s + target_alpha, 0);
        write_u16(rdram, s + target_x, 240);
        write_u16(rdram, s + target_y, 120);
        write_f32(rdram, s + alpha, 0.0f);
        write_f32(rdram, s + x, 240.0f);
        write_f32(rdram, s + y, 120.0f);
        write_f32(rdram, s + scale_x, start_scale_x);
        write_f32(rdram, s + scale_y, start_scale_y);
        for (u32 c = 0; c < 3; c++) {
            write_u8(rdram, s + colour + c, 255);
        }
        call(rdram, ctx, func_800E4350, {sprite(i), 2});
        screen::set_up(rdram, ctx, node(i));
    }
    call(rdram, ctx, func_800E4350, {alternate, 2});
}

// One frame of the labels: the moving ones eased and drawn, then the script.
void func_800E4C94(u8* rdram, guest_context* ctx) {
    bool any = false;
    for (u32 i = 0; i < count; i++) {
        // move_slot stands before the || so that it runs for every slot; the other way round, one
        // moving slot would stop the later ones from being stepped.
        any = move_slot(rdram, ctx, i) || any;
    }
    run_script(rdram, ctx);
    const u32 at = read_u32(rdram, game::hud::label_script);
    // The flag dates from before the script ran, so a move started this frame does not hold the
    // script open; its own frames count still carries it to the end.
    if (!any && at != 0 && read_u32(rdram, at) == 0) {
        write_u32(rdram, game::hud::label_script, 0);
    }
}
