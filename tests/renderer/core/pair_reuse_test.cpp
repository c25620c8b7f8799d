// With render to RAM the full sync draws every pair at native scale, and at
// native scale the workload thread presents that render instead of drawing
// the pair again. Nothing the game or the player sees may change: the same
// frames run once with the reuse and once without it (QZV_NO_PAIR_REUSE), each
// in a process of its own writing the hash log, and the two logs must hold
// the same presented pictures, guest-memory read-backs and drawn pairs.

#include "../shaders/combiner_cycles.hpp"
#include "lanth/framebuffers/pair_run.hpp"
#include "raw_rdp_frame.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Lanth;
using namespace Lanth::test;
using Words = rdp::Words;

constexpr std::uint32_t TextureAddress = 0x2000;
constexpr int TextureCount = 40;
// 4 x 4 texels of 16 bits each.
constexpr std::uint32_t TextureBytes = 32;
// An image beside the one the VI shows, and a depth image.
constexpr std::uint32_t SecondImage = 0x140000;
constexpr std::uint32_t DepthImage = 0x180000;

constexpr std::uint32_t OneCycle = 0u << 20;
constexpr std::uint32_t NoiseDither = 2u << 6;
constexpr std::uint32_t NoDither = 3u << 6 | 3u << 4;
constexpr CombinerCycle Texel{15, 8, 31, 1, 7, 7, 7, 6};
// Other-mode L: the depth test and the depth write.
constexpr std::uint32_t DepthCompare = 1u << 4;
constexpr std::uint32_t DepthUpdate = 1u << 5;

Words combineTexel() {
    const CombinerWords words = combinerWords(Texel, Texel);
    return rdp::combine(words.low, words.high);
}

// The colour image: a 16-bit RGBA image 320 pixels wide at the address.
Words colorImage(std::uint32_t address) {
    return {0x3F000000u | 2u << 19 | (RawRDPApplication::Width - 1), address};
}

// Fill mode over the whole image with the fill word, then back to one cycle.
Words fill(std::uint32_t fillWord, int bottom = RawRDPApplication::Height) {
    Words words = {0x2F300C00u, 0};
    rdp::append(words,
                {rdp::fillColor(fillWord),
                 rdp::fillRect(0, 0, (RawRDPApplication::Width - 1) * 4, static_cast<std::uint32_t>(bottom - 1) * 4),
                 rdp::pipeSync()});
    return words;
}

// Texture k's triangle at a place of its own; every other one dithered with
// noise, which the frame's seed drives.
Words texturedDraw(int k, int topOffset = 0) {
    const std::uint32_t dither = (k & 1) != 0 ? NoiseDither : NoDither;
    Words words;
    rdp::append(words, {rdp::pipeSync(),
                        rdp::loadTexture16(TextureAddress + TextureBytes * static_cast<std::uint32_t>(k), 4, 4, 1),
                        rdp::renderTile(1, 0, 4, 4), rdp::otherMode(OneCycle | dither, 0), combineTexel(),
                        rdp::texturedTriangle(8 + (k % 10) * 30, 8 + topOffset + (k / 10) * 40, 28, 0.0, 0.0, 0.125)});
    return words;
}

// Texture k's triangle at the depth z (s15.16 screen depth) in the depth image.
Words depthDraw(int k, std::int32_t z) {
    Words triangle = rdp::texturedTriangle(20 + (k % 8) * 12, 20 + (k % 3) * 10, 120, 0.0, 0.0, 0.125);
    // A textured triangle with depth: the depth start and its three slopes follow.
    triangle[0] = (triangle[0] & 0x00FFFFFFu) | 0x0B000000u;
    rdp::append(triangle, Words{static_cast<std::uint32_t>(z), 0, 0, 0});
    Words words;
    rdp::append(words, {rdp::pipeSync(),
                        rdp::loadTexture16(TextureAddress + TextureBytes * static_cast<std::uint32_t>(k), 4, 4, 1),
                        rdp::renderTile(1, 0, 4, 4), rdp::otherMode(OneCycle | NoDither, DepthCompare | DepthUpdate),
                        combineTexel(), triangle});
    return words;
}

Words scissor() {
    return {0x2D000000u, 0x005003C0u};
}

// Dozens of textures over the shown image.
Words texturesFrame() {
    Words words = scissor();
    rdp::append(words, {colorImage(RawRDPApplication::ColorImage), fill(0x00010001u)});
    for (int k = 0; k < TextureCount; k++) {
        rdp::append(words, texturedDraw(k));
    }
    rdp::append(words, rdp::fullSync());
    return words;
}

// Three pairs: the shown image, the second image, the shown image again.
Words pairsFrame() {
    Words words = scissor();
    rdp::append(words, {colorImage(RawRDPApplication::ColorImage), fill(0x08410841u)});
    for (int k = 0; k < 6; k++) {
        rdp::append(words, texturedDraw(k));
    }
    rdp::append(words, {rdp::pipeSync(), colorImage(SecondImage), fill(0x42104210u, 120)});
    for (int k = 6; k < 12; k++) {
        rdp::append(words, texturedDraw(k));
    }
    rdp::append(words, {rdp::pipeSync(), colorImage(RawRDPApplication::ColorImage)});
    for (int k = 12; k < 18; k++) {
        rdp::append(words, texturedDraw(k, 80));
    }
    rdp::append(words, rdp::fullSync());
    return words;
}

// The depth image cleared through its own colour image, then overlapping
// triangles over the shown image, tested and written at depths that cross.
Words depthFrame() {
    Words words = scissor();
    rdp::append(words, {Words{0x3E000000u, DepthImage}, colorImage(DepthImage), fill(0xFFFCFFFCu),
                        colorImage(RawRDPApplication::ColorImage), fill(0x00010001u)});
    for (int k = 0; k < 12; k++) {
        rdp::append(words, depthDraw(k, ((k * 5) % 12) << 20));
    }
    rdp::append(words, rdp::fullSync());
    return words;
}

// Draws on the second image below every row it had: its framebuffer and
// target grow, and each side clears the target and reads the image's rows anew.
Words tallerFrame() {
    Words words = scissor();
    rdp::append(words, {colorImage(SecondImage)});
    for (int k = 20; k < 24; k++) {
        rdp::append(words, texturedDraw(k, 100));
    }
    rdp::append(words, rdp::fullSync());
    return words;
}

// One list per frame the runs show, in order, with the guest-memory writes
// the game makes before it.
struct Frame {
    const char* name;
    Words words;
    // The image of which the game writes a row before the list (the CPU
    // drawing into it); 0: none.
    std::uint32_t writtenImage = 0;
};

std::vector<Frame> frames() {
    return {{"textures", texturesFrame()},
            {"textures again", texturesFrame()},
            {"three pairs", pairsFrame()},
            {"three pairs again", pairsFrame()},
            {"taller second image", tallerFrame()},
            {"game wrote the shown image", pairsFrame(), RawRDPApplication::ColorImage},
            {"textures after all", texturesFrame()},
            {"depth", depthFrame()},
            {"depth again", depthFrame()},
            {"game wrote the depth image", depthFrame(), DepthImage},
            {"depth after the game's write", depthFrame()}};
}

void writeTextures(RawRDPApplication& app) {
    for (int k = 0; k < TextureCount; k++) {
        for (int i = 0; i < 16; i++) {
            const auto r = static_cast<std::uint16_t>((k * 7 + i) % 32);
            const auto g = static_cast<std::uint16_t>((k * 3 + 5 * i) % 32);
            const auto b = static_cast<std::uint16_t>((31 - k + i) % 32);
            app.half(TextureAddress + TextureBytes * static_cast<std::uint32_t>(k) + 2u * static_cast<std::uint32_t>(i),
                     static_cast<std::uint16_t>(r << 11 | g << 6 | b << 1 | 1));
        }
    }
}

// The frames through one application at the setting; the pairs each frame
// took from the full sync, written as "<label> <frame> <count>" lines.
void runFrames(const char* label, const UserConfiguration& settings, std::ostream& counts) {
    RawRDPApplication app(settings);
    ASSERT_TRUE(app.ready()) << app.setupLog();
    writeTextures(app);
    int index = 0;
    for (const Frame& frame : frames()) {
        if (frame.writtenImage != 0) {
            for (std::uint32_t x = 0; x < 64; x++) {
                app.half(frame.writtenImage + 2u * (RawRDPApplication::Width * 30 + x), 0xF801);
            }
        }
        const std::uint64_t before = PairRun::reusedPairs();
        app.run(frame.words);
        counts << label << ' ' << index++ << ' ' << PairRun::reusedPairs() - before << '\n';
    }
}

// The child run: the frames at native resolution, then at twice it.
TEST(PairReuseRun, DISABLED_Frames) {
    const char* countsPath = std::getenv("PAIR_REUSE_COUNTS");
    ASSERT_NE(countsPath, nullptr);
    std::ofstream counts(countsPath);
    UserConfiguration native;
    native.resolution = UserConfiguration::Resolution::Original;
    // Drawn pairs are hashed from 8-bit targets.
    native.internalColorFormat = UserConfiguration::InternalColorFormat::Standard;
    runFrames("native", native, counts);
    UserConfiguration twice;
    twice.resolution = UserConfiguration::Resolution::Manual;
    twice.resolutionMultiplier = 2.0;
    twice.internalColorFormat = UserConfiguration::InternalColorFormat::Standard;
    runFrames("twice", twice, counts);
}

struct ChildRun {
    std::map<std::string, int> log;
    // By label, the pairs each frame took from the full sync.
    std::map<std::string, std::vector<std::uint64_t>> reused;
    int status = -1;
};

ChildRun runChild(const std::filesystem::path& folder, bool reuseOff) {
    const std::string tag = reuseOff ? "off" : "on";
    const std::filesystem::path log = folder / ("hash-" + tag + ".txt");
    const std::filesystem::path counts = folder / ("counts-" + tag + ".txt");
    const std::string command = "QZV_HASH_LOG='" + log.string() + "' QZV_HASH_PAIRS=1 PAIR_REUSE_COUNTS='" +
                                counts.string() + "' " + (reuseOff ? "QZV_NO_PAIR_REUSE=1 " : "") + "/proc/" +
                                std::to_string(getpid()) +
                                "/exe --gtest_also_run_disabled_tests "
                                "--gtest_filter=PairReuseRun.DISABLED_Frames >'" +
                                (folder / ("out-" + tag + ".txt")).string() + "' 2>&1";
    ChildRun run;
    run.status = std::system(command.c_str());
    std::ifstream logFile(log);
    for (std::string line; std::getline(logFile, line);) {
        if (!line.empty()) {
            run.log[line]++;
        }
    }
    std::ifstream countsFile(counts);
    std::string label;
    int frame = 0;
    std::uint64_t count = 0;
    while (countsFile >> label >> frame >> count) {
        run.reused[label].push_back(count);
    }
    return run;
}

std::map<std::string, int> kindsOf(const std::map<std::string, int>& log) {
    std::map<std::string, int> kinds;
    for (const auto& [line, n] : log) {
        kinds[line.substr(0, line.find(' '))] += n;
    }
    return kinds;
}

TEST(PairReuse, EveryPictureReadBackAndDrawnPairIsTheSameWithAndWithoutIt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lanth-pair-reuse-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const ChildRun off = runChild(folder, true);
    const ChildRun on = runChild(folder, false);
    ASSERT_EQ(off.status, 0) << "see " << (folder / "out-off.txt");
    ASSERT_EQ(on.status, 0) << "see " << (folder / "out-on.txt");

    // Both runs saw pictures, read-backs and the pairs drawn for the screen and for guest memory.
    const std::map<std::string, int> kinds = kindsOf(off.log);
    for (const char* kind : {"picture", "readback", "frame-pair", "sync-pair"}) {
        EXPECT_GT(kinds.count(kind) != 0 ? kinds.at(kind) : 0, 0) << kind;
    }
    EXPECT_EQ(kindsOf(on.log), kinds);
    for (const auto& [line, n] : off.log) {
        const auto found = on.log.find(line);
        EXPECT_EQ(found != on.log.end() ? found->second : 0, n) << "only without the reuse: " << line;
    }
    for (const auto& [line, n] : on.log) {
        EXPECT_NE(off.log.find(line), off.log.end()) << "only with the reuse: " << line;
    }

    const std::size_t frameCount = frames().size();
    ASSERT_EQ(off.reused.at("native").size(), frameCount);
    ASSERT_EQ(on.reused.at("native").size(), frameCount);
    ASSERT_EQ(on.reused.at("twice").size(), frameCount);
    for (std::size_t f = 0; f < frameCount; f++) {
        EXPECT_EQ(off.reused.at("native")[f], 0u) << "switched off, frame " << f;
        EXPECT_EQ(off.reused.at("twice")[f], 0u) << "switched off, frame " << f;
        // Twice the resolution draws every pair.
        EXPECT_EQ(on.reused.at("twice")[f], 0u) << "twice the resolution, frame " << f;
    }
    const std::vector<std::uint64_t>& native = on.reused.at("native");
    // The first workload goes by before the workload thread has asked the
    // full sync to copy its pairs out.
    EXPECT_EQ(native[0], 0u);
    // Each pair that fills its image first, or that follows one on its image,
    // or whose target grew and was read anew from guest memory on both sides,
    // is presented from the full sync's render.
    EXPECT_EQ(native[1], 1u);
    EXPECT_EQ(native[2], 3u);
    EXPECT_EQ(native[3], 3u);
    EXPECT_EQ(native[4], 1u);
    // The game wrote the shown image: each side brings guest memory's pixels
    // into its targets in its own way, so nothing is known to match and
    // every pair is drawn.
    EXPECT_EQ(native[5], 0u);
    // A pair that fills its whole image first does not depend on what was there.
    EXPECT_EQ(native[6], 1u);
    // The depth clear fills its whole target, and the pair that tests and
    // writes depth follows it on both sides: both are presented from the
    // full sync's render, the first time and the next.
    EXPECT_EQ(native[7], 2u);
    EXPECT_EQ(native[8], 2u);
    // The game wrote the depth image: as with the shown image, both pairs
    // are drawn, and the depth target they leave is known to neither side.
    EXPECT_EQ(native[9], 0u);
    // The next clear fills that whole target, whatever it held: both pairs
    // are presented from the full sync's render again.
    EXPECT_EQ(native[10], 2u);
    std::filesystem::remove_all(folder);
}

} // namespace
