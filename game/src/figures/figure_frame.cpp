// A figure's per-frame update: its ground blobs placed under its parts, and
// the blended part's vertices interpolated.
#include "game/guest_calls.hpp"
#include "figure_nodes.hpp"

using namespace guest;
using namespace game::figure_nodes;
using game::figure_lists::sext16;
using game::guest_calls::angle_of;
using game::guest_calls::arg_f32;
using game::guest_calls::bits;
using game::guest_calls::square_root;
namespace fs = game::figure_slots;
namespace so = game::scene_object;

namespace {

// The blob pass keeps its aiming point and two matrices on its stack.
constexpr u32 aim_x = 0x18;
constexpr u32 aim_z = 0x1C;
// Each matrix takes 0x40 bytes: this one ends where turn_matrix begins, and that one ends at
// blob_frame_size. The three constants have to change together.
constexpr u32 scale_matrix = 0x20;
constexpr u32 turn_matrix = 0x60;
constexpr u32 blob_frame_size = 0xA0;

GUEST_INLINE float pose(const u8* rdram, u32 record, u32 field) {
    return read_f32(rdram, record + field);
}

} // namespace

// Per-frame update of slot a0's blobs (floor height a1, fallback a2) and blended part.
void func_800147C4(u8* rdram, guest_context* ctx) {
    // All arguments are read before the first call, which reuses the argument registers.
    const s16 slot = reg_s16(ctx, a0);
    const u32 floor = reg_u32(ctx, a1);
    const u32 fallback = reg_u32(ctx, a2);
    const u32 s = index_of(slot);
    call(rdram, ctx, func_80015404, {blob_node_array(slot), sext16(slot), floor, fallback});
    call(rdram, ctx, func_80002568, {blob_node_array(slot)});
    // The bit is set by the ordinary description builder for a record with its fixed set on. The
    // weight is a 32-bit value and the mode a 16-bit one, hence the different strides for the same
    // slot index.
    if ((read_u32(rdram, description(slot) + game::figure_description::flags) &
         game::figure_description::blended_part) != 0) {
        call(rdram, ctx, func_800103B4,
             {sext16(slot), figure_entry(slot, 20), read_u32(rdram, game::figures::slot_blend_weights + 4 * s),
              read_u16(rdram, game::figures::slot_blend_modes + 2 * s)});
    }
}

// v0 = 1 when |f12| and |f14| are both inside the square of the game's half-width.
void func_80014A64(u8* rdram, guest_context* ctx) {
    const double limit = read_f64(rdram, fs::square_half_width);
    const float a = reg_f32(ctx, 12);
    const float b = reg_f32(ctx, 14);
    u32 inside = 0;
    // The comparison is strict, so a value exactly on the limit counts as outside.
    if (static_cast<double>(__builtin_fabsf(a)) < limit) {
        inside = static_cast<double>(__builtin_fabsf(b)) < limit ? 1u : 0u;
    }
    set_reg(ctx, v0, inside);
}

// Places blobs 1..19 of the blob nodes a0 under slot a1's parts (floor a2, fallback a3).
void func_80015404(u8* rdram, guest_context* ctx) {
    const u32 nodes = reg_u32(ctx, a0);
    const s16 slot = reg_s16(ctx, a1);
    const float floor = arg_f32(ctx, a2);
    const float fallback = arg_f32(ctx, a3);
    Frame frame(ctx, blob_frame_size);
    const u32 tx_at = frame.address(aim_x);
    const u32 tz_at = frame.address(aim_z);
    // A kind above 4 keeps the previous part's aiming point; before the first one it is (0, 0).
    write_f32(rdram, tx_at, 0.0f);
    write_f32(rdram, tz_at, 0.0f);
    const double unit = read_f64(rdram, fs::blob_size_unit);
    const double angle_factor = read_f64(rdram, fs::blob_angle_factor);
    const double floor_half_width = read_f64(rdram, fs::blob_floor_half_width);
    for (u32 i = 1; i <= 19; i++) {
        const u8 kind = read_u8(rdram, fs::blob_kinds + i);
        // A part of kind 0 has no blob: neither the matrix nor the display byte of its node is
        // touched. func_80014E38 gives such blobs the hidden value.
        if (kind == 0) {
            continue;
        }
        const u32 p = pose_record(slot, i);
        const u32 f = figure_node(slot, i);
        const u32 n = nodes + so::size * i;
        // Passes three pose values through func_800108E4 with the node's world matrix; the aiming
        // point comes back in the two stack words, which is why these live in guest memory.
        const auto aim_through = [&](u32 fx, u32 fy, u32 fz) {
            call(rdram, ctx, func_800108E4,
                 {f + so::world_matrix, bits(pose(rdram, p, fx)), bits(pose(rdram, p, fy)), bits(pose(rdram, p, fz)),
                  tx_at, tz_at});
        };
        switch (kind) {
        case 1:
            aim_through(0x30, 0x4C, 0x50);
            write_f32(rdram, tx_at, -read_f32(rdram, tx_at));
            break;
        case 3: aim_through(0x48, 0x4C, 0x38); break;
        case 2:
            write_f32(rdram, tx_at, pose(rdram, p, 0x6C));
            write_f32(rdram, tz_at, pose(rdram, p, 0x74));
            break;
        case 4:
            // Kind 4 aims at the position of part 3 instead of one from its own pose record.
            write_f32(rdram, tx_at, pose(rdram, pose_record(slot, 3), 0x6C));
            write_f32(rdram, tz_at, pose(rdram, pose_record(slot, 3), 0x74));
            break;
        default: break; // no aiming point of its own: the previous part's stays
        }
        const float px = pose(rdram, p, 0x54);
        const float py = pose(rdram, p, 0x58);
        const float pz = pose(rdram, p, 0x5C);
        const float dx = read_f32(rdram, tx_at) - px;
        const float dz = read_f32(rdram, tz_at) - pz;
        const float angle = static_cast<float>(static_cast<double>(angle_of(rdram, ctx, dz, dx)) * angle_factor);
        const float length =
            square_root(rdram, ctx, dx * dx + dz * dz) * read_f32(rdram, fs::blob_length_factors + 4 * i);
        const u8 min_size = read_u8(rdram, fs::blob_min_sizes + i);
        // The fraction is dropped before the minimum applies: a length of 10.7 becomes 10, and
        // with a minimum of 12 the blob gets 12.
        u8 size = static_cast<u8>(trunc_uw(length));
        if (size < min_size) {
            size = min_size;
        }
        // The floor height counts only inside the floor's square and for parts at most 20 below
        // it. With the floor at 100, a part at 80 still uses 100, while one at 79 gets the
        // fallback.
        float y = fallback;
        if (static_cast<double>(__builtin_fabsf(px)) < floor_half_width &&
            static_cast<double>(__builtin_fabsf(pz)) < floor_half_width && floor - 20.0f <= py) {
            y = floor;
        }
        // The blob follows its part's display byte, so a hidden part hides its blob as well.
        set_display_byte(rdram, n, display_byte(rdram, f));
        const u32 scale = frame.address(scale_matrix);
        const u32 turn = frame.address(turn_matrix);
        // The blob is stretched along x by its size and keeps the minimum size along z, so a
        // longer reach to the aiming point makes it longer but not wider. The turn that follows
        // points it that way.
        call(rdram, ctx, func_800336E0,
             {scale, bits(static_cast<float>(static_cast<double>(size) * unit)), bits(1.0f),
              bits(static_cast<float>(static_cast<double>(min_size) * unit))});
        call(rdram, ctx, func_800106C4, {turn, bits(angle)});
        call(rdram, ctx, func_80002048, {scale, turn, n + so::local_matrix});
        // Placement comes after the product, which writes the same local matrix. The x coordinate
        // changes sign here, as it does where func_80014F60 passes part positions on.
        call(rdram, ctx, func_800106B4, {n + so::local_matrix, bits(-px), bits(y), bits(pz)});
    }
}
