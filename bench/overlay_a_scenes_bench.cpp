// Loading the largest scene model the loader's buffers hold: 48 meshes of
// 1024 vertices in all, lists filling the mesh-list buffer, 64 nodes of which
// 48 carry items. The texture file stays loaded; the mesh file comes from the
// cartridge at every load, as it does in the game. Reported against the 16.7 ms
// frame the load stalls: no plainer host code does the loader's work.
#include "game/functions.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom_image.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/smooth_trig.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
using guest::u8;
namespace models = game::scene_models;
namespace items = game::item_objects;
namespace assets = game::assets;
namespace gfx = game::graphics;

// Builds a synthetic scene model in a cartridge image and in guest tables, then times the game's
// loader on it. put_model() writes the mesh and texture files, the asset tables that locate them,
// and the descriptor, mesh headers and node table that the loader reads. machine() makes the
// surrounding state once, calling put_model() last, and the benchmark reuses it for each load. Two
// things are renewed per iteration: the replies waiting in the graphics queue and the position in
// the node list. The fixed addresses below tie these steps together.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 node_pool = 0x80900000u;
constexpr u32 root_node = 0x80108EC0u;
// Nodes are 220 bytes each and stand directly behind the root, so node k is at root_node + 220 *
// (k + 1).
constexpr u32 first_node = root_node + 220;
constexpr u32 vertex_buffer_at = 0x80A00000u;
constexpr u32 mesh_list_at = 0x80A08000u;
constexpr u32 node_list_at = 0x80A0C000u;
// 48 headers of 64 bytes take 0xC00 bytes, short of the header list 0x3000 further on.
constexpr u32 headers_at = 0x80A10000u;
constexpr u32 header_list_at = 0x80A13000u;
constexpr u32 node_table_at = 0x80A13400u;
constexpr u32 item_vertices_at = 0x80A14000u;
constexpr u32 asset_tables_at = 0x80600000u;
constexpr u32 reply_slots_at = 0x80A1F000u;

using zarn::bench::Machine;

void w32(Machine& m, u32 a, u32 v) {
    guest::write_u32(m.rdram, a, v);
}
void w16(Machine& m, u32 a, u32 v) {
    guest::write_u16(m.rdram, a, static_cast<u16>(v));
}
void w8(Machine& m, u32 a, u32 v) {
    guest::write_u8(m.rdram, a, static_cast<u8>(v));
}
// For the value 96 the default order appends 00 00 00 60, and low_first appends 60 00 00 00.
void append_word(std::vector<u8>& bytes, u32 v, bool low_first = false) {
    for (u32 i = 0; i < 4; i++) {
        bytes.push_back(static_cast<u8>(low_first ? v >> (8 * i) : v >> (24 - 8 * i)));
    }
}

// An offset table file: a count stored low byte first, then big-endian offsets.
std::vector<u8> offset_file(const std::vector<std::vector<u8>>& entries) {
    std::vector<u8> file;
    append_word(file, static_cast<u32>(entries.size()), true);
    // Offsets count from the start of the file, so the first entry lies behind the count and the
    // offset words: with 96 entries at 4 + 4 * 96 = 388.
    u32 offset = 4 + 4 * static_cast<u32>(entries.size());
    for (const auto& e : entries) {
        append_word(file, offset);
        offset += static_cast<u32>(e.size());
    }
    for (const auto& e : entries) {
        file.insert(file.end(), e.begin(), e.end());
    }
    return file;
}

// 32 untextured meshes of 21 vertices and 38 triangles, 16 textured ones of 22
// and 14, one batch each; ids 1 (meshes) and 2 (textures) in the cartridge.
void put_model(Machine& m) {
    std::vector<std::vector<u8>> entries;
    // The totals meet the vertex limit exactly: 32 * 21 + 16 * 22 = 1024. Changing a mesh's vertex
    // count or the split between the two sorts moves that sum.
    for (u32 k = 0; k < 48; k++) {
        const bool textured = k >= 32;
        const u32 vertices = textured ? 22 : 21;
        const u32 triangles = textured ? 14 : 38;
        std::vector<u8> t;
        for (u32 i = 0; i < triangles; i++) {
            // A triangle is three vertex indexes and one further byte. The remainders keep the
            // indexes inside the mesh: triangle 20 of a 21-vertex mesh uses 20, 0 and 1.
            t.insert(t.end(), {static_cast<u8>(i % vertices), static_cast<u8>((i + 1) % vertices),
                               static_cast<u8>((i + 2) % vertices), static_cast<u8>(i % 3)});
        }
        // Triangles go in before vertices, so mesh k owns file entries 2k and 2k + 1. The header
        // below names those two numbers, and the order of the pushes must agree with it.
        entries.push_back(t);
        std::vector<u8> v(16 * vertices);
        for (u32 i = 0; i < v.size(); i++) {
            v[i] = static_cast<u8>(i * 7 + k);
        }
        entries.push_back(v);
        const u32 h = headers_at + 64 * k;
        const u16 halves[] = {static_cast<u16>(triangles),
                              static_cast<u16>(2 * k),
                              static_cast<u16>(vertices),
                              static_cast<u16>(2 * k + 1),
                              static_cast<u16>(textured ? 0 : 0x0100),
                              1,
                              32,
                              32,
                              0,
                              0};
        for (u32 i = 0; i < 10; i++) {
            w16(m, h + 2 * i, halves[i]);
        }
        // The batch starts right after the ten halfwords, at 0x14, and its count takes in the
        // whole mesh's vertices.
        w8(m, h + 0x14, vertices);
        w8(m, h + 0x15, 0);
        w8(m, h + 0x17, 0xFF);
        w32(m, header_list_at + 4 * k, h);
    }
    const std::vector<u8> meshes = offset_file(entries);
    const std::vector<u8> textures = offset_file({std::vector<u8>(8 + 512, 0x5A), std::vector<u8>(32, 0x33)});

    // The two files lie back to back from the archive base, with 0x1000 zero bytes behind them.
    // The vector is moved away below, so the later sizes are taken from meshes and textures.
    std::vector<u8> rom(assets::rom_archive_base + meshes.size() + textures.size() + 0x1000, 0);
    std::memcpy(rom.data() + assets::rom_archive_base, meshes.data(), meshes.size());
    std::memcpy(rom.data() + assets::rom_archive_base + meshes.size(), textures.data(), textures.size());
    zarn::set_rom_image(std::move(rom));
    const u32 offsets = asset_tables_at;
    const u32 sizes = offsets + assets::offset_table_bytes;
    w32(m, assets::offset_table, offsets);
    w32(m, assets::size_table, sizes);
    // The mesh file is 388 + 1440 * 4 + 1024 * 16 = 22532 bytes and the texture file 12 + 520 + 32
    // = 564, so the words are 0, 22532 and 23096. Later words repeat the last one, which leaves
    // the remaining files empty.
    const u32 ends[] = {0, static_cast<u32>(meshes.size()), static_cast<u32>(meshes.size() + textures.size())};
    for (u32 k = 0; k < assets::offset_word_count; k++) {
        w32(m, offsets + 4 * k, ends[k < 3 ? k : 2]);
    }
    // File ids start at 1 and table positions at 0, so id 1 has its size in the first word.
    w32(m, sizes, static_cast<u32>(meshes.size()));
    w32(m, sizes + 4, static_cast<u32>(textures.size()));

    // Descriptor 0 is the one the benchmark asks for: file ids 1 and 2, 48 meshes, and the
    // addresses of the header list and node table.
    const u32 d = models::descriptor(0);
    w16(m, d, 1);
    w16(m, d + 2, 2);
    w16(m, d + 4, 48);
    w32(m, d + 8, header_list_at);
    w32(m, d + 12, node_table_at);
    // Every fourth node draws three meshes; the others carry items of kinds 0 to 2.
    for (u32 i = 0; i < 64; i++) {
        const u32 e = node_table_at + 16 * i;
        const bool mesh = i % 4 == 3;
        // Sixteen mesh nodes with three meshes each use up all 48 without overlap: node 7 starts
        // at mesh 3 * 1 = 3 and draws 3 to 5. An item node stores its kind here, for example 2 for
        // node 5.
        w8(m, e, mesh ? 3 * (i / 4) : i % 3);
        w8(m, e + 1, mesh ? 3 : 1);
        w16(m, e + 2, mesh ? 0x0100 : 0x8000);
        w16(m, e + 4, mesh ? i : (i % 2 ? 0x1000 : 0x2000));
        for (u32 f = 6; f < 16; f += 2) {
            w16(m, e + f, 10 * i + f);
        }
    }
    // The descriptor is given no node count; an entry with a count of zero after the 64th closes
    // the table.
    w8(m, node_table_at + 16 * 64 + 1, 0);
    for (u32 k = 0; k < 3; k++) {
        const u32 desc = items::descriptor(k);
        // One descriptor for each kind that the item nodes name, with the vertices of the kinds
        // 256 bytes apart.
        w32(m, desc, 0x00201000 + 16 * k);
        w32(m, desc + 4, item_vertices_at + 256 * k);
        w16(m, desc + 8, 4);
        w16(m, desc + 10, 0);
        w8(m, desc + 12, 1);
        w8(m, desc + 13, 4);
        w8(m, desc + 14, 4);
    }
}

// The background's nodes and the loader's buffers as its set-up leaves them.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_smooth_trig(fresh);
        w32(fresh, gfx::draw_node_pool, node_pool);
        w32(fresh, zarn::cart_rom_handle + zarn::pi_handle::base, zarn::cart_rom_base);
        w32(fresh, game::rom_dma::cart_handle, zarn::cart_rom_handle);
        // Two slots are enough for the two replies that are queued before each load.
        vetrin::osCreateMesgQueue(fresh.rdram, gfx::reply_queue, reply_slots_at, 2);
        guest::call(fresh.rdram, &fresh.ctx, func_800EBEF0);
        for (u32 k = 0; k < 64; k++) {
            const u32 n = first_node + 220 * k;
            guest::call(fresh.rdram, &fresh.ctx, func_80001740, {n, 6, 0, 0, 0});
            w32(fresh, n + 0x0C, item_vertices_at);
            guest::call(fresh.rdram, &fresh.ctx, func_80001814, {n, 1});
            guest::call(fresh.rdram, &fresh.ctx, func_800017AC, {n});
            // The first word holds the root's address in all 64 nodes, so they share one parent
            // and do not form a chain.
            w32(fresh, n, root_node);
        }
        w32(fresh, models::nodes, first_node);
        w32(fresh, models::vertex_buffer, vertex_buffer_at);
        w32(fresh, models::mesh_list_buffer, mesh_list_at);
        put_model(fresh);
        return fresh;
    }();
    return m;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadLargestSceneModel(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // The graphics thread's answers to the load's two frame requests.
        vetrin::send_message(m.rdram, gfx::reply_queue, 0, 0);
        // Both replies must be waiting before the call, because nothing else in this benchmark
        // posts to the queue. Each load takes the two out again, which leaves room for the next
        // pair.
        vetrin::send_message(m.rdram, gfx::reply_queue, 0, 0);
        // Put back to the start each time, so a load does not carry on from where the previous one
        // left the position.
        w32(m, models::node_list_position, node_list_at);
        guest::call(m.rdram, &m.ctx, func_800E8E70, {0});
        benchmark::ClobberMemory();
    }
    const double load_seconds = seconds_since(start);
    // The register still holds the result of the last load, so this check covers that one alone;
    // all bits set means the model loaded.
    if (guest::reg_u32(&m.ctx, guest::v0) != 0xFFFFFFFFu) {
        state.SkipWithError("the model did not load");
    }
    const double iterations = static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_load", load_seconds / iterations * 1e6,
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_LoadLargestSceneModel);

} // namespace
