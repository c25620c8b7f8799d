// The venue's construction from its per-venue tables: root, centre, four sides,
// light rig, the second group of large and turned parts, the flat parts, and
// venue 4's extra parts.
#include "game/guest_calls.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "../kernel/kernel_calls.hpp"
#include "venue_groups.hpp"

using namespace guest;
using namespace game::venue_groups;
using game::guest_calls::bits;
namespace vn = game::venue;
namespace so = game::scene_object;
namespace dn = game::draw_node;
namespace vx = game::scene_vertex;

namespace {

// The build frame leaves its first 16 bytes free and puts one 64-byte matrix after them, so
// build_frame is 80 bytes.
constexpr u32 matrix_at = 16;
constexpr u32 build_frame = matrix_at + 64;
constexpr u32 half_turn = 0x43340000; // 180.0f
// Main nodes are numbered by position: 0 and 1 are the top parts, 2 the centre, 3 to 22 the four
// sides at five nodes each, and 23 the light rig. The node numbers in func_8001B06C and
// func_8001C2DC depend on this order.
constexpr u32 light_rig_node = 23;

GUEST_INLINE void init_node(u8* rdram, guest_context* ctx, u32 n, u32 flags) {
    call(rdram, ctx, func_8000B8C4, {node(n), entry(n), flags, 0, 0, 0});
}
GUEST_INLINE void link(u8* rdram, u32 n, u32 parent, u32 child, u32 sibling) {
    write_u32(rdram, n + so::parent, parent);
    write_u32(rdram, n + so::first_child, child);
    write_u32(rdram, n + so::next_sibling, sibling);
}
GUEST_INLINE void for_each_vertex(u8* rdram, u32 e, auto&& step) {
    // The count is a signed byte, so zero or a negative value runs no step. step receives the
    // guest address of a vertex and may change it in place.
    const s32 count = read_s8(rdram, e + game::mesh_record::vertex_count);
    const u32 vertices = read_u32(rdram, e + game::mesh_record::vertices);
    for (s32 i = 0; i < count; i++) {
        step(vertices + vx::size * static_cast<u32>(i));
    }
}

} // namespace

// Venue 4's palette blocks and its six extra parts.
void func_8001AF10(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, game::kernel_calls::loader_frame_size);
    const u32 info = frame.address(game::kernel_calls::frame_info);
    for (u32 r = 0; r < 2; r++) {
        for (u32 c = 0; c < 4; c++) {
            // Each of the two rows is a pointer to a list whose ids start 0x10 bytes in, two bytes
            // each: row 1, column 2 reads the id at list + 0x14 and puts its block in slot 6.
            // release_venue4 walks the same eight slots.
            const u16 id = read_u16(rdram, read_u32(rdram, vn::venue4_lists + 4 * r) + 0x10 + 2 * c);
            const u32 size = game::kernel_calls::file_size(rdram, ctx, info, id);
            const u32 block = game::kernel_calls::allocate(rdram, ctx, size);
            write_u32(rdram, vn::venue4_buffers + 4 * (4 * r + c), block);
            game::kernel_calls::load_file(rdram, ctx, info, id, block);
            if (read_u16(rdram, game::textures::grey_mode) == 1) {
                call(rdram, ctx, func_8000BA34, {block, srl(size, 1)});
            }
        }
    }
    for (u32 i = 0; i < 6; i++) {
        // The six builds pass the same model and texture lists, so the id has to be written before
        // each build_group call. It rises by 2 per part: part 3 uses venue4_first_texture + 6.
        write_u16(rdram, vn::venue4_patched_id, static_cast<u16>(vn::venue4_first_texture + 2 * i));
        build_group(rdram, ctx, vn::venue4_part(i), vn::venue4_models, vn::venue4_textures, 4);
    }
}

// Builds the whole venue a1 (0..7).
void func_8001B06C(u8* rdram, guest_context* ctx) {
    const s16 venue = reg_s16(ctx, a1);
    // The remainder brings larger numbers back to the eight venues: 10 builds venue 2. It is
    // stored at once because func_8001CB30 reads the venue from memory, not from an argument.
    const s32 v = rem_s32(venue, 8);
    write_u16(rdram, vn::venue_index, static_cast<u16>(v));
    // The variant must be stored before current_variant reads it back below. It selects the top
    // part models and counts and the side part lists, and the light rig is built only for variant
    // 1.
    if ((read_u32(rdram, game::overlay_b_setup_words::match_option) & vn::variant_option) != 0) {
        write_u16(rdram, vn::venue_variant, 1);
        write_u16(rdram, vn::venue_light_timer, 0);
    } else {
        write_u16(rdram, vn::venue_variant, 0);
    }
    const s32 w = current_variant(rdram);
    const bool top = has_top_parts(rdram, v);
    bool rig = false;
    if (top) {
        build_top_parts(rdram, ctx, v, w);
        if (w == 1) {
            build_light_rig(rdram, ctx);
            rig = true;
            for (u32 e = 0; e < vn::light_rig_count; e++) {
                // The vertices are reached through entries that build_light_rig fills, so this
                // pass follows it. A y above 90 becomes 540; otherwise a vertex with x or z at 0
                // drops to y 0, and the rest keep their y. For example (0, 40, 25) becomes (0, 0,
                // 25), while (10, 40, 25) changes in alpha alone.
                for_each_vertex(rdram, vn::light_rig.entries + game::mesh_record::size * e, [&](u32 vertex) {
                    if (read_s16(rdram, vertex + vx::y) > 90) {
                        write_u16(rdram, vertex + vx::y, 540);
                    } else if (read_s16(rdram, vertex + vx::x) == 0 || read_s16(rdram, vertex + vx::z) == 0) {
                        write_u16(rdram, vertex + vx::y, 0);
                    }
                    write_u8(rdram, vertex + vx::alpha, 192);
                });
            }
        }
    }
    build_centre_and_sides(rdram, ctx, v);

    // Both nodes are initialised even for a venue without top parts, because node 0 heads the
    // chain given to func_80002568. Without top parts the chain runs 0, 2, 3 and skips node 1.
    init_node(rdram, ctx, 0, 6);
    init_node(rdram, ctx, 1, 6);
    if (top) {
        bind(rdram, ctx, node(0), vn::top_a);
        register_node(rdram, ctx, node(0));
        bind(rdram, ctx, node(1), vn::top_b);
        register_node(rdram, ctx, node(1));
        write_u32(rdram, node(0) + so::next_sibling, node(1));
        set_draw_value(rdram, node(0), -10.0f);
        write_u32(rdram, node(1) + so::next_sibling, node(2));
    } else {
        write_u32(rdram, node(0) + so::next_sibling, node(2));
    }

    init_node(rdram, ctx, 2, 0);
    bind(rdram, ctx, node(2), vn::centre);
    register_node(rdram, ctx, node(2));
    set_draw_value(rdram, node(2), 3000.0f);
    link(rdram, node(2), 0, 0, node(3));
    call(rdram, ctx, func_800106C4, {node(2) + so::local_matrix, half_turn});

    Frame frame(ctx, build_frame);
    const u32 turn = frame.address(matrix_at);
    const double side_step = read_f64(rdram, vn::side_step);
    // Side k takes nodes 3 + 5k to 7 + 5k: three side parts, then one node for each of its two
    // groups. Side 3 ends at node 22, so n leaves the loop at 23, the light rig's node, and node
    // 22 already links to it.
    u32 n = 3;
    for (u32 k = 0; k < 4; k++) {
        const float angle = static_cast<float>(static_cast<double>(k) * side_step);
        call(rdram, ctx, func_800106C4, {turn, bits(angle)});
        for (u32 j = 0; j < 3; j++, n++) {
            init_node(rdram, ctx, n, 3);
            load_side_part(rdram, ctx, n, j, w);
            const u32 local = node(n) + so::local_matrix;
            call(rdram, ctx, func_800335E0, {turn, local, local});
        }
        init_node(rdram, ctx, n, 0);
        // Side 0 has its own groups, built from the same models as the other sides but with the
        // side_0 textures.
        bind(rdram, ctx, node(n), k == 0 ? vn::side_a0 : vn::side_a);
        register_node(rdram, ctx, node(n));
        link(rdram, node(n), 0, 0, node(n + 1));
        call(rdram, ctx, func_80031450, {turn, node(n) + so::local_matrix, 64});
        n++;
        init_node(rdram, ctx, n, 5);
        bind(rdram, ctx, node(n), k == 0 ? vn::side_b0 : vn::side_b);
        register_node(rdram, ctx, node(n));
        link(rdram, node(n), 0, 0, node(n + 1));
        call(rdram, ctx, func_80031450, {turn, node(n) + so::local_matrix, 64});
        n++;
    }

    init_node(rdram, ctx, light_rig_node, 4);
    u16 count = light_rig_node;
    if (rig) {
        bind(rdram, ctx, node(light_rig_node), vn::light_rig);
        register_node(rdram, ctx, node(light_rig_node));
        count = light_rig_node + 1;
    } else {
        // Without a rig, the node is hidden and node 22's link to it, made in the loop above, is
        // cut. The count of 23 then leaves node 23 out, so func_8001D7AC does not bring it back
        // when it shows the venue.
        set_flag_bit(rdram, node(light_rig_node), true);
        write_u32(rdram, node(light_rig_node - 1) + so::next_sibling, 0);
    }
    write_u16(rdram, vn::venue_node_count, count);
    call(rdram, ctx, func_80002568, {node(0)});
    write_f32(rdram, vn::venue_shake_target, 0.0f);
    write_f32(rdram, vn::venue_shake_offset, 0.0f);
    write_f32(rdram, vn::venue_shake_step, 0.0f);

    call(rdram, ctx, func_8001CB30);
    call(rdram, ctx, func_8001D8D0);
    if (current_venue(rdram) == 4) {
        call(rdram, ctx, func_8001AF10);
    }
}

// Builds the second group: four large parts and three turned parts under a root.
void func_8001CB30(u8* rdram, guest_context* ctx) {
    const s32 v = current_venue(rdram);
    build_large_parts(rdram, ctx, v);
    build_turned_parts(rdram, ctx, v == 7);
    const auto init = [&](u32 i, u32 flags) { call(rdram, ctx, func_80001740, {group2_node(i), flags, 0, 0, 0}); };
    init(0, 0);
    write_u32(rdram, group2_node(0) + so::first_child, group2_node(1));
    call(rdram, ctx, func_800106C4, {group2_node(0) + so::local_matrix, half_turn});
    for (u32 i = 1; i <= 4; i++) {
        init(i, 0);
        bind(rdram, ctx, group2_node(i), vn::large_part(i - 1));
        register_node(rdram, ctx, group2_node(i));
        set_draw_value(rdram, group2_node(i), 4000.0f);
        write_u32(rdram, group2_node(i) + so::parent, group2_node(0));
        // Node 4 links on to node 5, which joins the large and the turned parts in one chain under
        // the root.
        write_u32(rdram, group2_node(i) + so::next_sibling, group2_node(i + 1));
    }
    const double step = read_f64(rdram, vn::turned_step);
    const double base = read_f64(rdram, vn::turned_base);
    for (u32 i = 5; i <= 7; i++) {
        init(i, 5);
        bind(rdram, ctx, group2_node(i), vn::turned);
        register_node(rdram, ctx, group2_node(i));
        write_u32(rdram, group2_node(i) + so::parent, group2_node(0));
        write_u32(rdram, group2_node(i) + so::next_sibling, group2_node(i + 1));
        // i & 3 turns 5, 6 and 7 into 1, 2 and 3, so the parts stand at the base angle plus one,
        // two and three steps.
        const float angle = static_cast<float>(static_cast<double>(i & 3) * step + base);
        call(rdram, ctx, func_800106C4, {group2_node(i) + so::local_matrix, bits(angle)});
    }
    // The loop leaves node 7 pointing at the address after it, so the chain is ended here before
    // the root is handed on.
    write_u32(rdram, group2_node(7) + so::next_sibling, 0);
    call(rdram, ctx, func_80002568, {group2_node(0)});
}

// Hides (a0 = 0) or shows the second group, the main group's linked nodes and the ropes.
void func_8001D7AC(u8* rdram, guest_context* ctx) {
    const s16 visible = reg_s16(ctx, a0);
    for (u32 i = 0; i < vn::group2_node_count; i++) {
        set_flag_bit(rdram, group2_node(i), visible == 0);
    }
    const s32 count = read_s16(rdram, vn::venue_node_count);
    for (s32 i = 0; i < count; i++) {
        set_flag_bit(rdram, node(static_cast<u32>(i)), visible == 0);
    }
    call(rdram, ctx, func_8001F7A4, {static_cast<u32>(static_cast<s32>(visible))});
}

// v0 = 1 while the second group's root is shown.
void func_8001D8B0(u8* rdram, guest_context* ctx) {
    // hidden is the sign bit of this byte, so the signed read is negative exactly while the root
    // is hidden: 0x85 gives 0, 0x05 gives 1.
    set_reg(ctx, v0, read_s8(rdram, group2_node(0) + so::draw_class) >= 0 ? 1u : 0u);
}

// v0 = the current venue.
void func_8001D8C4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(current_venue(rdram)));
}

// Builds the twelve flat parts, hidden, their vertices laid flat.
void func_8001D8D0(u8* rdram, guest_context* ctx) {
    const auto flat_node = [](u32 i) { return vn::flat_nodes + so::size * i; };
    const auto flat_entry = [](u32 i) { return vn::flat_entries + game::mesh_record::size * i; };
    for (u32 i = 0; i < vn::flat_count; i++) {
        const u32 n = flat_node(i);
        const u32 e = flat_entry(i);
        call(rdram, ctx, func_8000B8C4, {n, e, 5, 0, 0, 0});
        call(rdram, ctx, func_8000B94C, {n, e, 0, vn::flat_first_model + i, 0, 0, 0});
        const s32 t = read_s16(rdram, vn::flat_textures + 2 * i);
        // The table's id fills the palette argument and the id after it the texture argument, in
        // the order load_side_part uses: 40 gives texture 41 and palette 40.
        call(rdram, ctx, func_8000BBAC, {e, static_cast<u32>(t + 1), static_cast<u32>(t)});
        const u32 list = read_u32(rdram, e + game::mesh_record::texture_list);
        const u32 words[6] = {0xE200001C, 0x00504240, 0xE3000A01,
                              0x00000000, 0xDE000000, physical(vn::flat_static_list)};
        for (u32 k = 0; k < 6; k++) {
            write_u32(rdram, list + 4 * k, words[k]);
        }
        const u32 r = read_u32(rdram, n + so::first_node);
        write_u32(rdram, r + dn::type, 0);
        write_f32(rdram, r + dn::depth_bias, -3000.0f);
        const u32 vertices = read_u32(rdram, e + game::mesh_record::vertices);
        // The first vertex's y is kept as the part's height and must be read before the loop below
        // replaces it. A first vertex (10, 50, -20) gives height 50 and becomes (10, -20, 0).
        write_f32(rdram, vn::flat_heights + 4 * i, static_cast<float>(read_s16(rdram, vertices + vx::y)));
        for_each_vertex(rdram, e, [&](u32 vertex) {
            // y takes z before z is cleared; in the other order every y would end as 0. Copying
            // the 16 bits unchanged keeps negative values.
            write_u16(rdram, vertex + vx::y, read_u16(rdram, vertex + vx::z));
            write_u16(rdram, vertex + vx::z, 0);
        });
        // This writes the whole byte, so unlike set_flag_bit it also clears the other draw class
        // bits.
        write_u8(rdram, n + so::draw_class, hidden);
    }
    for (u32 i = 0; i < vn::flat_count; i++) {
        const u32 r = read_u32(rdram, flat_node(i) + so::first_node);
        write_f32(rdram, r + dn::centre, 0.0f);
        write_f32(rdram, r + dn::centre + 4, 0.0f);
        write_f32(rdram, r + dn::centre + 8, 0.0f);
    }
    call(rdram, ctx, func_80002568, {flat_node(0)});
}
