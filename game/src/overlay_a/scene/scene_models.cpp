// The 3D backdrop of a menu screen: a scene model's texture and mesh files
// loaded into the heap, every mesh's vertices copied and its list built once,
// and the 64 scene nodes set up from the model's node table, items among them.
#include "game/functions.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/background_layer_desc.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/item_object.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/scene/mesh_header.hpp"
#include "game/overlay_a/scene/mesh_slot.hpp"
#include "game/overlay_a/scene/scene_models.hpp"

#include "../images/emitter_lists.hpp"
#include "../images/sprite_pool.hpp"

using namespace game::overlay_a_emitters;
using namespace game::scene_models;
using game::sprite_pool::build_matrix;
namespace set = game::background_set;
namespace entry = game::background_layer_desc;
namespace header = game::mesh_header;
namespace slot = game::mesh_slot;
namespace item = game::item_object;
namespace items = game::item_objects;
namespace descriptor_field = game::item_descriptor;
namespace object = game::scene_object;
namespace render = game::draw_node;
namespace info = game::asset_file_info;

namespace {

constexpr u32 culling_on = 0x00000400;
// The remainder by this count gives a colour index of 0 to 6 into a table of three-byte entries.
constexpr u32 colour_count = 7;

GUEST_INLINE u32 node_at(const u8* rdram, u32 i) {
    return read_u32(rdram, nodes) + object::size * i;
}
// The node table carries no length: the first entry with a mesh count of 0 ends it. An item entry
// therefore needs a non-zero count too, although its set-up never reads it.
GUEST_INLINE bool entry_present(const u8* rdram, u32 e) {
    return read_u8(rdram, e + entry::mesh_count) != 0;
}

// Loads asset id into a heap block kept in word unless the word holds one
// already; false when the heap has no block for it.
bool load_file(u8* rdram, guest_context* ctx, u32 word, u32 id, u32 record) {
    // Only the word is tested, not the id, so a block left from an earlier load is kept whatever
    // asset is now asked for. The word must be 0 for a new file to be read.
    if (read_u32(rdram, word) != 0) {
        return true;
    }
    // The information record has to be filled first, since the block's size is taken from it.
    call(rdram, ctx, func_80003DD4, {record, id});
    const u32 block = call(rdram, ctx, func_80000898, {read_u32(rdram, record + info::unpacked_size)});
    // Stored before the test, so a failed allocation leaves 0 in the word and a later call tries
    // again.
    write_u32(rdram, word, block);
    if (block == 0) {
        return false;
    }
    call(rdram, ctx, func_80003E98, {record, id, block});
    return true;
}

GUEST_INLINE void set_hidden(u8* rdram, u32 node, bool hidden) {
    const u32 draw_class = read_u8(rdram, node + object::draw_class);
    // Only the matrix-only bit changes; the other draw class bits are kept.
    write_u8(rdram, node + object::draw_class,
             hidden ? draw_class | object::class_matrix_only : draw_class & ~u32{object::class_matrix_only});
}

// The key is kept in the object's first draw node, not in the object, so that pointer must already
// be set.
GUEST_INLINE void set_key(u8* rdram, u32 node, float key) {
    write_f32(rdram, read_u32(rdram, node + object::first_node) + render::depth_bias, key);
}

float item_key(u32 flags) {
    // The tests run in priority order and the first match wins: an idle item that also has the
    // back setting gets item_keys[1], not item_keys[0].
    if ((flags & entry::item_key_zero) != 0) {
        return item_keys[0];
    }
    if ((flags & entry::item_back_bits) == entry::item_back) {
        return item_keys[1];
    }
    if ((flags & entry::item_front_bits) == entry::item_front_bits) {
        return item_keys[2];
    }
    if ((flags & entry::item_idle) != 0) {
        return item_keys[0];
    }
    return item_keys[3];
}

// The next item object on node n from entry e; its list goes to the node list position.
void set_up_item(u8* rdram, guest_context* ctx, u32 e, u32 n) {
    // The count doubles as the index of the next free record. It is raised only at the end, once
    // the record is filled.
    const u32 count = read_u32(rdram, items::record_count);
    const u32 o = items::records + item::size * count;
    const u32 kind = read_u8(rdram, e + entry::item_kind);
    const u32 d = items::descriptor(kind);
    write_u32(rdram, o + item::description, e);
    write_u32(rdram, o + item::node, n);
    write_u16(rdram, o + item::kind, static_cast<u16>(kind));
    write_u32(rdram, o + item::descriptor, d);
    // A result of 16, for example, gives colour 2, whose red, green and blue are bytes 6, 7 and 8
    // of the table.
    const u32 colour = rem_u32(call(rdram, ctx, func_80031280), colour_count);
    write_u16(rdram, o + item::colour_index, static_cast<u16>(colour));
    const u32 rgb = items::colour_table + 3 * colour;
    write_u8(rdram, o + item::red, read_u8(rdram, rgb));
    write_u8(rdram, o + item::green, read_u8(rdram, rgb + 1));
    write_u8(rdram, o + item::blue, read_u8(rdram, rgb + 2));
    const u32 flags = read_u16(rdram, e + entry::item_flags);
    // An idle item starts at 0xFFFF, which is -1 when read as a signed 16-bit frame; the others
    // start at 0.
    write_u16(rdram, o + item::frame, (flags & entry::item_idle) != 0 ? 0xFFFFu : 0u);
    write_u32(rdram, n + object::vertices, read_u32(rdram, d + descriptor_field::vertices));
    write_u8(rdram, n + object::vertex_count, read_u8(rdram, d + descriptor_field::vertex_count + 1));
    write_u8(rdram, n + object::colour_slot, 0);
    // The list's start is saved before the call below, which is handed the position word itself to
    // write the list there.
    write_u32(rdram, n + object::display_list, read_u32(rdram, node_list_position));
    call(rdram, ctx, func_800E8D1C, {node_list_position, o});
    set_key(rdram, n, item_key(flags));
    write_u32(rdram, items::record_count, count + 1);
}

// Mesh node n from entry e: its list calls the entry's consecutive mesh slots.
void set_up_mesh_node(u8* rdram, guest_context* ctx, u32 e, u32 n) {
    // The node takes its vertices and vertex count from this first mesh alone; the later meshes
    // add only their lists.
    const u32 first = mesh_slot(read_u8(rdram, e + entry::first_mesh));
    const u32 flags = read_u16(rdram, e + entry::flags);
    write_u32(rdram, n + object::vertices, read_u32(rdram, first + slot::vertices));
    // The header's count is a 16-bit big-endian value, so the byte at +1 is its low half: 0x0018
    // gives 24. The node's field holds no more than 255.
    write_u8(rdram, n + object::vertex_count,
             read_u8(rdram, read_u32(rdram, first + slot::header) + header::vertex_count + 1));
    // A draw key of 3 becomes 3072.0. The largest, 65535, gives 67107840, which neither overflows
    // 32 bits nor loses precision as a float.
    set_key(rdram, n,
            (flags & entry::far_key) != 0 ? far_key
                                          : static_cast<float>(mul_u32(read_u16(rdram, e + entry::draw_key), 1024)));
    if ((flags & entry::counted) != 0) {
        write_u32(rdram, counted_nodes, read_u32(rdram, counted_nodes) + 1);
    }
    write_u32(rdram, n + object::display_list, read_u32(rdram, node_list_position));
    const ListWord list{rdram, node_list_position};
    list.put(cmd_call, layer_setup_list);
    if ((flags & entry::no_geometry) == 0) {
        list.put(cmd_set_geometry, culling_on);
    }
    call(rdram, ctx, func_800E721C, {node_list_position, 0});
    const u32 meshes = read_u8(rdram, e + entry::mesh_count);
    // With first mesh 5 and a count of 3, the list calls the lists of slots 5, 6 and 7 in that
    // order.
    for (u32 j = 0; j < meshes; j++) {
        list.put(cmd_call, read_u32(rdram, first + slot::size * j + slot::display_list));
    }
    list.put(cmd_end, 0);
}

} // namespace

// Links the current model's nodes into one chain under node 0's parent.
void func_800E7A20(u8* rdram, guest_context*) {
    const u32 table = read_u32(rdram, current_node_table);
    const u32 parent = read_u32(rdram, node_at(rdram, 0) + object::parent);
    for (u32 i = 0; entry_present(rdram, table + entry::size * i); i++) {
        const u32 n = node_at(rdram, i);
        // Dropping the children leaves a flat chain: three entries give node 0, 1, 2, then 0 as
        // the end.
        write_u32(rdram, n + object::first_child, 0);
        write_u32(rdram, n + object::parent, parent);
        write_u32(rdram, n + object::next_sibling,
                  entry_present(rdram, table + entry::size * (i + 1)) ? node_at(rdram, i + 1) : 0);
    }
}

// Loads scene model a0: v0 = -1, or 0 while the heap has no room for its files.
void func_800E8E70(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    set_reg(ctx, v0, 0xFFFFFFFFu);
    // The comparison is unsigned, so a negative index is refused as well, with v0 = -1 and nothing
    // changed.
    if (n >= descriptor_count) {
        return;
    }
    const u32 d = descriptor(n);
    write_u32(rdram, current_descriptor, d);
    // Both current words are set before the descriptor-only return, so that index changes these
    // and loads nothing.
    write_u32(rdram, current_node_table, read_u32(rdram, d + set::node_table));
    if (n == descriptor_only) {
        return;
    }
    const Frame frame(ctx, 16 + info::size);
    // The record sits above the frame's first 16 bytes, which the MIPS o32 convention leaves to
    // called routines for their four register arguments.
    const u32 record = frame.address(16);
    write_u32(rdram, counted_nodes, 0);
    write_u32(rdram, items::stop_looping, 1);
    call(rdram, ctx, func_80003330);
    // The texture file comes first, and its failure skips the mesh file. If only the mesh file
    // fails, the texture block stays in its word and the next call goes straight on to the mesh
    // file.
    if (!load_file(rdram, ctx, texture_file, read_u16(rdram, d + set::texture_file), record) ||
        !load_file(rdram, ctx, mesh_file, read_u16(rdram, d + set::mesh_file), record)) {
        set_reg(ctx, v0, 0);
        return;
    }

    // Both positions go back to the start of their buffers, so the new model overwrites the
    // vertices and mesh lists of the one before.
    write_u32(rdram, vertex_position, read_u32(rdram, vertex_buffer));
    write_u32(rdram, mesh_list_position, read_u32(rdram, mesh_list_buffer));
    const u32 mesh_count = read_u16(rdram, d + set::mesh_count);
    const u32 headers = read_u32(rdram, d + set::mesh_headers);
    for (u32 k = 0; k < mesh_count; k++) {
        const u32 s = mesh_slot(k);
        const u32 h = read_u32(rdram, headers + 4 * k);
        const u32 copy = read_u32(rdram, vertex_position);
        write_u32(rdram, s + slot::header, h);
        write_u32(rdram, s + slot::vertices, copy);
        const u32 source =
            call(rdram, ctx, func_800EC434, {read_u32(rdram, mesh_file), read_u16(rdram, h + header::vertex_entry)});
        const u32 bytes = header::vertex_size * read_u16(rdram, h + header::vertex_count);
        // The slot and the list use this copy because the mesh file is released at the end of the
        // load.
        move_words(rdram, copy, source, bytes);
        write_u32(rdram, vertex_position, copy + bytes);
        write_u32(rdram, s + slot::display_list, read_u32(rdram, mesh_list_position));
        call(rdram, ctx, func_800E6EF0, {mesh_list_position, h, copy});
        // The end command returns control to the node list that calls this mesh list.
        ListWord{rdram, mesh_list_position}.put(cmd_end, 0);
    }

    // The 64-bit write clears the count and the word after it. It must come before the loop, where
    // each item takes its record by this count.
    write_u64(rdram, items::record_count, 0);
    write_u32(rdram, items_cleared, 0);
    const u32 table = read_u32(rdram, current_node_table);
    u32 i = 0;
    // Entry i describes node i, so the two indices advance together.
    for (; entry_present(rdram, table + entry::size * i); i++) {
        const u32 e = table + entry::size * i;
        const u32 node = node_at(rdram, i);
        if ((read_u16(rdram, e + entry::flags) & entry::item_node) != 0) {
            set_up_item(rdram, ctx, e, node);
        } else {
            set_up_mesh_node(rdram, ctx, e, node);
        }
        build_matrix(rdram, ctx, node + object::local_matrix, 0.0f, read_s16(rdram, e + entry::rotation_y),
                     read_s16(rdram, e + entry::rotation_z), 1.0f, read_s16(rdram, e + entry::x),
                     read_s16(rdram, e + entry::y), read_s16(rdram, e + entry::z));
        // An earlier load may have hidden this node as unused, so the bit is cleared for each node
        // in use.
        set_hidden(rdram, node, false);
        // The count is read back from the node, so this has to follow the item or mesh set-up that
        // stored it.
        call(rdram, ctx, func_80001814, {node, read_u8(rdram, node + object::vertex_count)});
    }
    // i carries on from the first unused node: with 10 entries, nodes 10 to 63 are hidden.
    for (; i < node_count; i++) {
        set_hidden(rdram, node_at(rdram, i), true);
    }

    call(rdram, ctx, func_800E7A20);
    call(rdram, ctx, func_800009A0, {read_u32(rdram, mesh_file)});
    // Clearing the word makes the next load read its own mesh file instead of taking the released
    // block for a loaded one.
    write_u32(rdram, mesh_file, 0);
    call(rdram, ctx, func_80003390);
    // The calls above overwrite v0, so the -1 set on entry has to be stored again.
    set_reg(ctx, v0, 0xFFFFFFFFu);
}
