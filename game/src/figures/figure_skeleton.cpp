// A figure's skeleton: its part models loaded and linked into the 25-node
// hierarchy, limbs bound to their joints, and the per-part draw values.
#include "figure_nodes.hpp"

#include <cstdio>
#include <cstdlib>

using namespace guest;
using namespace game::figure_nodes;
using game::figure_lists::sext16;
namespace fs = game::figure_slots;
namespace so = game::scene_object;
namespace dn = game::draw_node;

namespace {

// Models are 8 bytes apart, so 0xA0 is record 20 and 0xB0 is record 22; the three accessory models
// sit at 0xB0, 0xB8 and 0xC0, for nodes 22 to 24.
constexpr u32 part_20_model = 0xA0;
constexpr u32 accessory_models = 0xB0;
constexpr u32 attachment_codes = game::figure_description::attachment_codes;
constexpr u32 copy_code = game::figure_description::accessory_copy_code;
constexpr u8 hidden = 0x80;

// A limb and the two joints handed to func_8000C7F0 with it, as part numbers within one slot: {2,
// 1, 3} binds part 2 to parts 1 and 3.
struct Limb {
    u32 node;
    u32 joint_a;
    u32 joint_b;
};
constexpr Limb limbs[] = {{2, 1, 3}, {4, 3, 5}, {7, 6, 1}, {14, 13, 1}, {11, 9, 12}, {16, 17, 19}, {1, 7, 14}};

// Parts whose render nodes the draw values below write.
constexpr u32 drawn_parts[] = {3, 5, 6, 7, 8, 12, 13, 14, 15, 19, 20};

GUEST_INLINE s16 model_id(const u8* rdram, u32 at) {
    return read_s16(rdram, at);
}

GUEST_INLINE void load_part(u8* rdram, guest_context* ctx, s16 slot, u32 i, s16 id, u32 parent, u32 child,
                            u32 sibling) {
    call(rdram, ctx, func_8000B94C,
         {figure_node(slot, i), figure_entry(slot, i), pool(slot), sext16(id), parent, child, sibling});
}

// Takes a part out of the figure: hidden, no parent, and its render node draws nothing.
GUEST_INLINE void switch_off(u8* rdram, u32 node) {
    set_display_byte(rdram, node, hidden);
    write_u32(rdram, node + so::parent, 0);
    // Without a render node, hiding and unlinking is all there is to do. The pointer itself is
    // left in place, so a later test for a render node still succeeds on a part that was switched
    // off.
    const u32 r = render_node(rdram, node);
    if (r != 0) {
        write_u32(rdram, r + dn::vertex_buffer, 0);
        write_u16(rdram, r + dn::vertex_count, 0);
        write_u16(rdram, r + dn::first_vertex, 0);
        write_u32(rdram, r + dn::display_list, 0);
    }
}

// Fields are counted from the low end: code 0x3125 gives 5, 2 and 1 for n = 0, 1 and 2. The field
// is not yet a part number but an index into the signed bytes of accessory_node_table.
GUEST_INLINE s8 attachment_field(const u8* rdram, u32 n, s16 code) {
    if (n > 2) {
        return 0;
    }
    const u32 field = static_cast<u32>(sra(static_cast<s32>(code), 4 * n)) & 0xF;
    return read_s8(rdram, fs::accessory_node_table + field);
}

// A joint or parent of an attachment field; field value 2 means part 1.
GUEST_INLINE u32 attached_part(u8* rdram, guest_context* ctx, u32 n, s16 code) {
    const s32 p = static_cast<s8>(call(rdram, ctx, func_80017840, {n, sext16(code)}));
    return static_cast<u32>(p == 2 ? 1 : p);
}

// Writes through the render node without testing it, so the part must have one.
GUEST_INLINE void set_draw_value(u8* rdram, s16 slot, u32 i, float value) {
    write_f32(rdram, render_node(rdram, figure_node(slot, i)) + dn::depth_bias, value);
}

// The game has no outcome for these; a figure without them cannot be drawn.
[[noreturn]] void missing_part(s16 slot, u32 part) {
    std::fprintf(stderr, "[vosk][figure] the figure of slot %d has no model for part %u, which its skeleton needs\n",
                 static_cast<int>(slot), part);
    std::fflush(stderr);
    std::exit(1);
}

} // namespace

// Loads and links the parts of slot a1's figure from its description at a0.
void func_800166B4(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, a0);
    const s16 slot = reg_s16(ctx, a1);
    const auto node = [&](u32 i) { return figure_node(slot, i); };
    // Node 0 is the root and gets no model. Parts 1 to 19 form one sibling list beneath it, each
    // load naming the next node; a part with model id 0 is not loaded, and this loop leaves its
    // links as they were.
    write_u32(rdram, node(0) + so::first_child, node(1));
    for (u32 i = 1; i <= 19; i++) {
        const s16 id = model_id(rdram, d + game::figure_description::part_record_size * i);
        if (id != 0) {
            load_part(rdram, ctx, slot, i, id, node(0), 0, node(i + 1));
        }
    }
    // Loading part 19 named node 20 as its sibling, but part 20 belongs under part 5, so the list
    // is ended here.
    write_u32(rdram, node(19) + so::next_sibling, 0);

    const s16 id20 = model_id(rdram, d + part_20_model);
    // Both branches set part 5's first child before the accessories are attached, because the loop
    // below pushes onto the front of that list and keeps what it finds there.
    if (id20 == 0) {
        switch_off(rdram, node(20));
        write_u32(rdram, node(5) + so::first_child, 0);
    } else {
        set_display_byte(rdram, node(20), display_byte(rdram, node(5)));
        load_part(rdram, ctx, slot, 20, id20, node(5), 0, 0);
        write_u32(rdram, node(5) + so::first_child, node(20));
    }

    for (u32 k = 0; k < 3; k++) {
        const u32 i = 22 + k;
        const s16 code = read_s16(rdram, d + attachment_codes + 2 * k);
        const u32 p = attached_part(rdram, ctx, 0, code);
        if (p == 0) {
            switch_off(rdram, node(i));
            continue;
        }
        load_part(rdram, ctx, slot, i, model_id(rdram, d + accessory_models + 8 * k), node(p), 0, 0);
        // Puts the accessory at the front of its parent's children. The old first child has to be
        // saved as the sibling first; in the other order the accessory would point to itself.
        write_u32(rdram, node(i) + so::next_sibling, read_u32(rdram, node(p) + so::first_child));
        write_u32(rdram, node(p) + so::first_child, node(i));
        const u32 q = attached_part(rdram, ctx, 1, code);
        const u32 r = attached_part(rdram, ctx, 2, code);
        // Field 2 supplies the first joint and field 1 the second. Part 0 is passed as address 0,
        // since node(0) would name the root.
        call(rdram, ctx, func_8000C7F0, {node(i), figure_entry(slot, i), r != 0 ? node(r) : 0, q != 0 ? node(q) : 0});
        const s16 value = static_cast<s16>(call(rdram, ctx, func_8001787C, {sext16(code)}));
        set_draw_value(rdram, slot, i, static_cast<float>(value));
        // The accessory number k selects the field of the copy code. The part found is used as it
        // is, without the change from 2 to 1 made for attachments.
        const s32 c = static_cast<s8>(call(rdram, ctx, func_8001788C, {k, sext16(read_s16(rdram, d + copy_code))}));
        if (c != 0) {
            const u32 from = render_node(rdram, node(static_cast<u32>(c)));
            const u32 to = render_node(rdram, node(i));
            for (u32 field : {dn::centre, dn::centre + 4, dn::centre + 8}) {
                write_u32(rdram, to + field, read_u32(rdram, from + field));
            }
        }
    }

    for (const Limb& limb : limbs) {
        call(rdram, ctx, func_8000C7F0,
             {node(limb.node), figure_entry(slot, limb.node), node(limb.joint_a), node(limb.joint_b)});
    }

    const u32 flags = read_u32(rdram, d + game::figure_description::flags);
    // Tested before the draw values below, which write through these render nodes unchecked. Part
    // 4 is needed only with alternate_blend, the one case that gives it a value.
    for (u32 part : drawn_parts) {
        if (render_node(rdram, node(part)) == 0) {
            missing_part(slot, part);
        }
    }
    if ((flags & game::figure_description::alternate_blend) != 0 && render_node(rdram, node(4)) == 0) {
        missing_part(slot, 4);
    }
    // The shift is relative: a centre of 12.0 becomes 7.0, and a second pass over the same values
    // would make it 2.0.
    for (u32 part : {12u, 19u}) {
        const u32 r = render_node(rdram, node(part));
        write_f32(rdram, r + dn::centre + 4, read_f32(rdram, r + dn::centre + 4) - 5.0f);
    }
    write_u32(rdram, render_node(rdram, node(3)) + dn::centre + 8,
              read_u32(rdram, render_node(rdram, node(5)) + dn::centre + 8));
    // When both flags are set, alternate_blend wins over special_kind.
    if ((flags & game::figure_description::alternate_blend) != 0) {
        set_draw_value(rdram, slot, 20, 0.0f);
        set_draw_value(rdram, slot, 4, -4.0f);
        set_draw_value(rdram, slot, 5, 0.0f);
    } else if ((flags & game::figure_description::special_kind) != 0) {
        set_draw_value(rdram, slot, 20, -3.0f);
        set_draw_value(rdram, slot, 5, 2.0f);
    } else {
        set_draw_value(rdram, slot, 20, 3.0f);
        set_draw_value(rdram, slot, 5, -4.0f);
    }
    for (u32 part : {7u, 14u}) {
        set_draw_value(rdram, slot, part, -5.0f);
    }
    for (u32 part : {6u, 13u}) {
        set_draw_value(rdram, slot, part, -7.0f);
    }
    for (u32 part : {8u, 15u}) {
        set_draw_value(rdram, slot, part, 7.0f);
    }
}

// Part number of 4-bit field a0 of the attachment code a1 (0 past field 2).
void func_80017840(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(attachment_field(rdram, reg_u8(ctx, a0), reg_s16(ctx, a1)))));
}

// Draw value of an accessory part from its attachment code a0.
void func_8001787C(u8*, guest_context* ctx) {
    // Takes the top four bits as a signed number and doubles it: 0x3125 gives 3 * 2 = 6 and 0xF125
    // gives -2.
    set_reg(ctx, v0, static_cast<u32>(sra(static_cast<s32>(reg_s16(ctx, a0)), 11) & ~1));
}

// The same field decoding, for the accessory copy code.
void func_8001788C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(attachment_field(rdram, reg_u8(ctx, a0), reg_s16(ctx, a1)))));
}
