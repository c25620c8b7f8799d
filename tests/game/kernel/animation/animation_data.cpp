/*
 * Builds the guest memory that the animation code reads: packed key frames and files, pose
 * constants, a skeleton with four bodies, and the asset archive's tables. Encoding goes from joint
 * to key frame to file, and place_archive then lays the files out in ROM and records where they
 * went. run_animation_set_up comes last, since the game's set-up reads its files through those
 * tables.
 */
#include "animation_data.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/scene_object.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <numbers>

namespace animation_test {

namespace anim = game::animation;
namespace assets = game::assets;
namespace object = game::scene_object;

// Packs a joint into 4 bytes, 8 with an absolute position or 7 with a delta. The first 24 bits
// hold two position flags, rz, ry and the top two bits of rx, whose low byte follows. With rx
// 0x155, ry 1 and rz 2 the bytes are 00 20 05 55.
std::vector<u8> encode_joint(const JointKey& key) {
    u32 w = (key.rz & 0x3FF) << 12 | (key.ry & 0x3FF) << 2 | (key.rx & 0x3FF) >> 8;
    if (key.kind != JointKey::Position::none) {
        w |= 1u << 23;
    }
    if (key.kind == JointKey::Position::delta) {
        w |= 1u << 22;
    }
    std::vector<u8> bytes = {static_cast<u8>(w >> 16), static_cast<u8>(w >> 8), static_cast<u8>(w),
                             static_cast<u8>(key.rx)};
    const auto magnitude = [](s32 v) { return static_cast<u32>(v < 0 ? -v : v); };
    if (key.kind == JointKey::Position::absolute) {
        // Positions are sign and magnitude, not two's complement. For x = -300 (0x12C) the sign
        // and the top two bits make the low three bits of u 5, and the final byte is 0x2C.
        const u32 u = (key.z < 0 ? 1u : 0u) << 23 | (magnitude(key.z) & 0x1FF) << 14 | (key.y < 0 ? 1u : 0u) << 13 |
                      (magnitude(key.y) & 0x3FF) << 3 | (key.x < 0 ? 1u : 0u) << 2 | (magnitude(key.x) & 0x3FF) >> 8;
        for (u32 shift : {16u, 8u, 0u}) {
            bytes.push_back(static_cast<u8>(u >> shift));
        }
        bytes.push_back(static_cast<u8>(magnitude(key.x)));
    } else if (key.kind == JointKey::Position::delta) {
        for (s32 v : {key.x, key.y, key.z}) {
            // One byte an axis with the sign on top, so -5 becomes 0x85; a magnitude above 127
            // loses its high bits.
            bytes.push_back(static_cast<u8>((v < 0 ? 0x80u : 0u) | (magnitude(v) & 0x7F)));
        }
    }
    return bytes;
}

// Joints follow one another without padding. Nineteen bare joints take 76 of the 98 bytes, which
// leaves room for at most five absolute positions.
std::vector<u8> encode_key_frame(const KeyFrame& frame) {
    std::vector<u8> bytes;
    for (const JointKey& key : frame) {
        const std::vector<u8> joint = encode_joint(key);
        bytes.insert(bytes.end(), joint.begin(), joint.end());
    }
    EXPECT_LE(bytes.size(), anim::piece_size) << "a key frame must fit one piece";
    return bytes;
}

KeyFrame simple_key_frame(u32 base) {
    KeyFrame frame{};
    for (u32 j = 1; j <= 19; j++) {
        JointKey& key = frame[j - 1];
        key.rx = base;
        key.ry = base + 1;
        key.rz = base + 2;
        // Only joint 1 hangs on the root in parent_table, so the frame takes 80 bytes.
        if (parent_table[j] == 0) {
            key.kind = JointKey::Position::absolute;
            key.x = static_cast<s32>(base);
        }
    }
    return frame;
}

std::vector<u8> animation_file(u16 timing, s16 frames, const std::vector<KeyFrame>& pieces, u32 last_size) {
    std::vector<u8> bytes = {static_cast<u8>(timing >> 8), static_cast<u8>(timing),
                             static_cast<u8>(static_cast<u16>(frames) >> 8), static_cast<u8>(frames)};
    for (std::size_t i = 0; i < pieces.size(); i++) {
        std::vector<u8> piece = encode_key_frame(pieces[i]);
        const bool last = i + 1 == pieces.size();
        // Resizing pads with zeros or cuts, so a small last_size yields a file that ends in the
        // middle of a key frame.
        piece.resize(last && last_size != 0 ? last_size : anim::piece_size, 0);
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

void place_pose_data(zarn::test::GuestMachine& m) {
    const auto put_f64 = [&](u32 address, double value) { m.put_u64(address, std::bit_cast<std::uint64_t>(value)); };
    m.put_f32(game::graphics::degrees_to_radians, static_cast<float>(std::numbers::pi / 180.0));

    put_f64(anim::rotation_unit, 1.0);
    put_f64(anim::delta_unit, 0.5);
    put_f64(anim::facing_scale, 360.0 / 4096.0);
    put_f64(anim::override_offset, 90.0);
    put_f64(anim::centroid_scale, 1.0);
    put_f64(anim::duration_scale, 0.5);
    put_f64(anim::scale_step, 1.0 / 128.0);
    put_f64(anim::scale_base, 0.0);
    for (const anim::WrapConstants& w : {anim::ease_wrap, anim::interpolation_wrap}) {
        put_f64(w.limit, 180.0);
        put_f64(w.period, 360.0);
        put_f64(w.floor, -180.0);
        put_f64(w.flip_limit, 1000.0);
    }
    const float interpolation[3] = {0.5f, 0.25f, 0.75f};
    for (u32 p = 0; p < 3; p++) {
        m.put_f32(anim::interpolation_factors + 4 * p, interpolation[p]);
    }
    for (u32 s = 0; s < anim::ease_steps; s++) {
        m.put_f32(anim::ease_factors + 4 * s, 0.5f);
    }

    // Skeleton: identity order, one joint with a scale group.
    for (u32 j = 0; j < anim::joint_count; j++) {
        m.put_u8(anim::pivots + 2 * j, static_cast<u8>(j));
        // The negative half of the pivot is a signed byte: joint 3 stores 0xFD.
        m.put_u8(anim::pivots + 2 * j + 1, static_cast<u8>(-static_cast<s32>(j)));
        m.put_u8(anim::joint_order + j, static_cast<u8>(j));
        m.put_u8(anim::parents + j, static_cast<u8>(parent_table[j]));
        m.put_u8(anim::scale_groups + j, j == 4 ? 0 : 0xFF);
    }
    for (u32 k = 0; k < 4; k++) {
        m.put_f32(anim::variant_scale_x + 4 * k, 1.0f + static_cast<float>(k));
        m.put_f32(anim::variant_scale_y + 4 * k, 1.0f);
        m.put_f32(anim::variant_scale_z + 4 * k, 1.0f);
        m.put_f32(anim::variant_y_offsets + 4 * k, 0.0f);
        m.put_f32(anim::variant_z_offsets + 4 * k, 0.0f);
        m.put_f32(group_offsets_at + 4 * k, 0.0f);
    }
    // The game reaches this table through a pointer, so the word holds the table's address.
    m.put_u32(anim::group_x_offsets, group_offsets_at);

    for (u32 s = 0; s < 4; s++) {
        const auto part = [&](u32 j) {
            return game::figure_slots::figure_nodes + anim::body_character_size * s + object::size * j;
        };
        for (u32 j = 0; j < 20; j++) {
            const u32 p = part(j);
            // The scene tree is flat, with parts 1 to 19 as siblings under part 0; the deeper
            // joint hierarchy exists only in the parents table.
            m.put_u32(p + object::parent, j == 0 ? 0 : part(0));
            m.put_u32(p + object::first_child, j == 0 ? part(1) : 0);
            m.put_u32(p + object::next_sibling, j == 0 || j == 19 ? 0 : part(j + 1));
            if (j == 0) {
                continue;
            }
            // Bodies are 0x1000 apart and parts 0x40, enough for two 16-byte vertices. Part 2 of
            // body 1 is at 0x80701080 with vertices (2, 4, -2) and (6, -2, 2).
            const u32 v = vertices_at + 0x1000 * s + 0x40 * j;
            const auto h = [](s32 value) { return static_cast<u16>(value); };
            const auto sj = static_cast<s32>(j);
            m.put_halves(v, {h(sj), h(2 * sj), h(-sj)});
            m.put_halves(v + 16, {h(3 * sj), h(-sj), h(sj)});
            m.put_u32(p + object::vertices, v);
            m.put_u8(p + object::vertex_count, 2);
        }
    }
}

// Walks all ids from 1 so that both tables are complete. An id without a file gets size 0 and the
// offset of whatever follows; only ids with a file appear in the result.
std::map<u32, u32> place_archive(zarn::test::GuestMachine& m, const std::map<u32, std::vector<u8>>& files,
                                 const std::function<void(u32, const std::vector<u8>&)>& put_rom) {
    const u32 offsets = asset_tables_at;
    const u32 sizes = offsets + assets::offset_table_bytes;
    m.put_u32(assets::offset_table, offsets);
    m.put_u32(assets::size_table, sizes);
    std::map<u32, u32> starts;
    u32 offset = 0x40;
    for (u32 id = 1; id <= assets::file_count; id++) {
        m.put_u32(offsets + 4 * (id - 1), offset);
        u32 size = 0;
        if (auto it = files.find(id); it != files.end()) {
            size = static_cast<u32>(it->second.size());
            starts[id] = assets::rom_archive_base + offset;
            put_rom(assets::rom_archive_base + offset, it->second);
            // Starts are kept even: a 5-byte file at 0x40 puts the next one at 0x46.
            offset += (size + 1) & ~1u;
        }
        m.put_u32(sizes + 4 * (id - 1), size);
    }
    // One offset more than there are files, marking the end of the last one.
    m.put_u32(offsets + 4 * assets::file_count, offset);
    return starts;
}

// Needs the archive tables in place. The pending flag must be set before the first call, and with
// place_pose_data's constants the setting 0x80 means a scale of 128 / 128 = 1.
void run_animation_set_up(zarn::test::GuestMachine& m) {
    m.put_u32(anim::head_table_pending, 1);
    m.call(func_80010DDC);
    m.call(func_800110C0);
    for (u32 s = 0; s < 4; s++) {
        m.call(func_80013C48, {s, 0x80});
    }
}

} // namespace animation_test
