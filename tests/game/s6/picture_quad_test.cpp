/*
 * Runs the guest routine func_80120B28 on one picture quad and compares the display-list commands
 * it writes with lists built on the host. Each test fills a Quad, which set_up turns into a
 * definition and a node in guest memory; run then opens the long list, calls the routine and reads
 * the commands back. The image commands come from image_quad, so the tests mainly state the four
 * corner points and the commands around them. One further test enters the routine at addresses
 * inside it, with registers and stack frame prepared by hand, and expects the remaining commands.
 */
#include "drawing_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/s6/frame_drawing.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace drawing_test {
namespace {

namespace dr = game::s6_drawing;

constexpr u32 texels = 0x80600000;
constexpr Command opening_a = {0xDE000000, 0x00100210};
constexpr Command opening_b = {0xDE000000, 0x001001D8};
constexpr Command opening_c = {0xDE000000, 0x80102610};
constexpr Command turning = {0xDE000000, 0x00129B98};
constexpr Command closing = {0xDE000000, 0x801025D8};

// The defaults give an upright, unmoving quad: scale 256 leaves the size as it is, and frame 0
// adds no drift. A test names only the fields it changes.
struct Quad {
    u16 w = 20, h = 10;
    u16 hm = 1, vm = 1, mode = 0;
    u16 drift = 0;
    bool pulse = false;
    s16 cx = 100, cy = 50;
    u16 scale = 256;
    s16 frame = 0;
    u16 key = 501;
};

class S6Quad : public testing::Test {
protected:
    DrawingWorld w;
    u32 n = 0, d = 0;

    // The step table holds two signed bytes per drift number, 16 pairs in these 32 bytes. Zeroed,
    // it keeps the centre still until a test writes a pair.
    S6Quad() { w.fill_bytes(dr::drift_steps, 0, 32); }

    void set_up(const Quad& q) {
        const u16 flags = static_cast<u16>(0x8000 | 0x0400 | (q.pulse ? 0x1000 : 0));
        // mode, hm and vm share one halfword: mode 3, hm 2 and vm 1 give 0x321, so hm and vm must
        // stay below 16.
        d = w.def(0, {.key = q.key,
                      .width = q.w,
                      .height = q.h,
                      .offset = static_cast<u16>(q.mode << 8 | q.hm << 4 | q.vm),
                      .visible_width = q.drift,
                      .flags = flags,
                      .centre_x = q.cx,
                      .centre_y = q.cy});
        n = w.node(0, d, {.scale = q.scale, .frame = q.frame});
    }
    // t is the image address handed to the routine; 0 stands for an image that is not loaded. The
    // list is reopened on each run, so loops can compare whole lists from the first command on.
    Commands run(const Quad& q, u32 t = texels) {
        set_up(q);
        w.open_long_list();
        w.call(func_80120B28, {overlay_a_test::list_pointer, n, t});
        return w.long_list_commands();
    }
    // Points as the Part turns them, with the console library's own sine and cosine.
    std::vector<Point> turned(float a, s32 hw, s32 hh, s32 cx, s32 cy) {
        std::vector<Point> out;
        // Host sine and cosine could differ in the last bit, and the truncation below can turn
        // that into a whole unit.
        const float c = guest::call_f32(w.rdram(), w.ctx(), func_80030060, a);
        const float s = guest::call_f32(w.rdram(), w.ctx(), func_800312B0, a);
        for (auto [x, y] : {std::pair{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}}) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The stretch applies after the turn and to the offset alone, so the centre's x is not
            // scaled.
            const float X = (fx * c - fy * s) * 1.5f + static_cast<float>(cx);
            const float Y = fx * s + fy * c + static_cast<float>(cy);
            // The cast truncates toward zero: a y of 85.86 becomes 85.
            out.push_back({static_cast<s32>(X), static_cast<s32>(Y)});
        }
        return out;
    }
};

// Half of 20 is 10, and 10 * 1.5 = 15 puts the sides at 85 and 115. Half the height, 5, is used as
// it is: 45 and 55.
TEST_F(S6Quad, UprightCornersStretchAcrossByTheScreensPixelShape) {
    const Commands got = run({});
    const Commands want = Commands{opening_a, opening_b, opening_c, turning} +
                          image_quad(texels, 20, 10, {{85, 45}, {115, 45}, {85, 55}, {115, 55}}) + Commands{closing};
    EXPECT_EQ(got, want);
    // A command takes 8 bytes, so the stored list end must lie just past the last one written.
    EXPECT_EQ(w.list_end(), overlay_a_test::long_list_start + 8 * want.size());
}

TEST_F(S6Quad, TurnedSquareSpreadsAcrossOneAndAHalfTimesItsHeight) {
    const Commands got = run({.w = 20, .h = 20, .mode = 2, .cx = 200, .cy = 100});
    // These bits are a float slightly below pi / 4, so a computed pi / 4 would not be the same
    // angle.
    const std::vector<Point> p = turned(std::bit_cast<float>(0x3F490FD0u), 10, 10, 200, 100);
    EXPECT_EQ(got,
              Commands({opening_a, opening_b, opening_c, turning}) + image_quad(texels, 20, 20, p) + Commands{closing});
    const auto spread = [&](auto field) {
        const auto [lo, hi] =
            std::minmax_element(p.begin(), p.end(), [&](Point a, Point b) { return field(a) < field(b); });
        return field(*hi) - field(*lo);
    };
    const s32 across = spread([](Point a) { return a.x; });
    const s32 down = spread([](Point a) { return a.y; });
    // Turned by about 45 degrees, the points span roughly 178 to 221 across and 85 to 114 down: 43
    // against 1.5 * 29 = 43.5. The tolerance covers the truncated coordinates.
    EXPECT_NEAR(static_cast<double>(across), 1.5 * down, 1.5);
}

TEST_F(S6Quad, DriftMovesTheCentreByTheFrameCounter) {
    w.put_u8(dr::drift_steps + 6, 2);
    w.put_u8(dr::drift_steps + 7, static_cast<u8>(-1));
    // Drift 3 reads the pair at bytes 6 and 7. Five frames of (2, -1) move the centre by (10, -5),
    // from (100, 50) to (110, 45).
    const Commands got = run({.drift = 3, .frame = 5});
    EXPECT_EQ(got, Commands({opening_a, opening_b, opening_c, turning}) +
                       image_quad(texels, 20, 10, {{95, 40}, {125, 40}, {95, 50}, {125, 50}}) + Commands{closing});
}

struct PulseCase {
    s16 frame;
    u32 alpha;
    s32 hw, hh;
};

TEST_F(S6Quad, PulseGrowsAndFadesRedThenWhiteOverIt) {
    // The routine is handed only the first image; it has to find this one itself under key 500,
    // one below the quad's 501.
    const u32 second = w.cached_image(500, 20, 10);
    // With k = frame * 255 / 10 in whole numbers, the scale is 256 + 4 * k and the alpha 255 - k.
    // Frame 1: k = 25, scale 356, alpha 230, half sizes 10 * 356 / 256 = 13 and 5 * 356 / 256 = 6.
    // Frame 11: k = 280, scale 1376, half sizes 53 and 26, and the alpha of -25 keeps its low
    // byte, 231.
    for (const PulseCase& c : {PulseCase{0, 255, 10, 5}, PulseCase{1, 230, 13, 6}, PulseCase{11, 231, 53, 26}}) {
        SCOPED_TRACE(c.frame);
        const Commands got = run({.pulse = true, .frame = c.frame});
        // The stretch is in whole numbers here: 13 * 3 / 2 = 19, so the sides stand at 81 and 119.
        const std::vector<Point> p = {{100 - c.hw * 3 / 2, 50 - c.hh},
                                      {100 + c.hw * 3 / 2, 50 - c.hh},
                                      {100 - c.hw * 3 / 2, 50 + c.hh},
                                      {100 + c.hw * 3 / 2, 50 + c.hh}};
        const Commands want =
            Commands{opening_a, opening_b, opening_c, {0xDE000000, 0x00129B48}, {0xFA000000, 0xFF000000 | c.alpha}} +
            image_quad(texels, 20, 10, p) + Commands{turning, {0xFA000000, 0xFFFFFF00 | c.alpha}} +
            image_quad(second, 20, 10, p) + Commands{closing};
        EXPECT_EQ(got, want);
    }
}

struct LoadCase {
    u16 w, h;
    u32 lrs, dxt;
};

TEST_F(S6Quad, BlockLoadCountsWordsAndRowsOfTheTexture) {
    // The expected lrs is w * h / 4 - 1, at most 2047: 24 * 8 gives 47, while 128 * 128 would give
    // 4095 and is capped. dxt is 2048 divided by w / 16, which counts as at least 1: width 64
    // gives 2048 / 4 = 512, and width 8 still gives 2048.
    for (const LoadCase& c : {LoadCase{24, 8, 47, 2048}, LoadCase{64, 8, 127, 512}, LoadCase{64, 64, 1023, 512},
                              LoadCase{128, 128, 2047, 256}, LoadCase{8, 4, 7, 2048}}) {
        SCOPED_TRACE(c.w);
        const Commands got = run({.w = c.w, .h = c.h});
        ASSERT_GE(got.size(), 8u);
        // Four commands precede the image, so index 7 is its fourth. lrs sits above the 12 bits of
        // dxt.
        EXPECT_EQ(got[7], (Command{0xF3000000, 0x07000000 | c.lrs << 12 | (c.dxt & 0xFFF)}));
    }
}

TEST_F(S6Quad, ImageNotLoadedDrawsOnlyTheOpeningAndClosing) {
    EXPECT_EQ(run({}, 0), (Commands{opening_a, opening_b, opening_c, turning, closing}));
    // In the pulse mode the second image still draws when it is loaded.
    const u32 second = w.cached_image(500, 20, 10);
    // The colour for the missing first image is still written; only its quad is left out.
    const Commands got = run({.pulse = true}, 0);
    const std::vector<Point> p = {{85, 45}, {115, 45}, {85, 55}, {115, 55}};
    EXPECT_EQ(got, Commands({opening_a,
                             opening_b,
                             opening_c,
                             {0xDE000000, 0x00129B48},
                             {0xFA000000, 0xFF0000FF},
                             turning,
                             {0xFA000000, 0xFFFFFFFF}}) +
                       image_quad(second, 20, 10, p) + Commands{closing});
}

TEST_F(S6Quad, ShakeOffsetsComeFromOverlayAsTableTimesFour) {
    // Must equal the first argument of func_800E2810 below, so that both sides use the same frame.
    w.put_u32(game::main_loop::frame_counter, 9);
    set_up({.drift = 0x10});
    w.open_long_list();
    w.call(func_80120B28, {overlay_a_test::list_pointer, n, texels});
    const Commands got = w.long_list_commands();
    // The reference pairs, from overlay A's table itself.
    const u32 pairs = 0x804F7000;
    // Fills two x words at pairs and two y words 8 bytes on. The first x moves the left corners
    // and the second the right ones, and likewise y for top and bottom, so the quad can change
    // size as well as place.
    w.call(func_800E2810, {9, pairs, pairs + 8});
    const s32 ox0 = 4 * static_cast<s32>(w.u32_at(pairs)), ox1 = 4 * static_cast<s32>(w.u32_at(pairs + 4));
    const s32 oy0 = 4 * static_cast<s32>(w.u32_at(pairs + 8)), oy1 = 4 * static_cast<s32>(w.u32_at(pairs + 12));
    // Offset and half width are added before the stretch: an offset of 4 on the left side gives (4
    // - 10) * 480 / 320 = -9, so x = 91.
    const auto X = [](s32 x) { return 100 + x * 480 / 320; };
    const std::vector<Point> p = {{X(ox0 - 10), 50 + oy0 - 5},
                                  {X(ox1 + 10), 50 + oy0 - 5},
                                  {X(ox0 - 10), 50 + oy1 + 5},
                                  {X(ox1 + 10), 50 + oy1 + 5}};
    EXPECT_EQ(got,
              Commands({opening_a, opening_b, opening_c, turning}) + image_quad(texels, 20, 10, p) + Commands{closing});
}

// Entries inside the routine, run on the registers and frame it leaves at
// their address: each writes what the whole routine writes from there on, and
// the epilogue hands the caller's registers back.
struct EntryCase {
    const char* name;
    zarn::GuestFunction* entry;
    Quad quad;
    // Commands the routine has already put out when it reaches this address; the test skips that
    // many of the whole run's list.
    std::size_t written_before;
    // Registers the routine holds at the entry, beyond s0 to s5.
    void (*state)(DrawingWorld& w, u32 frame, const Quad& q);
};

constexpr u32 caller_sp = 0x81E00000;
// Distinct values built on this show which saved register came back from which frame word.
constexpr u32 marker = 0x5A000000;

void angle_right(DrawingWorld& w, u32, const Quad&) {
    guest::set_fpr_bits(w.ctx(), 20, 0x3F490FD0u);
}
void mode_in_t6(DrawingWorld& w, u32, const Quad& q) {
    w.set_reg(guest::t6, q.mode);
}
void frames_in_t6(DrawingWorld& w, u32, const Quad& q) {
    w.set_reg(guest::t6, static_cast<u32>(4 * q.frame));
}
void mode_3_angle(DrawingWorld& w, u32, const Quad& q) {
    // Multiplied as double and narrowed once, since multiplying in float could give other bits.
    // Frame 7 with factor 0.01 gives about 0.28.
    const double a = static_cast<double>(4 * q.frame) * guest::read_f64(w.rdram(), dr::turning_factor);
    guest::set_f32(w.ctx(), 20, static_cast<float>(a));
}
void pulse_scale(DrawingWorld& w, u32, const Quad& q) {
    guest::set_f32(w.ctx(), 20, 0.0f);
    // Same scale as in the pulse test: frame 3 gives 256 + 4 * 76 = 560.
    w.set_reg(guest::s6, static_cast<u32>(256 + 4 * (q.frame * 255 / 10)));
}
// The 2 and -1 here and in half_sizes repeat the step pair the test stores for drift 5; they must
// change together.
void drift_product(DrawingWorld& w, u32 frame, const Quad& q) {
    mode_3_angle(w, frame, q);
    w.set_reg(guest::s6, q.scale);
    w.set_reg(guest::t6, static_cast<u32>(q.frame * 2));
    w.set_reg(guest::t7, static_cast<u32>(-1));
}
void half_sizes(DrawingWorld& w, u32 frame, const Quad& q) {
    drift_product(w, frame, q);
    // The centre after the drift: x goes in s7, y in the frame word at 36. For frame 7 that is 114
    // and 43.
    w.set_reg(guest::s7, static_cast<u32>(q.cx + q.frame * 2));
    w.put_u32(frame + 36, static_cast<u32>(q.cy - q.frame));
    w.set_reg(guest::t8, q.hm);
    w.set_reg(guest::t9, q.vm);
}
void nothing(DrawingWorld&, u32, const Quad&) {}

TEST_F(S6Quad, EveryEntryFinishesTheRoutineOnItsRegistersAndFrame) {
    w.put_u64(dr::turning_factor, std::bit_cast<std::uint64_t>(0.01));
    w.put_u8(dr::drift_steps + 10, 2);
    w.put_u8(dr::drift_steps + 11, static_cast<u8>(-1));
    const Quad mode_3 = {.w = 32, .h = 16, .hm = 2, .vm = 1, .mode = 3, .drift = 5, .frame = 7};
    const Quad mode_2 = {.w = 32, .h = 16, .mode = 2, .frame = 7};
    const Quad pulse = {.w = 32, .h = 16, .pulse = true, .frame = 3};
    const EntryCase cases[] = {
        {"80120B84", func_80120B84_s6, mode_3, 1, nothing},
        {"80120C68 mode 3", func_80120C68_s6, mode_3, 4, mode_in_t6},
        {"80120C68 mode 2", func_80120C68_s6, mode_2, 4, mode_in_t6},
        {"80120CB8", func_80120CB8_s6, mode_2, 4, nothing},
        {"80120CC4", func_80120CC4_s6, mode_3, 4, nothing},
        {"80120CC8", func_80120CC8, mode_3, 4, nothing},
        {"80120CD8", func_80120CD8_s6, mode_3, 4, frames_in_t6},
        {"80120CEC", func_80120CEC, mode_2, 4, angle_right},
        {"80120CF0", func_80120CF0, pulse, 5, pulse_scale},
        {"80120D20", func_80120D20_s6, mode_3, 4, drift_product},
        {"80120D60", func_80120D60_s6, mode_3, 4, half_sizes},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Commands whole = run(c.quad);
        // Guards the iterator below, which would otherwise pass the end of a short list.
        ASSERT_GT(whole.size(), c.written_before);
        const Commands rest(whole.begin() + static_cast<std::ptrdiff_t>(c.written_before), whole.end());

        // The caller's registers, and the frame the routine made below them.
        guest_context* ctx = w.ctx();
        // The frame is 160 bytes: the words from 0x7C hold s0 to s7, 0x78 holds ra, and the
        // doubles from 0x50 are f20 to f28, even numbers only.
        const u32 frame = caller_sp - 160;
        w.set_reg(guest::sp, frame);
        for (unsigned r = 0; r < 8; r++) {
            w.put_u32(frame + 0x7C + 4 * r, marker + r);
        }
        w.put_u32(frame + 0x78, marker + 0xFF);
        for (unsigned i = 0; i < 5; i++) {
            w.put_u64(frame + 0x50 + 8 * i, 0x4000000000000000ull + i);
        }
        // Starts a new list, with the frame's own position at its beginning, so the entry's first
        // command lands there and not written_before commands further on.
        w.open_long_list();
        w.put_u32(frame + 16, overlay_a_test::long_list_start);
        w.set_reg(guest::s0, overlay_a_test::list_pointer);
        w.set_reg(guest::s1, n);
        w.set_reg(guest::s2, texels);
        w.set_reg(guest::s3, d);
        w.set_reg(guest::s4, w.u16_at(d + 10));
        w.set_reg(guest::s5, static_cast<u32>(c.quad.frame));
        c.state(w, frame, c.quad);
        c.entry(w.rdram(), ctx);

        EXPECT_EQ(w.long_list_commands(), rest);
        EXPECT_EQ(w.reg(guest::sp), caller_sp);
        EXPECT_EQ(w.reg(guest::ra), marker + 0xFF);
        for (unsigned r = 0; r < 8; r++) {
            EXPECT_EQ(w.reg(guest::s0 + r), marker + r) << "s" << r;
        }
        for (unsigned i = 0; i < 5; i++) {
            EXPECT_EQ(ctx->fpr[20 + 2 * i].u64, 0x4000000000000000ull + i) << "f" << 20 + 2 * i;
        }
    }
}

// Mode 3 puts its own values in these registers (the definition in s3, the centre's x in s7, the
// angle in f20), so they hold the caller's again only if the epilogue reloads them.
TEST_F(S6Quad, TheRoutineKeepsTheCallersRegisters) {
    w.set_reg(guest::s3, 0x13);
    w.set_reg(guest::s7, 0x17);
    w.ctx()->fpr[20].u64 = 0x1234;
    const u32 before = w.reg(guest::sp);
    run({.mode = 3, .frame = 2});
    EXPECT_EQ(w.reg(guest::s3), 0x13u);
    EXPECT_EQ(w.reg(guest::s7), 0x17u);
    EXPECT_EQ(w.ctx()->fpr[20].u64, 0x1234u);
    EXPECT_EQ(w.reg(guest::sp), before);
}

} // namespace
} // namespace drawing_test
