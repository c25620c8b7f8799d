/*
 * Runs two display-list builders, func_8001F8D0 and func_80020088, on a simulated machine and
 * compares the command words they leave in guest memory. Each test first calls image to store a
 * texture record and its header, then calls a builder and reads the list back. A command is two
 * 32-bit words, so command i starts at list_at + 8 * i.
 */
#include "guest_machine.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using u32 = std::uint32_t;
using u8 = std::uint8_t;

constexpr u32 record_at = 0x80400000;
constexpr u32 texture_at = 0x80401000;
constexpr u32 palette_at = 0x80402000;
constexpr u32 list_at = 0x80403000;
constexpr u32 vertices_at = 0x80404000;

struct Texture {
    u8 mode_s, mode_t, log_w, log_h;
};

class PaletteTextures : public ::testing::Test {
protected:
    void image(const Texture& t) {
        m.put_u32(record_at, texture_at);
        m.put_u32(record_at + 4, palette_at);
        m.put_bytes(texture_at, {0xAA, 0xBB, 0xCC, 0xDD, t.mode_s, t.mode_t, t.log_w, t.log_h});
    }
    std::vector<u32> words(u32 count) const {
        std::vector<u32> w;
        for (u32 i = 0; i < count; i++) {
            w.push_back(m.u32_at(list_at + 4 * i));
        }
        return w;
    }
    zarn::test::GuestMachine m;
};

// The texel load command's second word by image size: count field and dxt.
TEST_F(PaletteTextures, LoadBlockFieldsFollowTheImageSize) {
    // The texels field counts 16-bit units minus one, four 4-bit texels to a unit: 32 x 32 gives
    // 1024 / 4 - 1 = 255, while 128 x 128 would give 4095 and is cut. dxt is 2048 / (w / 16), with
    // the zero of width 8 acting as 1.
    struct Case {
        u8 log_w, log_h;
        u32 texels, dxt;
    };
    const Case cases[] = {
        {3, 3, 15, 0x800},    // width 8: w / 16 is 0
        {4, 4, 63, 0x800},    // width 16
        {5, 5, 255, 0x400},   // width 32
        {6, 6, 0x3FF, 0x200}, // width 64
        {7, 7, 0x7FF, 0x100}, // 128 x 128: count limited to 0x7FF
    };
    for (const Case& c : cases) {
        image({0, 0, c.log_w, c.log_h});
        m.call(func_8001F8D0, {record_at, list_at, 7});
        // Kind 7: no filter command, so the load block is the 13th command.
        EXPECT_EQ(m.u32_at(list_at + 8 * 12), 0xF3000000u);
        EXPECT_EQ(m.u32_at(list_at + 8 * 12 + 4), c.texels << 12 | 0x07000000u | c.dxt) << int(c.log_w);
    }
}

TEST_F(PaletteTextures, TexturePartIsSeventeenOrEighteenCommandsByKind) {
    image({1, 2, 6, 5});
    EXPECT_EQ(m.call(func_8001F8D0, {record_at, list_at, 7}), list_at + 8 * 16);
    EXPECT_EQ(words(4), (std::vector<u32>{0xE200001C, 0x00504340, 0xFC119623, 0xFF2FFFFF}));
    // Kind 6 adds a command at index 1, so the later ones sit one place further on and the
    // returned address, that of the closing 0xDF command, moves from index 16 to 17.
    EXPECT_EQ(m.call(func_8001F8D0, {record_at, list_at, 6}), list_at + 8 * 17);
    EXPECT_EQ(words(4), (std::vector<u32>{0xE200001C, 0x00504340, 0xE2001E01, 0x00000003}));
    EXPECT_EQ(m.u32_at(list_at + 8 * 17), 0xDF000000u);
    // Kind 6 list: 64 x 32, clamp modes s 1, t 2: tile flags and size.
    const u32 tile = 2u << 18 | 5u << 14 | 1u << 8 | 6u << 4;
    EXPECT_EQ(m.u32_at(list_at + 8 * 11 + 4), 0x07000000u | tile);
    // 64 texels of 4 bits fill four 64-bit words, and 4 << 9 is the 0x800 here.
    EXPECT_EQ(m.u32_at(list_at + 8 * 15), 0xF5400800u); // line field of width 64
    EXPECT_EQ(m.u32_at(list_at + 8 * 15 + 4), tile);
    // Tile sizes are last coordinates in quarter texels, so width 64 is stored as 63 * 4 = 252.
    EXPECT_EQ(m.u32_at(list_at + 8 * 16 + 4), (63u * 4) << 12 | 31u * 4);
    // Addresses are physical: the palette's and the texels' after the header.
    EXPECT_EQ(m.u32_at(list_at + 8 * 4 + 4), palette_at - 0x80000000u);
    EXPECT_EQ(m.u32_at(list_at + 8 * 10 + 4), texture_at + 8 - 0x80000000u);
}

TEST_F(PaletteTextures, QuadListIsTwentyFourCommands) {
    image({0, 0, 4, 4});
    m.put_u32(list_at + 8 * 24, 0x12345678);
    m.call(func_80020088, {record_at, list_at, vertices_at});
    const std::vector<u32> w = words(48);
    const std::vector<u32> head(w.begin(), w.begin() + 6);
    EXPECT_EQ(head, (std::vector<u32>{0xE200001C, 0x00504340, 0xFCFFFFFF, 0xFFFCF279, 0xE3000A01, 0x00000000}));
    EXPECT_EQ(w[6], 0xFD100000u);
    EXPECT_EQ(w[7], palette_at ^ 0x80000000u);
    EXPECT_EQ(w[30], 0xF2000000u);
    const std::vector<u32> tail(w.begin() + 32, w.end());
    // Triangle indices are stored doubled: 00 02 04 and 04 02 06 are vertices 0, 1, 2 and 2, 1, 3,
    // which share an edge.
    EXPECT_EQ(tail, (std::vector<u32>{0xD9DFFFFB, 0x00000000, 0xE3001201, 0x00000000, 0x01004008,
                                      vertices_at - 0x80000000u, 0x06000204, 0x00040206, 0xE7000000, 0x00000000,
                                      0xD9FFFFFF, 0x00200004, 0xE3001201, 0x00002000, 0xDF000000, 0x00000000}));
    EXPECT_EQ(m.u32_at(list_at + 8 * 24), 0x12345678u); // nothing past the 24th command
}

} // namespace
