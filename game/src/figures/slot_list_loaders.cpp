// Loaders that walk a description's asset-reference list beside its part map
// into a model slot set, and two small slot setters.
#include "figure_lists.hpp"
#include "game/kernel/textures/textures.hpp"

using namespace guest;
using namespace game::figures;
using namespace game::figure_lists;
namespace slot = game::model_slot_set;
namespace entry = game::asset_ref_entry;

namespace {

constexpr s8 model_type = 8;
constexpr u32 model_palettes = 0xC0; // a model's palette area in its data
constexpr u32 palette_bytes = 32;

} // namespace

// Switches the kernel's grey palettes on when a0 is 0.
void func_80015B84(u8* rdram, guest_context* ctx) {
    write_u16(rdram, game::textures::grey_mode, reg_s16(ctx, a0) == 0 ? 1 : 0);
}

// Records the character id a1 of slot a0.
void func_80017694(u8* rdram, guest_context* ctx) {
    write_u16(rdram, slot_character_ids + 2 * sext16(reg_s16(ctx, a0)), reg_u16(ctx, a1));
}

// Loads and recolours every listed part of set a0 (entries a1, parts a2),
// models at palette position a3 with flag sp+0x10.
void func_80019674(u8* rdram, guest_context* ctx) {
    const s16 set = reg_s16(ctx, a0);
    u32 e = reg_u32(ctx, a1);
    const u32 map = reg_u32(ctx, a2);
    const u32 position = reg_u8(ctx, a3);
    const u32 flag = sext8(read_s8(rdram, reg_u32(ctx, sp) + 0x10 + 3));
    for (u32 i = 0;; i++, e += entry::size) {
        const s32 k = read_s8(rdram, map + i);
        if (k == 0) {
            break;
        }
        const s16 id = entry_id(rdram, e);
        const s8 t = part_type(rdram, k);
        if (id == 0 || t == 0) {
            continue;
        }
        const u32 target = part_slot(set, k);
        const u32 first = sext16(id) + 1;
        if (t == model_type) {
            call(rdram, ctx, func_8000BFE8, {target, first, sext16(id), position, 32, 0, flag});
        } else {
            call(rdram, ctx, func_8000BBAC, {target, first, sext16(id)});
        }
        call(rdram, ctx, func_8001A364, {sext16(set), e, static_cast<u32>(k), t == model_type ? position : 0});
    }
}

// Loads the listed parts of set a0 whose type is a3, with the variant loaders.
void func_800197DC(u8* rdram, guest_context* ctx) {
    const s16 set = reg_s16(ctx, a0);
    u32 e = reg_u32(ctx, a1);
    const u32 map = reg_u32(ctx, a2);
    const s8 kind = reg_s8(ctx, a3);
    for (u32 i = 0;; i++, e += entry::size) {
        const s32 k = read_s8(rdram, map + i);
        if (k == 0) {
            break;
        }
        const s16 id = entry_id(rdram, e);
        const s8 t = part_type(rdram, k);
        if (id == 0 || t != kind) {
            continue;
        }
        const u32 target = part_slot(set, k);
        const u32 first = sext16(id) + 1;
        const s8 choice = read_s8(rdram, e + entry::choice_0);
        if (t == model_type) {
            call(rdram, ctx, func_8000BFE8, {target, first, sext16(id), 96, 32, 0, 0});
            const u32 data = read_u32(rdram, target + slot::data);
            copy_bytes(rdram, ctx, data + model_palettes + palette_bytes * sext8(choice), data + model_palettes,
                       palette_bytes);
        } else {
            const u32 held = read_u32(rdram, target + slot::data);
            const u32 flag = read_u16(rdram, held + slot::data_0E) != 0 ? 1 : 0;
            call(rdram, ctx, func_8000C490,
                 {target, first, sext16(id), 11, 4, (static_cast<u32>(choice) & 0xF) * 16, flag});
        }
    }
}
