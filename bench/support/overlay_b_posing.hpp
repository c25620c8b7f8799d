/*
 * Fills guest memory and the runtime's ROM image with the data posing works on, then calls the
 * game's own set-up. place_archive makes the synthetic files and passes them to place_files, which
 * the match benchmark also calls directly with its own file list. place_pose_data writes the
 * constants, the joint tables and one node tree per body. start_posing calls into the game over
 * that data, so it comes last.
 */
#pragma once

// The game's own posing made ready for a match overlay benchmark: an asset
// archive in a synthetic cartridge with the descriptor file (every
// animation looping) and one animation of posing_frames frames per actor
// from posing_first_id, the pose builder's constants, a skeleton and four
// bodies, and the main segment's animation set-up run over them.

#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/kernel/scene_object.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rom_image.hpp"

#include "bench_machine.hpp"

#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace zarn::bench::posing {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
namespace anim = game::animation;
namespace assets = game::assets;
namespace object = game::scene_object;

// The offset table starts here and the size table follows it directly; both have to end below
// vertices_at.
inline constexpr u32 asset_tables_at = 0x80600000u;
inline constexpr u32 vertices_at = 0x80700000u;
inline constexpr u32 group_offsets_at = 0x80730000u;
inline constexpr u32 actors = 4;
// Kept even and below 256: animation_file stores it in one byte of the head and writes a key for
// every second frame.
inline constexpr s16 frames = 20;
inline constexpr s32 first_id = 5700;

inline void f64(Machine& m, u32 address, double value) {
    guest::write_f64(m.rdram, address, value);
}

// An animation file: its head, then a key frame of turned joints per two frames.
inline std::vector<u8> animation_file(u32 salt) {
    std::vector<u8> bytes = {0, 0, 0, static_cast<u8>(frames)};
    // The bound is inclusive, so 20 frames give 11 keys, for frames 0, 2 and so on up to 20.
    for (u32 k = 0; k <= frames / 2u; k++) {
        std::vector<u8> piece;
        for (u32 j = 1; j < anim::joint_count; j++) {
            const u32 rx = (7 * j + 3 * k + salt) & 0x3FF;
            const u32 ry = (11 * j + k) & 0x3FF;
            const u32 rz = (5 * j + 2 * k) & 0x3FF;
            // Three 10-bit angles share a 30-bit big-endian word: rz on top, then ry, then rx,
            // whose low 8 bits form the last byte. With j = 1, k = 0 and salt = 0 the angles are
            // rx 7, ry 11 and rz 5, so w is 0x502C and the bytes are 00 50 2C 07.
            const u32 w = rz << 12 | ry << 2 | rx >> 8;
            piece.insert(piece.end(),
                         {static_cast<u8>(w >> 16), static_cast<u8>(w >> 8), static_cast<u8>(w), static_cast<u8>(rx)});
        }
        // Joint 0 has no entry; zeros fill the key up to the fixed piece size.
        piece.resize(anim::piece_size, 0);
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

// An asset archive of these files (by ascending id) in the runtime's ROM image.
inline void place_files(Machine& m, const std::vector<std::pair<u32, std::vector<u8>>>& files) {
    const u32 offsets = asset_tables_at;
    const u32 sizes = offsets + assets::offset_table_bytes;
    guest::write_u32(m.rdram, assets::offset_table, offsets);
    guest::write_u32(m.rdram, assets::size_table, sizes);
    std::vector<u8> rom(assets::rom_archive_base, 0);
    u32 offset = 0;
    std::size_t next = 0;
    // One pass over all ids, which count from 1, moves next forward only on a match. An id that is
    // out of order, repeated or out of range is never matched, and it and every file after it
    // would be left out with size 0.
    for (u32 id = 1; id <= assets::file_count; id++) {
        guest::write_u32(m.rdram, offsets + 4 * (id - 1), offset);
        u32 size = 0;
        if (next < files.size() && files[next].first == id) {
            const std::vector<u8>& bytes = files[next].second;
            size = static_cast<u32>(bytes.size());
            rom.insert(rom.end(), bytes.begin(), bytes.end());
            if ((size & 1) != 0) {
                rom.push_back(0);
            }
            // Files start on even offsets while the size table keeps the true length: a 5-byte
            // file takes 6 bytes of ROM and is listed as 5.
            offset += (size + 1) & ~1u;
            next++;
        }
        guest::write_u32(m.rdram, sizes + 4 * (id - 1), size);
    }
    // One entry past the last id holds the end of the archive, so the next entry bounds the last
    // file too.
    guest::write_u32(m.rdram, offsets + 4 * assets::file_count, offset);
    rom.resize(rom.size() + 0x1000, 0);
    zarn::set_rom_image(std::move(rom));
}

// The archive: the descriptor file (every animation looping) and one file per actor.
inline void place_archive(Machine& m) {
    std::vector<std::pair<u32, std::vector<u8>>> files;
    std::vector<u8> descriptors(anim::animation_count * 36, 0);
    for (u32 i = 0; i < actors; i++) {
        // Records are 36 bytes long and counted from first_animation, not from id 0.
        descriptors[36 * (static_cast<u32>(first_id) + i - static_cast<u32>(anim::first_animation)) + 1] = 0x80;
    }
    // This goes in first because place_files needs ascending ids and nothing sorts the list here;
    // descriptor_file has to be lower than first_id.
    files.emplace_back(anim::descriptor_file, descriptors);
    for (u32 i = 0; i < actors; i++) {
        files.emplace_back(static_cast<u32>(first_id) + i, animation_file(i));
    }
    place_files(m, files);
}

// The pose builder's constants and a skeleton.
inline void place_pose_constants(Machine& m) {
    guest::write_f32(m.rdram, game::graphics::degrees_to_radians, static_cast<float>(std::numbers::pi / 180.0));
    // Matches the 10-bit angles animation_file packs: 512 units are 180 degrees.
    f64(m, anim::rotation_unit, 360.0 / 1024.0);
    f64(m, anim::delta_unit, 0.5);
    f64(m, anim::facing_scale, 360.0 / 4096.0);
    f64(m, anim::override_offset, 90.0);
    f64(m, anim::centroid_scale, 1.0);
    f64(m, anim::duration_scale, 0.5);
    f64(m, anim::scale_step, 1.0 / 128.0);
    for (const anim::WrapConstants& w : {anim::ease_wrap, anim::interpolation_wrap}) {
        f64(m, w.limit, 180.0);
        f64(m, w.period, 360.0);
        f64(m, w.floor, -180.0);
        f64(m, w.flip_limit, 150.0);
    }
    for (u32 p = 0; p < 3; p++) {
        guest::write_f32(m.rdram, anim::interpolation_factors + 4 * p, 0.5f);
    }
    for (u32 s = 0; s < anim::ease_steps; s++) {
        guest::write_f32(m.rdram, anim::ease_factors + 4 * s, 0.5f);
    }
    for (u32 j = 0; j < anim::joint_count; j++) {
        guest::write_u8(m.rdram, anim::pivots + 2 * j, static_cast<u8>(j));
        guest::write_u8(m.rdram, anim::pivots + 2 * j + 1, static_cast<u8>(2 * j));
        guest::write_u8(m.rdram, anim::joint_order + j, static_cast<u8>(j));
        // Joint 0 is its own parent, 1 hangs from 0, 3 from 2 and the rest from 1. Each parent has
        // a lower index than its child, so the identity joint_order reaches parents first.
        guest::write_u8(m.rdram, anim::parents + j, j <= 1 ? 0 : (j == 3 ? 2 : 1));
        guest::write_u8(m.rdram, anim::scale_groups + j, 0xFF);
    }
    for (u32 k = 0; k < 4; k++) {
        guest::write_f32(m.rdram, anim::variant_scale_x + 4 * k, 1.0f);
        guest::write_f32(m.rdram, anim::variant_scale_y + 4 * k, 1.0f);
        guest::write_f32(m.rdram, anim::variant_scale_z + 4 * k, 1.0f);
    }
    guest::write_u32(m.rdram, anim::group_x_offsets, group_offsets_at);
}

// The pose builder's constants, a skeleton and four bodies.
inline void place_pose_data(Machine& m) {
    place_pose_constants(m);
    for (u32 s = 0; s < actors; s++) {
        const auto part = [&](u32 j) {
            return game::figure_slots::figure_nodes + anim::body_character_size * s + object::size * j;
        };
        for (u32 j = 0; j < anim::joint_count; j++) {
            const u32 p = part(j);
            guest::write_u32(m.rdram, p + object::parent, j == 0 ? 0 : part(0));
            guest::write_u32(m.rdram, p + object::first_child, j == 0 ? part(1) : 0);
            // The node tree is flat, unlike the parents table: parts 1 to 19 are all children of
            // part 0, chained as siblings. Part 19 ends the chain, so this number has to stay the
            // last joint index.
            guest::write_u32(m.rdram, p + object::next_sibling, j == 0 || j == 19 ? 0 : part(j + 1));
            if (j != 0) {
                const u32 v = vertices_at + 0x1000 * s + 0x40 * j;
                for (u32 c = 0; c < 6; c++) {
                    // Two vertices 16 bytes apart, with three coordinates each; the extra 10 skips
                    // the rest of the first one. Joint 2 gets (2, 4, 6) at offset 0 and (8, 10,
                    // 12) at offset 16.
                    guest::write_u16(m.rdram, v + 2 * c + (c >= 3 ? 10 : 0), static_cast<u16>(j * (c + 1)));
                }
                guest::write_u32(m.rdram, p + object::vertices, v);
                guest::write_u8(m.rdram, p + object::vertex_count, 2);
            }
        }
    }
}

// The cartridge handle and the main segment's animation set-up, then every
// actor's model slot.
inline void start_posing(Machine& m) {
    // The handle is stored before the set-up calls, so that they find the cartridge ready when
    // they load from the archive.
    guest::write_u32(m.rdram, game::rom_dma::cart_handle, guest::call(m.rdram, &m.ctx, init_cart_rom_ctx));
    guest::write_u32(m.rdram, anim::head_table_pending, 1);
    guest::call(m.rdram, &m.ctx, func_80010DDC);
    guest::call(m.rdram, &m.ctx, func_800110C0);
    for (u32 i = 0; i < actors; i++) {
        guest::call(m.rdram, &m.ctx, func_80013C48, {i, 0x80});
    }
}

} // namespace zarn::bench::posing
