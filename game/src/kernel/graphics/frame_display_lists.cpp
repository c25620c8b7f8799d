// The frame's display lists: which draw nodes are drawn and in which order, the
// commands of each run of nodes, and the graphics task each run becomes.
#include "game/display_list_writer.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/frame_request.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/guest_calls.hpp"

#include <cmath>

using namespace guest;
using namespace game::graphics;
using namespace game::guest_calls;
using namespace game::display_list;
namespace node = game::draw_node;
namespace object = game::scene_object;
namespace request = game::frame_request;
namespace task = game::os_task;
namespace task_request = game::rsp_task_request;

namespace {

using CommandWriter = game::DisplayListWriter;

GUEST_INLINE s32 entry_count(const u8* rdram) {
    return read_s16(rdram, object_count);
}
GUEST_INLINE s32 draw_entries(const u8* rdram) {
    return read_s16(rdram, draw_count);
}
GUEST_INLINE u32 object_entry(const u8* rdram, s32 i) {
    return read_u32(rdram, object_table + 4 * static_cast<u32>(i));
}
GUEST_INLINE u32 draw_entry(const u8* rdram, s32 i) {
    return read_u32(rdram, draw_list + 4 * static_cast<u32>(i));
}
GUEST_INLINE u32 current_buffer(const u8* rdram) {
    // buffer_index stays 0 or 1, and func_80003120 flips it after posting a task. Every helper
    // that calls this between two posts therefore gets the same buffer.
    return read_u32(rdram, display_list_buffers + 4 * static_cast<u32>(read_s16(rdram, buffer_index)));
}
GUEST_INLINE u32 node_matrix(u32 n, u32 parity) {
    // A node holds two matrices. The graphics thread flips parity after a drawn frame, so a new
    // frame writes the slot that the frame before did not use.
    return n + node::matrices + node::matrix_size * parity;
}

// The node's fixed-point matrix for this frame from its object's world x camera.
GUEST_INLINE void refresh_matrix(u8* rdram, guest_context* ctx, u32 n, u32 parity) {
    to_fixed(rdram, ctx, read_u32(rdram, n + node::object) + object::view_matrix, node_matrix(n, parity));
}

// Whether a view-tested node's centre lies inside the view.
bool in_view(const u8* rdram, u32 n) {
    const float t = read_f32(rdram, n + node::view_centre + 8) + view_depth_offset;
    // Written as a negated comparison so that a NaN depth is rejected too. It also keeps zero and
    // negative depths out of the divisions below.
    if (!(t > 0.0f)) {
        return false;
    }
    const double limit = read_f64(rdram, view_limit);
    const float x = read_f32(rdram, n + node::view_centre) / t;
    const float y = read_f32(rdram, n + node::view_centre + 4) / t;
    // Compares slopes rather than distances: x = 50 at t = 200 gives 0.25, whatever the object's
    // scale. A centre exactly on the limit counts as inside.
    return std::fabs(static_cast<double>(x)) <= limit && std::fabs(static_cast<double>(y)) <= limit;
}

constexpr u32 cmd_segment_0 = 0xDB060000;
constexpr u32 cmd_segment_1 = 0xDB060004;
constexpr u32 cmd_perspective_norm = 0xDB0E0000;
constexpr u32 static_list_entry = 0x01000010; // segment 1, offset 0x10
constexpr u32 cmd_colour_image = 0xFF1001DF;  // 16-bit RGBA, 480 wide
constexpr u32 fill_cycle = 0x00300000;
constexpr u32 cmd_fill_colour = 0xF7000000;
// The fill colour word holds two 16-bit pixels side by side, here both 0x0001.
constexpr u32 single_fill_colour = 0x00010001;
constexpr u32 band_rows = 4;
constexpr u32 cmd_texture = 0xD7000002;
constexpr u32 cmd_geometry_mode = 0xD9C0F9FA;
constexpr u32 geometry_set = 0x00200404;
constexpr u32 rgba16_lookup = 0x00008000;
constexpr u32 cmd_full_sync = 0xE9000000;
constexpr u32 cmd_matrix = 0xDC38000E;
constexpr u32 cmd_matrix_extra = 0xDB0C0000;
constexpr u32 matrix_extra = 0x00010000;
constexpr u32 cmd_environment_colour = 0xFB000000;

void write_clear(u8* rdram, CommandWriter& list, u32 frame) {
    // Flipping the top bit turns the frame buffer's cached address into the physical one the
    // display processor needs, for example 0x80200000 into 0x00200000.
    list.put(cmd_colour_image, read_u32(rdram, frame + request::frame_buffer) ^ 0x80000000u);
    list.put(cmd_cycle_type, fill_cycle);
    list.put(cmd_render_mode, 0);
    const bool banded = read_u8(rdram, frame + request::clear_mode) != 0;
    const u32 first_band = read_u8(rdram, frame + request::first_band);
    u32 previous = 0;
    for (u32 i = 0; i < band_count; i++) {
        if (banded) {
            const u32 colour = read_u32(rdram, band_colours + 4 * (first_band + i));
            // Neighbouring bands of the same colour share one fill-colour command; the rectangle
            // is still written for each band.
            if (colour != previous) {
                list.put(cmd_fill_colour, colour);
            }
            previous = colour;
        } else if (i == 0) {
            list.put(cmd_fill_colour, single_fill_colour);
        }
        const u32 top = band_rows * i;
        // Coordinates are in quarter pixels, hence the shifts by 2, and the bottom row is
        // inclusive. Band 2 covers rows 8 to 11, so it puts 44 in the first word and 32 in the
        // second.
        list.put(cmd_fill_rectangle | ((top + band_rows - 1) << 2), top << 2);
    }
    // The rectangles must finish before the caller switches the cycle type away from fill.
    list.put(cmd_pipe_sync, 0);
}

} // namespace

// Appends to the draw list every entry of one class whose nodes have one type;
// view-tested nodes outside the view are dropped.
void func_800027F8(u8* rdram, guest_context* ctx) {
    const u32 parity = reg_u32(ctx, a0);
    const u8 draw_class = reg_u8(ctx, a1);
    const s32 type = reg_s8(ctx, a2);
    for (s32 i = 0; i < entry_count(rdram); i++) {
        const u32 first = object_entry(rdram, i);
        const u32 class_byte = entry_classes + static_cast<u32>(i);
        // The type of the first node decides for the whole chain. The class comes from the frame's
        // own byte table, which func_80002A00 must have filled beforehand.
        if (read_u8(rdram, class_byte) != draw_class || read_s32(rdram, first + node::type) != type) {
            continue;
        }
        // Marked before the view test, so a chain that fails the test is used up as well.
        write_u8(rdram, class_byte, class_taken);
        const s32 count = draw_entries(rdram);
        // The entry is stored before it is accepted, but the count rises only at the end of the
        // loop body. With a count of 5, a dropped chain leaves 5 in place and the next accepted
        // one overwrites slot 5.
        write_u32(rdram, draw_list + 4 * static_cast<u32>(count), first);
        if (static_cast<u32>(type) == node::view_tested) {
            // Tests the first node's centre alone; the rest of the chain is kept or dropped with
            // it.
            if (!in_view(rdram, first)) {
                continue;
            }
            for (u32 n = first; n != 0; n = read_u32(rdram, n + node::next)) {
                refresh_matrix(rdram, ctx, n, parity);
            }
        } else {
            for (u32 n = first; n != 0; n = read_u32(rdram, n + node::next)) {
                const u32 list = read_u32(rdram, read_u32(rdram, n + node::object) + object::display_list);
                // An object without a list leaves the node's earlier list in place instead of
                // clearing it.
                if (list != 0) {
                    write_u32(rdram, n + node::display_list, list);
                }
                refresh_matrix(rdram, ctx, n, parity);
            }
        }
        write_u16(rdram, draw_count, static_cast<u16>(count + 1));
    }
}

// Builds the frame's draw list in drawing order, refreshing the matrices of the
// nodes drawn and of the matrix-only objects.
void func_80002A00(u8* rdram, guest_context* ctx) {
    const u32 parity = reg_u32(ctx, a0);
    write_u16(rdram, draw_count, 0);
    for (s32 i = 0; i < entry_count(rdram); i++) {
        const u32 n = object_entry(rdram, i);
        const u32 owner = read_u32(rdram, n + node::object);
        const u8 draw_class = read_u8(rdram, owner + object::draw_class);
        const u32 class_byte = entry_classes + static_cast<u32>(i);
        // The passes work on this copy, so marking an entry as taken or remapping its class leaves
        // the object's own class byte unchanged.
        write_u8(rdram, class_byte, draw_class);
        if ((draw_class & object::class_matrix_only) != 0) {
            write_u8(rdram, class_byte, class_taken);
            // Converts the first node's matrix without walking the chain, and the entry is kept
            // out of the passes.
            to_fixed(rdram, ctx, owner + object::view_matrix, node_matrix(n, parity));
        } else if (read_u32(rdram, n + node::type) == node::view_tested) {
            write_u8(rdram, class_byte, read_u8(rdram, class_remap + draw_class));
        }
    }
    struct Pass {
        u32 draw_class;
        u32 type;
    };
    // The table order is the drawing order, and an entry whose class and type match no row is not
    // drawn. Neighbouring rows of equal type merge into one run, so these eight passes give at
    // most six runs and therefore six tasks.
    constexpr Pass passes[] = {{0, 1}, {0, 0}, {6, 0}, {3, 0}, {4, 1}, {4, 0}, {5, 1}, {5, 0}};
    for (const Pass& pass : passes) {
        call(rdram, ctx, func_800027F8, {parity, pass.draw_class, pass.type});
    }
}

// Writes the commands of the run of same-type draw-list entries from index j;
// returns the index after the run.
void func_80002B84(u8* rdram, guest_context* ctx) {
    // Address of a word holding the write position: read here and updated at the end, so the
    // caller can go on from it.
    const u32 cursor_word = reg_u32(ctx, a0);
    const u32 parity = reg_u32(ctx, a1);
    s32 j = reg_s32(ctx, a2);
    CommandWriter list(rdram, read_u32(rdram, cursor_word));
    // The colour set follows the display-list buffer, not the matrix parity. The buffer changes
    // with each task, the parity with each drawn frame.
    const u32 set_offset = colour_set_size * static_cast<u32>(read_s16(rdram, buffer_index));
    // An index at or past the end gives a dummy key; the loop then does not run and the index is
    // returned unchanged.
    const u32 key = j < draw_entries(rdram) ? read_u32(rdram, draw_entry(rdram, j) + node::type) : 0;
    for (; j < draw_entries(rdram) && read_u32(rdram, draw_entry(rdram, j) + node::type) == key; j++) {
        const u32 first = draw_entry(rdram, j);
        // Vertices are transformed by the current matrix when they are loaded. The whole chain is
        // loaded before any of its lists is called, so a list can join vertices placed by
        // different nodes.
        for (u32 n = first; n != 0; n = read_u32(rdram, n + node::next)) {
            list.put(cmd_matrix, node_matrix(n, parity) - 0x80000000u);
            list.put(cmd_matrix_extra, matrix_extra);
            const u32 vertices = read_u32(rdram, n + node::vertex_buffer);
            if (vertices != 0) {
                const u32 count = static_cast<u32>(read_s16(rdram, n + node::vertex_count));
                const u32 slot = read_u16(rdram, n + node::first_vertex);
                // Packs the count from bit 12 and twice the end slot in the low byte. Eight
                // vertices from slot 4 give 0x8000 and 24, together 0x8018.
                list.put(cmd_vertices | ((count & 0xFFu) << 12) | (((slot + count) * 2) & 0xFFu),
                         call(rdram, ctx, virtual_to_physical_ctx, {vertices}));
            }
        }
        for (u32 n = first; n != 0; n = read_u32(rdram, n + node::next)) {
            const u32 display_list = read_u32(rdram, n + node::display_list);
            // A node without a list has still supplied its matrix and vertices in the loop above.
            if (display_list == 0) {
                continue;
            }
            const u32 owner = read_u32(rdram, n + node::object);
            if (read_u8(rdram, owner + object::no_colour) == 0) {
                // The mask wraps the slot into 16 word offsets: slot 18 gives 72, which becomes 8,
                // the offset of slot 2.
                const u32 k = (static_cast<u32>(read_u8(rdram, owner + object::colour_slot)) * 4) & 0x3Cu;
                list.put(cmd_primitive_colour, read_u32(rdram, primitive_colours + set_offset + k));
                list.put(cmd_environment_colour, read_u32(rdram, environment_colours + set_offset + k));
            }
            list.put(cmd_call, display_list - 0x80000000u);
        }
    }
    write_u32(rdram, cursor_word, list.cursor());
    set_reg(ctx, v0, static_cast<u32>(j));
}

// Starts a task's display list in the current buffer: segments, the static list,
// the screen clear when asked, and the render state; returns the cursor.
void func_80002E40(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, a0);
    // The graphics thread asks for the clear on a frame's first task alone, so later runs draw
    // over the earlier ones.
    const bool clear = reg_u16(ctx, a1) != 0;
    CommandWriter list(rdram, current_buffer(rdram));
    list.put(cmd_segment_0, 0);
    // Segment 1 must be set before the static list is called, because that call uses a segment 1
    // address. Segment 0 has base 0, so physical addresses pass through it unchanged.
    list.put(cmd_segment_1, call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, static_block)}));
    list.put(cmd_perspective_norm, read_u16(rdram, frame + request::perspective_norm));
    list.put(cmd_call, static_list_entry);
    if (clear) {
        write_clear(rdram, list, frame);
    }
    list.put(cmd_texture, 0xFFFFFFFFu);
    list.put(cmd_geometry_mode, 0);
    list.put(cmd_set_geometry, geometry_set);
    // Leaves the fill cycle that the clear may have set, before anything else is drawn.
    list.put(cmd_cycle_type, 0);
    list.put(cmd_texture_lookup, rgba16_lookup);
    set_reg(ctx, v0, list.cursor());
}

// Ends the display list, fills the buffer's task and request, posts it to the
// frame task thread and moves on to the other buffer.
void func_80003120(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, a0);
    const u32 cursor = reg_u32(ctx, a1);
    const bool last = reg_u32(ctx, a2) != 0;
    // The thread passes the run's node type here: type 0 takes the main microcode and its data,
    // other types the alternative pair. This is why a run never mixes types.
    const bool main_ucode = reg_u16(ctx, a3) == 0;
    // Must still be the buffer func_80002E40 began the list in, since the size below is measured
    // from its start.
    const u32 buffer = current_buffer(rdram);
    CommandWriter list(rdram, cursor);
    list.put(cmd_full_sync, 0);
    list.put(cmd_end, 0);

    const u32 t = buffer + buffer_task_request + task_request::task;
    write_u32(rdram, t + task::type, task::type_graphics);
    write_u32(rdram, t + task::flags, task_flags);
    write_u32(rdram, t + task::ucode_boot, ucode_boot);
    write_u32(rdram, t + task::ucode_boot_size, ucode_boot_size);
    write_u32(rdram, t + task::ucode, main_ucode ? ucode_main : ucode_alt);
    write_u32(rdram, t + task::ucode_size, ucode_size);
    write_u32(rdram, t + task::ucode_data, main_ucode ? ucode_main_data : ucode_alt_data);
    write_u32(rdram, t + task::ucode_data_size, ucode_data_size);
    write_u32(rdram, t + task::dram_stack, dram_stack);
    write_u32(rdram, t + task::dram_stack_size, dram_stack_size);
    write_u32(rdram, t + task::output_buff, 0);
    write_u32(rdram, t + task::output_buff_size, 0);
    write_u32(rdram, t + task::data_ptr, buffer);
    // Taken after the closing commands so that they are counted. The mask keeps the size a
    // multiple of 8 bytes, the length of one two-word command.
    write_u32(rdram, t + task::data_size, (list.cursor() - buffer) & ~7u);
    write_u32(rdram, t + task::yield_data_ptr, yield_buffer);
    write_u32(rdram, t + task::yield_data_size, yield_buffer_size);

    const u32 r = buffer + buffer_task_request;
    // The request's reply queue and message are not written here; func_80001410 sets them once
    // when it allocates the buffer, so they must survive from task to task.
    write_u32(rdram, r + task_request::link, 0);
    write_u32(rdram, r + task_request::flags, last ? last_request_flags : request_flags);
    write_u32(rdram, r + task_request::frame_buffer, read_u32(rdram, frame + request::frame_buffer));

    call(rdram, ctx, func_8002F5B0, {buffer, display_list_buffer_size});
    call(rdram, ctx, func_80000614, {r});
    // Steps 0 to 1 and 1 back to 0. This comes last because the code above still needs the old
    // index, and the two buffers match the thread's limit of two tasks in flight.
    write_u16(rdram, buffer_index, static_cast<u16>(rem_s32(read_s16(rdram, buffer_index) + 1, 2)));
}
