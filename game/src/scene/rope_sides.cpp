// The four rope sides: set-up, release, shown or hidden together, and which of
// them face the camera.
#include "game/guest_calls.hpp"
#include "../kernel/kernel_calls.hpp"
#include "game/functions.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/scene_object.hpp"

using namespace guest;
using game::guest_calls::bits;
namespace ropes = game::ropes;
namespace so = game::scene_object;

namespace {

constexpr u32 clear_impulse = 11;
constexpr u8 hidden = 0x80;
constexpr u32 matrix_at = 16;
constexpr u32 setup_frame = matrix_at + 64;
constexpr s32 facing_value = 5;
constexpr u32 end_point_size = 12;

GUEST_INLINE u32 side_node(u32 i) {
    return ropes::rope_side_objects + so::size * i;
}

} // namespace

// Sets up the four rope sides: strands cleared, nodes turned about the centre, meshes made.
void func_8001F21C(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, setup_frame);
    const u32 turn = frame.address(matrix_at);
    const double step = read_f64(rdram, ropes::side_angle_step);
    for (u32 i = 0; i < ropes::rope_count; i++) {
        const u32 node = side_node(i);
        call(rdram, ctx, func_8001E7F0, {clear_impulse, i, bits(0.0f)});
        call(rdram, ctx, func_80001740, {node, 4, bits(0.0f), bits(0.0f), bits(230.0f)});
        const float angle = static_cast<float>(step * static_cast<double>(i));
        call(rdram, ctx, func_800106C4, {turn, bits(angle)});
        call(rdram, ctx, func_800335E0, {node + so::local_matrix, turn, node + so::local_matrix});
        call(rdram, ctx, func_8001E178, {i});
        call(rdram, ctx, func_80002568, {node});
        for (u32 k = 0; k < ropes::strand_count; k++) {
            write_u16(rdram, ropes::rope_grab_slots + 12 * i + 4 * k, 0xFFFF);
            write_u16(rdram, ropes::rope_grab_slots + 12 * i + 4 * k + 2, 0);
        }
    }
}

// Frees the rope sides' vertex and display-list buffers.
void func_8001F74C(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < ropes::rope_count; i++) {
        game::kernel_calls::release_word(rdram, ctx, side_node(i) + so::vertices);
        game::kernel_calls::release_word(rdram, ctx, side_node(i) + so::display_list);
    }
}

// Shows (a0 nonzero) or hides the four rope sides.
void func_8001F7A4(u8* rdram, guest_context* ctx) {
    const s16 show = reg_s16(ctx, a0);
    for (u32 i = 0; i < ropes::rope_count; i++) {
        const u32 at = side_node(i) + so::draw_class;
        const u8 b = read_u8(rdram, at);
        write_u8(rdram, at, show != 0 ? static_cast<u8>(b & ~hidden) : static_cast<u8>(b | hidden));
    }
}

// v0 = 1 while the ropes are shown.
void func_8001F808(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, (read_u8(rdram, side_node(0) + so::draw_class) & hidden) == 0 ? 1u : 0u);
}

// Records for each side whether it faces the camera.
void func_8001F81C(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < ropes::rope_count; i++) {
        const u32 faces =
            call(rdram, ctx, func_8000244C,
                 {ropes::rope_side_first_ends + end_point_size * i, ropes::rope_side_second_ends + end_point_size * i});
        write_u32(rdram, ropes::rope_side_facing + 4 * i, faces != 0 ? static_cast<u32>(facing_value) : 0u);
    }
}

// v0 = the facing word of side a0 & 3.
void func_8001F8AC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, ropes::rope_side_facing + 4 * (reg_u32(ctx, a0) & 3)));
}
