// How many values each field of a figure's edit record offers; a value at or
// above its count means the field's first value.
#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::figures;

namespace {

GUEST_INLINE void answer(guest_context* ctx, u32 count) {
    set_reg(ctx, v0, count);
}

// The record a table of pointers holds for a signed byte index.
GUEST_INLINE u32 record_of(const u8* rdram, u32 table, s8 index) {
    return read_u32(rdram, table + 4u * static_cast<u32>(static_cast<s32>(index)));
}

// A style with a choice in +0x04 or +0x02 has its own look; +0x22 takes the second field away.
enum class StyleKind { own_look, open, closed };
GUEST_INLINE StyleKind style_kind(const u8* rdram, s8 index) {
    const u32 e = record_of(rdram, edit_style_table, index);
    if (read_s16(rdram, e + 0x04) != 0 || read_s16(rdram, e + 0x02) != 0) {
        return StyleKind::own_look;
    }
    return read_s16(rdram, e + 0x22) == 0 ? StyleKind::open : StyleKind::closed;
}

} // namespace

void func_8001A7C8(u8*, guest_context* ctx) {
    answer(ctx, 5);
}
void func_8001A7D0(u8*, guest_context* ctx) {
    answer(ctx, 7);
}
void func_8001A7D8(u8*, guest_context* ctx) {
    answer(ctx, 8);
}
void func_8001A7E0(u8*, guest_context* ctx) {
    answer(ctx, 87);
}

// Choices of the second body field for the style in a1.
void func_8001A7E8(u8* rdram, guest_context* ctx) {
    answer(ctx, style_kind(rdram, reg_s8(ctx, a1)) == StyleKind::open ? 58 : 0);
}

// Choices of the outfit field for the style in a1.
void func_8001A82C(u8* rdram, guest_context* ctx) {
    answer(ctx, style_kind(rdram, reg_s8(ctx, a1)) == StyleKind::open ? 21 : 10);
}

void func_8001A86C(u8*, guest_context* ctx) {
    answer(ctx, 7);
}
void func_8001A874(u8*, guest_context* ctx) {
    answer(ctx, 6);
}
void func_8001A87C(u8*, guest_context* ctx) {
    answer(ctx, 7);
}
void func_8001A884(u8*, guest_context* ctx) {
    answer(ctx, 19);
}
void func_8001A88C(u8*, guest_context* ctx) {
    answer(ctx, 32);
}
void func_8001A894(u8*, guest_context* ctx) {
    answer(ctx, 27);
}
void func_8001A89C(u8*, guest_context* ctx) {
    answer(ctx, 5);
}
void func_8001A8A4(u8*, guest_context* ctx) {
    answer(ctx, 51);
}
void func_8001A8AC(u8*, guest_context* ctx) {
    answer(ctx, 16);
}

// Choices of the extra's colour field for the extra in a2.
void func_8001A8B4(u8* rdram, guest_context* ctx) {
    const u32 e = record_of(rdram, edit_extra_table, reg_s8(ctx, a2));
    answer(ctx, read_s16(rdram, e + 0x04) == 0 ? 51 : 0);
}

void func_8001A8DC(u8*, guest_context* ctx) {
    answer(ctx, 32);
}
void func_8001A8E4(u8*, guest_context* ctx) {
    answer(ctx, 32);
}
