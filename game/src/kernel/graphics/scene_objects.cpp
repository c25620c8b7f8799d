// Scene objects and their draw nodes: building and linking them, the object
// table the frame builder walks, and the per-frame matrix, view, depth-sort and
// lighting passes the modes run before asking for a frame.
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/guest_calls.hpp"

using namespace guest;
using namespace game::graphics;
using namespace game::guest_calls;
namespace node = game::draw_node;
namespace object = game::scene_object;
namespace vertex = game::scene_vertex;

namespace {

// A pass that hands three result floats by address keeps them in its frame.
constexpr u32 pass_frame_size = 0x20 + 0x30;
constexpr u32 result_x = 0x20;
constexpr u32 result_y = 0x24;
constexpr u32 result_z = 0x28;
constexpr u32 light_x = 0x2C;
constexpr u32 light_y = 0x30;
constexpr u32 light_z = 0x34;
constexpr u32 origin_x = 0x38;
constexpr u32 origin_y = 0x3C;
constexpr u32 origin_z = 0x40;

GUEST_INLINE s32 entry_count(const u8* rdram) {
    return read_s16(rdram, object_count);
}
GUEST_INLINE u32 entry_address(s32 i) {
    return object_table + 4 * static_cast<u32>(i);
}
GUEST_INLINE float depth_key(const u8* rdram, u32 entry) {
    return read_f32(rdram, read_u32(rdram, entry) + node::depth_key);
}

struct Point {
    float x, y, z;
};
GUEST_INLINE Point read_point(const u8* rdram, u32 address) {
    return {read_f32(rdram, address), read_f32(rdram, address + 4), read_f32(rdram, address + 8)};
}
GUEST_INLINE void write_point(u8* rdram, u32 address, const Point& p) {
    write_f32(rdram, address, p.x);
    write_f32(rdram, address + 4, p.y);
    write_f32(rdram, address + 8, p.z);
}

// Shades the vertices of one object's nodes by the direction to the light.
void light_nodes(u8* rdram, guest_context* ctx, const Frame& frame, u32 first) {
    const Point d = read_point(rdram, frame.address(light_x));
    const float ambient = read_f32(rdram, light_ambient);
    const float scale = read_f32(rdram, light_scale);
    const double limit = read_f64(rdram, light_limit);
    const u32 p = frame.address(result_x);
    for (u32 n = first; n != 0; n = read_u32(rdram, n + node::next)) {
        const u32 world = read_u32(rdram, n + node::object) + object::world_matrix;
        transform_point(rdram, ctx, world, 0.0f, 0.0f, 0.0f, frame.address(origin_x), frame.address(origin_y),
                        frame.address(origin_z));
        const Point o = read_point(rdram, frame.address(origin_x));
        const u32 vertices = read_u32(rdram, n + node::vertex_buffer);
        const s32 count = read_s16(rdram, n + node::vertex_count);
        for (s32 i = 0; i < count; i++) {
            const u32 v = vertices + vertex::size * static_cast<u32>(i);
            const float nx = read_s8(rdram, v + vertex::normal_x);
            const float ny = read_s8(rdram, v + vertex::normal_y);
            const float nz = read_s8(rdram, v + vertex::normal_z);
            transform_point(rdram, ctx, world, nx, ny, nz, p, p + 4, p + 8);
            const Point q = read_point(rdram, p);
            write_point(rdram, p, {q.x - o.x, q.y - o.y, q.z - o.z});
            call(rdram, ctx, func_80033740, {p, p + 4, p + 8});
            const Point normal = read_point(rdram, p);
            const float dot = (normal.x * d.x + normal.y * d.y) + normal.z * d.z;
            float level = ambient;
            if (dot > 0.0f) {
                level = level + dot * scale;
                if (static_cast<double>(level) > limit) {
                    level = 255.0f;
                }
            }
            write_u8(rdram, v + vertex::light, static_cast<u8>(trunc_uw(level)));
        }
    }
}

} // namespace

// Camera matrix = a2 x a1 (the scene's look-at times its perspective).
void func_800016A8(u8* rdram, guest_context* ctx) {
    const u32 second = reg_u32(ctx, a1);
    const u32 first = reg_u32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x18);
    multiply(rdram, ctx, first, second, camera_matrix);
}

// Makes an unlinked, undrawn object of a class at a position.
void func_80001740(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u8 draw_class = reg_u8(ctx, a1);
    const u32 x = reg_u32(ctx, a2);
    const u32 y = reg_u32(ctx, a3);
    const u32 z = stack_arg(rdram, ctx, 0x10);
    const OriginalDepth stack_depth(ctx, 0x20);
    for (u32 field : {object::parent, object::first_child, object::next_sibling, object::vertices, object::display_list,
                      object::first_node}) {
        write_u32(rdram, s + field, 0);
    }
    write_u8(rdram, s + object::no_colour, 0);
    write_u8(rdram, s + object::colour_slot, 0);
    write_u8(rdram, s + object::draw_class, draw_class);
    call(rdram, ctx, func_800337A0, {s + object::local_matrix, x, y, z});
    call(rdram, ctx, func_80033500, {s + object::world_matrix});
    call(rdram, ctx, func_80033500, {s + object::view_matrix});
}

// Enters an object's first node into the object table unless it is there.
void func_800017AC(u8* rdram, guest_context* ctx) {
    const u32 first = read_u32(rdram, reg_u32(ctx, a0) + object::first_node);
    const s32 count = entry_count(rdram);
    for (s32 i = 0; i < count; i++) {
        if (read_u32(rdram, entry_address(i)) == first) {
            return;
        }
    }
    write_u32(rdram, entry_address(count), first);
    write_u16(rdram, object_count, static_cast<u16>(count + 1));
}

// Makes an object drawn: its first node (taken when it has none) carries its
// display list, and the node's centre follows its vertices.
void func_80001814(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u8 count = reg_u8(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x20);
    if (read_u32(rdram, s + object::first_node) == 0) {
        write_u32(rdram, s + object::first_node, call(rdram, ctx, func_800018FC));
    }
    write_u8(rdram, s + object::vertex_count, count);
    const u32 first = read_u32(rdram, s + object::first_node);
    write_u32(rdram, first + node::next, 0);
    write_u32(rdram, first + node::object, s);
    write_u32(rdram, first + node::display_list, read_u32(rdram, s + object::display_list));
    call(rdram, ctx, func_8000195C, {s});
}

// Appends a new node at the end of an object's chain; v0 = the node.
void func_80001874(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x20);
    const u32 n = call(rdram, ctx, func_800018FC);
    write_u32(rdram, n + node::object, s);
    u32 tail = read_u32(rdram, s + object::first_node);
    while (read_u32(rdram, tail + node::next) != 0) {
        tail = read_u32(rdram, tail + node::next);
    }
    write_u32(rdram, tail + node::next, n);
    set_reg(ctx, v0, n);
}

// Puts a new node at the head of an object's chain; v0 = the node.
void func_800018C8(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x20);
    const u32 n = call(rdram, ctx, func_800018FC);
    write_u32(rdram, n + node::object, s);
    write_u32(rdram, n + node::next, read_u32(rdram, s + object::first_node));
    write_u32(rdram, s + object::first_node, n);
    set_reg(ctx, v0, n);
}

// Takes the next draw node from the pool, cleared; v0 = the node.
void func_800018FC(u8* rdram, guest_context* ctx) {
    const u16 taken = read_u16(rdram, node_count);
    const u32 n = read_u32(rdram, draw_node_pool) + node::size * taken;
    for (u32 field :
         {node::type, node::object, node::next, node::depth_bias, node::vertex_buffer, node::display_list}) {
        write_u32(rdram, n + field, 0);
    }
    write_u16(rdram, n + node::vertex_count, 0);
    write_u16(rdram, n + node::first_vertex, 0);
    write_u16(rdram, node_count, static_cast<u16>(taken + 1));
    set_reg(ctx, v0, n);
}

// Centres every node of an object's chain on the mean of its vertices.
void func_8000195C(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 vertices = read_u32(rdram, s + object::vertices);
    const u32 count = read_u8(rdram, s + object::vertex_count);
    for (u32 n = read_u32(rdram, s + object::first_node); n != 0; n = read_u32(rdram, n + node::next)) {
        if (vertices == 0) {
            continue;
        }
        Point centre{0.0f, 0.0f, 0.0f};
        if (count != 0) {
            s32 sum[3] = {0, 0, 0};
            for (u32 i = 0; i < count; i++) {
                const u32 v = vertices + vertex::size * i;
                sum[0] += read_s16(rdram, v + vertex::x);
                sum[1] += read_s16(rdram, v + vertex::y);
                sum[2] += read_s16(rdram, v + vertex::z);
            }
            const double factor = read_f64(rdram, centre_scale) / static_cast<double>(count);
            centre = {static_cast<float>(sum[0] * factor), static_cast<float>(sum[1] * factor),
                      static_cast<float>(sum[2] * factor)};
        }
        write_point(rdram, n + node::centre, centre);
    }
}

// Sets the light (position, intensity, ambient level) and shades a scene tree
// with it. The menus and the match hand the intensity and the ambient level
// over as bytes (the default light is 255, 128); the shading needs them as
// levels, so they are converted here, once for every caller.
void func_80001CE4(u8* rdram, guest_context* ctx) {
    const u32 first = reg_u32(ctx, a0);
    const u32 position = reg_u32(ctx, a1);
    const u8 intensity = reg_u8(ctx, a2);
    const u8 ambient = reg_u8(ctx, a3);
    write_f32(rdram, light_scale, static_cast<float>(intensity));
    write_f32(rdram, light_ambient, static_cast<float>(ambient));
    const OriginalDepth stack_depth(ctx, 0x18);
    for (u32 k = 0; k < 3; k++) {
        write_u32(rdram, light_position + 4 * k, read_u32(rdram, position + 4 * k));
    }
    call(rdram, ctx, func_80001D50, {first});
}

// Shades the vertices of lit objects in a sibling list and their subtrees.
void func_80001D50(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, pass_frame_size);
    for (u32 s = reg_u32(ctx, a0); s != 0; s = read_u32(rdram, s + object::next_sibling)) {
        const u32 first = read_u32(rdram, s + object::first_node);
        if (first != 0 && read_u8(rdram, s + object::colour_slot) != 0) {
            const Point centre = read_point(rdram, first + node::centre);
            transform_point(rdram, ctx, s + object::world_matrix, centre.x, centre.y, centre.z, frame.address(result_x),
                            frame.address(result_y), frame.address(result_z));
            const Point c = read_point(rdram, frame.address(result_x));
            const Point light = read_point(rdram, light_position);
            write_point(rdram, frame.address(light_x), {light.x - c.x, light.y - c.y, light.z - c.z});
            call(rdram, ctx, func_80033740, {frame.address(light_x), frame.address(light_y), frame.address(light_z)});
            light_nodes(rdram, ctx, frame, first);
        }
        const u32 child = read_u32(rdram, s + object::first_child);
        if (child != 0) {
            call(rdram, ctx, func_80001D50, {child});
        }
    }
}

// 1 when point a1 lies further right on screen than point a0.
void func_8000244C(u8* rdram, guest_context* ctx) {
    const Point p = read_point(rdram, reg_u32(ctx, a0));
    const Point q = read_point(rdram, reg_u32(ctx, a1));
    const double offset = read_f64(rdram, screen_depth_offset);
    const auto m = [&](u32 row, u32 column) { return read_f32(rdram, camera_matrix + 16 * row + 4 * column); };
    const auto screen_x = [&](const Point& a) {
        const float x = ((m(1, 0) * a.y + m(0, 0) * a.x) + m(2, 0) * a.z) + m(3, 0);
        const float w = ((m(0, 2) * a.x + m(1, 2) * a.y) + m(2, 2) * a.z) + m(3, 2);
        return x / static_cast<float>(static_cast<double>(w) + offset);
    };
    set_reg(ctx, v0, screen_x(q) > screen_x(p) ? 1u : 0u);
}

// World matrices of a sibling list and their subtrees: local x parent's world.
void func_80002568(u8* rdram, guest_context* ctx) {
    const OriginalDepth stack_depth(ctx, 0x20);
    for (u32 s = reg_u32(ctx, a0); s != 0; s = read_u32(rdram, s + object::next_sibling)) {
        const u32 parent = read_u32(rdram, s + object::parent);
        if (parent != 0) {
            multiply(rdram, ctx, s + object::local_matrix, parent + object::world_matrix, s + object::world_matrix);
        } else {
            move_words(rdram, s + object::world_matrix, s + object::local_matrix, 64);
        }
        const u32 child = read_u32(rdram, s + object::first_child);
        if (child != 0) {
            call(rdram, ctx, func_80002568, {child});
        }
    }
}

// View pass over the object table: view matrices, view-space centres and depth keys.
void func_800025D8(u8* rdram, guest_context* ctx) {
    const OriginalDepth stack_depth(ctx, pass_frame_size);
    const double scale = read_f64(rdram, depth_key_scale);
    for (s32 i = 0; i < entry_count(rdram); i++) {
        const u32 n = read_u32(rdram, entry_address(i));
        const u32 s = read_u32(rdram, n + node::object);
        const float bias = read_f32(rdram, n + node::depth_bias);
        if ((read_u8(rdram, s + object::draw_class) & object::class_matrix_only) != 0 ||
            read_u8(rdram, s + object::no_colour) != 0) {
            write_f32(rdram, n + node::depth_key, static_cast<float>(static_cast<double>(bias) * scale));
            continue;
        }
        multiply(rdram, ctx, s + object::world_matrix, camera_matrix, s + object::view_matrix);
        const Point centre = read_point(rdram, n + node::centre);
        transform_point(rdram, ctx, s + object::view_matrix, centre.x, centre.y, centre.z, n + node::view_centre,
                        n + node::view_centre + 4, n + node::view_centre + 8);
        const Point v = read_point(rdram, n + node::view_centre);
        const float depth = static_cast<float>(static_cast<double>(v.z + bias) * scale);
        write_f32(rdram, n + node::depth_key, depth + square_root(rdram, ctx, v.x * v.x + v.y * v.y));
    }
}

// Orders the object table by depth key, largest first: fully (a0 nonzero) or by
// one pass of neighbour swaps that later calls continue.
void func_80002700(u8* rdram, guest_context* ctx) {
    const bool full = reg_u16(ctx, a0) != 0;
    const s32 count = entry_count(rdram);
    if (count < 2) {
        return;
    }
    if (full) {
        for (s32 i = 1; i < count; i++) {
            const u32 moving = read_u32(rdram, entry_address(i));
            const float key = read_f32(rdram, moving + node::depth_key);
            s32 j = i;
            for (; j > 0 && depth_key(rdram, entry_address(j - 1)) < key; j--) {
                write_u32(rdram, entry_address(j), read_u32(rdram, entry_address(j - 1)));
            }
            write_u32(rdram, entry_address(j), moving);
        }
        return;
    }
    for (s32 i = 0; i + 1 < count; i++) {
        if (depth_key(rdram, entry_address(i)) < depth_key(rdram, entry_address(i + 1))) {
            const u32 first = read_u32(rdram, entry_address(i));
            write_u32(rdram, entry_address(i), read_u32(rdram, entry_address(i + 1)));
            write_u32(rdram, entry_address(i + 1), first);
        }
    }
}
