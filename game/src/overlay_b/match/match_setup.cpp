// The match's set-up and teardown: graphics and streaming, the present
// actors, the camera and its two request records, the scene, each slot's
// model, the fade rectangle and the HUD; and all of it released again.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/match/match_loop.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/sound/events.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::match_loop;
namespace ms = game::match_state;
namespace cam = game::camera_state;
using game::guest_calls::bits;

namespace {

constexpr u32 slots = 4;
// Two points, each as x, y and z. func_800EB1B8 mirrors z on the way to the render camera, so the
// 500 here arrives there as -500.
constexpr float initial_camera[6] = {0.0f, 400.0f, 500.0f, 0.0f, 150.0f, 0.0f};
constexpr float work_values[12] = {0.0f, 400.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 400.0f, 400.0f, 0.0f, 0.0f, 0.0f};
constexpr float start_zoom = 16.0f;
constexpr float floor_height = 90.0f;
constexpr u32 view_words = 5;
// This bit in a slot's colour word means that no variant was chosen.
constexpr u16 variant_unset = 0x8000;

// Gives the float's raw bits, since the guest call takes its arguments as words; a conversion to
// an integer would change the value.
GUEST_INLINE u32 camera_word(const u8* rdram, u32 k) {
    return read_u32(rdram, cam::render_camera + 4 * k);
}

} // namespace

// Builds what the match draws before its first frame.
void func_800EA9B0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80001410, {screen_width});
    call(rdram, ctx, func_800032E0, {request_record(0), request_record(1)});
    call(rdram, ctx, func_800110C0);
    u16 present = 0;
    for (u32 i = 0; i < slots; i++) {
        // A negative id means an empty slot, while 0 counts as present. The total is needed by two
        // later calls, so it is stored before them.
        if (read_s16(rdram, ms::model_id(i)) >= 0) {
            present++;
        }
    }
    write_u16(rdram, ms::present_actor_count, present);

    for (u32 k = 0; k < 6; k++) {
        write_f32(rdram, cam::current_copy + 4 * k, initial_camera[k]);
    }
    // This fills render_camera, which the loop below reads for both request records, so it has to
    // come first.
    call(rdram, ctx, func_800EB1B8, {cam::current_copy});
    for (u32 k = 0; k < 2; k++) {
        call(rdram, ctx, func_8000D604,
             {request_record(k), camera_word(rdram, 0), camera_word(rdram, 1), camera_word(rdram, 2),
              camera_word(rdram, 3), camera_word(rdram, 4), camera_word(rdram, 5)});
    }
    call(rdram, ctx, func_8000DC2C, {scene_vector, bits(0.0f), bits(400.0f), bits(0.0f)});
    call(rdram, ctx, func_8000DC78);

    write_f32(rdram, cam::extra_value, 0.0f);
    write_u16(rdram, game::replay_control::display_mode_bits, 0);
    write_u16(rdram, override_track, 0xFFFF);
    for (u32 k = 0; k < 12; k++) {
        write_f32(rdram, cam::current + 4 * k, work_values[k]);
    }
    write_f32(rdram, cam::zoom, start_zoom);

    call(rdram, ctx, func_8001F21C);
    call(rdram, ctx, func_8001B06C,
         {read_u16(rdram, ms::present_actor_count), read_u8(rdram, game::overlay_b_setup_words::option_copy)});
    call(rdram, ctx, func_80020460);
    call(rdram, ctx, func_8001F81C);

    for (u32 i = 0; i < slots; i++) {
        const s16 m = read_s16(rdram, ms::model_id(i));
        // Empty slots and id 0 get model 1 with variant 0, so all four slots own a model object
        // and the later steps need no special case.
        u32 model = 1;
        u16 variant = 0;
        if (m > 0) {
            model = static_cast<u32>(m);
            const u32 word = read_u32(rdram, game::overlay_b_setup_words::slot_colours + 4 * i);
            // A word of 0x00010002 gives variant 2, as just the low half is kept. One of
            // 0x00018003 has the unset bit and gives 0.
            variant = (word & variant_unset) != 0 ? u16{0} : static_cast<u16>(word);
        }
        write_u16(rdram, variants + 2 * i, variant);
        const u32 view = cam::view_point(i);
        // The view record is cleared before func_800EB140 reads its position and angle, so each
        // model starts at x 0 and z 0, unturned.
        for (u32 w = 0; w < view_words; w++) {
            write_u32(rdram, view + 4 * w, 0);
        }
        call(rdram, ctx, func_800144C0, {i, model, variant});
        call(rdram, ctx, func_800EB140, {model_object(i), view});
        call(rdram, ctx, func_80002568, {model_object(i)});
        call(rdram, ctx, func_800147C4, {i, bits(90.0f), bits(0.0f)});
        write_u8(rdram, game::sound_events::rumble_boost_flags + i, 0);
        if (m < 0) {
            call(rdram, ctx, func_80015834, {i, 0});
        }
    }

    call(rdram, ctx, func_80001740, {fade_rect, 5, 0, 0, bits(0.0f)});
    write_u16(rdram, fade_level, 255);
    call(rdram, ctx, func_8000F33C, {fade_rect, 255, 255, 255, 255});
    call(rdram, ctx, func_80002568, {fade_rect});
    call(rdram, ctx, func_800163DC);
    call(rdram, ctx, func_800E5D30, {read_u16(rdram, ms::present_actor_count) & 0xFFu});
    call(rdram, ctx, func_800E3D04);
}

// Releases what the set-up built, for every slot whether present or not.
void func_800EB098(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80003374);
    // The set-up built a model for each slot, so the release runs over all of them without looking
    // at the model id.
    for (u32 i = 0; i < slots; i++) {
        call(rdram, ctx, func_800148A0, {i});
        write_u8(rdram, game::sound_events::rumble_boost_flags + i, 0);
    }
    call(rdram, ctx, func_80020D2C);
    call(rdram, ctx, func_8000F4D4, {fade_rect});
    call(rdram, ctx, func_80016444);
    call(rdram, ctx, func_8001C078);
    call(rdram, ctx, func_8001F74C);
    call(rdram, ctx, func_8001128C);
    call(rdram, ctx, func_800E79AC);
    call(rdram, ctx, func_800E3F04);
    write_u16(rdram, game::textures::grey_mode, 0);
}

// Places model object a0 from view record a1: on the floor's height inside
// the square, turned by the record's angle.
void func_800EB140(u8* rdram, guest_context* ctx) {
    const u32 object = reg_u32(ctx, a0);
    const u32 view = reg_u32(ctx, a1);
    // x and z travel in the floating-point argument registers 12 and 14, not in the call's list,
    // so they must be set just before func_80014A64. Its answer picks a height of 90 or 0.
    set_f32(ctx, 12, read_f32(rdram, view));
    set_f32(ctx, 14, read_f32(rdram, view + 8));
    const float y = call(rdram, ctx, func_80014A64) != 0 ? floor_height : 0.0f;
    // The height is stored in the view record first, because the position call below reads all
    // three coordinates back from there.
    write_f32(rdram, view + 4, y);
    call(rdram, ctx, func_800106C4, {object + object_transform, read_u32(rdram, view + 12)});
    call(rdram, ctx, func_800106B4,
         {object + object_transform, read_u32(rdram, view), read_u32(rdram, view + 4), read_u32(rdram, view + 8)});
}

// Copies a camera record of six floats, the two z values mirrored.
void func_800EB1B8(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    for (u32 k = 0; k < 6; k++) {
        u32 word = read_u32(rdram, p + 4 * k);
        if (k == 2 || k == 5) {
            // Flipping the top bit changes the sign of a float without any arithmetic: 500 becomes
            // -500 and 0 becomes -0. Words 2 and 5 are the z values of the two points; the other
            // four are copied bit for bit.
            word ^= 0x80000000u;
        }
        write_u32(rdram, cam::render_camera + 4 * k, word);
    }
}
