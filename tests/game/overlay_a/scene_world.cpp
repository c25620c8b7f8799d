/*
 * Prepares guest memory for tests of the scene model code and answers its frame requests in place.
 * The SceneWorld constructor sets up the reply queue, the node tree and the loader's buffer
 * pointers, in that order, then rings the buffers with sentinels that a test can check later. The
 * send wrapper at the end appends request words to one list shared by the whole process, which
 * SceneWorld clears when it is built and when it is destroyed.
 */
#include "scene_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace scene_test {

namespace gfx = game::graphics;
namespace models = game::scene_models;

namespace {

constexpr u32 node_vertices = 0x80100470;
constexpr u32 empty_list = 0x80100700;
constexpr u32 identity_at = 0x80A1F000;

} // namespace

std::vector<u32>& frame_requests() {
    static std::vector<u32> requests;
    return requests;
}

std::vector<u8> offset_file(const std::vector<std::vector<u8>>& entries) {
    const u32 count = static_cast<u32>(entries.size());
    std::vector<u8> file = {static_cast<u8>(count), static_cast<u8>(count >> 8), static_cast<u8>(count >> 16),
                            static_cast<u8>(count >> 24)};
    // The count above is low byte first while these offsets are high byte first, so the two need
    // separate byte orders here.
    for (u32 k = 0; k < count; k++) {
        const u32 offset = entry_offset(entries, k);
        file.insert(file.end(), {static_cast<u8>(offset >> 24), static_cast<u8>(offset >> 16),
                                 static_cast<u8>(offset >> 8), static_cast<u8>(offset)});
    }
    for (const auto& e : entries) {
        file.insert(file.end(), e.begin(), e.end());
    }
    return file;
}

// Entries of 8 and 4 bytes start at 12 and 20, because the count and two offsets fill the first 12
// bytes. k must not exceed the number of entries.
u32 entry_offset(const std::vector<std::vector<u8>>& entries, u32 k) {
    u32 offset = 4 + 4 * static_cast<u32>(entries.size());
    for (u32 i = 0; i < k; i++) {
        offset += static_cast<u32>(entries[i].size());
    }
    return offset;
}

SceneWorld::SceneWorld() {
    frame_requests().clear();
    // The queue has to exist before the first frame request, since the send wrapper posts its
    // answer there.
    call(osCreateMesgQueue_ctx, {gfx::reply_queue, gfx::reply_queue_slot, 1});

    // What the background's set-up leaves: the root under its parent, 64 hidden
    // nodes after it with render nodes listed, each with the identity matrix.
    call(func_80001740, {root_parent, 6, 0, 0, 0});
    call(func_80001740, {root_node, 6, 0, 0, 0});
    put_u32(root_parent + 4, root_node);
    put_u32(root_node, root_parent);
    put_u32(root_node + 4, first_node);
    put_u32(models::nodes, first_node);
    const std::array<float, 16> identity = built_matrix(0, 0, 0, 1.0f, 0, 0, 0);
    for (u32 i = 0; i < 16; i++) {
        put_f32(identity_at + 4 * i, identity[i]);
    }
    for (u32 k = 0; k < 64; k++) {
        const u32 n = node(k);
        call(func_80001740, {n, 6, 0, 0, 0});
        put_u32(n + 0x0C, node_vertices);
        put_u32(n + 0x10, empty_list);
        call(func_80001814, {n, 1});
        call(func_800017AC, {n});
        put_u32(n, root_node);
        // Nodes lie 220 bytes apart, so this points at the next one. The last node gets first_node
        // + 14080, just past the array, not zero.
        put_u32(n + 8, n + 220);
        // The OR keeps whatever bits the calls above left in this byte.
        put_u8(n + 0x18, u8_at(n + 0x18) | 0x80);
        call(func_80031450, {identity_at, n + 0x1C, 64});
    }

    put_u32(models::vertex_buffer, vertex_buffer_at);
    put_u32(models::mesh_list_buffer, mesh_list_at);
    put_u32(models::node_list_position, node_list_at);
    put_u32(models::texture_file, 0);
    put_u32(models::mesh_file, 0);
    guard(vertex_buffer_at, models::vertex_bytes);
    guard(mesh_list_at, models::mesh_list_bytes);
    guard(node_list_at, node_list_bytes);
    put_bytes(game::item_objects::colour_table, patterned(21, 9));
}

SceneWorld::~SceneWorld() {
    frame_requests().clear();
}

void SceneWorld::guard(u32 address, u32 size) {
    fill_bytes(address - 16, sentinel_byte, 16);
    fill_bytes(address + size, sentinel_byte, 16);
}

// Looks only at the 16 bytes on either side, so a stray write further out goes unnoticed.
bool SceneWorld::guarded(u32 address, u32 size) const {
    for (u32 i = 0; i < 16; i++) {
        if (u8_at(address - 16 + i) != sentinel_byte || u8_at(address + size + i) != sentinel_byte) {
            return false;
        }
    }
    return true;
}

void SceneWorld::put_node_table(u32 address, const std::vector<NodeEntry>& entries) {
    u32 a = address;
    for (const NodeEntry& e : entries) {
        put_bytes(a, {e.first_or_kind, e.count});
        // Two bytes and seven halves make the 16-byte stride. The casts keep the bits of negative
        // values: -1 is stored as 0xFFFF.
        put_halves(a + 2, {e.flags, e.key_or_item_flags, static_cast<u16>(e.x), static_cast<u16>(e.y),
                           static_cast<u16>(e.z), static_cast<u16>(e.rotation_y), static_cast<u16>(e.rotation_z)});
        a += 16;
    }
    // The end entry needs room too: n entries take 16 * (n + 1) bytes.
    fill_bytes(a, 0, 16);
}

std::vector<u8> SceneWorld::vertices(u32 count, u8 seed) {
    return patterned(16 * static_cast<std::size_t>(count), seed);
}

} // namespace scene_test

// ---- The graphics thread, stood in for ----
//
// The link wraps the runtime's send entry: a frame request is taken at once
// and answered on the reply queue, which the requester's receive then finds.

extern "C" {

void __real__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

// The linker's wrap option matches these mangled names exactly, so a changed signature of the send
// entry needs both renamed.
void __wrap__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    namespace gfx = game::graphics;
    if (guest::reg_u32(ctx, guest::a0) != gfx::request_queue) {
        __real__Z16send_message_ctxPhP13guest_context(rdram, ctx);
        return;
    }
    scene_test::frame_requests().push_back(guest::read_u32(rdram, gfx::request_word));
    vetrin::send_message(rdram, gfx::reply_queue, 0, 1);
    // Zero is the result of a successful send.
    guest::set_reg(ctx, guest::v0, 0);
}

} // extern "C"
