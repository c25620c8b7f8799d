// The four figure slots: set-up, release, rebuild from an edit record, and a
// change of character carried out one step a frame.
#include "game/guest_calls.hpp"
#include "../kernel/kernel_calls.hpp"
#include "figure_nodes.hpp"
#include "game/figures/edit_record.hpp"
#include "game/kernel/animation/animation.hpp"

using namespace guest;
using namespace game::figure_nodes;
using game::figure_lists::sext16;
namespace fs = game::figure_slots;
namespace fd = game::figure_description;
namespace so = game::scene_object;
namespace dn = game::draw_node;

namespace {

constexpr u32 record_at = 16;
// The record begins 16 bytes into the frame and has the 56 bytes after that, so offset
// record_clear (0x33, or 51) lies inside it.
constexpr u32 record_frame = record_at + 56;
constexpr u32 record_clear = 0x33;
constexpr u32 blended_entry = 20;
constexpr u8 shown = 4;
constexpr u8 hidden = 0x80;
constexpr u32 blob_draw_value = 0x42C80000; // 100.0f
constexpr u32 blended_scale = 0x3BCCCCCD;   // 0.00625f
constexpr u32 plain_scale = 0x3F800000;     // 1.0f
constexpr u16 large_size = 128;

GUEST_INLINE void init_node(u8* rdram, guest_context* ctx, u32 node, u32 entry) {
    call(rdram, ctx, func_8000B8C4, {node, entry, shown, 0, 0, 0});
}

// A slot has 25 words and 25 halfwords in these tables, so slot 2, part 3 uses offsets 212 and
// 106. Clearing the word after its release matters because both rebuild and release come through
// here: a buffer must not be freed twice.
GUEST_INLINE void free_part_buffers(u8* rdram, guest_context* ctx, s16 slot) {
    const u32 s = index_of(slot);
    for (u32 i = 0; i < fs::part_count; i++) {
        const u32 word = fs::part_buffers + 100 * s + 4 * i;
        if (read_u32(rdram, word) != 0) {
            game::kernel_calls::release(rdram, ctx, read_u32(rdram, word));
            write_u32(rdram, word, 0);
            write_u16(rdram, fs::part_buffer_halves + 50 * s + 2 * i, 0);
        }
    }
}

// Unpacks the edit record of (id, variant) onto the stack and rebuilds the slot from it.
GUEST_INLINE void rebuild_from_code(u8* rdram, guest_context* ctx, s16 slot, s16 id, s16 variant) {
    // The record exists only while this frame is open, so the rebuild has to be done with it
    // before the function returns.
    Frame frame(ctx, record_frame);
    const u32 record = frame.address(record_at);
    const u32 code = call(rdram, ctx, func_800099A0, {sext16(id), sext16(variant)});
    call(rdram, ctx, func_8001AC78, {code, record});
    // Has to come after the unpacking, which fills the record, and before the rebuild that reads
    // it.
    write_u8(rdram, record + record_clear, 0);
    const u32 size = call(rdram, ctx, func_80009A34, {sext16(id)});
    call(rdram, ctx, func_80014AD4, {sext16(slot), record, size});
}

} // namespace

// Sets up slot a0 with character a1, variant a2, and builds its figure and blobs.
void func_800144C0(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const s16 id = reg_s16(ctx, a1);
    const s16 variant = reg_s16(ctx, a2);
    // A set-up that finds the flag raised resets the tables of all slots; lowering it keeps later
    // set-ups from wiping slots in use. An id of 0xFFFF marks an empty slot, and a step of 0xFF,
    // negative as a signed byte, means no rebuild is pending. The part buffer words must start at
    // 0 because the rebuild releases whatever nonzero word it finds.
    if (read_u16(rdram, fs::slot_tables_pending) != 0) {
        write_u16(rdram, fs::slot_tables_pending, 0);
        for (u32 s = 0; s < game::figures::slot_count; s++) {
            write_u16(rdram, game::figures::slot_character_ids + 2 * s, 0xFFFF);
            write_u16(rdram, fs::slot_requested_ids + 2 * s, 0xFFFF);
            write_u8(rdram, fs::slot_rebuild_steps + s, 0xFF);
            write_u8(rdram, game::figures::slot_image_loaded + s, 0);
            write_u8(rdram, fs::slot_levels + s, fs::first_level);
            for (u32 i = 0; i < fs::part_count; i++) {
                write_u32(rdram, fs::part_buffers + 100 * s + 4 * i, 0);
                write_u16(rdram, fs::part_buffer_halves + 50 * s + 2 * i, 0);
            }
            write_u16(rdram, fs::slot_variants + 2 * s, 0);
            write_u16(rdram, game::figures::slot_blend_modes + 2 * s, 0);
            write_u32(rdram, game::figures::slot_blend_weights + 4 * s, 0);
            write_u32(rdram, fs::slot_geometry_pools + 16 * s + 0x0, 0);
            write_u32(rdram, fs::slot_geometry_pools + 16 * s + 0x8, 0);
        }
    }
    const u32 s = index_of(slot);
    write_u16(rdram, game::figures::slot_character_ids + 2 * s, static_cast<u16>(id));
    // Current and requested id start out equal, so a later func_80015904 with the same id and
    // variant finds nothing to do.
    write_u16(rdram, fs::slot_requested_ids + 2 * s, static_cast<u16>(id));
    // Nodes and geometry pool are prepared before the rebuild, since the skeleton links these
    // nodes and hands the pool to each part it loads.
    for (u32 i = 0; i < fs::part_count; i++) {
        init_node(rdram, ctx, figure_node(slot, i), figure_entry(slot, i));
    }
    call(rdram, ctx, func_8000FF48, {pool(slot), fs::pool_vertices, fs::pool_commands});
    write_u16(rdram, fs::slot_variants + 2 * s, static_cast<u16>(variant));
    rebuild_from_code(rdram, ctx, slot, id, variant);
    const u32 d = description(slot);
    call(rdram, ctx, func_8001966C, {d});
    // A change of character makes the same two calls as its steps 2 and 3; here they run at once.
    call(rdram, ctx, func_80016D0C, {d, sext16(slot), 0});
    call(rdram, ctx, func_80016D0C, {d, sext16(slot), 1});
    call(rdram, ctx, func_80015250, {blob_node_array(slot), blob_entry_array(slot)});
}

// Releases slot a0: its part buffers, nodes, image, blobs and geometry pool.
void func_800148A0(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const u32 s = index_of(slot);
    write_u16(rdram, game::figures::slot_character_ids + 2 * s, 0xFFFF);
    write_u16(rdram, fs::slot_requested_ids + 2 * s, 0xFFFF);
    free_part_buffers(rdram, ctx, slot);
    for (u32 i = 0; i < fs::part_count; i++) {
        call(rdram, ctx, func_8000C9E8, {figure_node(slot, i), figure_entry(slot, i)});
    }
    if (read_s8(rdram, game::figures::slot_image_loaded + s) == 1) {
        call(rdram, ctx, func_8000F610, {game::figures::slot_images + 8 * s});
    }
    call(rdram, ctx, func_800153A4, {blob_node_array(slot), blob_entry_array(slot)});
    // The pool goes after the nodes, because the parts were loaded with it.
    call(rdram, ctx, func_8000FFDC, {pool(slot)});
}

// Rebuilds slot a0's description, skeleton and scale from the edit record at a1
// with size value a2; a record address of 0 does nothing.
void func_80014AD4(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    const u16 size = reg_u16(ctx, a2);
    if (record == 0) {
        return;
    }
    const u32 s = index_of(slot);
    const u32 d = description(slot);
    // The old figure's buffers are released before new parts are loaded. The description is filled
    // ahead of func_800166B4, which takes its model ids and flags from it.
    free_part_buffers(rdram, ctx, slot);
    call(rdram, ctx, func_8000FFD0, {pool(slot)});
    call(rdram, ctx, func_800195FC, {record, d});
    call(rdram, ctx, func_800166B4, {d, sext16(slot)});
    call(rdram, ctx, func_80011310, {sext16(slot)});
    // Sizes up to 255 are kept, while a value with a bit in the high byte becomes 128: 200 stays
    // 200, 300 turns into 128.
    write_u16(rdram, game::animation::scale_settings + 2 * s, (size & 0xFF00) != 0 ? large_size : size);
    call(rdram, ctx, func_80011434, {sext16(slot)});
    const s8 body = read_s8(rdram, record);
    call(rdram, ctx, func_80010960, {sext16(slot), static_cast<u32>(static_cast<s32>(body))});
    // Cleared on each rebuild and set again only for an alternate blend, so nothing carries over
    // from the previous figure.
    write_u8(rdram, game::figures::slot_blend_swaps + s, 0);
    write_u16(rdram, game::figures::slot_body_codes + 2 * s, static_cast<u16>(static_cast<s16>(body)));
    const u32 flags = read_u32(rdram, d + fd::flags);
    u32 scale = plain_scale;
    if ((flags & fd::blended_part) != 0) {
        if ((flags & fd::alternate_blend) != 0) {
            call(rdram, ctx, func_800100F4, {sext16(slot), figure_entry(slot, blended_entry), 4732, 4733, 0});
            write_u8(rdram, game::figures::slot_blend_swaps + s, 1);
        } else {
            call(rdram, ctx, func_800100F4, {sext16(slot), figure_entry(slot, blended_entry), 4729, 4730, 4731});
        }
        scale = blended_scale;
    }
    // Done for plain figures too, with 1.0, so that the scale of node 20 does not depend on the
    // figure built before.
    call(rdram, ctx, func_800336E0, {figure_node(slot, blended_entry) + so::local_matrix, scale, scale, scale});
}

// Creates a slot's ground-blob nodes a0 with their entries a1.
void func_80015250(u8* rdram, guest_context* ctx) {
    const u32 nodes = reg_u32(ctx, a0);
    const u32 entries = reg_u32(ctx, a1);
    const auto node = [&](u32 k) { return nodes + so::size * k; };
    const auto entry = [&](u32 k) { return entries + game::mesh_record::size * k; };
    // The table byte is a node number turned into an address. It cannot express "no node", since 0
    // gives node 0, which is why the last sibling link is cleared after the loop.
    const auto link = [&](u32 i) { return node(read_u8(rdram, fs::blob_links + i)); };
    init_node(rdram, ctx, node(0), entry(0));
    write_u32(rdram, node(0) + so::first_child, link(0));
    for (u32 i = 1; i < fs::blob_count; i++) {
        init_node(rdram, ctx, node(i), entry(i));
        call(rdram, ctx, func_8000B94C, {node(i), entry(i), 0, fs::blob_model, 0, 0, link(i)});
        // A blob of kind 0 is hidden and gets neither texture nor draw value, though it stays
        // linked in the list.
        if (read_u8(rdram, fs::blob_kinds + i) == 0) {
            set_display_byte(rdram, node(i), hidden);
        } else {
            call(rdram, ctx, func_8000BCFC, {entry(i), fs::blob_texture, fs::blob_palette});
            call(rdram, ctx, func_8000E350, {entry(i)});
            write_u32(rdram, render_node(rdram, node(i)) + dn::depth_bias, blob_draw_value);
        }
    }
    write_u32(rdram, node(fs::blob_count - 1) + so::next_sibling, 0);
}

// Releases the blob nodes a0 with their entries a1.
void func_800153A4(u8* rdram, guest_context* ctx) {
    const u32 nodes = reg_u32(ctx, a0);
    const u32 entries = reg_u32(ctx, a1);
    // Covers node 0 as well, which was initialised without a model. The strides must match those
    // used in func_80015250.
    for (u32 i = 0; i < fs::blob_count; i++) {
        const u32 entry = entries + game::mesh_record::size * i;
        call(rdram, ctx, func_8000BEA8, {entry});
        call(rdram, ctx, func_8000C9E8, {nodes + so::size * i, entry});
    }
}

// Requests character a1, variant a2 for slot a0; v0 = 1 while a rebuild is pending.
void func_80015904(u8* rdram, guest_context* ctx) {
    const s16 slot = reg_s16(ctx, a0);
    const s16 id = reg_s16(ctx, a1);
    // Only the low two bits count, so a request for variant 6 is one for variant 2.
    const u16 v = static_cast<u16>(reg_u16(ctx, a2) & 3);
    const u32 s = index_of(slot);
    // A request made while a rebuild is under way is ignored, not queued, and v0 still reads 1. A
    // caller can repeat the call with the same arguments until it returns 0: the stored id and
    // variant then match, and no new rebuild starts.
    if (read_s8(rdram, fs::slot_rebuild_steps + s) < 0) {
        if (static_cast<s16>(v) != read_s16(rdram, fs::slot_variants + 2 * s) ||
            id != read_s16(rdram, fs::slot_requested_ids + 2 * s)) {
            write_u16(rdram, fs::slot_variants + 2 * s, v);
            write_u16(rdram, fs::slot_requested_ids + 2 * s, static_cast<u16>(id));
            write_u8(rdram, fs::slot_rebuild_steps + s, 0);
            // Adds the hidden bit and keeps the others, so a display byte of 4 is passed as 0x84.
            const u8 b = display_byte(rdram, figure_node(slot, 1));
            call(rdram, ctx, func_80014E38, {sext16(slot), static_cast<u32>(b | hidden)});
        }
    }
    // The step is read again, so the very call that starts a rebuild already returns 1.
    set_reg(ctx, v0, read_s8(rdram, fs::slot_rebuild_steps + s) >= 0 ? 1u : 0u);
}

// Runs the next rebuild step of the first slot that has one pending.
void func_800159EC(u8* rdram, guest_context* ctx) {
    // The lowest pending slot is picked afresh at each call, so slot 0 runs through its steps
    // before slot 1 advances.
    s16 slot = -1;
    for (s16 s = 0; s < static_cast<s16>(game::figures::slot_count); s++) {
        if (read_s8(rdram, fs::slot_rebuild_steps + index_of(s)) >= 0) {
            slot = s;
            break;
        }
    }
    if (slot < 0) {
        return;
    }
    call(rdram, ctx, func_80003330);
    const u32 s = index_of(slot);
    const u32 step_byte = fs::slot_rebuild_steps + s;
    const s8 step = read_s8(rdram, step_byte);
    const s16 requested = read_s16(rdram, fs::slot_requested_ids + 2 * s);
    // Step 0 makes the requested id current, step 1 rebuilds the figure, and steps 2 and 3 call
    // func_80016D0C with 0 and 1. Step 4 stores 0xFF and returns at once, since the increment
    // below would turn 0xFF into 0 and start over. With no lower slot pending, a change takes five
    // calls.
    switch (step) {
    case 0: write_u16(rdram, game::figures::slot_character_ids + 2 * s, static_cast<u16>(requested)); break;
    case 1: rebuild_from_code(rdram, ctx, slot, requested, read_s16(rdram, fs::slot_variants + 2 * s)); break;
    case 2:
    case 3: call(rdram, ctx, func_80016D0C, {description(slot), sext16(slot), static_cast<u32>(step - 2)}); break;
    default: write_u8(rdram, step_byte, 0xFF); return;
    }
    write_u8(rdram, step_byte, static_cast<u8>(read_s8(rdram, step_byte) + 1));
}

// Left empty in the game: a hook on a freshly built description.
void func_8001966C(u8*, guest_context*) {}
