// The texture manager over a renderer state and a texture cache on lavapipe:
// what it queues once, how it hashes TMEM ranges, and the dump files it
// writes into a temporary folder.

#include "lanth/core/state.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/textures/texture_manager.hpp"
#include "lanth/textures/tmem_hasher.hpp"

#include "../shaders/shader_gpu.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <xxhash.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace Lanth::test {
namespace {

namespace fs = std::filesystem;

// The size of the guest memory given to the renderer state, 2 MiB. The dump tests place loads near
// and past this end.
constexpr std::uint64_t GuestSize = 0x200000;

// A file that cannot be opened gives an empty vector, just as an empty file does. Tests that care
// about the difference ask fs::exists().
std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A missing or malformed file makes the parser throw, which fails the test that asked for it.
nlohmann::json readJson(const fs::path& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < rdram.size(); i++) {
            // The product alone repeats every 256 bytes. The shifted index changes the pattern
            // every 512 bytes, so a dump read from a nearby wrong address does not match by
            // chance.
            rdram[i] = static_cast<std::uint8_t>((i * 131u) ^ (i >> 9));
        }
        // The state is given a pointer to the vector's storage, so the vector may not be resized
        // while the state lives. It is declared ahead of the state and so is destroyed after it.
        state = std::make_unique<State>(rdram.data(), GuestSize, &miInterrupt, nullptr);
        for (std::uint32_t i = 0; i < RDP::TMEMBytes; i++) {
            state->rdp->tmem[i] = static_cast<std::uint8_t>(i * 7u + 3u);
        }
        direct = std::make_unique<RenderWorker>(&device, "Texture Direct", kestra::RenderCommandListType::DIRECT);
        copy = std::make_unique<RenderWorker>(&device, "Texture Copy", kestra::RenderCommandListType::COPY);
        cache = std::make_unique<TextureCache>(direct.get(), copy.get(), 1, &LibraryEnvironment::library());
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("lanth-dumps-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files under the same name, and the tests compare
        // the complete set of files.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The cache goes before the workers it points to, and the folder is deleted last.
        cache.reset();
        copy.reset();
        direct.reset();
        fs::remove_all(folder);
    }

    // Gives just the names, sorted by the set, since the order of a directory listing is not
    // defined.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // The stem the dump files share: the hash as 16 lower-case hex digits with leading zeros, then
    // ".v5". That makes 19 characters, well within the buffer.
    static std::string base(std::uint64_t hash) {
        char name[32];
        std::snprintf(name, sizeof name, "%016" PRIx64 ".v5", hash);
        return name;
    }

    // A tile load of a 16-bit, 32-texel-wide image at 0x1000, rows 1 to 3.
    LoadTile tileWithLoad(std::uint16_t tmemWord) {
        LoadTile tile;
        tile.fmt = 0;
        tile.siz = 2;
        tile.line = 8;
        tile.tmem = tmemWord;
        // The load is recorded under the TMEM word it wrote to. The returned tile samples from the
        // same word, and that is how the manager finds the load behind a tile.
        LoadOperation& load = state->rdp->tmemLoads[tmemWord];
        load.type = LoadOperation::Type::Tile;
        load.texture = {0x1000, 0, 2, 32};
        load.tile = tile;
        load.tile.uls = 0;
        // Tile coordinates carry two fraction bits, hence the shifts: row 1 is stored as 4, row 3
        // as 12 and texel 31 as 124.
        load.tile.ult = 1 << 2;
        load.tile.lrs = 31 << 2;
        load.tile.lrt = 3 << 2;
        return tile;
    }

    // Records a palette load of 16 entries in one row, with the last entry, 15, stored in quarter
    // texels as well. The index is the TMEM word the palette starts at.
    void paletteLoad(std::uint32_t index, std::uint32_t address) {
        LoadOperation& load = state->rdp->tmemLoads[index];
        load.type = LoadOperation::Type::TLUT;
        load.texture = {address, 0, 2, 16};
        load.tile.uls = 0;
        load.tile.ult = 0;
        load.tile.lrs = 15 << 2;
        load.tile.lrt = 0;
    }

    std::vector<std::uint8_t> rdram = std::vector<std::uint8_t>(GuestSize);
    std::uint32_t miInterrupt = 0;
    std::unique_ptr<State> state;
    kestra::RenderDevice& device = SharedLavapipeEnvironment::device();
    std::unique_ptr<RenderWorker> direct;
    std::unique_ptr<RenderWorker> copy;
    std::unique_ptr<TextureCache> cache;
    // Made anew for each test, so it remembers no hashes at the start.
    TextureManager manager;
    fs::path folder;
};

TEST_F(TextureManagerTest, AHashIsQueuedOnceUntilItIsRemoved) {
    const LoadTile tile = tileWithLoad(0);
    // The first call in frame 3 uploads the texture. The second, in frame 4, gives the same hash
    // but uploads nothing, so the table holds one texture and its creation frame stays 3.
    const std::uint64_t hash = manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 3, 32, 2, 0);
    EXPECT_EQ(hash, TMEMHasher::hash(state->rdp->tmem, tile, 32, 2, 0, 5));
    EXPECT_EQ(manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 4, 32, 2, 0), hash);
    cache->waitForGPUUploads();
    EXPECT_EQ(cache->textureTable.textures.size(), 1u);
    std::uint32_t slot = 0;
    ASSERT_TRUE(cache->useTextureIndex(hash, 5, slot));
    EXPECT_TRUE(cache->getTexture(slot)->decodeTMEM);
    EXPECT_EQ(cache->getTexture(slot)->creationFrame, 3u);

    std::vector<std::uint64_t> evicted;
    ASSERT_TRUE(cache->evict(100, evicted));
    // The manager keeps its own set of hashes it has queued. Unless it is told about an eviction,
    // it would take the texture for present and the call in frame 101 would queue nothing.
    manager.removeHashes(evicted);
    EXPECT_FALSE(cache->useTextureIndex(hash, 100, slot));
    manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 101, 32, 2, 0);
    cache->waitForGPUUploads();
    EXPECT_TRUE(cache->useTextureIndex(hash, 101, slot));

    // A known hash goes straight to the cache, without bytes, once.
    manager.uploadTexture(cache.get(), 102, 16, 16, 0x1234);
    manager.uploadTexture(cache.get(), 103, 16, 16, 0x1234);
    cache->waitForGPUUploads();
    ASSERT_TRUE(cache->useTextureIndex(0x1234, 104, slot));
    EXPECT_TRUE(cache->getTexture(slot)->bytesTMEM.empty());
    // Three uploads but two slots: the one in frame 101 took the slot the eviction had freed.
    EXPECT_EQ(cache->textureTable.textures.size(), 2u);
}

// A frame's texture set-up ends with an eviction, while the workload thread
// has still to draw the frame: a known texture the frame samples is used in
// that frame, whichever way it reaches the manager, and the eviction keeps it.
TEST_F(TextureManagerTest, AKnownTextureAFrameSamplesOutlivesTheEvictionThatEndsItsSetUp) {
    const LoadTile tile = tileWithLoad(0);
    // The three ways a texture reaches the manager: by tile, by TMEM region and by a hash already
    // known. Each returns the hash, so one loop can check them all.
    const std::function<std::uint64_t(std::uint64_t)> samples[] = {
        [&](std::uint64_t frame) {
            return manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), frame, 32, 2, 0);
        },
        [&](std::uint64_t frame) {
            return manager.hashRegionAndUpload(state->textureSources(), LoadTile(), cache.get(), frame, 2048, 256, 0, 0,
                                               0);
        },
        [&](std::uint64_t frame) {
            manager.uploadTexture(cache.get(), frame, 16, 16, 0x5678);
            return std::uint64_t{0x5678};
        },
    };
    std::uint64_t frame = 10;
    for (const auto& sample : samples) {
        SCOPED_TRACE(frame);
        const std::uint64_t hash = sample(frame);
        cache->waitForGPUUploads();
        std::uint32_t slot = 0;
        ASSERT_TRUE(cache->useTextureIndex(hash, frame, slot));
        // Idle for the eviction's eight frames, then sampled again: no upload, the same texture.
        frame += 8;
        EXPECT_EQ(sample(frame), hash);
        std::vector<std::uint64_t> evicted;
        // The result is not checked, since textures of earlier rounds are old enough to go and may
        // be evicted here. What matters is that this round's hash is not among them.
        cache->evict(frame, evicted);
        EXPECT_EQ(std::count(evicted.begin(), evicted.end(), hash), 0);
        EXPECT_TRUE(cache->useTextureIndex(hash, frame, slot));
        // Moves the next round well clear of this one's frames.
        frame += 100;
    }
}

TEST_F(TextureManagerTest, WithoutACacheHashesAreGivenAndNothingIsRemembered) {
    const LoadTile tile = tileWithLoad(0);
    const std::uint64_t hash = manager.hashTextureAndUpload(state->textureSources(), tile, nullptr, 3, 32, 2, 0);
    EXPECT_EQ(hash, TMEMHasher::hash(state->rdp->tmem, tile, 32, 2, 0, 5));
    manager.uploadTexture(nullptr, 4, 16, 16, 0x1234);
    EXPECT_NE(manager.hashRegionAndUpload(state->textureSources(), LoadTile(), nullptr, 5, 0, 4096, 0, 0, 0), 0u);
    // Remembering a hash that no cache received would make the later call with a cache skip the
    // upload, and the texture would be missing for good.
    EXPECT_TRUE(manager.uploadedHashes.empty());
    // A cache later still gets the texture.
    manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 6, 32, 2, 0);
    cache->waitForGPUUploads();
    std::uint32_t slot = 0;
    EXPECT_TRUE(cache->useTextureIndex(hash, 7, slot));
}

TEST_F(TextureManagerTest, RegionHashesAreXXH3OfTheBytesThenStartAndSize) {
    const std::uint8_t* tmem = state->rdp->tmem;
    struct Case {
        std::uint16_t start;
        std::uint16_t size;
        std::uint32_t hashed;
    };
    // The last is palette 15's 256 bytes: only what TMEM holds of them is read.
    const Case cases[] = {{0, 4096, 4096}, {2048, 2048, 2048}, {2048 + 128 * 3, 256, 256}, {2048 + 128 * 15, 256, 128}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> stream(tmem + c.start, tmem + c.start + c.hashed);
        // After the bytes come the start and the size, each as two little-endian bytes. The size
        // is the one asked for, not the number of bytes read: 256 in the last case, though 128
        // were hashed.
        stream.push_back(static_cast<std::uint8_t>(c.start & 0xFF));
        stream.push_back(static_cast<std::uint8_t>(c.start >> 8));
        stream.push_back(static_cast<std::uint8_t>(c.size & 0xFF));
        stream.push_back(static_cast<std::uint8_t>(c.size >> 8));
        EXPECT_EQ(
            manager.hashRegionAndUpload(state->textureSources(), LoadTile(), cache.get(), 0, c.start, c.size, 0, 0, 0),
            XXH3_64bits(stream.data(), stream.size()))
            << c.start;
    }
    // The whole range ends in 00 00 00 10.
    std::vector<std::uint8_t> whole(tmem, tmem + 4096);
    whole.insert(whole.end(), {0x00, 0x00, 0x00, 0x10});
    EXPECT_EQ(manager.hashRegionAndUpload(state->textureSources(), LoadTile(), cache.get(), 0, 0, 4096, 0, 0, 0),
              XXH3_64bits(whole.data(), whole.size()));
    // Five calls but four hashes, because the range from 0 to 4096 was already asked for in the
    // loop.
    EXPECT_EQ(manager.uploadedHashes.size(), 4u);
    cache->waitForGPUUploads();
}

TEST_F(TextureManagerTest, DumpsWithoutAPaletteWriteFourFiles) {
    // Setting the folder is what turns dumping on. It has to come before the texture is first
    // hashed, as the files are written during that call.
    state->textureDumpFolder = folder;
    const LoadTile tile = tileWithLoad(0x40);
    const std::uint64_t hash = manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 0, 32, 2, 0);
    const std::string name = base(hash);
    EXPECT_EQ(files(),
              (std::set<std::string>{name + ".tmem", name + ".rice.rdram", name + ".rice.json", name + ".tile.json"}));
    // The dump holds all 4096 bytes of TMEM, not just the part the tile samples.
    EXPECT_EQ(readFile(folder / (name + ".tmem")),
              std::vector<std::uint8_t>(state->rdp->tmem, state->rdp->tmem + 4096));
    // From row 1 of the image (64 bytes a row), three rows of the load.
    EXPECT_EQ(readFile(folder / (name + ".rice.rdram")),
              std::vector<std::uint8_t>(rdram.begin() + 0x1040, rdram.begin() + 0x1040 + 192));

    const nlohmann::json rice = readJson(folder / (name + ".rice.json"));
    EXPECT_EQ(rice["type"], "Tile");
    EXPECT_EQ(rice["texture"], (nlohmann::json{{"address", 0x1000}, {"fmt", 0}, {"siz", 2}, {"width", 32}}));
    // Coordinates are written as stored, in quarter texels: row 3 appears as 12.
    EXPECT_EQ(rice["tile"]["lrt"], 12);
    EXPECT_EQ(rice["tile"].size(), 15u);

    const nlohmann::json tileJson = readJson(folder / (name + ".tile.json"));
    EXPECT_EQ(tileJson["width"], 32);
    EXPECT_EQ(tileJson["height"], 2);
    EXPECT_EQ(tileJson["tlut"], "None");
    EXPECT_EQ(tileJson["tile"]["tmem"], 0x40);
    EXPECT_EQ(tileJson["tile"]["line"], 8);
    // Four-space indentation, sorted keys, one final newline.
    const std::vector<std::uint8_t> text = readFile(folder / (name + ".tile.json"));
    const std::string written(text.begin(), text.end());
    // Parsing the text and printing it again must give the same bytes, which pins down the layout
    // of the file as well as its values.
    EXPECT_EQ(written, tileJson.dump(4) + "\n");
    EXPECT_LT(written.find("\"height\""), written.find("\"tile\""));

    // Dumped once.
    fs::remove_all(folder);
    fs::create_directories(folder);
    manager.dumpTexture(hash, state->textureSources(), tile, 32, 2, 0);
    EXPECT_TRUE(files().empty());
    cache->waitForGPUUploads();
}

TEST_F(TextureManagerTest, PalettesAddTheirLoadFiles) {
    state->textureDumpFolder = folder;
    struct Case {
        std::uint32_t tlut;
        const char* name;
    };
    // 0x4000 is written as "None" in the tile file, yet the palette files are still expected. The
    // name and the decision to dump the palette are separate.
    const Case cases[] = {{0x8000, "RGBA16"}, {0xC000, "IA16"}, {0x4000, "None"}};
    std::uint16_t word = 0x10;
    for (const Case& c : cases) {
        // Each case moves on by a word and so has a load record of its own.
        LoadTile tile = tileWithLoad(word++);
        tile.siz = 0;
        tile.fmt = 2;
        tile.palette = 3;
        // Palettes lie in the upper half of TMEM, which has 512 words of 8 bytes, and each takes
        // 16 words. Palette 3 therefore starts at word 256 + 48 = 304.
        paletteLoad(256 + 16 * 3, 0x2000);
        const std::uint64_t hash =
            manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 0, 16, 4, c.tlut);
        const std::string name = base(hash);
        const std::set<std::string> written = files();
        EXPECT_TRUE(written.count(name + ".rice.palette.rdram")) << c.name;
        EXPECT_TRUE(written.count(name + ".rice.palette.json")) << c.name;
        // 16 entries of one row: 15 x 8 + 8 bytes from the palette image.
        EXPECT_EQ(readFile(folder / (name + ".rice.palette.rdram")),
                  std::vector<std::uint8_t>(rdram.begin() + 0x2000, rdram.begin() + 0x2000 + 128));
        EXPECT_EQ(readJson(folder / (name + ".rice.palette.json"))["type"], "TLUT");
        EXPECT_EQ(readJson(folder / (name + ".tile.json"))["tlut"], c.name);
    }
    cache->waitForGPUUploads();
}

TEST_F(TextureManagerTest, UnknownLoadTypesAndPaletteLoadsDumpAsTheyStand) {
    state->textureDumpFolder = folder;
    LoadTile tile = tileWithLoad(0x20);
    // Stored as 7: written "Tile", but sized like neither Tile nor Block.
    state->rdp->tmemLoads[0x20].type = static_cast<LoadOperation::Type>(7);
    const std::uint64_t hash = manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 0, 32, 2, 0);
    EXPECT_EQ(readJson(folder / (base(hash) + ".rice.json"))["type"], "Tile");
    // From the image address itself: two rows of 64 bytes.
    EXPECT_EQ(readFile(folder / (base(hash) + ".rice.rdram")),
              std::vector<std::uint8_t>(rdram.begin() + 0x1000, rdram.begin() + 0x1000 + 128));

    tile = tileWithLoad(0x21);
    state->rdp->tmemLoads[0x21].type = LoadOperation::Type::TLUT;
    // A palette load sampled as a texture is sized in the same way: three sampled rows of 64
    // bytes, from the image address.
    const std::uint64_t second = manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 0, 32, 3, 0);
    EXPECT_EQ(readFile(folder / (base(second) + ".rice.rdram")),
              std::vector<std::uint8_t>(rdram.begin() + 0x1000, rdram.begin() + 0x1000 + 192));
    EXPECT_EQ(readJson(folder / (base(second) + ".rice.json"))["type"], "TLUT");
    cache->waitForGPUUploads();
}

TEST_F(TextureManagerTest, RegionsWithoutASizeQueueButNeverDump) {
    state->textureDumpFolder = folder;
    struct Case {
        std::uint16_t width;
        std::uint16_t height;
        bool dumps;
    };
    // A region is dumped when both dimensions lie between 1 and 4096. 4097 is just past that
    // range, and 4096 still belongs to it.
    const Case cases[] = {{0, 8, false}, {8, 0, false}, {8, 4097, false}, {4096, 4096, true}};
    std::uint16_t start = 0;
    for (const Case& c : cases) {
        const std::uint64_t hash = manager.hashRegionAndUpload(state->textureSources(), LoadTile(), cache.get(), 0,
                                                               start++, 64, c.width, c.height, 0);
        // The hash is remembered in all four cases, since the missing size stops the dump but not
        // the upload.
        EXPECT_TRUE(manager.uploadedHashes.count(hash));
        EXPECT_EQ(files().count(base(hash) + ".tmem"), c.dumps ? 1u : 0u) << c.width << "x" << c.height;
    }
    cache->waitForGPUUploads();
}

TEST_F(TextureManagerTest, DumpRegionsStopAtTheEndOfGuestMemory) {
    state->textureDumpFolder = folder;
    LoadTile tile = tileWithLoad(0x30);
    // The load asks for three rows, 192 bytes, but begins its dump 64 bytes into the last 100 of
    // guest memory. The dump is cut short rather than dropped.
    state->rdp->tmemLoads[0x30].texture.address = GuestSize - 100;
    const std::uint64_t hash = manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 0, 32, 2, 0);
    // Row 1 starts 64 bytes on: 36 bytes of guest memory remain.
    EXPECT_EQ(readFile(folder / (base(hash) + ".rice.rdram")),
              std::vector<std::uint8_t>(rdram.end() - 36, rdram.end()));

    // A load past the end writes no guest bytes.
    tile = tileWithLoad(0x31);
    // Adding the 64 bytes to row 1 and the 192 of the load comes to exactly 2 to the power of 32,
    // which is 0 in 32 bits. A bounds check on a 32-bit sum would let this load through.
    state->rdp->tmemLoads[0x31].texture.address = 0xFFFFFF00u;
    const std::uint64_t second = manager.hashTextureAndUpload(state->textureSources(), tile, cache.get(), 0, 32, 4, 0);
    EXPECT_FALSE(fs::exists(folder / (base(second) + ".rice.rdram")));
    // The description of the load needs no guest bytes, so it is written even when there is
    // nothing to copy.
    EXPECT_TRUE(fs::exists(folder / (base(second) + ".rice.json")));
    cache->waitForGPUUploads();
}

} // namespace
} // namespace Lanth::test
