// The start of every audio filter record: its source and its two handlers.
#include "game/functions.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace filter = game::audio_filter;

// Sets a filter's handlers and kind; it pulls from nothing yet. Returns the kind.
void func_8002DB60(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 kind = reg_u32(ctx, a3);
    write_u32(rdram, record + filter::source, 0);
    write_u32(rdram, record + filter::pull_handler, reg_u32(ctx, a1));
    write_u32(rdram, record + filter::parameter_handler, reg_u32(ctx, a2));
    write_u16(rdram, record + filter::input_offset, 0);
    write_u16(rdram, record + filter::output_offset, 0);
    write_u32(rdram, record + filter::kind, kind);
    set_reg(ctx, v0, kind);
}
