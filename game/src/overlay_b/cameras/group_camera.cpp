// The group camera: the view that frames every selected actor in play, with
// goals that move only when the group has moved far enough.
#include "game/functions.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/match_state.hpp"

#include "camera_steps.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::camera_steps;
namespace cam = game::camera_state;
namespace match = game::match_state;
using game::overlay_terms::absolute;

namespace {

// Tuning doubles of the overlay's data.
constexpr u32 centre_factor = 0x8014F3C8u;
constexpr u32 width_factor = 0x8014F3D0u;
constexpr u32 spread_factor = 0x8014F3D8u;
constexpr u32 overview_spread = 0x8014F3E0u;
constexpr u32 overview_depth = 0x8014F3E8u;
constexpr u32 zoom_rate = 0x8014F3F0u;
constexpr u32 far_side_depths = 0x8014F3F8u; // one an actor
constexpr u32 near_side_depth = 0x8014F418u;
constexpr u32 raised_centre_factor = 0x8014F420u;
constexpr u32 rates = 0x8014F428u;

// These are distances the camera may drift from the wanted view before the goals follow. Smaller
// group movements leave the goals alone, so the view does not tremble with each step.
constexpr float eye_band = 80.0f, target_band = 40.0f, height_band = 40.0f;

GUEST_INLINE float distance(float dx, float dz) {
    return sqrt_s(dx * dx + dz * dz);
}

} // namespace

// The group camera: goals from the box around the selected actors, eased.
void func_800EB640(u8* rdram, guest_context* ctx) {
    const u32 m = call(rdram, ctx, func_80122C88);
    // Without option bit 0x04, bits 6 to 9 of m are inverted and moved down to bits 0 to 3. With m
    // = 0x0040 this gives 0x380 >> 6 = 0xE, so actors 1, 2 and 3 are selected.
    const u32 sel = (read_u8(rdram, cam::option_byte_mask) & 0x04) != 0 ? m : ((m & 0xFFFF) ^ 0x3C0) >> 6;

    float min_x = 0.0f, max_x = 0.0f, min_z = 0.0f, max_z = 0.0f, sum_y = 0.0f;
    s32 n = 0;
    for (u32 i = 0; i < 4; i++) {
        if (read_s16(rdram, match::model_id(i)) < 0 || (sel & (1u << i)) == 0) {
            continue;
        }
        const Point v = view(rdram, i);
        // The first actor seeds the box. Starting from the zeros above would stretch it to the
        // origin even when the whole group stands to one side.
        if (n == 0) {
            min_x = max_x = v.x;
            min_z = max_z = v.z;
        } else {
            min_x = v.x < min_x ? v.x : min_x;
            max_x = v.x > max_x ? v.x : max_x;
            min_z = v.z < min_z ? v.z : min_z;
            max_z = v.z > max_z ? v.z : max_z;
        }
        sum_y += v.y;
        n++;
    }
    // With no actor selected there is no group to frame: the goals stay.
    if (n == 0) {
        ease_and_publish(rdram, rates);
        return;
    }
    float cx = static_cast<float>(static_cast<double>(min_x + max_x) * k(rdram, centre_factor));
    // The sign flips here because the camera's z runs opposite to the z that view returns. Later
    // uses of cz rely on it.
    float cz = static_cast<float>(-(static_cast<double>(min_z + max_z) * k(rdram, centre_factor)));
    float my = sum_y / static_cast<float>(n);
    const auto width = static_cast<float>(k(rdram, width_factor) * static_cast<double>(absolute(max_x - min_x)));
    const float depth = absolute(max_z - min_z);
    float e = static_cast<float>(k(rdram, spread_factor) * static_cast<double>(width > depth ? width : depth));
    // A wide group whose centre also lies deep enough gets a fixed target at x = 0, z = 0 and a
    // zoom goal of 14.
    if (static_cast<double>(e) >= k(rdram, overview_spread) && static_cast<double>(cz) >= k(rdram, overview_depth)) {
        my = 150.0f;
        cx = 0.0f;
        e = 14.0f;
        cz = 0.0f;
    }
    const float z_old = read_f32(rdram, cam::zoom);
    // Zoom closes only a share of its gap to e on each call, so it carries over between calls. At
    // zoom 14 the eye height below is 40 * 14 + 300 = 860.
    const auto z =
        static_cast<float>(static_cast<double>(z_old) - k(rdram, zoom_rate) * static_cast<double>(z_old - e));
    write_f32(rdram, cam::zoom, z);
    float ey = 40.0f * z + 300.0f;
    float ez = cz + 400.0f + 100.0f * z;

    bool far_actor = false;
    for (u32 i = 0; i < 4 && !far_actor; i++) {
        // Each actor has its own depth limit, eight bytes apart, and counts only while its figure
        // height is exactly 0.
        far_actor = (sel & (1u << i)) != 0 && f32_of(rdram, cam::figure_record(i) + cam::figure_height) == 0.0f &&
                    static_cast<double>(view(rdram, i).z) >= k(rdram, far_side_depths + 8 * i);
    }
    bool near_actor = false;
    for (u32 i = 0; i < 4 && !near_actor; i++) {
        near_actor = static_cast<double>(view(rdram, i).z) <= k(rdram, near_side_depth);
    }
    if (far_actor && near_actor) {
        // With actors at both depth extremes the eye rises 200 and moves 200 nearer. ez already
        // includes the old cz, so rescaling cz afterwards shifts only the target.
        ey += 200.0f;
        ez -= 200.0f;
        cz = static_cast<float>(k(rdram, raised_centre_factor) * static_cast<double>(cz + 50.0f));
    }

    // Component 4, the target height, is left out because it has its own band below.
    const auto latch = [&] {
        set_goal(rdram, 0, cx);
        set_goal(rdram, 1, ey);
        set_goal(rdram, 2, ez);
        set_goal(rdram, 3, cx);
        set_goal(rdram, 5, cz);
    };
    if (distance(current(rdram, 0) - cx, current(rdram, 2) - ez) >= eye_band) {
        latch();
    }
    if (distance(current(rdram, 3) - cx, current(rdram, 5) - cz) >= target_band) {
        latch();
    }
    // Zooming out lowers the target: a mean height of 150 at zoom 14 gives 150 - 140 = 10.
    const float ty = my - 10.0f * z;
    if (absolute(current(rdram, 4) - ty) >= height_band) {
        set_goal(rdram, 4, ty);
    }
    ease_and_publish(rdram, rates);
}
