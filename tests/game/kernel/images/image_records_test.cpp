// Image records: a texture and palette loaded with the list that sets them up,
// and their release.
#include "../textures/texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/images/image_record.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

namespace texture_test {
namespace {

namespace image = game::image_record;
namespace record = game::mesh_record;

constexpr u32 image_at = 0x807A8000;
constexpr u32 texture_id = 400;
constexpr u32 palette_id = 401;

std::vector<u16> palette_entries(u32 count) {
    std::vector<u16> entries(count);
    for (u32 i = 0; i < count; i++) {
        // Steps of 3 keep the colours distinct, so a wrong order or count shows in a comparison.
        entries[i] = static_cast<u16>(0x428C + 3 * i);
    }
    return entries;
}

// Loads an image of texture t with a palette of count entries; returns the image.
u32 load_image(TextureWorld& w, const TextureFile& t, u32 count) {
    w.put_asset(texture_id, texture_file(t));
    w.put_asset(palette_id, palette_file(palette_entries(count)));
    w.call(func_8000CC78, {image_at, texture_id, palette_id});
    return image_at;
}

TEST(ImageRecord, ListIsTheStandardTextureListWithoutCulling) {
    TextureWorld w;
    const TextureFile t{.log2_width = 5, .log2_height = 5, .eight_bit = true};
    const u32 m = load_image(w, t, 256);
    const u32 texture_bytes = static_cast<u32>(texture_file(t).size());
    // Allocated in this order: texture, palette of 256 two-byte colours, then room for 24
    // commands, of which the list below uses 18.
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{texture_bytes, 512, 24 * 8}));
    EXPECT_EQ(w.u32_at(m + image::texture_size), texture_bytes);
    EXPECT_EQ(w.u32_at(m + image::texture), w.allocated()[0]);
    EXPECT_EQ(w.u32_at(m + image::palette), w.allocated()[1]);
    EXPECT_EQ(w.u32_at(m + image::display_list), w.allocated()[2]);
    EXPECT_EQ(w.bytes_at(w.allocated()[0], texture_bytes), texture_file(t));
    EXPECT_EQ(w.u16_at(m + image::width), 32);
    EXPECT_EQ(w.u16_at(m + image::height), 32);

    // A mesh record with the same texture and palette gets the same list.
    const u32 r = w.record_with_list(0);
    // The record borrows the image's own buffers, because the commands hold their addresses and
    // the two lists could not be equal otherwise.
    w.put_u32(r + record::texture, w.allocated()[0]);
    w.put_u32(r + record::palette, w.allocated()[1]);
    w.call(func_8000DCF0, {r, 0});
    const auto list = w.list_at(w.allocated()[2]);
    EXPECT_EQ(list, w.list_at(w.list(0)));
    EXPECT_EQ(list.size(), 18u);
    EXPECT_EQ(list.back(), (Command{0xDF000000, 0}));
}

TEST(ImageRecord, TintAndFourBitTexelsShowInTheList) {
    TextureWorld w;
    // Must be set before the load, since the list is built then; commands 1 and 2 change with it.
    w.put_u16(game::ropes::scene_two_cycle_flag, 1);
    const u32 m = load_image(w, {.log2_width = 4, .log2_height = 3, .eight_bit = false}, 16);
    const auto list = w.list_at(w.u32_at(m + image::display_list));
    ASSERT_EQ(list.size(), 18u);
    EXPECT_EQ(list[1], (Command{0xFC15FEA3, 0xF00FF23F}));
    EXPECT_EQ(list[2], (Command{0xE3000A01, 0x00100000}));
    // The palette load names its last entry times four: (16 - 1) * 4 = 0x3C.
    EXPECT_EQ(list[8], (Command{0xF0000000, 0x0703C000}));
    // The tile size gives the last texel each way in quarter texels: (16 - 1) * 4 = 0x3C and (8 -
    // 1) * 4 = 0x1C.
    EXPECT_EQ(list[16], (Command{0xF2000000, 0x0003C01C}));
    EXPECT_EQ(w.u16_at(m + image::width), 16);
    EXPECT_EQ(w.u16_at(m + image::height), 8);
}

TEST(ImageRecord, GreyModeGreysTheLoadedPalette) {
    TextureWorld w;
    w.grey_weights(2.0, 0.5, 0.25);
    // The mode must be on before the load, because the palette is greyed as it is loaded.
    w.put_u16(game::textures::grey_mode, 1);
    const u32 m = load_image(w, {}, 16);
    // A second copy of the same palette, greyed by the guest's own function, gives the expected 16
    // colours or 32 bytes.
    constexpr u32 greyed_at = 0x807A9000;
    w.put_bytes(greyed_at, palette_file(palette_entries(16)));
    w.call(func_8000BA34, {greyed_at, 16});
    EXPECT_EQ(w.bytes_at(w.u32_at(m + image::palette), 32), w.bytes_at(greyed_at, 32));
}

TEST(ImageRecord, BothIdsAreNeeded) {
    // 0x10000 counts as no id because its low 16 bits are 0. In both cases nothing may be
    // allocated and the record must stay all zero, even though the other file exists.
    for (const auto& ids : {std::pair<u32, u32>{0, palette_id}, {texture_id, 0x10000}}) {
        TextureWorld w;
        w.put_asset(texture_id, texture_file({}));
        w.put_asset(palette_id, palette_file(palette_entries(16)));
        w.call(func_8000CC78, {image_at, ids.first, ids.second});
        EXPECT_TRUE(w.allocation_sizes().empty());
        EXPECT_EQ(w.bytes_at(image_at, image::size), std::vector<u8>(image::size, 0));
    }
}

TEST(ImageRecord, ReleaseFreesWhatWasLoadedOnce) {
    TextureWorld w;
    const u32 m = load_image(w, {}, 16);
    const auto blocks = w.allocated();
    w.call(func_8000D320, {m});
    // The display list goes first, then the texture and the palette it points to.
    EXPECT_EQ(w.frees(), (std::vector<u32>{blocks[2], blocks[0], blocks[1]}));
    for (u32 field : {image::texture_size, image::display_list, image::texture, image::palette}) {
        EXPECT_EQ(w.u32_at(m + field), 0u);
    }
    // The first release cleared the pointers, so a second one finds nothing to free and the count
    // stays at three.
    w.call(func_8000D320, {m});
    EXPECT_EQ(w.frees().size(), 3u);
}

} // namespace
} // namespace texture_test
