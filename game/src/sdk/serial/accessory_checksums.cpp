// The two checksums of accessory frames: a 5-bit one of the block address,
// sent with it, and an 8-bit one of the data, which the accessory answers.
// Both are CRCs, most significant bit first, over the message and as many zero
// bits as the checksum is wide.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;

namespace {

constexpr u32 address_bits = 11;
constexpr u32 address_width = 5;
constexpr u32 address_polynomial = 0x15; // x^5 + x^4 + x^2 + 1
constexpr u32 data_width = 8;
constexpr u32 data_polynomial = 0x85; // x^8 + x^7 + x^2 + 1
constexpr u32 data_block = 32;

// One step of a CRC register of the given width.
GUEST_INLINE u32 crc_step(u32 r, u32 bit, u32 width, u32 polynomial) {
    const u32 mask = (1u << width) - 1;
    const bool feedback = ((r >> (width - 1)) & 1u) != 0;
    r = ((r << 1) | bit) & mask;
    return feedback ? r ^ polynomial : r;
}

u32 data_checksum(const u8* rdram, u32 data, s32 count) {
    u32 r = 0;
    for (s32 i = 0; i < count; i++) {
        const u8 byte = read_u8(rdram, data + static_cast<u32>(i));
        for (s32 bit = 7; bit >= 0; bit--) {
            r = crc_step(r, srl(byte, static_cast<u32>(bit)) & 1u, data_width, data_polynomial);
        }
    }
    for (u32 i = 0; i < data_width; i++) {
        r = crc_step(r, 0, data_width, data_polynomial);
    }
    return r;
}

} // namespace

// The data checksum of a0's a1 bytes.
void func_8002B380(u8* rdram, guest_context* ctx) {
    const u32 data = reg_u32(ctx, a0);
    const s32 count = reg_s32(ctx, a1);
    set_reg(ctx, v0, data_checksum(rdram, data, count));
}

// The address checksum of an accessory block number.
void func_80032110(u8*, guest_context* ctx) {
    const u32 address = reg_u32(ctx, a0) & 0xFFFFu;
    u32 r = 0;
    for (s32 bit = static_cast<s32>(address_bits) - 1; bit >= 0; bit--) {
        r = crc_step(r, srl(address, static_cast<u32>(bit)) & 1u, address_width, address_polynomial);
    }
    for (u32 i = 0; i < address_width; i++) {
        r = crc_step(r, 0, address_width, address_polynomial);
    }
    set_reg(ctx, v0, r);
}

// The data checksum of a 32-byte block.
void func_8003217C(u8* rdram, guest_context* ctx) {
    const u32 data = reg_u32(ctx, a0);
    set_reg(ctx, v0, data_checksum(rdram, data, static_cast<s32>(data_block)));
}
