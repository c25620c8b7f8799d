/*
 * Runs the guest routines that pack an edit record into a string of bits and unpack it again, and
 * compares the packed bytes with a second packer written in C++. The width table fixes the bit
 * order for that packer and names the fields to compare after a round trip. A record goes through
 * guest memory to the code buffer, then from there to a separate result buffer. The last two tests
 * call the clearing and bit stream routines directly.
 */
#include "guest_machine.hpp"

#include "game/figures/edit_record.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using zarn::test::GuestMachine;
using u32 = std::uint32_t;
using u8 = std::uint8_t;
namespace edit = game::edit_record;

constexpr u32 record_at = 0x80500000;
constexpr u32 code_at = 0x80500101; // odd on purpose
constexpr u32 back_at = 0x80500200;

// Widths in code order, as the table of the record format gives them.
const std::vector<std::pair<u8, u8>> widths = {
    {0x00, 3}, {0x01, 3}, {0x02, 1}, {0x03, 7}, {0x04, 5}, {0x05, 5}, {0x06, 6}, {0x07, 5}, {0x08, 5},
    {0x1B, 3}, {0x1C, 5}, {0x1D, 5}, {0x1E, 3}, {0x1F, 5}, {0x21, 3}, {0x22, 5}, {0x24, 5}, {0x27, 3},
    {0x28, 5}, {0x2A, 5}, {0x2B, 5}, {0x2D, 5}, {0x2E, 5}, {0x30, 5}, {0x31, 5}, {0x32, 5}, {0x33, 5},
    {0x34, 5}, {0x35, 5}, {0x0A, 3}, {0x09, 3}, {0x0F, 4}, {0x0C, 7}, {0x12, 7}, {0x15, 5}, {0x18, 5},
};
// Offsets that get no bits in the code, so the unpacker must leave these bytes as it found them.
// 0x0B and 0x25 are in neither list: they get no bits either, but the unpacker sets them to 0.
const std::vector<u8> uncoded = {0x0D, 0x0E, 0x10, 0x11, 0x13, 0x14, 0x16, 0x17,
                                 0x19, 0x1A, 0x20, 0x23, 0x26, 0x29, 0x2C, 0x2F};

// Reference packer: bit by bit, lowest first.
std::vector<u8> reference_code(const std::vector<u8>& r) {
    std::vector<u8> code(edit::code_size, 0);
    u32 bit = 0;
    for (const auto& [offset, width] : widths) {
        for (u32 b = 0; b < width; b++, bit++) {
            if ((r[offset] >> b) & 1) {
                // Offset 0x03 follows widths 3, 3 and 1, so its 7 bits start at bit 7: the first
                // is the top bit of byte 0, the other six are the low bits of byte 1.
                code[bit / 8] = static_cast<u8>(code[bit / 8] | (1u << (bit % 8)));
            }
        }
    }
    return code;
}

class EditRecordCode : public ::testing::Test {
protected:
    std::vector<u8> pack(const std::vector<u8>& r) {
        m.put_bytes(record_at, r);
        // The marker bytes would show through if the packer merged bits into the buffer without
        // clearing it first.
        m.put_bytes(code_at, std::vector<u8>(edit::code_size, 0xA5));
        m.call(func_8001A9D4, {record_at, code_at});
        return m.bytes_at(code_at, edit::code_size);
    }
    std::vector<u8> unpack(const std::vector<u8>& code, u8 fill) {
        m.put_bytes(code_at, code);
        m.put_bytes(back_at, std::vector<u8>(edit::size, fill));
        const u32 sp = m.reg(guest::sp);
        m.call(func_8001AC78, {code_at, back_at});
        EXPECT_EQ(m.reg(guest::sp), sp);
        return m.bytes_at(back_at, edit::size);
    }
    GuestMachine m;
};

TEST_F(EditRecordCode, ZeroRecordPacksToZeroBytesAndBack) {
    EXPECT_EQ(pack(std::vector<u8>(edit::size, 0)), std::vector<u8>(edit::code_size, 0));
    const std::vector<u8> back = unpack(std::vector<u8>(edit::code_size, 0), 0x77);
    for (const auto& [offset, width] : widths) {
        EXPECT_EQ(back[offset], 0) << int(offset);
    }
    EXPECT_EQ(back[0x25], 0) << "empty fields are set to 0";
    EXPECT_EQ(back[0x0B], 0);
    for (u8 offset : uncoded) {
        EXPECT_EQ(back[offset], 0x77) << "left alone: " << int(offset);
    }
}

TEST_F(EditRecordCode, MaximumRecordGives166OneBits) {
    std::vector<u8> r(edit::size, 0x5A); // uncoded bytes and empty fields must not leak in
    for (const auto& [offset, width] : widths) {
        r[offset] = static_cast<u8>((1u << width) - 1);
    }
    r[0x25] = 0x1F;
    r[0x0B] = 0x7F;
    for (u8 offset : uncoded) {
        r[offset] = 0;
    }
    std::vector<u8> ones(edit::code_size, 0xFF);
    // The widths add up to 166 bits: bytes 0 to 19 hold 160, and the last 6 are the low bits of
    // byte 20, which leaves its top two bits clear.
    ones[20] = 0x3F;
    ASSERT_EQ(pack(r), ones);
    const std::vector<u8> back = unpack(ones, 0xC3);
    for (const auto& [offset, width] : widths) {
        EXPECT_EQ(back[offset], r[offset]) << int(offset);
    }
    for (u8 offset : uncoded) {
        EXPECT_EQ(back[offset], 0xC3) << int(offset);
    }
}

TEST_F(EditRecordCode, RandomInRangeRecordsRoundTrip) {
    std::mt19937 random(35);
    for (int round = 0; round < 50; round++) {
        std::vector<u8> r(edit::size);
        for (u8& b : r) {
            b = static_cast<u8>(random());
        }
        // Coded fields are cut to their width, because higher bits could not come back from the
        // code. The other bytes stay random to show that they do not affect it.
        for (const auto& [offset, width] : widths) {
            r[offset] = static_cast<u8>(random() & ((1u << width) - 1));
        }
        const std::vector<u8> code = pack(r);
        ASSERT_EQ(code, reference_code(r)) << round;
        const std::vector<u8> back = unpack(code, 0x99);
        for (const auto& [offset, width] : widths) {
            EXPECT_EQ(back[offset], r[offset]) << round << " " << int(offset);
        }
        EXPECT_EQ(back[0x25], 0);
        EXPECT_EQ(back[0x0B], 0);
        for (u8 offset : uncoded) {
            EXPECT_EQ(back[offset], 0x99);
        }
    }
}

TEST_F(EditRecordCode, ClearTakesTheBufferFromA2) {
    // A marker byte on either side catches a clear that starts early or runs long.
    m.put_bytes(code_at - 1, std::vector<u8>(edit::code_size + 2, 0xEE));
    m.call(func_8001A7A8, {0x80600000, 0x80600100, code_at});
    std::vector<u8> want(edit::code_size + 2, 0);
    want.front() = 0xEE;
    want.back() = 0xEE;
    EXPECT_EQ(m.bytes_at(code_at - 1, edit::code_size + 2), want);
}

// A write that does not fit stays out; a wider value than its field spills over.
TEST_F(EditRecordCode, BitStreamWriterLimits) {
    const u32 state = 0x80500300;
    const u32 buffer = 0x80500400;
    m.put_bytes(buffer, std::vector<u8>(4, 0));
    m.call(func_80022120, {state, buffer, 2});
    m.call(func_80022134, {state, 0x1F, 3}); // 0b111 plus spill of 0b11 into bits 3, 4
    // Starts at bit 3 and sets bits 3 to 11, giving 0xFF, 0x0F. The position is then 12, kept as
    // bit 4 at +5 and byte 1 at +6.
    m.call(func_80022134, {state, 0x1FF, 9});
    EXPECT_EQ(m.bytes_at(buffer, 3), (std::vector<u8>{0xFF, 0x0F, 0x00}));
    EXPECT_EQ(m.u8_at(state + 5), 4);
    EXPECT_EQ(m.u16_at(state + 6), 1);
    m.call(func_80022134, {state, 0x1F, 5}); // needs a third byte
    EXPECT_EQ(m.bytes_at(buffer, 3), (std::vector<u8>{0xFF, 0x0F, 0x00}));
    EXPECT_EQ(m.u8_at(state + 5), 4);
    EXPECT_EQ(m.u16_at(state + 6), 1);
    // Setting up the state again rewinds to bit 0 but keeps the buffer, so the 12 bits written
    // above read back as 0xFFF.
    m.call(func_80022120, {state, buffer, 2});
    EXPECT_EQ(m.call(func_800221E8, {state, 12}), 0xFFFu);
    EXPECT_EQ(m.call(func_800221E8, {state, 0}), 0u);
    EXPECT_EQ(m.call(func_800221E8, {state, 4}), 0u);
}

} // namespace
