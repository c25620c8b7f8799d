// Character vertex banks: loading stored shapes of a mesh, blending two of them
// into the mesh's vertices, and freeing them.
#include "../textures/texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/meshes/meshes.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace texture_test {
namespace vertex_banks_cases {
namespace {

using s32 = std::int32_t;

namespace banks = game::vertex_banks;
namespace record = game::mesh_record;

constexpr u32 reference_at = 0x807A0000;
constexpr u32 vertices_at = 0x807A1000;
constexpr u32 converted_at = 0x807A2000;
constexpr u32 first_id = 70;

// Four vertices of distinct positions, seeded.
MeshFile shape(u8 seed, u32 count = 4) {
    MeshFile m;
    for (u32 i = 0; i < count; i++) {
        // Byte triples run on without overlap: shape(10) holds 10, 11, 12, then 13, 14, 15 and so
        // on up to 21. The last five bytes are the same in every shape, so two shapes of equal
        // length differ in their positions alone.
        const u8 b = static_cast<u8>(seed + 3 * i);
        m.vertices.push_back({b, static_cast<u8>(b + 1), static_cast<u8>(b + 2), 1, 2, 3, 4, 5});
    }
    return m;
}

std::vector<u8> converted(TextureWorld& w, const MeshFile& m) {
    // The expected bytes come from running func_8000B4EC on the same file, 16 bytes a vertex, so a
    // loaded bank is compared with that conversion and not with a table kept here. The call
    // overwrites converted_at and the file buffer, but the returned vector is a copy and outlives
    // the next call.
    w.put_bytes(game::meshes::file_buffer, mesh_file(m));
    w.call(func_8000B4EC, {converted_at, game::meshes::file_buffer});
    return w.bytes_at(converted_at, 16 * m.vertices.size());
}

u32 bank(const TextureWorld& w, u32 b, u32 slot) {
    return w.u32_at(banks::bank_word(b, slot));
}

// A reference record of four vertices; the table starts out to be cleared.
void prepare(TextureWorld& w) {
    w.put_u8(reference_at + record::vertex_count, 4);
    w.put_u32(reference_at + record::vertices, vertices_at);
    // Nonzero leftovers together with banks_empty at 1: a load that took these words for blocks
    // would free them or write through them instead of allocating.
    for (u32 i = 0; i < 12; i++) {
        w.put_u32(banks::table + 4 * i, 0xBAD00000 + i);
    }
    w.put_u32(banks::banks_empty, 1);
    w.put_asset(first_id, mesh_file(shape(10)));
    w.put_asset(first_id + 1, mesh_file(shape(40)));
    w.put_asset(first_id + 2, mesh_file(shape(70, 5)));
}

// A file id of 0 leaves its bank without a file. The answer is the vertex count, or 0 for a
// negative slot, or 0xFFFFFFFF when a file's count differs from the reference record's.
u32 load(TextureWorld& w, s32 slot, u32 f0, u32 f1, u32 f2) {
    return w.call(func_800100F4, {static_cast<u32>(slot), reference_at, f0, f1, f2});
}

TEST(VertexBanks, LoadsTheGivenFilesIntoTheSlotsBanks) {
    TextureWorld w;
    prepare(w);
    EXPECT_EQ(load(w, 1, first_id, first_id + 1, 0), 4u);
    // The stale table is cleared, not freed.
    EXPECT_TRUE(w.frees().empty());
    EXPECT_EQ(w.u32_at(banks::banks_empty), 0u);
    // A block has room for 64 vertices of 16 bytes whatever the mesh needs; four vertices fill
    // only its first 64 bytes.
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{1024, 1024}));
    EXPECT_EQ(bank(w, 0, 1), w.allocated()[0]);
    EXPECT_EQ(bank(w, 1, 1), w.allocated()[1]);
    EXPECT_EQ(bank(w, 2, 1), 0u);
    EXPECT_EQ(bank(w, 0, 0), 0u);
    EXPECT_EQ(w.bytes_at(w.allocated()[0], 64), converted(w, shape(10)));
    EXPECT_EQ(w.bytes_at(w.allocated()[1], 64), converted(w, shape(40)));

    // A reload keeps the slot's blocks.
    EXPECT_EQ(load(w, 1, first_id + 1, 0, 0), 4u);
    // banks_empty is 0 by now, so the table's words count as real blocks and bank 0 is overwritten
    // in place.
    EXPECT_EQ(w.allocation_sizes().size(), 2u);
    EXPECT_EQ(w.bytes_at(w.allocated()[0], 64), converted(w, shape(40)));
}

TEST(VertexBanks, AFileOfAnotherVertexCountEndsTheLoad) {
    TextureWorld w;
    prepare(w);
    // The five-vertex file stands between two good ones, which shows both that bank 0 keeps what
    // it got before the failure and that the good file after it is not loaded.
    EXPECT_EQ(load(w, 2, first_id, first_id + 2, first_id + 1), 0xFFFFFFFFu);
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{1024, 1024}));
    EXPECT_EQ(w.bytes_at(bank(w, 0, 2), 64), converted(w, shape(10)));
    // The failing bank's new block is not written, and bank 2 is not reached.
    EXPECT_EQ(w.bytes_at(bank(w, 1, 2), 64), std::vector<u8>(64, 0));
    EXPECT_EQ(bank(w, 2, 2), 0u);
    EXPECT_EQ(neighbours().loads.size(), 2u);
}

TEST(VertexBanks, ANegativeSlotOnlyReadiesTheTable) {
    TextureWorld w;
    prepare(w);
    EXPECT_EQ(load(w, -1, first_id, 0, 0), 0u);
    EXPECT_TRUE(w.allocation_sizes().empty());
    EXPECT_EQ(w.bytes_at(banks::table, 48), std::vector<u8>(48, 0));
    EXPECT_EQ(w.u32_at(banks::banks_empty), 0u);
}

TEST(VertexBanks, BlendingMovesOnlyThePositionsBetweenBanksZeroAndOne) {
    TextureWorld w;
    prepare(w);
    load(w, 3, first_id, first_id + 1, 0);
    const auto from = converted(w, shape(10));
    const auto to = converted(w, shape(40));
    w.fill_bytes(vertices_at, 0x77, 64);
    const auto blend = [&](float t) {
        // The blend factor travels as the bit pattern of a float in an integer argument.
        w.call(func_800103B4, {3, reference_at, std::bit_cast<u32>(t)});
        return w.bytes_at(vertices_at, 64);
    };
    // Positions only: the other ten bytes of each vertex stay.
    const auto positions_of = [](std::vector<u8> shape_bytes) {
        // A position is three 16-bit values, so bytes 0 to 5 of a vertex are blended and bytes 6
        // to 15 must still hold the 0x77 fill.
        for (u32 v = 0; v < 4; v++) {
            std::fill_n(shape_bytes.begin() + 16 * v + 6, 10, 0x77);
        }
        return shape_bytes;
    };
    EXPECT_EQ(blend(0.0f), positions_of(from));
    EXPECT_EQ(blend(1.0f), positions_of(to));

    // Truncated toward zero: from -1 to -4 halfway is -2, from 1 to 4 is 2.
    w.put_u16(w.u32_at(banks::bank_word(0, 3)), 0xFFFF);
    w.put_u16(w.u32_at(banks::bank_word(1, 3)), 0xFFFC);
    w.put_u16(w.u32_at(banks::bank_word(0, 3)) + 2, 1);
    w.put_u16(w.u32_at(banks::bank_word(1, 3)) + 2, 4);
    // The exact halves are -2.5 and 2.5. Rounding down would give -3 for the first, so the two
    // signs together tell truncation from flooring.
    blend(0.5f);
    EXPECT_EQ(static_cast<s16>(w.u16_at(vertices_at)), -2);
    EXPECT_EQ(static_cast<s16>(w.u16_at(vertices_at + 2)), 2);
}

TEST(VertexBanks, FreeingTwiceFreesOnceAndStopsBlending) {
    TextureWorld w;
    prepare(w);
    load(w, 0, first_id, first_id + 1, 0);
    load(w, 2, first_id, 0, 0);
    w.call(func_80010308);
    const auto blocks = w.allocated();
    // Blocks 0 and 1 are slot 0's banks 0 and 1, and block 2 is slot 2's bank 0. The order 0, 2, 1
    // therefore means that bank 0 is freed across its slots before bank 1 is begun.
    EXPECT_EQ(w.frees(), (std::vector<u32>{blocks[0], blocks[2], blocks[1]}));
    EXPECT_EQ(w.bytes_at(banks::table, 48), std::vector<u8>(48, 0));
    EXPECT_EQ(w.u32_at(banks::banks_empty), 1u);
    w.call(func_80010308);
    EXPECT_EQ(w.frees().size(), 3u);

    w.fill_bytes(vertices_at, 0x77, 64);
    // With the banks gone even a full blend of 1.0 leaves the mesh's vertices as they were.
    w.call(func_800103B4, {0, reference_at, std::bit_cast<u32>(1.0f)});
    EXPECT_EQ(w.bytes_at(vertices_at, 64), std::vector<u8>(64, 0x77));
}

} // namespace
} // namespace vertex_banks_cases
} // namespace texture_test
