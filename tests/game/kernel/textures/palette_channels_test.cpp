// Intensity-alpha palettes from one colour channel.
#include "texture_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace texture_test {
namespace {

constexpr u32 palette_at = 0x80790000;

TEST(PaletteChannels, OneChannelBecomesIntensityAndAlpha) {
    const struct {
        u16 entry;
        u32 channel;
        u16 straight;
        u16 curved;
    } cases[] = {
        {0xF800, 0, 0xFFFE, 0xFFFF}, // full red
        {0x07C0, 1, 0xFFFE, 0xFFFF}, // full green
        {0x003E, 2, 0xFFFE, 0xFFFF}, // full blue
        {0x003E, 7, 0xFFFE, 0xFFFF}, // any other channel is blue
        {0x0841, 0, 0x0FC2, 0x0F11}, // one step of red: alpha 0xC2, or 255 - (247^2 >> 8)
        {0x8421, 1, 0x87E0, 0x87C0}, // green 0x80 of a grey
        {0x07FF, 0, 0x0000, 0x0000}, // no red: transparent black
        {0x0001, 2, 0x0000, 0x0000}, // the alpha bit alone
    };
    for (const auto& c : cases) {
        for (bool curved : {false, true}) {
            TextureWorld w;
            for (u32 i = 0; i < 16; i++) {
                w.put_u16(palette_at + 2 * i, c.entry);
            }
            w.put_u16(palette_at + 32, 0x1234);
            w.call(curved ? func_8000FEAC : func_8000FE24, {palette_at, c.channel});
            const u16 expected = curved ? c.curved : c.straight;
            for (u32 i = 0; i < 16; i++) {
                EXPECT_EQ(w.u16_at(palette_at + 2 * i), expected)
                    << std::hex << c.entry << " channel " << c.channel << " curved " << curved;
            }
            EXPECT_EQ(w.u16_at(palette_at + 32), 0x1234u); // sixteen entries only
        }
    }
}

} // namespace
} // namespace texture_test
