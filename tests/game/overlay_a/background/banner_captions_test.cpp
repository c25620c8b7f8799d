/*
 * Checks the display-list commands that the banner and caption emitters append for a given timer,
 * set and pair of captions. The fixture writes a set record, a banner entry table and an image
 * file into guest memory, and each test then runs the emitter on a freshly opened list. Expected
 * lists are built by calling the lower-level guest emitters on a scratch list and joining the
 * pieces in drawing order, so a test pins arguments and order rather than raw words.
 */
#include "../scene_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/scene/scene_models.hpp"

#include <gtest/gtest.h>

namespace banner_captions_cases {
namespace {

using namespace scene_test;
using Commands = std::vector<Command>;
namespace bg = game::background_scene;

constexpr u32 entries_at = model_data_at + 0x7000;
constexpr u32 banner_block = model_data_at + 0x8000;
// Holds the scratch list's write position, which emitters advance through the pointer passed to
// them.
constexpr u32 scratch_pointer = data_at + 0xE000;
constexpr u32 scratch = data_at + 0xE100;
constexpr u32 pixels_at = data_at + 0x9000;
constexpr u32 caption_a = 0xC0000011;
constexpr u32 caption_b = 0xC0000012;

// Takes the left list by value and appends to it, so a chain of + keeps the drawing order from
// left to right.
Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The banner file: entries 1 and 2 are the images entries name.
std::vector<std::vector<u8>> banner_images() {
    // Both images carry 48 bytes ahead of their texels: 8 x 8 gives 64 more bytes and 16 x 8 gives
    // 128. Entry 0 only fills the slot, since image number 0 ends an entry list.
    return {patterned(16, 3), patterned(48 + 64, 1), patterned(48 + 128, 2)};
}

// Mirrors a 12-byte guest record, which put_entries writes field by field. In the closing record,
// whose image is 0, x and y give the caption's position.
struct BannerEntry {
    u16 image;
    u8 log2_width, log2_height;
    s16 x, y;
    u16 width, height;
};

class Banner : public ::testing::Test {
protected:
    Banner() {
        w.put_u32(bg::current_set, 4);
        w.put_u32(game::scene_models::current_descriptor, bg::set_record(4));
        w.put_u32(bg::set_record(4) + game::background_set::banner_entries, entries_at);
        w.put_bytes(banner_block, offset_file(banner_images()));
        w.put_u32(game::scene_models::texture_file, banner_block);
    }
    void put_entries(const std::vector<BannerEntry>& entries) {
        u32 a = entries_at;
        for (const BannerEntry& e : entries) {
            w.put_halves(a, {e.image});
            w.put_bytes(a + 2, {e.log2_width, e.log2_height});
            w.put_halves(a + 4, {static_cast<u16>(e.x), static_cast<u16>(e.y), e.width, e.height});
            a += 12;
        }
    }
    // Runs an emitter on a scratch list and returns what it appended.
    template <typename... Args>
    Commands scratch_list(zarn::GuestFunction* f, Args... args) {
        // Rewinding the pointer on each call lets one scratch area serve every piece. The length
        // is the pointer's advance divided by 8, the bytes in a command.
        w.put_u32(scratch_pointer, scratch);
        w.call(f, {scratch_pointer, static_cast<u32>(args)...});
        return w.commands_at(scratch, (w.u32_at(scratch_pointer) - scratch) / 8);
    }
    // Width and height are in texels and must match the entry's powers of two: 3 and 3 mean 8 x 8,
    // 4 and 3 mean 16 x 8.
    Commands image(u32 k, u32 width, u32 height) {
        const u32 i = banner_block + entry_offset(banner_images(), k);
        return Commands{{0xDE000000, 0x801005F0}} + scratch_list(func_800EC490, 0, width, height, i + 48, i + 16);
    }
    Commands quad(s32 x0, s32 y0, s32 x1, s32 y1, s32 s0, s32 s1, s32 t1) {
        return scratch_list(func_800E2D20, 0, x0, y0, x1, y1, s0, 0, s1, t1);
    }
    Commands banner(u32 t, u32 first = caption_a, u32 second = 0) {
        w.open_list();
        w.call(func_800EB27C, {list_pointer, t, first, second});
        return w.commands();
    }
    static Commands opening(u32 alpha) { return {{0xFC119623, 0xFF2FFFFF}, {0xFA000000, 0xFFFFFF00 | alpha}}; }

    SceneWorld w;
};

// The alpha climbs by 8 a tick and falls by 16 a tick after 128, capped at 255: 31 gives 248, 32
// would give 256, and 129 gives (144 - 129) * 16 = 240. Only the timer's low byte counts, so 0x110
// acts as 16.
TEST_F(Banner, AlphaFollowsTheTimer) {
    put_entries({{1, 3, 3, -100, -40, 200, 30}, {0, 0, 0, 20, 210, 0, 0}});
    const struct {
        u32 t, alpha;
    } cases[] = {{0, 0},     {16, 128},  {31, 248}, {32, 255}, {128, 255},
                 {129, 240}, {136, 128}, {144, 0},  {200, 0},  {0x100 | 16, 128}};
    for (const auto& c : cases) {
        const Commands list = banner(c.t);
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(Commands(list.begin(), list.begin() + 2), opening(c.alpha)) << c.t;
    }
}

TEST_F(Banner, ImagesAreLaidOutFromTheCentreAndTheCaptionOnlyWhenVisible) {
    // Only x and width are scaled by 1.5 around 240; y is added to 200 unscaled. The second entry
    // thus starts at 240 + 75 = 315, is 30 wide, and spans 130 to 140.
    put_entries({{1, 3, 3, -100, -40, 200, 30}, {2, 4, 3, 50, -70, 20, 10}, {0, 1, 0, 20, 210, 0, 0}});
    // x = -100, width 200: -150..150 in screen units, the quad 90..390.
    const Commands images =
        image(1, 8, 8) + quad(90, 160, 390, 190, 0, 8, 8) + image(2, 16, 8) + quad(315, 130, 345, 140, 0, 16, 8);
    // At 200 the alpha is 0: the images are still emitted, but no caption follows them.
    EXPECT_EQ(banner(200), opening(0) + images);
    EXPECT_EQ(w.list_end(), list_start + 8 * static_cast<u32>(opening(0).size() + images.size()));
    // With the caption's image not made yet, the caption draws only its frame.
    const Commands caption = scratch_list(func_800EAE98, 20, 210, 128, caption_a, 0, 0x500, 0);
    EXPECT_EQ(banner(16), opening(128) + images + caption);
}

TEST_F(Banner, SetZeroStretchesItsFirstImageIntoABar) {
    w.put_u32(bg::current_set, 0);
    w.put_u32(game::scene_models::current_descriptor, bg::set_record(0));
    w.put_u32(bg::set_record(0) + game::background_set::banner_entries, entries_at);
    put_entries({{1, 3, 3, -100, -40, 200, 30}, {0, 0, 0, 0, 0, 0, 0}});
    // The 8-texel image is cut at texel 4. Each half covers 40 units at one end of 90 to 390, and
    // the middle repeats texel 4 from 130 to 350.
    const Commands bar = image(1, 8, 8) + quad(90, 160, 130, 190, 0, 4, 8) + quad(350, 160, 390, 190, 4, 8, 8) +
                         quad(130, 160, 350, 190, 4, 4, 8);
    EXPECT_EQ(banner(150), opening(0) + bar);
}

TEST_F(Banner, NoSetOrSetsFourteenAndUpDrawNothing) {
    put_entries({{1, 3, 3, 0, 0, 8, 8}, {0, 0, 0, 0, 0, 0, 0}});
    // Not even the two opening commands may appear for these sets.
    for (s32 c : {-1, -2, 14, 15}) {
        w.put_u32(bg::current_set, static_cast<u32>(c));
        EXPECT_TRUE(banner(40).empty()) << c;
    }
}

TEST_F(Banner, CaptionsAreCentredAndAtMost240Wide) {
    // 100 texels draw 150 wide, 200 texels 240.
    w.place_text_image(caption_a, 0x8020, 112, 20, 100, pixels_at);
    w.place_text_image(caption_b, 0x8020, 208, 20, 200, pixels_at + 0x1000);
    // The same caption is placed under a second key, 0x0020, with its own pixels, so the result
    // shows which of the two images was picked.
    w.place_text_image(caption_b, 0x0020, 208, 20, 200, pixels_at + 0x2000);
    const auto tiles = [&](u32 pixels, s32 left, s32 y, s32 width, s32 drawn, s32 height, s32 row) {
        return scratch_list(func_800E2EF4, pixels, 0, left, y, width, 20, drawn, height, row);
    };
    const Commands head = Commands{{0xFA000000, 0x80}, {0xDE000000, 0x801005F0}} + scratch_list(func_80009618);
    const Commands tail = {{0xE7000000, 0}};
    const auto caption = [&](u32 first, u32 second, u32 small) {
        w.open_list();
        w.call(func_800EAE98, {list_pointer, 240, 100, 0x80, first, second, 0x20, small});
        return w.commands();
    };
    // A single caption is centred on both axes: 240 - 150 / 2 = 165, and 100 - 24 / 2 = 88.
    EXPECT_EQ(caption(caption_a, 0, 0), head + tiles(pixels_at, 165, 88, 100, 150, 24, 112) + tail);
    // With two captions the second is drawn first, from y = 100 downwards, and the first ends
    // where it starts: 84 + 16 = 100.
    EXPECT_EQ(caption(caption_a, caption_b, 0), head + tiles(pixels_at + 0x1000, 120, 100, 200, 240, 16, 208) +
                                                    tiles(pixels_at, 165, 84, 100, 150, 16, 112) + tail);
    // The last argument 0x100 picks the 0x0020 image for the second caption, draws it 12 high
    // instead of 16, and lifts the first caption by 2.
    EXPECT_EQ(caption(caption_a, caption_b, 0x100), head + tiles(pixels_at + 0x2000, 120, 100, 200, 240, 12, 208) +
                                                        tiles(pixels_at, 165, 82, 100, 150, 16, 112) + tail);
}

} // namespace
} // namespace banner_captions_cases
