// The scene extras at work: props (a model of one of 21 kinds or a flip-book),
// held items hung on a figure, and the markers above the actors.
#include "game/guest_calls.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/scene_object.hpp"

using namespace guest;
using game::guest_calls::bits;
namespace sx = game::scene_extras;
namespace ps = game::prop_state;
namespace fb = game::flipbook_buffer;
namespace so = game::scene_object;
namespace dn = game::draw_node;

namespace {

// Bit of the render node's type word that hides it; set_hidden leaves the other bits alone.
constexpr u32 hidden_bit = 0x80;
constexpr u32 transform_words = 7;
constexpr u32 hang_node = 17;
// Kinds 0 to 20 are models. Kinds 21 and 22 are both flip-books and differ in where their picture
// set comes from.
constexpr s32 flipbook_kind = 21;
constexpr s32 kind22 = 22;
constexpr u8 plain_flipbook = 6;
constexpr u16 quad_vertex_count = 4;
constexpr u32 matrix_a = 16;
constexpr u32 matrix_b = matrix_a + 64;
constexpr u32 placement_frame = matrix_b + 64;
// The camera position shares its place in the frame with matrix_a. It must be copied into locals
// before a matrix is built, and fetched again before it is read from the frame later.
constexpr u32 camera_at = 16;

GUEST_INLINE u32 state_of(u32 i) {
    return sx::prop_states + sx::prop_state_size * i;
}
GUEST_INLINE u32 prop_node(u32 i) {
    return sx::prop_nodes + so::size * i;
}
GUEST_INLINE u32 buffer_of(u32 i) {
    return sx::flipbook_buffers + sx::flipbook_buffer_size * i;
}
GUEST_INLINE u32 render_of(const u8* rdram, u32 node) {
    return read_u32(rdram, node + so::first_node);
}
// The node must already have a render node, because the type word is changed through its
// first_node pointer.
GUEST_INLINE void set_hidden(u8* rdram, u32 node, bool hide) {
    const u32 r = render_of(rdram, node);
    const u32 type = read_u32(rdram, r + dn::type);
    write_u32(rdram, r + dn::type, hide ? type | hidden_bit : type & ~hidden_bit);
}
GUEST_INLINE u32 figure_node(s32 figure, u32 n) {
    return game::figure_slots::figure_nodes + game::figure_slots::figure_nodes_stride * static_cast<u32>(figure) +
           so::size * n;
}
GUEST_INLINE u32 actor_part(s32 actor, u32 part) {
    return game::ropes::actor_part_records + game::ropes::actor_record_stride * static_cast<u32>(actor) +
           game::ropes::actor_part_size * part;
}
GUEST_INLINE u8 display_byte(const u8* rdram, u32 node) {
    return read_u8(rdram, node + so::draw_class);
}
GUEST_INLINE u32 indexed(s32 i) {
    return static_cast<u32>(i);
}

// A flip-book or marker quad drawn through the node's render node.
GUEST_INLINE void bind_quad(u8* rdram, guest_context* ctx, u32 node, u32 vertices, u32 list) {
    write_u8(rdram, node + so::colour_slot, 0);
    write_u32(rdram, node + so::vertices, vertices);
    call(rdram, ctx, func_80001814, {node, 4});
    const u32 r = render_of(rdram, node);
    // The type word is replaced whole, so whatever set_hidden left in it is lost.
    write_u32(rdram, r + dn::type, dn::view_tested);
    write_u16(rdram, r + dn::vertex_count, quad_vertex_count);
    write_u16(rdram, r + dn::first_vertex, 0);
    write_u32(rdram, r + dn::vertex_buffer, vertices);
    write_u32(rdram, r + dn::display_list, list);
}

// Transform record <-> prop state: x with the opposite sign, the rest as it stands.
GUEST_INLINE void copy_transform(u8* rdram, u32 from, u32 to) {
    // The same routine serves both directions, since changing the sign of x twice restores it. It
    // relies on the seven words from ps::position having the same order as the transform record.
    write_f32(rdram, to, -read_f32(rdram, from));
    for (u32 k = 1; k < transform_words; k++) {
        write_u32(rdram, to + 4 * k, read_u32(rdram, from + 4 * k));
    }
}

GUEST_INLINE u8 colour_part(const u8* rdram, u32 table, u32 f) {
    // Halves the component and lifts it by 0x40, but keeps zero at zero: 255 becomes 191, 128
    // stays 128, and 1 becomes 0.
    const u32 shifted = srl(read_u8(rdram, table + f), 1);
    return static_cast<u8>(shifted == 0 ? 0 : shifted + 0x40);
}

// The display byte of a free-standing prop by the point P.
GUEST_INLINE u8 free_prop_byte(u8* rdram, guest_context* ctx, float x, float y, float z) {
    const float ax = __builtin_fabsf(x);
    const float az = __builtin_fabsf(z);
    // Inside the square of the ropes, 224 to each side, the byte is 4. A point above the high
    // limit gets the slightly wider square of 230.
    if (ax < 224.0f && az < 224.0f) {
        return 4;
    }
    if (static_cast<double>(y) >= read_f64(rdram, sx::height_limit_high) && ax < 230.0f && az < 230.0f) {
        return 4;
    }
    // The two diagonals split the outside into four sides: (240, 0) gives 0, (0, 240) gives 1, (0,
    // -240) gives 2 and (-240, 0) gives 3. func_8001F8AC takes this number as its side.
    const u32 q = (x + z < 0.0f ? 2u : 0u) | (x - z < 0.0f ? 1u : 0u);
    if (static_cast<double>(y) >= read_f64(rdram, sx::height_limit_low)) {
        // x and z travel in the float argument registers f12 and f14, so they are set by hand
        // before the direct call.
        set_f32(ctx, 12, x);
        set_f32(ctx, 14, z);
        func_80014A64(rdram, ctx);
        if (reg_u32(ctx, v0) != 0) {
            // The facing word is 5 or 0, as func_8001F81C writes it; here it is reduced to 2 for a
            // side facing the camera and 1 otherwise. The return below passes the 5 or 0 on
            // unchanged.
            return call(rdram, ctx, func_8001F8AC, {q}) != 0 ? 2 : 1;
        }
    }
    return static_cast<u8>(call(rdram, ctx, func_8001F8AC, {q}));
}

} // namespace

// One flip-book step of prop a0: a new frame's list every second call, into the next buffer.
void func_8001FBFC(u8* rdram, guest_context* ctx) {
    const u32 i = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    const u32 b = buffer_of(i);
    const u32 node = prop_node(i);
    // A delay of 0 drops to -1 and lets the step run, which then stores 1; the next call reaches 0
    // and returns. A prop just given its kind starts at 0, so its first call draws at once.
    const s8 delay = static_cast<s8>(read_s8(rdram, b + fb::delay) - 1);
    write_u8(rdram, b + fb::delay, static_cast<u8>(delay));
    if (delay >= 0) {
        return;
    }
    const u32 f = read_u8(rdram, b + fb::kind);
    const u32 c = read_u8(rdram, b + fb::frame);
    // The buffer has three lists used in turn, so the list bound by the step before stays
    // untouched while this one is written.
    const u32 list = b + fb::list_size * read_u8(rdram, b + fb::next_list);
    if (c < read_u8(rdram, sx::flipbook_frame_counts + f)) {
        u32 colour;
        // Grey mode replaces the table colour by a fixed one with the same alpha, 0x7F, for both
        // sorts of flip-book.
        if (read_u16(rdram, game::textures::grey_mode) == 1) {
            colour = f == plain_flipbook ? 0xFFFFFF7Fu : 0x7F7F7F7Fu;
        } else {
            colour = static_cast<u32>(read_u8(rdram, sx::flipbook_red + f)) << 24 |
                     static_cast<u32>(read_u8(rdram, sx::flipbook_green + f)) << 16 |
                     static_cast<u32>(read_u8(rdram, sx::flipbook_blue + f)) << 8 |
                     read_u8(rdram, sx::flipbook_alpha + f);
        }
        write_u32(rdram, list, 0xFA000000);
        write_u32(rdram, list + 4, colour);
        // Picture sets lie one after another in the image table, 8 bytes an entry: a set starting
        // at 10 takes entry 12 for frame 2.
        const u32 image = sx::flipbook_images + 8 * (read_u8(rdram, sx::flipbook_first_image + f) + c);
        // The image commands start behind the colour pair, and the call returns the address where
        // the fixed words below continue.
        u32 at = call(rdram, ctx, func_8001F8D0, {image, list + 8, f});
        const u32 words[18] = {
            0xD9DFFFFB, 0x00000000, 0xE3001001, 0x0000C000, 0x01004008, physical(sx::prop_quad_vertices),
            0x06000204, 0x00040206, 0xE7000000, 0x00000000, 0xD9FFFFFF, 0x00200004,
            0xE2001E01, 0x00000000, 0xE3001001, 0x00008000, 0xDF000000, 0x00000000};
        for (u32 word : words) {
            write_u32(rdram, at, word);
            at += 4;
        }
        write_u8(rdram, b + fb::frame, static_cast<u8>(c + 1));
    } else {
        // Past the last frame the prop is marked finished and its kind becomes -1, so
        // func_80021978 skips it from the next frame on. Asking func_800210A0 for the same kind
        // again then counts as a change and restarts it.
        write_u8(rdram, state_of(i) + ps::finished, 1);
        write_u8(rdram, state_of(i) + ps::kind, 0xFF);
        // The list gets just the pair that also closes a full list, and it is still bound below,
        // so the last picture does not stay on the node.
        write_u32(rdram, list, 0xDF000000);
        write_u32(rdram, list + 4, 0);
    }
    bind_quad(rdram, ctx, node, sx::prop_quad_vertices, list);
    write_u8(rdram, b + fb::delay, 1);
    // The list number runs 0, 1, 2 and back to 0.
    write_u8(rdram, b + fb::next_list, static_cast<u8>(rem_u32(read_u8(rdram, b + fb::next_list) + 1u, 3)));
}

// v0 = prop a0's flip-book colour in RGBA 5551.
void func_8001FFE4(u8* rdram, guest_context* ctx) {
    const u32 i = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    u32 f = read_u8(rdram, buffer_of(i) + fb::kind);
    // Flip-book 6 has no colour of its own here and borrows that of entry 5.
    if (f == plain_flipbook) {
        f = 5;
    }
    const u32 red = colour_part(rdram, sx::flipbook_red, f);
    const u32 green = colour_part(rdram, sx::flipbook_green, f);
    const u32 blue = colour_part(rdram, sx::flipbook_blue, f);
    // Five bits go to each colour, and bit 0 is set for alpha. Table bytes 255, 128 and 0 become
    // 191, 128 and 0 in colour_part and pack to 0xBC01.
    set_reg(ctx, v0, (red & 0xF8) << 8 | (green & 0xF8) << 3 | blue >> 2 | 1);
}

// Sets prop a0's kind a2, the figure a1 it hangs on (-1 = free) and, for a free
// prop, its placement from the transform record a3.
void func_800210A0(u8* rdram, guest_context* ctx) {
    const u32 i = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    const s16 fig = reg_s16(ctx, a1);
    s16 kind = reg_s16(ctx, a2);
    const u32 transform = reg_u32(ctx, a3);
    const u32 s = state_of(i);
    const u32 node = prop_node(i);
    bool changed = false;
    // A kind that is already set is not loaded again, so repeated calls do not restart a
    // flip-book.
    if (kind != read_s8(rdram, s + ps::kind)) {
        // As an unsigned value -1 becomes 65535, so one comparison sends negative kinds and those
        // above 22 to the branch that hides the prop and stores -1.
        if (static_cast<u16>(kind) <= kind22) {
            set_hidden(rdram, node, false);
            write_u8(rdram, s + ps::points, read_u8(rdram, sx::prop_point_counts + indexed(kind)));
            if (kind < flipbook_kind) {
                call(rdram, ctx, func_8000FD38,
                     {node, read_u32(rdram, sx::prop_kind_entries + 4 * indexed(kind)),
                      read_u32(rdram, sx::prop_group_lists + 4 * indexed(kind)), 0});
            } else {
                const u32 b = buffer_of(i);
                if (kind == flipbook_kind) {
                    write_u8(rdram, b + fb::kind, plain_flipbook);
                } else {
                    write_u8(rdram, sx::prop_kind22_bytes + i, 2);
                    write_u8(rdram, b + fb::kind, read_u8(rdram, sx::kind22_flipbook));
                }
                // Frame and delay go back to zero so that the next func_8001FBFC call shows the
                // first picture. The list number is left as it is, which keeps the turn among the
                // three lists.
                write_u8(rdram, b + fb::frame, 0);
                write_u8(rdram, b + fb::delay, 0);
                // This must follow the choice of flip-book above, because func_8001FFE4 reads the
                // kind byte from the buffer.
                write_u16(rdram, game::character_palettes::paint_colours + 2 * i,
                          static_cast<u16>(call(rdram, ctx, func_8001FFE4, {i})));
            }
        } else {
            write_u8(rdram, s + ps::points, 0);
            set_hidden(rdram, node, true);
            kind = -1;
        }
        changed = true;
        write_u8(rdram, s + ps::finished, 0);
        write_u8(rdram, s + ps::kind, static_cast<u8>(kind));
    }
    const s8 old_fig = read_s8(rdram, s + ps::figure);
    if (fig == old_fig) {
        // Only a free prop with a model or flip-book takes its placement from the record; on a
        // figure the record is ignored.
        if (old_fig == -1 && read_s8(rdram, s + ps::kind) != -1 && transform != 0) {
            copy_transform(rdram, transform, s + ps::position);
        }
    } else {
        // The prop leaves its figure: it takes its turn from part 0 and its angles from part 16 of
        // the old actor. The scale turns them into the whole-number angles that func_80021978
        // converts back.
        if (fig < 0) {
            const double scale = read_f64(rdram, sx::figure_angle_scale);
            const u32 body = actor_part(old_fig, 0);
            const u32 turn_part = actor_part(old_fig, 16);
            write_u32(rdram, node + so::parent, 0);
            write_u32(rdram, s + ps::turn,
                      static_cast<u32>(trunc_w(static_cast<double>(read_f32(rdram, body + 0x24)) * scale)));
            for (u32 k = 0; k < 3; k++) {
                write_u32(
                    rdram, s + ps::angles + 4 * k,
                    static_cast<u32>(trunc_w(static_cast<double>(read_f32(rdram, turn_part + 0x28 + 4 * k)) * scale)));
                // The origin is the world point func_80021978 worked out at the last placement.
                // With the parent gone, using it as the position keeps the prop where it was
                // instead of making it jump.
                write_u32(rdram, s + ps::position + 4 * k, read_u32(rdram, s + ps::origin + 4 * k));
            }
            // Here the record is an output: the caller gets the placement at release, with x back
            // in its own sign. In the unchanged free case above the same record is read.
            if (transform != 0) {
                copy_transform(rdram, s + ps::position, transform);
            }
        } else {
            write_u32(rdram, node + so::parent, figure_node(fig, hang_node));
            // On a figure the node's parent supplies the orientation, so the prop's own angles
            // start from zero.
            for (u32 k = 0; k < 4; k++) {
                write_u32(rdram, s + ps::angles + 4 * k, 0);
            }
            changed = true;
        }
        write_u8(rdram, s + ps::figure, static_cast<u8>(fig));
    }
    // The offset from the hanging node is set when the kind or the figure changed. Kinds below 17
    // and kinds 17 to 20 have their own grip offsets, and the flip-book kinds sit right on the
    // node.
    if (fig >= 0 && changed) {
        const s8 k = read_s8(rdram, s + ps::kind);
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        if (k < 17) {
            x = -20.0f;
            y = -5.0f;
            z = 30.0f;
        } else if (k <= 20) {
            x = 10.0f;
            y = -5.0f;
            z = 40.0f;
        }
        write_f32(rdram, s + ps::position, x);
        write_f32(rdram, s + ps::position + 4, y);
        write_f32(rdram, s + ps::position + 8, z);
    }
}

// Left empty in the game.
void func_800216F0(u8*, guest_context*) {}

// Hangs held item code a2 (variant a3) of slot a0 on figure a1, or removes it.
void func_800216F8(u8* rdram, guest_context* ctx) {
    const u32 s = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    s16 fig = reg_s16(ctx, a1);
    const u16 code = reg_u16(ctx, a2);
    const u16 variant = reg_u16(ctx, a3);
    const u32 node = sx::held_item_nodes + so::size * s;
    // Codes 0 to 9 and variants 0 to 2 are accepted. Both are unsigned, so a negative argument is
    // large and also removes the item.
    if ((code & 0xFFFE) >= 10 || variant >= 3) {
        fig = -1;
    }
    if (fig == -1) {
        set_hidden(rdram, node, true);
        write_u32(rdram, node + so::parent, 0);
        // The first link byte is the figure; 0xFF reads back as -1 and makes func_80021978 skip
        // the slot.
        write_u8(rdram, sx::held_item_links + 2 * s, 0xFF);
        return;
    }
    set_hidden(rdram, node, false);
    write_f32(rdram, render_of(rdram, node) + dn::depth_bias, -10.0f);
    write_u32(rdram, node + so::parent,
              figure_node(fig, static_cast<u32>(read_s8(rdram, sx::held_item_node_of_variant + variant))));
    const u32 look = call(rdram, ctx, func_80013CA4, {static_cast<u32>(static_cast<s32>(fig))});
    // The low half of the figure's look value picks the base j, and the variant is added to it: j
    // = 3 with variant 2 uses asset 5. The code alone picks the images.
    const s32 j = read_s8(rdram, sx::held_item_node_table + (look & 0xFFFF));
    call(rdram, ctx, func_8000D4B4,
         {sx::held_item_dl_records + 36 * s, node, sx::held_item_assets + 16 * static_cast<u32>(j + variant),
          sx::held_item_images + 20u * code});
    write_u8(rdram, sx::held_item_links + 2 * s, static_cast<u8>(fig));
    write_u8(rdram, sx::held_item_links + 2 * s + 1, static_cast<u8>(j));
}

// Shows marker a0 with value a1, or hides it (a1 = -1).
void func_800218DC(u8* rdram, guest_context* ctx) {
    const u32 k = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    const s16 value = reg_s16(ctx, a1);
    // Two bytes belong to a marker: the frame counter, then the shown value, where -1 means
    // hidden. An unchanged value returns early and leaves the render node alone.
    const u32 shown = sx::marker_flags + 2 * k + 1;
    if (value == read_s8(rdram, shown)) {
        return;
    }
    set_hidden(rdram, sx::marker_nodes + so::size * k, value == -1);
    write_u8(rdram, shown, static_cast<u8>(value));
}

// Per-frame placement of the props, held items and markers.
void func_80021978(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, placement_frame);
    const u32 camera = frame.address(camera_at);
    call(rdram, ctx, func_8000DBDC, {camera, camera + 4, camera + 8});
    float cx = read_f32(rdram, camera);
    float cy = read_f32(rdram, camera + 4);
    float cz = read_f32(rdram, camera + 8);
    const double angle_scale = read_f64(rdram, sx::prop_angle_scale);
    // Turns a stored whole-number angle into float bits, the form in which the matrix calls below
    // take it.
    const auto angle = [&](u32 at) {
        return bits(static_cast<float>(static_cast<double>(read_s32(rdram, at)) * angle_scale));
    };
    for (u32 i = 0; i < sx::slot_count; i++) {
        const u32 s = state_of(i);
        const s8 kind = read_s8(rdram, s + ps::kind);
        // An empty slot has no model or picture to place, so its node is left as it was.
        if (kind == -1) {
            continue;
        }
        const u32 node = prop_node(i);
        const u32 local = node + so::local_matrix;
        const float x = read_f32(rdram, s + ps::position);
        const float y = read_f32(rdram, s + ps::position + 4);
        const float z = read_f32(rdram, s + ps::position + 8);
        if (kind >= 0 && kind <= 20) {
            const u32 a = frame.address(matrix_a);
            const u32 b = frame.address(matrix_b);
            // The three angles and the turn are built as separate matrices and then combined into
            // the node's local matrix.
            call(rdram, ctx, func_80010540,
                 {a, angle(s + ps::angles), angle(s + ps::angles + 4), angle(s + ps::angles + 8)});
            call(rdram, ctx, func_800106C4, {b, angle(s + ps::turn)});
            call(rdram, ctx, func_80002048, {a, b, local});
        } else if (kind == flipbook_kind || kind == kind22) {
            // The flip-book moves on before it is placed. If it ends in this call, the local copy
            // of kind still lets this frame finish, and the slot is skipped from the next one. The
            // matrix is built from the vector from camera to prop.
            call(rdram, ctx, func_8001FBFC, {i});
            call(rdram, ctx, func_8002FCC0, {local, 0, bits(x - cx), bits(y - cy), bits(z - cz)});
        }
        call(rdram, ctx, func_800106B4, {local, bits(x), bits(y), bits(z)});
        // The node has to be updated before the points below, which are worked out through its
        // world matrix.
        call(rdram, ctx, func_80002568, {node});
        const u32 world = node + so::world_matrix;
        // The model's zero point in world space is kept, because func_800210A0 uses it as the
        // position when a figure lets the prop go.
        call(rdram, ctx, func_80033800, {world, 0, 0, 0, s + ps::origin, s + ps::origin + 4, s + ps::origin + 8});
        const u32 c = read_u8(rdram, s + ps::points);
        u32 last = s + ps::origin;
        for (u32 j = 0; j < c; j++) {
            const u32 point = s + ps::contacts + 12 * j;
            // The number of points is also the start of its row in the tables: one point uses
            // entry 1, two use entries 2 and 3, four use entries 4 to 7. A new count needs a row
            // that fits this scheme.
            const float px = static_cast<float>(read_s8(rdram, sx::prop_point_x + c + j));
            const float pz = static_cast<float>(read_s8(rdram, sx::prop_point_z + c + j));
            call(rdram, ctx, func_80033800, {world, bits(px), 0, bits(pz), point, point + 4, point + 8});
            last = point;
        }
        const s8 fig = read_s8(rdram, s + ps::figure);
        u8 byte;
        // A hanging prop takes the draw class of the node it hangs on. A free one is judged by its
        // last contact point, or by its origin if it has no points.
        if (fig >= 0) {
            byte = display_byte(rdram, figure_node(fig, hang_node));
        } else {
            byte =
                free_prop_byte(rdram, ctx, read_f32(rdram, last), read_f32(rdram, last + 4), read_f32(rdram, last + 8));
        }
        write_u8(rdram, node + so::draw_class, byte);
    }
    for (u32 s = 0; s < sx::slot_count; s++) {
        const s8 fig = read_s8(rdram, sx::held_item_links + 2 * s);
        if (fig == -1) {
            continue;
        }
        const u32 node = sx::held_item_nodes + so::size * s;
        const u32 j = read_u8(rdram, sx::held_item_links + 2 * s + 1);
        // The item follows the draw class of its figure, so the two stay together when the
        // figure's class changes.
        write_u8(rdram, node + so::draw_class, display_byte(rdram, figure_node(fig, j)));
        call(rdram, ctx, func_80002568, {node});
    }
    call(rdram, ctx, func_8000DBDC, {camera, camera + 4, camera + 8});
    cx = read_f32(rdram, camera);
    cy = read_f32(rdram, camera + 4);
    cz = read_f32(rdram, camera + 8);
    for (u32 k = 0; k < sx::slot_count; k++) {
        const u32 node = sx::marker_nodes + so::size * k;
        const u32 counter = sx::marker_flags + 2 * k;
        const u32 shown = counter + 1;
        const u32 value = call(rdram, ctx, func_80010D94, {k}) & 0xFFFF;
        // After these tests the shown byte is 0 or -1, so a value stored by func_800218DC lasts
        // until the next pass at most. The node is touched only when the state changes.
        if (value == sx::marker_actor_value && read_s8(rdram, shown) != 0) {
            set_hidden(rdram, node, false);
            write_u8(rdram, shown, 0);
        } else if (value != sx::marker_actor_value && read_s8(rdram, shown) != -1) {
            set_hidden(rdram, node, true);
            write_u8(rdram, shown, 0xFF);
        }
        if (read_s8(rdram, shown) == -1) {
            continue;
        }
        write_u8(rdram, node + so::draw_class, display_byte(rdram, figure_node(static_cast<s32>(k), 1)));
        const u8 frame_count = read_u8(rdram, counter);
        // Bit 1 of the counter switches the list every two frames: counts 0 and 1 use the first, 2
        // and 3 the second. The byte wraps at 256, a multiple of 4, so the rhythm is not broken.
        bind_quad(rdram, ctx, node, sx::marker_quad_vertices,
                  (frame_count & 2) != 0 ? sx::marker_lists + sx::marker_list_size : sx::marker_lists);
        const u32 part = actor_part(static_cast<s32>(k), 1);
        const float px = read_f32(rdram, part);
        const float py = read_f32(rdram, part + 4);
        const float pz = read_f32(rdram, part + 8);
        const u32 local = node + so::local_matrix;
        // Actor records hold x with the opposite sign to the scene, so px is negated both in the
        // vector from the camera and in the position.
        call(rdram, ctx, func_8002FCC0, {local, 0, bits(-px - cx), bits(py - cy), bits(pz - cz)});
        call(rdram, ctx, func_800106B4, {local, bits(-px), bits(py), bits(pz)});
        call(rdram, ctx, func_80002568, {node});
        // The counter advances only while the marker is shown; a hidden one resumes its blinking
        // where it stopped.
        write_u8(rdram, counter, static_cast<u8>(frame_count + 1));
    }
}
