// The entry rows of the history-record drawers: an entry's texts, and the
// row with its image and its holders' names.
#include "composite_steps.hpp"

using namespace game::menu_composites;
namespace item = game::menu_item;
namespace entry = game::history_record::entry;

namespace {

constexpr u32 text_flags = 0x8030u;
constexpr u32 mark_flags = 0x8B0u;
// The mark byte is added to this base, so a mark of 3 asks for key 0xC0000004. A mark of 0 is
// skipped by the caller, so the base itself is not requested.
constexpr u32 mark_key = 0xC0000001u;
constexpr u32 row_file = 85; // 86 for a highlighted record

} // namespace

// The texts of one entry: ordinal a0+16, name, value and mark over the y pair at a2.
void func_80131F60(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 tmpl = reg_u32(ctx, a1);
    const Pair ys{rdram, reg_u32(ctx, a2)};
    const u32 e = reg_u32(ctx, a3);
    const u32 n = read_u32(rdram, reg_u32(ctx, sp) + 16);
    const DrawList list(rdram, ctx, pointer, 8);
    const Pair xs{rdram, list.local(0)};
    // Turns a key into an image and draws it between the x positions of template vertices a and b.
    // The y pair comes from the caller and is shared by all four texts, so only xs changes from
    // text to text. A zero image leaves that text out and the others still appear.
    const auto text = [&](u32 key, u32 flags, u32 a, u32 b, s32 minimum) {
        const u32 image = call(rdram, ctx, func_800EBF2C, {key, flags});
        if (image != 0) {
            xs.set(template_vertex(rdram, tmpl, a).x, template_vertex(rdram, tmpl, b).x);
            draw_image(list, image, xs, ys, 0, minimum);
        }
    };
    text(call(rdram, ctx, func_80127D6C, {n}), image_request, 0, 10, 32);
    text(e + entry::name, text_flags, 1, 2, 128);
    text(call(rdram, ctx, func_80127704, {read_u16(rdram, e + entry::value), 0}), image_request, 6, 7, 64);
    const u32 mark = read_u8(rdram, e + entry::mark);
    if (mark != 0) {
        text(mark_key + mark, mark_flags, 8, 9, 32);
    }
    list.store();
}

// One entry row: its row image (by sp+24), its texts and its holders' names.
void func_801320D8(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const u32 tmpl = reg_u32(ctx, a2);
    const u32 e = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const s32 d = read_s32(rdram, stack + 16);
    const u32 n = read_u32(rdram, stack + 20);
    const s32 mode = read_s32(rdram, stack + 24);
    const u32 alpha = read_u8(rdram, it + item::alpha);
    const DrawList list(rdram, ctx, pointer, 16);
    const Pair xs{rdram, list.local(0)};
    const Pair ys{rdram, list.local(8)};
    list.put(cmd_textured, textured_w1);
    template_pairs(rdram, tmpl, 0, 9, xs, ys, d);
    // A negative mode leaves out the row image, and then this function puts no primitive colour of
    // its own before the texts.
    if (mode >= 0) {
        // The row image is tinted mid grey with the item's alpha in the low byte. The colour put
        // after it has zero red, green and blue, which is what the texts below are drawn with.
        list.put(cmd_primitive_colour, 0x80808000u | alpha);
        // Mode 0 selects file 85 and any positive mode selects 86.
        list.hand_on(func_80135B58, {mode == 0 ? row_file : row_file + 1, xs.at, ys.at, 0});
        list.put(cmd_pipe_sync, 0);
        list.put(cmd_primitive_colour, alpha);
    }
    list.hand_on(func_80009618, {});
    list.hand_on(func_80131F60, {tmpl, ys.at, e, n});
    const u32 a = call(rdram, ctx, func_80009EB4, {read_u8(rdram, e + entry::holder)});
    // A zero second holder means a single name, looked up directly. Otherwise both names are
    // fetched through a different lookup, each with its own variant, and joined into one key.
    const u32 second = read_u8(rdram, e + entry::second_holder);
    u32 key = 0;
    if (second == 0) {
        key = call(rdram, ctx, func_80009964, {a, read_u8(rdram, e + entry::variant)});
    } else {
        const u32 first_name = call(rdram, ctx, func_80009980, {a, read_u8(rdram, e + entry::variant)});
        const u32 b = call(rdram, ctx, func_80009EB4, {second});
        const u32 second_name = call(rdram, ctx, func_80009980, {b, read_u8(rdram, e + entry::second_variant)});
        key = call(rdram, ctx, func_80126F40, {first_name, second_name});
    }
    const u32 image = call(rdram, ctx, func_800EBF2C, {key, image_request});
    if (image != 0) {
        // Only the x pair is replaced. ys still holds what template_pairs set up for the row, so
        // the names line up with the texts.
        xs.set(template_vertex(rdram, tmpl, 3).x, template_vertex(rdram, tmpl, 5).x);
        draw_image(list, image, xs, ys, 0, 144);
    }
    list.store();
}
