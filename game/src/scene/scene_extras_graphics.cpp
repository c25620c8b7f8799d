// The graphics of the scene extras (props, held items, actor markers): loaded
// with their nodes created hidden, and released again.
#include "game/guest_calls.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/functions.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/scene_object.hpp"

using namespace guest;
using game::guest_calls::bits;
namespace sx = game::scene_extras;
namespace ps = game::prop_state;
namespace so = game::scene_object;
namespace dn = game::draw_node;

namespace {

// Byte strides of record arrays in guest memory. Loading and releasing both step by these, so a
// stride that differed between the two would release an address that was never loaded. Slot 2's
// held item record, for instance, lies 72 bytes in.
constexpr u32 held_item_record_size = 36;
constexpr u32 asset_record_size = 16;
constexpr u32 image_record_size = 20;
constexpr u32 pair_record_size = 8;
// Flipbook images 0 to 11 have a palette of their own; from 12 on they use the shared one.
constexpr u32 shared_palette_from = 12;
constexpr u32 hidden_bit = 0x80;
constexpr u16 quad_vertex_count = 4;

struct QuadVertex {
    s32 x, y, s, t;
};
// t falls as y rises: the corners at y -40 take 0x3F0 and those at y 40 take 15. The marker quad
// follows the same corner order.
constexpr QuadVertex prop_quad[4] = {
    {-40, -40, 16, 0x3F0}, {40, -40, 0x3EF, 0x3F0}, {-40, 40, 16, 15}, {40, 40, 0x3EF, 15}};
constexpr QuadVertex marker_quad[4] = {
    {-28, -26, 7, 0x1E7}, {28, -26, 0x1E7, 0x1E7}, {-28, 26, 7, 7}, {28, 26, 0x1E7, 7}};

// Fills four consecutive vertex records from a quad. Negative coordinates travel as their two's
// complement bits, so -40 is passed as 0xFFFFFFD8.
GUEST_INLINE void write_quad(u8* rdram, guest_context* ctx, u32 at, const QuadVertex (&quad)[4]) {
    for (u32 i = 0; i < 4; i++) {
        const QuadVertex& v = quad[i];
        call(rdram, ctx, func_8000FDE4,
             {at + game::scene_vertex::size * i, static_cast<u32>(v.x), static_cast<u32>(v.y), static_cast<u32>(v.s),
              static_cast<u32>(v.t), 0, 0, 0, 255});
    }
}

// Follows the scene object's first_node pointer without a null check, so that pointer must already
// be set. The other bits of the type word are kept.
GUEST_INLINE void hide_render_node(u8* rdram, u32 node) {
    const u32 r = read_u32(rdram, node + so::first_node);
    write_u32(rdram, r + dn::type, read_u32(rdram, r + dn::type) | hidden_bit);
}

// A prop or held-item node: bound to group 16's model and registered, hidden.
GUEST_INLINE void hidden_model_node(u8* rdram, guest_context* ctx, u32 node) {
    call(rdram, ctx, func_80001740, {node, 3, 0, 0, 0});
    // Reads the list that func_80020460 stores for group 0, so the model groups must be loaded
    // before this runs.
    call(rdram, ctx, func_8000FD38, {node, sx::first_group, read_u32(rdram, sx::model_groups[0].list), 0});
    call(rdram, ctx, func_800017AC, {node});
    hide_render_node(rdram, node);
}

} // namespace

// Loads every graphic of the scene extras and creates their nodes hidden.
void func_80020460(u8* rdram, guest_context* ctx) {
    for (const sx::ModelGroup& g : sx::model_groups) {
        // The returned list is kept in guest memory because func_80020D2C has to hand it back when
        // it frees the group.
        write_u32(rdram, g.list, call(rdram, ctx, func_8000F804, {g.entries, g.models, g.textures, g.count}));
    }
    // The pool is set up before the held item assets, as each asset load below is given its
    // address.
    call(rdram, ctx, func_8000FF48, {sx::extra_vertex_pool, sx::extra_pool_vertices, sx::extra_pool_commands});
    for (u32 s = 0; s < sx::slot_count; s++) {
        call(rdram, ctx, func_8000D394, {sx::held_item_dl_records + held_item_record_size * s});
    }
    for (u32 k = 0; k < sx::held_item_asset_count; k++) {
        call(rdram, ctx, func_8000CB04,
             {sx::held_item_assets + asset_record_size * k, sx::extra_vertex_pool, sx::held_item_first_asset + k});
    }
    // Texture and palette numbers both advance by two per image: image 3 uses the first number
    // plus 6 in each series.
    for (u32 k = 0; k < sx::held_item_image_count; k++) {
        call(rdram, ctx, func_8000CC78,
             {sx::held_item_images + image_record_size * k, sx::held_item_first_texture + 2 * k,
              sx::held_item_first_palette + 2 * k});
    }
    write_quad(rdram, ctx, sx::prop_quad_vertices, prop_quad);
    for (u32 k = 0; k < sx::flipbook_image_count; k++) {
        const u32 record = sx::flipbook_images + pair_record_size * k;
        const u32 palette = k < shared_palette_from ? sx::flipbook_first_palette + k : sx::flipbook_shared_palette;
        call(rdram, ctx, func_8000EE3C, {record, sx::flipbook_first_texture + k, palette});
        // Takes its argument from the second word of the record, and only after func_8000EE3C has
        // worked on that record.
        call(rdram, ctx, func_8000FEAC, {read_u32(rdram, record + 4), 1});
    }
    for (u32 i = 0; i < sx::slot_count; i++) {
        hidden_model_node(rdram, ctx, sx::prop_nodes + so::size * i);
        const u32 state = sx::prop_states + sx::prop_state_size * i;
        write_u8(rdram, state + ps::finished, 0);
        // Figure and kind start at 0xFF, not 0, so a fresh slot differs from one holding number 0.
        write_u8(rdram, state + ps::figure, 0xFF);
        write_u8(rdram, state + ps::kind, 0xFF);
        // Clears word by word from position up to, but not including, turn. This relies on the
        // field order of the state: anything placed between the two is cleared as well.
        for (u32 field = ps::position; field < ps::turn; field += 4) {
            write_u32(rdram, state + field, 0);
        }
        write_u8(rdram, sx::prop_kind22_bytes + i, 0);
        write_u8(rdram, sx::flipbook_buffers + sx::flipbook_buffer_size * i + game::flipbook_buffer::next_list, 0);
    }
    for (u32 s = 0; s < sx::slot_count; s++) {
        hidden_model_node(rdram, ctx, sx::held_item_nodes + so::size * s);
        // Links take two bytes per slot, and only the first is set here.
        write_u8(rdram, sx::held_item_links + 2 * s, 0xFF);
    }
    write_quad(rdram, ctx, sx::marker_quad_vertices, marker_quad);
    call(rdram, ctx, func_8000EE3C, {sx::marker_images, 0x4FF, 0x4FE});
    call(rdram, ctx, func_8000EE3C, {sx::marker_images + pair_record_size, 0x501, 0x500});
    // Builds one list per marker image. Both lists use the same quad, whose vertices were written
    // above.
    call(rdram, ctx, func_80020088, {sx::marker_images, sx::marker_lists, sx::marker_quad_vertices});
    call(rdram, ctx, func_80020088,
         {sx::marker_images + pair_record_size, sx::marker_lists + sx::marker_list_size, sx::marker_quad_vertices});
    for (u32 k = 0; k < sx::slot_count; k++) {
        const u32 node = sx::marker_nodes + so::size * k;
        call(rdram, ctx, func_80001740, {node, 3, 0, 0, 0});
        write_u8(rdram, node + so::colour_slot, 0);
        write_u32(rdram, node + so::vertices, sx::marker_quad_vertices);
        call(rdram, ctx, func_80001814, {node, 4});
        const u32 r = read_u32(rdram, node + so::first_node);
        // Replaces the whole type word, so the hidden bit has to be added afterwards, by
        // hide_render_node below.
        write_u32(rdram, r + dn::type, dn::view_tested);
        write_u16(rdram, r + dn::vertex_count, quad_vertex_count);
        write_u16(rdram, r + dn::first_vertex, 0);
        write_u32(rdram, r + dn::vertex_buffer, sx::marker_quad_vertices);
        // Each marker starts on the first of the two lists and shares the single quad.
        write_u32(rdram, r + dn::display_list, sx::marker_lists);
        call(rdram, ctx, func_800017AC, {node});
        hide_render_node(rdram, node);
        write_f32(rdram, r + dn::depth_bias, -2000.0f);
        // Sets the second byte of the slot's pair; the first is left as it is.
        write_u8(rdram, sx::marker_flags + 2 * k + 1, 0xFF);
    }
}

// Frees every graphic the load took.
void func_80020D2C(u8* rdram, guest_context* ctx) {
    for (const sx::ModelGroup& g : sx::model_groups) {
        call(rdram, ctx, func_8000FA6C, {g.entries, read_u32(rdram, g.list), g.count});
        // Cleared after the list has been handed back, so no address of a freed list stays behind.
        write_u32(rdram, g.list, 0);
    }
    for (u32 s = 0; s < sx::slot_count; s++) {
        call(rdram, ctx, func_8000D430, {sx::held_item_dl_records + held_item_record_size * s});
    }
    for (u32 k = 0; k < sx::held_item_asset_count; k++) {
        call(rdram, ctx, func_8000CC00, {sx::held_item_assets + asset_record_size * k});
    }
    for (u32 k = 0; k < sx::held_item_image_count; k++) {
        call(rdram, ctx, func_8000D320, {sx::held_item_images + image_record_size * k});
    }
    // The pool goes after the assets that were loaded with it.
    call(rdram, ctx, func_8000FFDC, {sx::extra_vertex_pool});
    for (u32 k = 0; k < sx::flipbook_image_count; k++) {
        call(rdram, ctx, func_8000F610, {sx::flipbook_images + pair_record_size * k});
    }
    call(rdram, ctx, func_8000F610, {sx::marker_images});
    call(rdram, ctx, func_8000F610, {sx::marker_images + pair_record_size});
}
