// The packed 21-byte code of a figure's edit record, as saves and character
// variants keep it.
#include "game/figures/edit_record.hpp"
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace record = game::edit_record;
namespace stream = game::bit_stream;

// Clears the 21-byte code at a2.
void func_8001A7A8(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80031770, {reg_u32(ctx, a2), record::code_size});
}

// Packs the edit record at a0 into the 21 bytes at a1.
void func_8001A9D4(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    Frame frame(ctx, 16 + stream::size);
    const u32 state = frame.address(16);
    call(rdram, ctx, func_80022120, {state, code, record::code_size});
    call(rdram, ctx, func_80031770, {code, record::code_size});
    for (const record::Field& f : record::code_fields) {
        const u32 value = static_cast<u32>(static_cast<s32>(read_s8(rdram, r + f.offset)));
        call(rdram, ctx, func_80022134, {state, value, f.bits});
    }
}

// Unpacks the 21 bytes at a0 into the edit record at a1.
void func_8001AC78(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    const u32 r = reg_u32(ctx, a1);
    Frame frame(ctx, 16 + stream::size);
    const u32 state = frame.address(16);
    call(rdram, ctx, func_80022120, {state, code, record::code_size});
    for (const record::Field& f : record::code_fields) {
        const u32 value = call(rdram, ctx, func_800221E8, {state, f.bits});
        write_u8(rdram, r + f.offset, static_cast<u8>(value));
    }
}
