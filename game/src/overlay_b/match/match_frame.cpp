// One match frame: the camera chosen and eased, this frame's request record
// given the camera, the scene and the actors' models updated (one present
// actor's scene parameters a frame, in turn), the HUD and the banner run, and
// the frame posted to the graphics thread; the two request records alternate.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match/match_loop.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/sound/events.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

#include <cmath>

using namespace guest;
using namespace game::match_loop;
namespace ms = game::match_state;
namespace cam = game::camera_state;
using game::guest_calls::bits;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr u32 slots = 4;
constexpr u32 all_actors_option = 0x200;
// Written as a whole request word of -1. It must be tested before the fields are taken apart, as
// all its bits are set.
constexpr s16 cancel = -1;
constexpr u16 kind_bits = 0x3F;
constexpr u16 held_bit = 0x20;
constexpr u16 close_up_hold_bit = 0x40;
// Leaves out the two lowest kind bits, so kinds compare in groups of four: 0x17 reduces to 0x14
// and is a close-up, 0x13 reduces to 0x10 and is not.
constexpr u16 close_up_kinds = 0x3C;
constexpr u16 close_up_first = 0x14;
// Holds the actor index plus one, so zero means no actor is named; actor 2 appears as 0x300.
constexpr u16 actor_bits = 0x700;

// A negative model id marks an empty slot.
GUEST_INLINE bool present(const u8* rdram, u32 i) {
    return read_s16(rdram, ms::model_id(i)) >= 0;
}

GUEST_INLINE u32 figure(u32 base, u32 i) {
    return base + figure_stride * i;
}

} // namespace

// One match frame; a0 = the frame's end code.
void func_800EADBC(u8* rdram, guest_context* ctx) {
    const s16 end_code = reg_s16(ctx, a0);
    // Stored before anything is drawn, because the test near the end of the frame reads it again.
    write_u8(rdram, game::animation::setup_cleared, static_cast<u8>(call(rdram, ctx, func_8013D980)));
    // Runs first since it eases extra_value, which the zoom below is taken from.
    call(rdram, ctx, func_800EB284, {static_cast<u32>(static_cast<s32>(end_code))});

    // Kept for the whole frame: the record that receives the camera here must be the one posted at
    // the end.
    const u32 k = read_u32(rdram, record_index);
    const float zoom =
        static_cast<float>(static_cast<double>(read_f32(rdram, cam::extra_value)) * read_f64(rdram, zoom_factor));
    // The zoom goes over as its bit pattern and the camera as six raw words, because the arguments
    // are integers.
    call(rdram, ctx, func_8000DA28,
         {request_record(k), bits(zoom), read_u32(rdram, cam::render_camera), read_u32(rdram, cam::render_camera + 4),
          read_u32(rdram, cam::render_camera + 8), read_u32(rdram, cam::render_camera + 12),
          read_u32(rdram, cam::render_camera + 16), read_u32(rdram, cam::render_camera + 20)});
    call(rdram, ctx, func_8001F81C);
    if (end_code == 0) {
        // This call takes its argument in a float register, so it is set directly and not through
        // the argument list.
        set_f32(ctx, 12, -1.0f);
        call(rdram, ctx, func_8001BB84);
    }

    // Counts present actors rather than slots, which is what the turn below is compared with.
    u32 n = 0;
    for (u32 i = 0; i < slots; i++) {
        if (!present(rdram, i)) {
            continue;
        }
        call(rdram, ctx, func_80014F60, {i});
        float lean = 0.0f;
        // The lean is applied only when the sway exceeds the threshold in either direction;
        // otherwise the actor is given 0.
        if (static_cast<double>(std::fabs(read_f32(rdram, figure(figure_sway, i)))) > read_f64(rdram, lean_threshold)) {
            lean = read_f32(rdram, figure(cam::figure_records, i));
        }
        call(rdram, ctx, func_800147C4, {i, bits(90.0f), bits(lean)});
        const u32 count = read_u16(rdram, ms::present_actor_count);
        // Shares the work out over frames: with 3 actors present and frame count 7, 7 mod 3 is 1,
        // so the second present actor has its turn. This relies on present_actor_count agreeing
        // with the slots that pass present.
        if (n == rem_u32(read_u32(rdram, frame_count), count)) {
            call(rdram, ctx, func_80001CE4,
                 {model_object(i), scene_vector, read_u8(rdram, scene_byte_a), read_u8(rdram, scene_byte_b)});
        }
        n++;
    }

    // func_8013D994 is asked only when setup_cleared is non-zero. On an ending frame the whole
    // block is skipped.
    if (end_code == 0 &&
        (read_u8(rdram, game::animation::setup_cleared) == 0 || (call(rdram, ctx, func_8013D994) & 0xFF) != 0)) {
        call(rdram, ctx, func_8001F354);
        call(rdram, ctx, func_80021978);
        call(rdram, ctx, func_8001DACC);
    }
    // Either a frozen HUD or an end code makes this argument non-zero.
    call(rdram, ctx, func_800164BC,
         {static_cast<u32>(
             static_cast<s32>(static_cast<s16>(read_u16(rdram, game::hud::frozen) | static_cast<u16>(end_code))))});
    call(rdram, ctx, func_800025D8);
    call(rdram, ctx, func_80002700, {1});
    call(rdram, ctx, func_800E7844, {static_cast<u32>(static_cast<s32>(end_code))});
    call(rdram, ctx, func_800E3F54);
    call(rdram, ctx, func_800173AC);
    call(rdram, ctx, func_800159EC);
    call(rdram, ctx, func_800032EC, {request_record(k)});
    // Switched between 0 and 1 only after posting, so the next frame fills the other record and
    // not the one just handed over.
    write_u32(rdram, record_index, k ^ 1);
    write_u32(rdram, frame_count, read_u32(rdram, frame_count) + 1);
}

// The frame's camera: an event request's banner and close-up, the pair
// camera or the group camera, requests posted for linked actors, and the
// zoom eased toward its target.
void func_800EB284(u8* rdram, guest_context* ctx) {
    const s16 end_code = reg_s16(ctx, a0);
    const Frame frame(ctx, 24);
    // Four halfwords at the top of the frame, filling its last 8 bytes.
    const u32 list = frame.address(16);
    u32 listed = 0;
    const s16 r = read_s16(rdram, game::replay_control::display_mode_bits);
    // A cancel drops the request and turns the camera off for this frame. The list stays empty,
    // and the zoom goal becomes 0 below unless the match is ending.
    if (r == cancel) {
        write_u16(rdram, game::replay_control::display_mode_bits, 0);
        write_u16(rdram, cam::camera_enabled, 0);
    } else {
        write_u16(rdram, cam::camera_enabled, 1);
        if ((static_cast<u16>(r) & kind_bits) == banner_kind) {
            // The request's high byte is the actor index plus one, so 0x300 plus the kind means
            // actor 2.
            const s32 a = (r >> 8) - 1;
            call(rdram, ctx, func_800E38C8,
                 {static_cast<u32>(a),
                  static_cast<u32>(static_cast<s32>(read_s16(rdram, variants + 2 * static_cast<u32>(a))))});
        }
        // Every entry gets a valid index first, since the cameras receive the list without its
        // length. With actors 1 and 3 in play it ends as 1, 3, 2, 3.
        for (u32 j = 0; j < slots; j++) {
            write_u16(rdram, list + 2 * j, static_cast<u16>(j));
        }
        for (u32 i = 0; i < slots; i++) {
            if (present(rdram, i)) {
                const u32 view = cam::view_point(i);
                // The view point has x mirrored against the figure's position; y and z are copied
                // unchanged.
                write_f32(rdram, view, -read_f32(rdram, figure(figure_positions, i)));
                write_f32(rdram, view + 4, read_f32(rdram, figure(figure_positions, i) + 4));
                write_f32(rdram, view + 8, read_f32(rdram, figure(figure_positions, i) + 8));
            }
        }
        // Bit i is set for a present actor that takes part and is not out. Higher bits carry other
        // states, so only the low four are used as actors.
        const u32 mask = call(rdram, ctx, func_80122C88);
        if ((read_u32(rdram, setup::match_option) & all_actors_option) != 0) {
            // Lists all four slots, absent ones included; the loop below therefore checks the mask
            // again.
            listed = slots;
        } else {
            for (u32 i = 0; i < slots; i++) {
                if (present(rdram, i) && (mask & (1u << i)) != 0) {
                    write_u16(rdram, list + 2 * listed, static_cast<u16>(i));
                    listed++;
                }
            }
        }
        for (u32 j = 0; j < listed; j++) {
            const s16 a = read_s16(rdram, list + 2 * j);
            if ((mask & (1u << a)) == 0) {
                continue;
            }
            const s32 link = static_cast<s32>(call(rdram, ctx, func_800F7A58, {static_cast<u32>(static_cast<s32>(a))}));
            // Goes on only if the linked actor is in play too. The index is cut to 0..31 to keep
            // the shift valid, so a link of -1 tests bit 31, which the mask does not carry.
            if ((mask & (1u << (link & 31))) == 0) {
                continue;
            }
            const s16 c = static_cast<s16>(call(rdram, ctx, func_80010F08, {static_cast<u32>(static_cast<s32>(a))}));
            // Posts only when no request is pending, so the first suitable actor in the list wins.
            // Values 0 and 8 to 11 never post.
            if (read_u16(rdram, game::replay_control::display_mode_bits) == 0 && c != 0 && (c < 8 || c > 11)) {
                write_u16(rdram, game::replay_control::display_mode_bits,
                          static_cast<u16>((c + request_post_base) | ((a + 1) << 8)));
            }
            // Refreshed for each linked actor, whether or not its request was posted.
            write_u8(rdram, game::sound_events::rumble_boost_flags + static_cast<u32>(a),
                     static_cast<u8>(call(rdram, ctx, func_80122D68, {static_cast<u32>(static_cast<s32>(a))})));
        }
    }

    // Once the match is ending no camera is chosen and the goal keeps its last value; only the
    // easing below goes on.
    if (end_code == 0) {
        if (read_u16(rdram, cam::camera_enabled) == 0) {
            write_f32(rdram, cam::extra_goal, 0.0f);
        } else {
            // Read again because the loop above may just have posted a request.
            const u16 now = read_u16(rdram, game::replay_control::display_mode_bits);
            // Three or more listed actors take the group camera and lose the request, unless its
            // held bit lets it through to the tests below.
            if (listed >= 3 && (now & held_bit) == 0) {
                call(rdram, ctx, func_800EB640);
                write_u16(rdram, game::replay_control::display_mode_bits, 0);
                write_f32(rdram, cam::extra_goal, 0.0f);
                write_u16(rdram, cam::close_up_run, 0);
            } else if ((now & close_up_kinds) >= close_up_first && (now & actor_bits) != 0) {
                // The hold bit is added only on the first frame of a run of close-ups;
                // close_up_run then stays 1 until another camera is used.
                if (read_u16(rdram, cam::close_up_run) == 0) {
                    write_u16(rdram, game::replay_control::display_mode_bits,
                              static_cast<u16>(now | close_up_hold_bit));
                }
                call(rdram, ctx, func_800ED464,
                     {static_cast<u32>(static_cast<s32>(read_s16(rdram, game::replay_control::display_mode_bits))),
                      list});
                // Cleared after use, so a close-up lasts only as long as it is requested again
                // each frame. Unlike the other branches, this one does not reset the zoom goal.
                write_u16(rdram, game::replay_control::display_mode_bits, 0);
                write_u16(rdram, cam::close_up_run, 1);
            } else {
                call(rdram, ctx, func_800EBEFC, {static_cast<u32>(static_cast<s32>(static_cast<s16>(now))), list});
                write_f32(rdram, cam::extra_goal, 0.0f);
                write_u16(rdram, cam::close_up_run, 0);
            }
        }
    }

    const float target = read_f32(rdram, cam::extra_goal);
    const float current = read_f32(rdram, cam::extra_value);
    if (!(target == current)) {
        const double k = read_f64(rdram, zoom_easing);
        // Moves a fixed share of the remaining distance each frame: were the factor 0.25, going
        // from 0 to 8 would give 2, then 3.5.
        float eased = static_cast<float>(static_cast<double>(current) +
                                         k * (static_cast<double>(target) - static_cast<double>(current)));
        // The easing factor doubles as the cut-off, so a fading zoom reaches exactly 0. It also
        // means that from 0 the zoom starts only for a goal of at least 1 in size, as the first
        // step is the factor times the goal.
        if (static_cast<double>(std::fabs(eased)) < k) {
            eased = 0.0f;
        }
        write_f32(rdram, cam::extra_value, eased);
    }
}
