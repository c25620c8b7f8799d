// Texture packs on lavapipe under the validation layer: images decoded and
// uploaded, low-mip caches, packs loaded from folders and archives, the
// stream threads, and editing a pack while textures are cached.

#include "lanth/textures/file_system_directory.hpp"
#include "lanth/inspector/imgui_layer.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/core/state.hpp"
#include "lanth/textures/low_mip_cache.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/inspector/texture_replacement_editor.hpp"
#include "lanth/textures/tmem_hasher.hpp"

#include "../forwarding_command_list.hpp"
#include "headless_imgui.hpp"
#include "pack_image_files.hpp"
#include "scratch_files.hpp"
#include "../shaders/shader_gpu.hpp"
#include "ui_driver.hpp"
#include "zip_writer.hpp"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Lanth::test {
namespace {

namespace fs = std::filesystem;
using kestra::RenderFormat;
using json = nlohmann::json;

// RGBA texels that differ in every channel of every texel.
std::vector<std::uint8_t> pattern(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    // The cast widens the product before it is multiplied, so large sizes do not wrap in 32 bits.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i++) {
        // The sum is cut to a byte, so values repeat. With seed 1 the first texel is 31, 38, 45,
        // 52 and the second starts at 28 + 31 + 3 = 62. A channel rises by 31 per texel and comes
        // round after 256 texels. Raising the seed by one has the same effect as moving on one
        // texel, so a row or texel copied to the wrong place shows up as a mismatch.
        pixels[i] = static_cast<std::uint8_t>(i * 7 + seed * 31 + i / 4 * 3);
    }
    return pixels;
}

// Encodes RGBA pixels in memory. A kind other than "png" or "jpg" falls through to BMP, so a
// misspelt kind gives a BMP file and no error.
std::vector<std::uint8_t> encode(int width, int height, const std::vector<std::uint8_t>& pixels,
                                 const char* kind = "png") {
    std::vector<std::uint8_t> bytes;
    // The stb writers take a plain C callback, so the lambda captures nothing and gets the output
    // vector through the context pointer. A writer may call it several times for one image, which
    // is why it appends.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    const std::string which = kind;
    if (which == "png") {
        // The last argument is the row stride in bytes, four per texel. PNG is lossless, so tests
        // can compare decoded texels with the input pattern; the JPEG branch could not be used
        // that way.
        stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4);
    } else if (which == "jpg") {
        stbi_write_jpg_to_func(append, &bytes, width, height, 4, pixels.data(), 90);
    } else {
        stbi_write_bmp_to_func(append, &bytes, width, height, 4, pixels.data());
    }
    return bytes;
}

std::vector<std::uint8_t> png(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 1) {
    return encode(static_cast<int>(width), static_cast<int>(height), pattern(width, height, seed));
}

// Creates the parent folders first, so names such as "tex/s.png" work in a pack that has no "tex"
// folder yet.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    zarn::test::write_bytes(path, bytes);
}

// Packs the files with libzip. The ASSERT macros only leave this helper: a failure is recorded,
// but the calling test goes on with its next line.
void writeZip(const fs::path& path, const std::map<std::string, std::vector<std::uint8_t>>& files) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << error;
    for (const auto& [name, bytes] : files) {
        // The final 0 leaves the buffer with the caller. libzip reads it when the archive is
        // closed, not here, so the vectors in the map must stay alive and unchanged until
        // zip_close returns.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(archive);
    }
    // The archive is written to disk at this point; until the close succeeds there is no complete
    // file to load.
    ASSERT_EQ(zip_close(archive), 0);
}

// Copies the characters without a terminating null, so the file holds exactly the text.
std::vector<std::uint8_t> text(const std::string& value) {
    return {value.begin(), value.end()};
}

// A database whose entries replace hashes by path with one operation.
std::string database(const std::vector<std::pair<std::uint64_t, std::string>>& entries, const char* operation,
                     std::uint32_t hashVersion = 5) {
    // Made an array explicitly so that an empty entry list is written as [] and not as null; some
    // tests build a pack from a database with no entries.
    json textures = json::array();
    for (const auto& [hash, path] : entries) {
        // Callers give paths without an extension, such as "a" for the file a.png, and leave it to
        // the pack loading to find the file.
        textures.push_back({{"path", path}, {"hashes", {{"lanth", hashToString(hash)}}}, {"operation", operation}});
    }
    return json{{"configuration", {{"configurationVersion", 3}, {"hashVersion", hashVersion}}}, {"textures", textures}}
        .dump();
}

// Reads and notes every size query; the gate's query waits until it is opened.
class GatedFileSystem final : public FileSystem {
public:
    // Takes ownership of the wrapped file system. The gate path is compared as plain text, so it
    // must be spelt just as the cache asks for it.
    GatedFileSystem(std::unique_ptr<FileSystem> wrapped, std::string gatePath)
        : inner(std::move(wrapped)), gate(std::move(gatePath)) {}

    FileSystemIterator begin() override { return inner->begin(); }
    FileSystemIterator end() override { return inner->end(); }
    bool load(const std::string& path, std::uint8_t* buffer, std::uint64_t size) override {
        return inner->load(path, buffer, size);
    }
    // Each query is noted before it can block, so the list shows the order of arrival, the gated
    // one included. The wait gives up the mutex, which lets the test call queried() or release()
    // meanwhile. The wrapped call is made after the lock is dropped.
    std::uint64_t getSize(const std::string& path) override {
        {
            std::unique_lock<std::mutex> lock(mutex);
            order.push_back(path);
            if (path == gate) {
                entered = true;
                condition.notify_all();
                // The predicate covers spurious wake-ups and a gate opened before the query came.
                // The gate stays open, so later queries for the same path pass straight through.
                condition.wait(lock, [this] { return open; });
            }
        }
        return inner->getSize(path);
    }
    bool exists(const std::string& path) override { return inner->exists(path); }
    std::string makeCanonical(const std::string& path) override { return inner->makeCanonical(path); }

    // Blocks until a thread has asked for the gate path. If nothing ever asks for it, the test
    // hangs here, so the request must be queued first.
    void waitUntilEntered() {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [this] { return entered; });
    }
    // Opens the gate for good. It has to be called before anything that waits for the stream
    // threads, since a thread parked in getSize counts as work that cannot end.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        condition.notify_all();
    }
    // Returns a copy made under the lock, so the caller can compare it while other threads go on
    // adding queries.
    std::vector<std::string> queried() {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }

private:
    std::unique_ptr<FileSystem> inner;
    std::string gate;
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<std::string> order;
    bool entered = false;
    bool open = false;
};

// What one lookup said about a hash: known is the return value of useTexture, has tells whether a
// replacement is in place, and size and halfShift describe it. The defaults stand for a lookup
// that filled in nothing.
struct Replacement {
    bool known = false;
    bool has = false;
    float size[3] = {};
    bool halfShift = false;
};

// Builds a fresh cache with its own workers for each test, on a device shared between tests. The
// usual order is to load a pack, upload a hash, settle if images are streamed, and then look the
// hash up.
class TexturePackTest : public ::testing::Test {
protected:
    // The cache is given raw pointers to both workers, so they are created before it.
    void SetUp() override {
        direct = std::make_unique<RenderWorker>(&device, "Texture Direct", kestra::RenderCommandListType::DIRECT);
        copy = std::make_unique<RenderWorker>(&device, "Texture Copy", kestra::RenderCommandListType::COPY);
        cache = std::make_unique<TextureCache>(direct.get(), copy.get(), 1, &LibraryEnvironment::library());
        // The limit is 64 MiB, far more than these small images take, so none is dropped for lack
        // of room. One test also checks that this exact limit outlives a clear.
        cache->setReplacementPoolLimit(64ull << 20);
    }
    // The cache goes first because it holds raw pointers to the workers. Relying on the members'
    // own destruction would give the same order only as long as nobody reorders the fields.
    void TearDown() override {
        cache.reset();
        copy.reset();
        direct.reset();
    }

    // Writes a pack folder under the scratch directory and returns its root. Keys are paths
    // relative to that root and may name subfolders. Files already there are kept, so tests use a
    // new name for each pack.
    fs::path folder(const std::string& name, const std::map<std::string, std::vector<std::uint8_t>>& files) {
        const fs::path root = scratch.path() / name;
        fs::create_directories(root);
        for (const auto& [file, bytes] : files) {
            writeFile(root / file, bytes);
        }
        return root;
    }

    // A TMEM upload without decoding: packs are searched with its own hash.
    void upload(std::uint64_t hash, bool decode = false, const std::uint8_t* tmem = nullptr,
                const LoadTile& tile = LoadTile{}, std::uint32_t width = 8, std::uint32_t height = 8) {
        // Stands in when the test passes no TMEM. It is declared outside the call so that it lives
        // until the wait below is over.
        std::vector<std::uint8_t> zeros(TextureCache::TMEMBytes, 0);
        // The hash is taken as given and not computed from the bytes, so tests can choose any
        // value that suits their database.
        cache->queueGPUUpload(hash, 1, tmem != nullptr ? tmem : zeros.data(), TextureCache::TMEMBytes, width, height, 0,
                              tile, decode);
        // Without this wait a lookup right after upload() could come before the batch was
        // processed and report the hash as unknown.
        cache->waitForGPUUploads();
    }

    // Waits for the stream threads, then for one more batch: it publishes
    // whatever they delivered before it.
    void settle() {
        // The order matters: idle stream threads have delivered their results, and the batch that
        // follows is what publishes them. An upload sent before the wait could miss a late image.
        cache->waitForStreamIdle(false);
        // The counter gives every call a new hash, 0xF000, then 0xF001 and so on, apart from the
        // hashes the tests look up.
        upload(0xF000 + settled++);
    }

    // Asks the cache as a draw would, through useTexture. The slot, scale and mipmap results are
    // dropped. useTexture is called without holding cache->mutex here.
    Replacement replacementOf(std::uint64_t hash) {
        Replacement r;
        std::uint32_t slot = 0;
        float scale[2];
        bool hasMipmaps = false;
        r.known = cache->useTexture(hash, 1, slot, scale, r.size, r.has, hasMipmaps, r.halfShift);
        return r;
    }

    // Returns the image itself, so a test can tell whether two hashes share one. Null means either
    // that the hash is not cached or that it has no replacement. The cache keeps ownership, and
    // the caller must not hold cache->mutex, which is taken here and is not recursive.
    Texture* replacementTexture(std::uint64_t hash) {
        std::lock_guard<std::mutex> lock(cache->mutex);
        const auto found = cache->textureTable.hashMap.find(hash);
        return found == cache->textureTable.hashMap.end() ? nullptr : cache->textureTable.replacements[found->second];
    }

    kestra::RenderDevice& device = SharedLavapipeEnvironment::device();
    std::unique_ptr<RenderWorker> direct;
    std::unique_ptr<RenderWorker> copy;
    std::unique_ptr<TextureCache> cache;
    zarn::test::ScratchDir scratch;
    std::uint64_t settled = 0;
};

// Images: what loadTextureFromBytes records, and what reaches the GPU.

struct Loaded {
    // Declared first because the list below is built from its recorder. Members are destroyed in
    // reverse, so the texture and the upload buffer go before the device they came from.
    Gpu gpu;
    ForwardingCommandList list{gpu.recorder.list.get()};
    std::unique_ptr<kestra::RenderBuffer> uploadBuffer;
    std::unique_ptr<Texture> texture;

    // Owns whatever loadTextureFromBytes returns, null included; tests check the pointer before
    // they look at the upload buffer.
    explicit Loaded(const std::vector<std::uint8_t>& bytes) {
        texture.reset(TextureCache::loadTextureFromBytes(&gpu.device, &list, bytes, uploadBuffer));
    }
    std::vector<std::uint8_t> uploadBytes(std::size_t size) { return kestra::test::readBuffer(*uploadBuffer, size); }
};

// Works through one unaligned size: 100 texels are 400 bytes, rounded up to 512 per row, and 50
// such rows make 25600 bytes. The row width is given in texels, 512 / 4 = 128, while the copied
// width stays 100.
TEST(TextureImages, PNGRowsArePaddedTo256Bytes) {
    const std::vector<std::uint8_t> pixels = pattern(100, 50, 3);
    Loaded loaded(encode(100, 50, pixels));
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.texture->width, 100u);
    EXPECT_EQ(loaded.texture->height, 50u);
    EXPECT_EQ(loaded.texture->mipmaps, 1u);
    EXPECT_EQ(loaded.texture->format, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(loaded.texture->memorySize, 25600u);
    ASSERT_EQ(loaded.list.textureCopies.size(), 1u);
    const kestra::RenderPlacedFootprint& footprint = loaded.list.textureCopies[0].second.placedFootprint;
    EXPECT_EQ(footprint.rowWidth, 128u);
    EXPECT_EQ(footprint.width, 100u);
    EXPECT_EQ(footprint.height, 50u);
    EXPECT_EQ(footprint.offset, 0u);
    // Row 1 starts at 512, after 112 bytes of padding.
    const std::vector<std::uint8_t> upload = loaded.uploadBytes(25600);
    EXPECT_TRUE(std::equal(pixels.begin() + 400, pixels.begin() + 800, upload.begin() + 512));
    // Reading the image back shows that the footprint skips the padding. A wrong row width would
    // slant the picture even with a correct upload buffer.
    EXPECT_EQ(loaded.gpu.read<std::uint8_t>(*loaded.texture->texture, RenderFormat::R8G8B8A8_UNORM, 100, 50, 4),
              pixels);
}

// A row of 256 texels is 1024 bytes, already a multiple of 256. There is no padding, so the upload
// buffer must equal the pixels byte for byte.
TEST(TextureImages, AnAlignedPNGIsCopiedInOnePiece) {
    const std::vector<std::uint8_t> pixels = pattern(256, 256, 4);
    Loaded loaded(encode(256, 256, pixels));
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.texture->memorySize, 256u * 1024u);
    ASSERT_EQ(loaded.list.textureCopies.size(), 1u);
    EXPECT_EQ(loaded.list.textureCopies[0].second.placedFootprint.rowWidth, 256u);
    EXPECT_EQ(loaded.uploadBytes(pixels.size()), pixels);
    EXPECT_EQ(loaded.gpu.read<std::uint8_t>(*loaded.texture->texture, RenderFormat::R8G8B8A8_UNORM, 256, 256, 4),
              pixels);
}

TEST(TextureImages, OnlyDDSAndPNGFilesAreDecoded) {
    const std::vector<std::uint8_t> pixels = pattern(8, 8, 5);
    std::vector<std::uint8_t> damaged = encode(8, 8, pixels);
    // A PNG file begins with 0x89. Only this byte is changed, so the rest of the file is still a
    // valid image and the signature check alone decides.
    damaged[0] = 0x88;
    // The pixel data of a plain DDS file starts at byte 128, so 100 bytes end inside the header.
    std::vector<std::uint8_t> damagedDDS = ddsFile(DDSHeader{}, 8);
    damagedDDS.resize(100);
    // The image decoder reads JPEG and BMP files too: these must not reach it.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"JPEG", encode(8, 8, pixels, "jpg")}, {"BMP", encode(8, 8, pixels, "bmp")},
        {"a damaged PNG signature", damaged},  {"a PNG signature alone", {0x89, 'P', 'N', 'G'}},
        {"three bytes", {0x89, 'P', 'N'}},     {"a DDS shorter than its header", damagedDDS},
    };
    for (const auto& c : cases) {
        Loaded loaded(c.bytes);
        EXPECT_EQ(loaded.texture, nullptr) << c.name;
        // Rejection has to come before any recording: no barrier and no copy may be left on the
        // list for a texture that does not exist.
        EXPECT_TRUE(loaded.list.calls.empty()) << c.name;
        EXPECT_TRUE(loaded.list.textureCopies.empty()) << c.name;
    }
}

// BC1 stores 4x4 blocks of 8 bytes, so a 6x6 image is created as 8x8. Its payload is 2 x 2 blocks
// for level 0 and one block for each smaller level: 32 + 8 + 8 = 48 bytes.
TEST(TextureImages, BC1DDSUploadsEveryMip) {
    DDSHeader header;
    header.width = 6;
    header.height = 6;
    header.mipCount = 3;
    const std::vector<std::uint8_t> file = ddsFile(header, 48);
    Loaded loaded(file);
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.texture->width, 8u);
    EXPECT_EQ(loaded.texture->height, 8u);
    EXPECT_EQ(loaded.texture->mipmaps, 3u);
    EXPECT_EQ(loaded.texture->format, RenderFormat::BC1_UNORM);
    // Level 0 has two block rows of 256 bytes, so 512. Level 1 needs 256 but the next level starts
    // on a multiple of 512, at 1024. The last level adds 256, which gives 1280.
    EXPECT_EQ(loaded.texture->memorySize, 1280u);
    ASSERT_EQ(loaded.list.textureCopies.size(), 3u);
    const std::uint64_t offsets[] = {0, 512, 1024};
    const std::uint32_t widths[] = {8, 4, 2};
    for (std::uint32_t i = 0; i < 3; i++) {
        const auto& [destination, source] = loaded.list.textureCopies[i];
        EXPECT_EQ(destination.subresource.mipLevel, i);
        EXPECT_EQ(source.placedFootprint.offset, offsets[i]) << i;
        EXPECT_EQ(source.placedFootprint.width, widths[i]) << i;
        // A 256-byte row holds 32 blocks of 8 bytes, and 32 blocks of 4 texels are 128 texels.
        EXPECT_EQ(source.placedFootprint.rowWidth, 128u) << i;
        EXPECT_EQ(source.placedFootprint.format, RenderFormat::BC1_UNORM) << i;
    }
    // Block rows at 256-byte strides, mips at 512-byte offsets, zeros between.
    std::vector<std::uint8_t> expected(1280, 0);
    // The file data begins at 128. The first two copies are the block rows of level 0, 16 bytes
    // each; the last two are the single blocks of levels 1 and 2.
    std::copy(file.begin() + 128, file.begin() + 144, expected.begin());
    std::copy(file.begin() + 144, file.begin() + 160, expected.begin() + 256);
    std::copy(file.begin() + 160, file.begin() + 168, expected.begin() + 512);
    std::copy(file.begin() + 168, file.begin() + 176, expected.begin() + 1024);
    EXPECT_EQ(loaded.uploadBytes(1280), expected);
}

TEST(TextureImages, RGBADDSMipsReachTheirLevels) {
    DDSHeader header;
    // The DX10 code adds a second header of 20 bytes, so the pixels start at 148 and not at 128.
    // The offsets compared at the end depend on that.
    header.fourCC = code4("DX10");
    header.dxgiFormat = 28;
    header.width = 4;
    header.height = 4;
    header.mipCount = 2;
    // Level 0 is 4 x 4 x 4 = 64 bytes and level 1 is 2 x 2 x 4 = 16.
    const std::vector<std::uint8_t> file = ddsFile(header, 64 + 16);
    Loaded loaded(file);
    ASSERT_NE(loaded.texture, nullptr);
    kestra::RenderTexture& texture = *loaded.texture->texture;
    // The texture must be in the copy source layout before it is read back, and one barrier covers
    // both levels.
    kestra::RenderTextureBarrier toCopy{&texture, kestra::RenderTextureLayout::COPY_SOURCE};
    loaded.gpu.recorder->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    auto level0 = kestra::test::readTexture(loaded.gpu.recorder, texture, RenderFormat::R8G8B8A8_UNORM, 4, 4, 4, 0);
    auto level1 = kestra::test::readTexture(loaded.gpu.recorder, texture, RenderFormat::R8G8B8A8_UNORM, 2, 2, 4, 1);
    EXPECT_EQ(kestra::test::readBuffer(*level0, 64), std::vector<std::uint8_t>(file.begin() + 148, file.begin() + 212));
    EXPECT_EQ(kestra::test::readBuffer(*level1, 16), std::vector<std::uint8_t>(file.begin() + 212, file.end()));
}

// Low-mip caches uploaded on the GPU.

TEST(LowMipCacheUpload, RecordsBecomeTexturesAndTheLaterOfTwoPathsIsKept) {
    // Each record lists its mips as byte size, bytes per row and a fill value. The fill values all
    // differ, so the texels read back tell which record was used.
    std::vector<std::uint8_t> file;
    // The backslash path is stored under the same key as "tex/a.png" in the next record, so this
    // one, with its three mips, is the record that gets dropped.
    appendLowMipRecord(file, 1, 4, 4, 28, "tex\\a.png", {{64, 16, 0x10}, {16, 8, 0x20}, {4, 4, 0x30}});
    appendLowMipRecord(file, 1, 2, 2, 28, "tex/a.png", {{16, 8, 0x40}});
    appendLowMipRecord(file, 3, 8, 8, 71, "bc.dds", {{32, 16, 0x50}});
    appendLowMipRecord(file, 0, 2, 2, 28, "kept.png", {{16, 8, 0x60}});
    std::map<std::string, LowMipTexture> lowMips;
    auto* earlier = new Texture();
    // This path is in the map before the load. The entry must stay as it is, and the record of the
    // same name in the file must add no texture and no bytes.
    lowMips["kept.png"] = {earlier, true};
    Gpu gpu;
    ForwardingCommandList list(gpu.recorder.list.get());
    std::unique_ptr<kestra::RenderBuffer> uploadBuffer;
    // Starts above zero to show that the load adds to the counter and does not overwrite it.
    std::uint64_t added = 5;
    ASSERT_TRUE(LowMipCache::load(&gpu.device, &list, file.data(), file.size(), uploadBuffer, lowMips, added));
    // Only the records that became textures count: 16 bytes for the 2x2 image and 32 for the BC1
    // one. The dropped record of 64 + 16 + 4 bytes and the one for "kept.png" are left out.
    EXPECT_EQ(added, 5u + 16u + 32u);
    ASSERT_EQ(lowMips.size(), 3u);
    EXPECT_EQ(lowMips["kept.png"].texture, earlier);
    const LowMipTexture& a = lowMips["tex/a.png"];
    ASSERT_NE(a.texture, nullptr);
    EXPECT_FALSE(a.barrierDone);
    EXPECT_EQ(a.texture->width, 2u);
    EXPECT_EQ(a.texture->mipmaps, 1u);
    EXPECT_EQ(a.texture->memorySize, 16u);
    const LowMipTexture& bc = lowMips["bc.dds"];
    EXPECT_EQ(bc.texture->format, RenderFormat::BC1_UNORM);
    // One copy for each of the two new textures, which have one mip each. Mips of the dropped
    // records are not even recorded.
    EXPECT_EQ(list.textureCopies.size(), 2u);

    kestra::RenderTextureBarrier toCopy{a.texture->texture.get(), kestra::RenderTextureLayout::COPY_SOURCE};
    gpu.recorder->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    auto texels = kestra::test::readTexture(gpu.recorder, *a.texture->texture, RenderFormat::R8G8B8A8_UNORM, 2, 2, 4);
    EXPECT_EQ(kestra::test::readBuffer(*texels, 16), std::vector<std::uint8_t>(16, 0x40));
    // The map holds plain pointers and frees nothing itself, so the test deletes the textures, the
    // earlier one included, while the device still exists.
    for (auto& [path, lowMip] : lowMips) {
        delete lowMip.texture;
    }
}

// The load is all or nothing. The two records in front are well formed, but the bytes after them
// are not a record, so neither the map, the byte count nor the command list may change.
TEST(LowMipCacheUpload, ARejectedFileAddsAndRecordsNothing) {
    std::vector<std::uint8_t> file;
    appendLowMipRecord(file, 1, 4, 4, 28, "a.png", {{64, 16, 1}});
    appendLowMipRecord(file, 1, 4, 4, 28, "b.png", {{64, 16, 2}});
    file.insert(file.end(), {'J', 'U', 'N', 'K'});
    std::map<std::string, LowMipTexture> lowMips;
    Gpu gpu;
    ForwardingCommandList list(gpu.recorder.list.get());
    std::unique_ptr<kestra::RenderBuffer> uploadBuffer;
    std::uint64_t added = 0;
    EXPECT_FALSE(LowMipCache::load(&gpu.device, &list, file.data(), file.size(), uploadBuffer, lowMips, added));
    EXPECT_TRUE(lowMips.empty());
    EXPECT_EQ(added, 0u);
    EXPECT_TRUE(list.calls.empty());
    EXPECT_TRUE(list.textureCopies.empty());
}

// Loading packs.

TEST_F(TexturePackTest, AnEmptyListClearsAndAMissingEntryLoadsNothing) {
    // The image is found from the extensionless path "a" in the database. This pack is sound, so
    // later failures can be put down to the second entry alone.
    const fs::path good =
        folder("good", {{"lanth.json", text(database({{0xA1, "a"}}, "stall"))}, {"a.png", png(8, 8)}});
    ASSERT_TRUE(cache->loadReplacementDirectory({good, ""}));
    EXPECT_TRUE(cache->hasHash(0xA1));
    // An empty list is a valid request: it succeeds and unloads what was there.
    EXPECT_TRUE(cache->loadReplacementDirectories({}));
    EXPECT_FALSE(cache->hasHash(0xA1));
    EXPECT_TRUE(cache->textureTable.replacementMap.fileSystems.empty());

    const fs::path notAZip = scratch.path() / "not-a-pack.ltz";
    writeFile(notAZip, text("plain text"));
    const struct {
        fs::path second;
        const char* message;
    } cases[] = {
        {scratch.path() / "missing", "Failed to identify what type of filesystem the path is.\n"},
        {notAZip, "Failed to load file system as a pack for replacements.\n"},
    };
    for (const auto& c : cases) {
        // The sound pack comes first, so the case also shows that one bad entry makes the whole
        // request fail and that nothing of the first pack stays loaded.
        const std::vector<ReplacementDirectory> request = {{good, ""}, {c.second, ""}};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cache->loadReplacementDirectories(request));
        // Compares everything written during the load, so an additional message would fail the
        // test as well.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        const ReplacementMap& map = cache->textureTable.replacementMap;
        EXPECT_TRUE(map.fileSystems.empty() && map.resolvedPathMaps.empty() && map.streamedPaths.empty());
        EXPECT_FALSE(map.singleDirectory);
        // The requested list is kept after the failure, although no file system is open for it.
        // Its length is therefore no sign of how many packs are loaded.
        ASSERT_EQ(map.directories.size(), 2u);
        EXPECT_EQ(map.directories[1].path, c.second);
        EXPECT_FALSE(cache->hasHash(0xA1));
    }
}

// The packs replace the same hash and differ only in image width, so the width seen by the lookup
// names the winner. Reversing two folders reverses the result, and a lone archive is still not
// editable.
TEST_F(TexturePackTest, TheLaterPackWinsAndOnlyOneFolderIsEditable) {
    const fs::path small =
        folder("small", {{"lanth.json", text(database({{0xB1, "b"}}, "stall"))}, {"b.png", png(8, 8)}});
    const fs::path large =
        folder("large", {{"lanth.json", text(database({{0xB1, "b"}}, "stall"))}, {"b.png", png(16, 16)}});
    const fs::path archive = scratch.path() / "pack.ltz";
    writeZip(archive, {{"root/lanth.json", text(database({{0xB1, "b"}}, "stall"))}, {"root/b.png", png(32, 32)}});

    const struct {
        std::vector<ReplacementDirectory> packs;
        float width;
        bool single;
    } cases[] = {
        {{{small, ""}, {large, ""}}, 16, false},
        {{{large, ""}, {small, ""}}, 8, false},
        {{{small, ""}, {archive, "root"}}, 32, false},
        {{{archive, "root"}}, 32, false},
        {{{large, ""}}, 16, true},
    };
    // Cached before any pack: every load checks it again.
    upload(0xB1);
    for (const auto& c : cases) {
        ASSERT_TRUE(cache->loadReplacementDirectories(c.packs));
        EXPECT_EQ(cache->textureTable.replacementMap.singleDirectory, c.single);
        // The texture was cached before any pack, so its replacement arrives by way of the stream
        // threads or the next batch and not through a new upload of the same hash.
        settle();
        const Replacement r = replacementOf(0xB1);
        EXPECT_TRUE(r.has);
        EXPECT_EQ(r.size[0], c.width);
    }
    // The last case loads a single folder, so the database is that folder's, with its one entry.
    EXPECT_EQ(cache->textureTable.replacementMap.database.textures.size(), 1u);
}

// The database states version 6 where the other packs use 5 by default. Its hashes are then not
// resolved, but the low-mip file is still read and its 2 x 2 x 4 = 16 bytes count in the pool.
TEST_F(TexturePackTest, AFutureHashVersionReplacesNothingButKeepsItsLowMips) {
    std::vector<std::uint8_t> lowMip;
    appendLowMipRecord(lowMip, 1, 2, 2, 28, "c.png", {{16, 8, 0x7F}});
    const fs::path pack = folder("future", {{"lanth.json", text(database({{0xC1, "c"}}, "stall", 6))},
                                            {"c.png", png(8, 8)},
                                            {"lanth-low-mip-cache.bin", lowMip}});
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_FALSE(cache->hasHash(0xC1));
    EXPECT_EQ(cache->textureTable.replacementMap.lowMipTextures.count("c.png"), 1u);
    std::uint64_t used = 0, cached = 0, limit = 0;
    cache->getPoolStats(used, cached, limit);
    EXPECT_EQ(used, 16u);
    EXPECT_EQ(cached, 16u);
    upload(0xC1);
    EXPECT_FALSE(replacementOf(0xC1).has);
}

TEST_F(TexturePackTest, AnOlderVersionPackMatchesTheRehashedTexture) {
    std::vector<std::uint8_t> tmem(TextureCache::TMEMBytes);
    // Bytes that vary, so that the hash depends on which part of TMEM is read.
    for (std::size_t i = 0; i < tmem.size(); i++) {
        tmem[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    LoadTile tile;
    tile.fmt = 0;
    tile.siz = 2;
    tile.line = 2;
    // The size and the 0 after it must match what upload() passes to the cache, or the cache would
    // compute another hash and the entry would not be found. The 3 is the version the pack's
    // database states.
    const std::uint64_t version3 = TMEMHasher::hash(tmem.data(), tile, 8, 8, 0, 3);
    const std::uint64_t stored = 0x5555;
    ASSERT_NE(version3, stored);
    const fs::path pack =
        folder("old", {{"lanth.json", text(database({{version3, "d"}}, "stall", 3))}, {"d.png", png(16, 8)}});
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_EQ(cache->textureTable.replacementMap.resolvedHashVersions, std::vector<std::uint32_t>{3});
    // Asked unchanged: the stored hash is not the pack's.
    EXPECT_TRUE(cache->hasHash(version3));
    EXPECT_FALSE(cache->hasHash(stored));
    // With the decode flag set and the real bytes at hand, the cache can work out the version 3
    // hash and find the pack's entry, while the texture stays cached under 0x5555.
    upload(stored, true, tmem.data(), tile);
    const Replacement r = replacementOf(stored);
    EXPECT_TRUE(r.has);
    EXPECT_EQ(r.size[0], 16.0f);
    // Uploaded without the decode flag, the stored hash is searched.
    upload(0x6666, false, tmem.data(), tile);
    EXPECT_FALSE(replacementOf(0x6666).has);
}

TEST_F(TexturePackTest, AStreamEntryShowsItsLowMipAtOnceAndItsImageLater) {
    std::vector<std::uint8_t> lowMip;
    appendLowMipRecord(lowMip, 1, 4, 4, 28, "tex/s.png", {{64, 16, 0x7F}});
    const fs::path pack = folder("stream", {{"lanth.json", text(database({{0xE1, "tex/s"}}, "stream"))},
                                            {"tex/s.png", png(16, 16)},
                                            {"lanth-low-mip-cache.bin", lowMip}});
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    // The stream thread waits inside the read until the low-mip image is seen.
    auto* gated = new GatedFileSystem(std::make_unique<FileSystemDirectory>(pack), "tex/s.png");
    {
        // The file system is swapped under the cache lock, and before the first upload, so that no
        // stream request is already reading through the old one.
        std::lock_guard<std::mutex> lock(cache->mutex);
        // The map owns the wrapper from here on. The plain pointer stays valid only until the
        // packs are cleared or loaded again.
        cache->textureTable.replacementMap.fileSystems[0].reset(gated);
    }
    upload(0xE1);
    // Once this returns, the full image cannot have been read yet, so the 4-texel width seen next
    // must come from the low-mip record and not from a lucky moment.
    gated->waitUntilEntered();
    Replacement r = replacementOf(0xE1);
    EXPECT_TRUE(r.has);
    EXPECT_EQ(r.size[0], 4.0f);
    // Must come before settle(), which would otherwise wait for a stream thread that is still held
    // at the gate.
    gated->release();
    settle();
    r = replacementOf(0xE1);
    EXPECT_TRUE(r.has);
    EXPECT_EQ(r.size[0], 16.0f);
    // Default shift "half".
    EXPECT_TRUE(r.halfShift);
    std::uint64_t used = 0, cached = 0, limit = 0;
    cache->getPoolStats(used, cached, limit);
    // The low-mip image stays in the pool next to the full one: 64 bytes, plus 16 rows of 64 bytes
    // padded to 256, which makes 4160.
    EXPECT_EQ(cached, 64u + 256u * 16u);
    EXPECT_EQ(used, cached);
}

// There is no settle() here on purpose: one upload after the load is enough, because the image was
// read while the pack was loading.
TEST_F(TexturePackTest, PreloadedImagesAreLoadedWithThePack) {
    const fs::path pack =
        folder("preload", {{"lanth.json", text(database({{0xD1, "p"}}, "preload"))}, {"p.png", png(8, 4)}});
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    // Published with the next batch; the pack load waited for the stream thread.
    upload(0xD1);
    const Replacement r = replacementOf(0xD1);
    EXPECT_TRUE(r.has);
    EXPECT_EQ(r.size[1], 4.0f);
    std::uint64_t used = 0, cached = 0, limit = 0;
    cache->getPoolStats(used, cached, limit);
    // Rows of 32 bytes padded to 256.
    EXPECT_EQ(used, 256u * 4u);
    EXPECT_EQ(cached, used);
}

TEST_F(TexturePackTest, ClearingEmptiesThePoolAndKeepsTheLimit) {
    std::vector<std::uint8_t> lowMip;
    appendLowMipRecord(lowMip, 1, 2, 2, 28, "f.png", {{16, 8, 1}});
    const fs::path pack = folder("clear", {{"lanth.json", text(database({{0xF1, "f"}}, "stall"))},
                                           {"f.png", png(8, 8)},
                                           {"lanth-low-mip-cache.bin", lowMip}});
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    upload(0xF1);
    ASSERT_TRUE(replacementOf(0xF1).has);
    std::uint64_t used = 0, cached = 0, limit = 0;
    cache->getPoolStats(used, cached, limit);
    // The low-mip image gives 16 bytes and the 8x8 image 8 padded rows of 256, so 2064 in all.
    EXPECT_EQ(cached, 16u + 8u * 256u);
    const std::uint32_t global = cache->textureTable.globalVersion;
    cache->clearReplacements();
    cache->getPoolStats(used, cached, limit);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(cached, 0u);
    EXPECT_EQ(limit, 64ull << 20);
    EXPECT_FALSE(replacementOf(0xF1).has);
    EXPECT_FALSE(cache->hasHash(0xF1));
    // One clear raises the version exactly once.
    EXPECT_EQ(cache->textureTable.globalVersion, global + 1);
    EXPECT_EQ(cache->averageStreamTime(), 0u);
    // Slots do not point into the cleared pool: images wait for the frame lock.
    EXPECT_FALSE(cache->textureTable.evictedTextures.empty());
    // Taking and giving back the frame lock once lets the cache free the images that were set
    // aside.
    cache->incrementLock();
    cache->decrementLock();
    EXPECT_TRUE(cache->textureTable.evictedTextures.empty());
}

// hasHash answers from the loaded packs alone. Turning replacements off leaves its answer as it
// was, and a hash in no pack stays unknown.
TEST_F(TexturePackTest, AReplacementsSwitchDoesNotHideKnownHashes) {
    const fs::path pack =
        folder("known", {{"lanth.json", text(database({{0x71, "k"}}, "stall"))}, {"k.png", png(4, 4)}});
    EXPECT_FALSE(cache->hasHash(0x71));
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    cache->textureTable.replacementsEnabled = false;
    EXPECT_TRUE(cache->hasHash(0x71));
    EXPECT_FALSE(cache->hasHash(0x72));
}

// Files of a pack that lie about their size, are cut short or corrupt: none is
// applied, and each is reported once, naming the pack and the file.

// A database entry with its own operation.
struct Entry {
    // The strings are borrowed. Whatever the pointers refer to must outlive the call to
    // databaseOf.
    std::uint64_t hash;
    const char* path;
    const char* operation;
};

// Writes the same layout as database(), but each entry brings its own operation, so one pack can
// mix stalled, streamed and preloaded images.
std::string databaseOf(const std::vector<Entry>& entries) {
    json textures = json::array();
    for (const Entry& entry : entries) {
        textures.push_back(
            {{"path", entry.path}, {"hashes", {{"lanth", hashToString(entry.hash)}}}, {"operation", entry.operation}});
    }
    return json{{"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}}}, {"textures", textures}}.dump();
}

// The lines written to standard error, without their order (the stream and
// upload threads write them).
std::multiset<std::string> linesOf(const std::string& text) {
    // A multiset keeps duplicates, so a message printed twice does not compare equal to one
    // expected once.
    std::multiset<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.insert(line);
    }
    return lines;
}

// Must match the cache's message word for word. The size is the one the archive states, not the
// number of bytes really there.
std::string damagedLine(const fs::path& pack, const std::string& file, std::uint64_t size) {
    return "Texture pack " + pack.string() + ": " + file + " is damaged (its stated size of " + std::to_string(size) +
           " bytes does not match its data, or the data is truncated or corrupt); it is not applied.";
}

// Each damaged file breaks one thing, on the stalled or on the streamed path. Hashes 0xA1 and 0xA2
// share one image, which shows that the report is made per file and not per texture.
TEST_F(TexturePackTest, ImagesThatLieOrAreDamagedAreReportedOnceAndNotApplied) {
    using lanth_test::ZipEntry;
    lanth_test::ZipWriter writer;
    writer.add({"lanth.json",
                text(databaseOf({{0xA1, "lying", "stall"},
                                 {0xA2, "lying", "stall"},
                                 {0xA3, "cut", "stall"},
                                 {0xA4, "corrupt", "stream"},
                                 {0xA5, "streamed-lie", "stream"},
                                 {0xA6, "good", "stall"}})),
                8});
    // Stored without compression (method 0), cut to 10 bytes, yet stated as 2^40 bytes. Trusting
    // that number would mean asking for a terabyte of memory.
    ZipEntry lying{"lying.png", png(4, 4), 0};
    lying.contents.resize(10);
    lying.declaredZip64Size = 1ull << 40;
    writer.add(lying);
    ZipEntry cut{"cut.png", png(8, 8), 8};
    // The stated size is 100 bytes more than the data unpacks to, a modest lie that no size limit
    // would catch.
    cut.declaredUncompressedSize = static_cast<std::uint32_t>(cut.contents.size() + 100);
    writer.add(cut);
    ZipEntry corrupt{"corrupt.png", png(8, 8), 8};
    // Only the checksum is wrong here. The stated size is true, so the expected message gives the
    // real length.
    corrupt.declaredCrc = 0x12345678u;
    writer.add(corrupt);
    ZipEntry streamedLie{"streamed-lie.png", png(4, 4), 8};
    streamedLie.declaredZip64Size = 1ull << 40;
    writer.add(streamedLie);
    writer.add({"good.png", png(16, 16), 8});
    const fs::path archive = scratch.path() / "lies.ltz";
    zarn::test::write_bytes(archive, writer.build());

    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache->loadReplacementDirectory({archive, ""}));
    for (std::uint64_t hash = 0xA1; hash <= 0xA6; hash++) {
        upload(hash);
    }
    // The streamed files fail on the stream threads. Waiting for them puts their messages in the
    // capture and completes the first round before the uploads are repeated.
    settle();
    // A second texture of the same lying image, and the same ones again.
    upload(0xB0A1);
    // The repeat must add no line: files already reported stay silent, and they are still not
    // applied.
    for (std::uint64_t hash = 0xA1; hash <= 0xA6; hash++) {
        upload(hash);
    }
    settle();
    const std::string reported = testing::internal::GetCapturedStderr();

    for (std::uint64_t hash = 0xA1; hash <= 0xA5; hash++) {
        EXPECT_FALSE(replacementOf(hash).has) << std::hex << hash;
    }
    // The sound image of the same archive is applied as usual, so one bad file does not spoil the
    // pack.
    const Replacement good = replacementOf(0xA6);
    EXPECT_TRUE(good.has);
    EXPECT_EQ(good.size[0], 16.0f);
    EXPECT_EQ(linesOf(reported),
              (std::multiset<std::string>{damagedLine(archive, "lying.png", 1ull << 40),
                                          damagedLine(archive, "cut.png", cut.contents.size() + 100),
                                          damagedLine(archive, "corrupt.png", corrupt.contents.size()),
                                          damagedLine(archive, "streamed-lie.png", 1ull << 40)}));
}

// An unreadable database or low-mip file does not make the load fail. Both packs count as open,
// but they replace nothing, and each bad file gives one line.
TEST_F(TexturePackTest, ADatabaseOrLowMipCacheThatCannotBeReadResolvesNothingOfIt) {
    using lanth_test::ZipEntry;
    std::vector<std::uint8_t> lowMip;
    appendLowMipRecord(lowMip, 1, 2, 2, 28, "a.png", {{16, 8, 1}});
    lanth_test::ZipWriter writer;
    ZipEntry lyingDatabase{"lanth.json", text(database({{0xC1, "a"}}, "stall")), 8};
    lyingDatabase.declaredZip64Size = 1ull << 40;
    writer.add(lyingDatabase);
    ZipEntry lowMips{"lanth-low-mip-cache.bin", lowMip, 8};
    // The cache file really unpacks to 64 bytes fewer than stated. Its one record is valid, so the
    // size mismatch alone is the reason it is refused.
    lowMips.declaredUncompressedSize = static_cast<std::uint32_t>(lowMip.size() + 64);
    writer.add(lowMips);
    writer.add({"a.png", png(8, 8), 8});
    const fs::path archive = scratch.path() / "unreadable.ltz";
    zarn::test::write_bytes(archive, writer.build());
    // A folder whose database is larger than any real one (sparse: it takes no room).
    const fs::path folderPack = folder("huge", {{"a.png", png(8, 8)}});
    zarn::test::write_bytes(folderPack / "lanth.json", text("{}"));
    // Grows the file to one byte over the limit, the smallest size that is refused.
    fs::resize_file(folderPack / "lanth.json", PackFileLimits::Database + 1);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(cache->loadReplacementDirectories({{archive, ""}, {folderPack, ""}}));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(cache->hasHash(0xC1));
    EXPECT_TRUE(cache->textureTable.replacementMap.lowMipTextures.empty());
    EXPECT_EQ(cache->textureTable.replacementMap.fileSystems.size(), 2u);
    EXPECT_EQ(linesOf(reported),
              (std::multiset<std::string>{damagedLine(archive, "lanth.json", 1ull << 40),
                                          damagedLine(archive, "lanth-low-mip-cache.bin", lowMip.size() + 64),
                                          "Texture pack " + folderPack.string() + ": lanth.json is too large (" +
                                              std::to_string(PackFileLimits::Database + 1) + " bytes, more than the " +
                                              std::to_string(PackFileLimits::Database) +
                                              " a pack file may have); it is not applied."}));
}

// The pack's preloaded images are loaded while the cache lock is free: the
// stream thread is held at its hand-over (uploadMutex) while the load waits for
// it, and meanwhile a lookup takes the lock.
TEST_F(TexturePackTest, PreloadedImagesLoadWhileLookupsGoOn) {
    std::vector<Entry> entries;
    std::map<std::string, std::vector<std::uint8_t>> files;
    // Sized before the loop because the entries keep c_str() pointers into these strings. Growing
    // the vector later could move short strings and leave the pointers dangling.
    std::vector<std::string> paths(40);
    for (std::size_t i = 0; i < paths.size(); i++) {
        paths[i] = "p" + std::to_string(i);
        entries.push_back({0xD00 + i, paths[i].c_str(), "preload"});
        files[paths[i] + ".png"] = png(8, 8, static_cast<std::uint32_t>(i));
    }
    files["lanth.json"] = text(databaseOf(entries));
    const fs::path pack = folder("preloads", files);

    bool checked = false;
    // Timing decides whether the load is caught in the middle. If it finished too early, the pack
    // is cleared and loaded again, up to five times.
    for (int attempt = 0; attempt < 5 && !checked; attempt++) {
        cache->clearReplacements();
        std::atomic<bool> done{false};
        std::thread load([&] {
            EXPECT_TRUE(cache->loadReplacementDirectory({pack, ""}));
            done = true;
        });
        // Until the pack is in: the lock is free, or taken only for a moment.
        for (;;) {
            // The lock is taken anew on each round, so the load can get it in between. The check
            // of done ends the loop if the load fails and no file system ever appears.
            std::lock_guard<std::mutex> lock(cache->mutex);
            if (!cache->textureTable.replacementMap.fileSystems.empty() || done) {
                break;
            }
        }
        {
            // While this is held, the stream thread cannot hand over an image, so a load with
            // preloads left cannot finish. That keeps the moment open long enough to be tested.
            std::unique_lock<std::mutex> handOver(cache->uploadMutex);
            bool working = false;
            {
                // The queue and the busy count are read together under their own lock. An empty
                // queue alone would miss an image that a thread has already taken.
                std::lock_guard<std::mutex> streamLock(cache->streamMutex);
                working = !cache->streamQueue.empty() || cache->busyStreamThreads > 0;
            }
            if (working && !done) {
                // The load waits for the stream thread, which waits for this lock.
                // The upload thread may hold the cache lock a moment (it
                // publishes what it took before); the load never takes it now.
                bool locked = false;
                // Tries for about a second before giving up. try_lock is used so that a load that
                // kept the cache lock shows up as a failed check and not as a deadlock.
                for (int i = 0; i < 1000 && !locked; i++) {
                    std::unique_lock<std::mutex> lookup(cache->mutex, std::try_to_lock);
                    locked = lookup.owns_lock();
                    if (!locked) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
                EXPECT_TRUE(locked);
                // The load is still running after the lookup got its lock, so the two really
                // overlapped.
                EXPECT_FALSE(done);
                checked = true;
            }
        }
        // Joined only after the hand-over lock has gone out of scope. Joining while it was held
        // would wait for ever.
        load.join();
    }
    // Without this check the test would pass even if no attempt had caught the load at work.
    EXPECT_TRUE(checked) << "the load never waited for its preloads";
    upload(0xD00);
    EXPECT_TRUE(replacementOf(0xD00).has);
}

// The stream threads.

TEST_F(TexturePackTest, StreamRequestsAreServedNewestFirstAndFailuresGiveNoResult) {
    std::vector<std::uint8_t> badPNG = png(4, 4);
    // The first 20 bytes keep the PNG signature, so the file gets as far as the decoder and fails
    // there, unlike a file refused by its signature.
    badPNG.resize(20);
    const fs::path root = folder("requests", {{"gate.png", png(4, 4)},
                                              {"a.png", png(4, 4, 2)},
                                              {"b.png", png(4, 4, 3)},
                                              {"c.png", png(4, 4, 4)},
                                              {"bad.png", badPNG}});
    auto* gated = new GatedFileSystem(std::make_unique<FileSystemDirectory>(root), "gate.png");
    {
        std::lock_guard<std::mutex> lock(cache->mutex);
        ReplacementMap& map = cache->textureTable.replacementMap;
        // The map is filled by hand, without a pack load. The lists kept per file system must be
        // sized to match, since requests refer to file system 0.
        map.fileSystems.emplace_back(gated);
        map.streamedPaths.resize(1);
        map.pendingStreamChecks.resize(1);
    }
    const auto queue = [&](const std::string& path) {
        {
            // Goes straight to the queue, past the cache's own bookkeeping, so the order of
            // requests is exactly the order of these calls.
            std::lock_guard<std::mutex> lock(cache->streamMutex);
            cache->streamQueue.push_back({0, path, false});
        }
        cache->streamCondition.notify_all();
    };
    queue("gate.png");
    // The stream thread is now busy with the gate file, so the next five requests pile up behind
    // it. Without this wait some could be served as they come, and the order would be left to
    // chance.
    gated->waitUntilEntered();
    for (const char* path : {"a.png", "b.png", "c.png", "missing.png", "bad.png"}) {
        queue(path);
    }
    gated->release();
    settle();
    // After the gate the five come in reverse: the last one queued is served first. This exact
    // order holds only with a single thread serving the queue.
    EXPECT_EQ(gated->queried(),
              (std::vector<std::string>{"gate.png", "bad.png", "missing.png", "c.png", "b.png", "a.png"}));
    {
        std::lock_guard<std::mutex> lock(cache->streamStatsMutex);
        // All six requests count, the missing and the broken file included.
        EXPECT_EQ(cache->streamCount, 6u);
    }
    // Taken only now, because settle() uses the cache itself and the lock is not recursive.
    std::lock_guard<std::mutex> lock(cache->mutex);
    const ReplacementMap& map = cache->textureTable.replacementMap;
    EXPECT_EQ(map.loadedTextures.size(), 4u);
    for (const char* path : {"gate.png", "a.png", "b.png", "c.png"}) {
        EXPECT_NE(map.getFromRelativePath(0, path), nullptr) << path;
    }
    EXPECT_EQ(map.getFromRelativePath(0, "bad.png"), nullptr);
    // Four images of four rows, each row padded to 256 bytes: 4096. The two failures add nothing.
    EXPECT_EQ(map.cached, 4u * 256u * 4u);
}

// Editing a single folder pack.

class TexturePackEditing : public TexturePackTest {
protected:
    // The three entries differ in how they resolve: 0x1111 names a file that is not there, 0x2222
    // has neither a path nor a file, and 0x3333 has no path but is matched by a file named after
    // its hash. The editing tests rely on this order and these differences.
    void SetUp() override {
        TexturePackTest::SetUp();
        const json document = {{"configuration", {{"configurationVersion", 3}, {"hashVersion", 5}}},
                               {"textures",
                                {{{"path", "keep/missing"}, {"hashes", {{"lanth", hashToString(0x1111)}}}},
                                 {{"hashes", {{"lanth", hashToString(0x2222)}}}},
                                 {{"hashes", {{"lanth", hashToString(0x3333)}}}, {"operation", "stall"}}}}};
        // Kept as text because the saving test compares the backup with it byte for byte.
        original = document.dump();
        root = folder(
            "editable",
            {{"lanth.json", text(original)}, {"tex/wall.PNG", png(16, 8)}, {hashToString(0x3333) + ".png", png(4, 4)}});
        ASSERT_TRUE(cache->loadReplacementDirectory({root, ""}));
        ASSERT_TRUE(cache->textureTable.replacementMap.singleDirectory);
    }

    // Takes no lock. Callers hold cache->mutex while they use the result if other threads may be
    // working.
    ReplacementMap& map() { return cache->textureTable.replacementMap; }

    fs::path root;
    std::string original;
};

TEST_F(TexturePackEditing, AddingAReplacementNormalisesItsPathAndReusesLoadedImages) {
    // Both textures are cached before any entry names them, so adding the replacement must reach
    // textures that are already in use.
    upload(0xDEADBEEF);
    upload(0xBEEF);
    ASSERT_TRUE(cache->addReplacement(0xDEADBEEF, "tex\\wall.PNG", ReplacementShift::Auto));
    {
        std::lock_guard<std::mutex> lock(cache->mutex);
        // The database holds the path with forward slashes and no extension, while the resolved
        // entry keeps the real file name, upper-case extension included. The hash is written as 16
        // lower-case hex digits.
        const ReplacementTexture entry = map().database.getReplacement(0xDEADBEEF);
        EXPECT_EQ(entry.path, "tex/wall");
        EXPECT_EQ(entry.hashes.lanth, "00000000deadbeef");
        EXPECT_TRUE(entry.hashes.rice.empty());
        EXPECT_EQ(entry.operation, ReplacementOperation::Auto);
        EXPECT_EQ(entry.shift, ReplacementShift::Auto);
        const ResolvedReplacement& resolved = map().resolvedPathMaps[0].at(0xDEADBEEF);
        EXPECT_EQ(resolved.relativePath, "tex/wall.PNG");
        // Auto is kept in the database entry and is turned into a real choice only in the resolved
        // one; with this pack's defaults that is streaming and a half shift.
        EXPECT_EQ(resolved.operation, ReplacementOperation::Stream);
        EXPECT_EQ(resolved.shift, ReplacementShift::Half);
    }
    settle();
    Texture* wall = replacementTexture(0xDEADBEEF);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->width, 16u);

    ASSERT_TRUE(cache->addReplacement(0xBEEF, "tex/wall.PNG", ReplacementShift::None));
    settle();
    // The same pointer shows that the second hash uses the image already loaded instead of reading
    // the file again. The shift belongs to the hash, so the two can still differ in it.
    EXPECT_EQ(replacementTexture(0xBEEF), wall);
    EXPECT_FALSE(replacementOf(0xBEEF).halfShift);
    EXPECT_TRUE(replacementOf(0xDEADBEEF).halfShift);
    std::lock_guard<std::mutex> lock(cache->mutex);
    EXPECT_EQ(map().loadedTextures.size(), 1u);
    // Three entries from the start and two added.
    EXPECT_EQ(map().database.textures.size(), 5u);
}

TEST_F(TexturePackEditing, AddingOverwritesAnEntryAndRefusesWhatCannotBeLoaded) {
    // The hash is already in the database, so its entry is changed in place: the count stays at
    // three and the entry keeps index 1.
    ASSERT_TRUE(cache->addReplacement(0x2222, "tex/wall.PNG", ReplacementShift::None));
    {
        std::lock_guard<std::mutex> lock(cache->mutex);
        EXPECT_EQ(map().database.textures.size(), 3u);
        EXPECT_EQ(map().database.textures[1].path, "tex/wall");
        EXPECT_EQ(map().database.textures[1].shift, ReplacementShift::None);
    }
    writeFile(root / "broken.png", text("not an image"));
    // Four ways to be refused: no such file, a file that is not an image, a path leading out of
    // the pack, and an empty path. None may leave a trace in the database or in the resolved map.
    for (const char* path : {"absent.png", "broken.png", "../outside.png", ""}) {
        EXPECT_FALSE(cache->addReplacement(0x4444, path, ReplacementShift::Auto)) << path;
    }
    std::lock_guard<std::mutex> lock(cache->mutex);
    EXPECT_EQ(map().database.textures.size(), 3u);
    EXPECT_EQ(map().resolvedPathMaps[0].count(0x4444), 0u);
}

TEST_F(TexturePackEditing, OperationsAndShiftsResolveAgain) {
    // An entry that exists but did not resolve changes only in the database.
    cache->setReplacementShift(0x1111, ReplacementShift::None);
    // A hash without an entry is ignored; none is created for it. Looking it up gives an entry
    // whose hash text is empty, which is how absence is recognised below.
    cache->setReplacementOperation(0x9999, ReplacementOperation::Preload);
    {
        std::lock_guard<std::mutex> lock(cache->mutex);
        EXPECT_EQ(map().database.getReplacement(0x1111).shift, ReplacementShift::None);
        EXPECT_EQ(map().resolvedPathMaps[0].count(0x1111), 0u);
        EXPECT_TRUE(map().database.getReplacement(0x9999).hashes.lanth.empty());
        EXPECT_EQ(map().database.textures.size(), 3u);
    }
    cache->setReplacementOperation(0x3333, ReplacementOperation::Preload);
    // The entry for 0x3333 sets no shift of its own, so a new default must reach it by resolving
    // it again.
    cache->setDefaultShift(ReplacementShift::None);
    std::lock_guard<std::mutex> lock(cache->mutex);
    const ResolvedReplacement& resolved = map().resolvedPathMaps[0].at(0x3333);
    EXPECT_EQ(resolved.entryOperation, ReplacementOperation::Preload);
    EXPECT_EQ(resolved.operation, ReplacementOperation::Preload);
    EXPECT_EQ(resolved.shift, ReplacementShift::None);
    EXPECT_EQ(map().database.configuration.defaultShift, ReplacementShift::None);
}

// Only 0x2222 goes, having no path and no matching file. 0x1111 stays because its path was written
// out, even though the file is missing.
TEST_F(TexturePackEditing, PruningKeepsExplicitPathsAndResolvedHashes) {
    cache->removeUnusedEntriesFromDatabase();
    std::lock_guard<std::mutex> lock(cache->mutex);
    const std::vector<ReplacementTexture>& textures = map().database.textures;
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].hashes.lanth, hashToString(0x1111));
    EXPECT_EQ(textures[1].hashes.lanth, hashToString(0x3333));
    EXPECT_TRUE(map().database.getReplacement(0x2222).hashes.lanth.empty());
    // Removing the middle entry moves 0x3333 from index 2 to 1. Finding it by hash shows that the
    // lookup follows the move.
    EXPECT_FALSE(map().database.getReplacement(0x3333).hashes.lanth.empty());
}

TEST_F(TexturePackEditing, SavingKeepsThePreviousDatabase) {
    const fs::path target = root / "lanth.json";
    const fs::path old = root / "lanth.json.old";
    // Changes something first, so the saved text differs from the original and the backup can be
    // told apart from the new file.
    cache->setDefaultShift(ReplacementShift::None);
    ASSERT_TRUE(cache->saveReplacementDatabase());
    const std::string first = zarn::test::read_text(target);
    EXPECT_EQ(zarn::test::read_text(old), original);
    EXPECT_EQ(json::parse(first)["configuration"]["defaultShift"], "none");
    cache->removeUnusedEntriesFromDatabase();
    ASSERT_TRUE(cache->saveReplacementDatabase());
    // Only one step back is kept: the second save replaces the original in the backup with the
    // first saved version.
    EXPECT_EQ(zarn::test::read_text(old), first);
    EXPECT_EQ(json::parse(zarn::test::read_text(target))["textures"].size(), 2u);
    EXPECT_FALSE(fs::exists(root / "lanth.json.new"));

    // A new file that cannot be written leaves the database as it was.
    fs::create_directories(root / "lanth.json.new");
    // A folder now occupies the name the new file is written under, so the write fails. The
    // comparison shows that the database is not touched before that write has succeeded.
    const std::string before = zarn::test::read_text(target);
    EXPECT_FALSE(cache->saveReplacementDatabase());
    EXPECT_EQ(zarn::test::read_text(target), before);
}

// The inspector's hash line reads and edits the packs through this view.
TEST_F(TexturePackEditing, TheHashLinesViewOfThePacks) {
    TextureCacheReplacementEditor editor(*cache);
    EXPECT_TRUE(editor.replacementsEditable());
    EXPECT_EQ(editor.databaseHashVersion(), 5u);
    EXPECT_EQ(editor.packDirectory(), root);
    ReplacementEntryView entry;
    ASSERT_TRUE(editor.findReplacement(0x3333, entry));
    EXPECT_EQ(entry.relativePath, hashToString(0x3333) + ".png");
    // The view hands out plain numbers; 2 is what it gives for the "stall" of this entry.
    EXPECT_EQ(entry.operation, 2u);
    EXPECT_EQ(entry.shift, 2u);
    EXPECT_FALSE(editor.findReplacement(0x5555, entry));

    editor.addReplacement(0x5555, "tex/wall.PNG", 0);
    ASSERT_TRUE(editor.findReplacement(0x5555, entry));
    EXPECT_EQ(entry.relativePath, "tex/wall.PNG");
    EXPECT_EQ(entry.shift, 0u);
    editor.setReplacementOperation(0x5555, 0);
    editor.setReplacementShift(0x5555, 1);
    // Reads the entry again because the view is a copy filled in by findReplacement; the earlier
    // values do not change by themselves.
    ASSERT_TRUE(editor.findReplacement(0x5555, entry));
    EXPECT_EQ(entry.operation, 0u);
    EXPECT_EQ(entry.shift, 1u);

    const fs::path other = folder("other", {{"lanth.json", text(database({}, "stall"))}});
    // Adding a second folder turns editing off, although the first one is still loaded.
    ASSERT_TRUE(cache->loadReplacementDirectories({{root, ""}, {other, ""}}));
    EXPECT_FALSE(editor.replacementsEditable());
}

// With two folders loaded, the calls that report a result return false and the others do nothing.
// The checks look at the database, the resolved map and the disk for any trace of an edit.
TEST_F(TexturePackEditing, NothingIsEditedUnlessOneFolderIsLoaded) {
    const fs::path other = folder("other", {{"lanth.json", text(database({}, "stall"))}});
    ASSERT_TRUE(cache->loadReplacementDirectories({{root, ""}, {other, ""}}));
    EXPECT_FALSE(cache->addReplacement(0xAB, "tex/wall.PNG", ReplacementShift::Auto));
    EXPECT_FALSE(cache->saveReplacementDatabase());
    cache->setDefaultShift(ReplacementShift::None);
    cache->removeUnusedEntriesFromDatabase();
    std::lock_guard<std::mutex> lock(cache->mutex);
    // The database of the last single folder stays, unedited.
    EXPECT_EQ(map().database.textures.size(), 3u);
    EXPECT_EQ(map().database.configuration.defaultShift, ReplacementShift::Half);
    EXPECT_EQ(map().resolvedPathMaps[0].count(0xAB), 0u);
    // A save would have left a backup file, so its absence shows that nothing was written.
    EXPECT_FALSE(fs::exists(root / "lanth.json.old"));
}

// The editor's "Load packs": the chosen folder and archive packs, up to the
// first cancel, loaded with one call in the order chosen (one call per pack
// would leave only the last loaded).
TEST_F(TexturePackTest, TheEditorLoadsTheChosenPacksTogetherInTheirOrder) {
    // The first two packs replace the same hash and the third another one, so all three must be
    // kept and none may stand in for another.
    const fs::path first =
        folder("first", {{"lanth.json", text(database({{0xC1, "c"}}, "stall"))}, {"c.png", png(8, 8)}});
    const fs::path archive = scratch.path() / "second.ltz";
    writeZip(archive, {{"lanth.json", text(database({{0xC1, "c"}}, "stall"))}, {"c.png", png(32, 32)}});
    const fs::path third =
        folder("third", {{"lanth.json", text(database({{0xC2, "d"}}, "stall"))}, {"d.png", png(4, 4)}});

    // The state is handed plain pointers to the memory, the interrupt word and the configurations.
    // They are declared before it and are therefore destroyed after it.
    std::vector<std::uint8_t> rdram(0x10000, 0);
    std::uint32_t miInterrupt = 0;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    UserConfiguration user;
    State state(rdram.data(), rdram.size(), &miInterrupt, nullptr);
    State::Context context;
    context.emulatorConfig = &emulator;
    context.enhancementConfig = &enhancement;
    context.userConfig = &user;
    state.setup(context);
    InspectorContext inspector;
    inspector.userConfig = &user;
    // The inspector works on the fixture's own cache, so the test can check there what the button
    // did.
    inspector.textureCache = cache.get();
    state.setupInspector(inspector);
    state.presentQueue().inspector = std::make_unique<ImGuiLayer>(nullptr, nullptr, 99, nullptr);
    prepareDisplay();
    TextCapture shown;
    ScriptedDialogs dialogs;
    // The id is built from the window, the tab bar and the tab label, so renaming any of them in
    // the editor breaks the lookup here.
    const ImGuiID textures = itemId({"Game editor", "##tabs", "Textures"});
    // The tab must have been drawn once before it can be activated. The frames after the click
    // switch to it and lay out its contents, so that the button exists for the next step.
    state.drawInspector();
    activate(textures);
    state.drawInspector();
    state.drawInspector();

    // Three choices and then an empty path, which stands for a cancel and ends the series.
    dialogs.answers = {first, archive, third, fs::path()};
    activate(itemIdFrom(textures, {"Load packs"}));
    state.drawInspector();
    // Four dialogs from one click and one frame: three answers and the cancel.
    ASSERT_EQ(dialogs.shown.size(), 4u);
    for (const ScriptedDialogs::Shown& dialog : dialogs.shown) {
        EXPECT_EQ(dialog.kind, "open");
        ASSERT_EQ(dialog.filters.size(), 1u);
        EXPECT_EQ(dialog.filters[0].description, "LTZ Files");
        EXPECT_EQ(dialog.filters[0].extensions, "ltz");
    }
    const std::vector<ReplacementDirectory>& loaded = cache->textureTable.replacementMap.directories;
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].path, first);
    EXPECT_EQ(loaded[1].path, archive);
    EXPECT_EQ(loaded[2].path, third);
    // Draws one more frame, so the captured text shows the packs that are now loaded.
    state.drawInspector();
    EXPECT_TRUE(shown.shows("Texture replacement path: " + first.string())) << shown.lastFrame;
    // Three packs are loaded, so the editor says that properties cannot be changed.
    EXPECT_TRUE(shown.shows("Properties can only be edited when loading a texture pack as a single directory."));
    EXPECT_TRUE(shown.shows("Unload textures"));

    // A cancel at once loads nothing and keeps the packs.
    dialogs.answers = {fs::path()};
    activate(itemIdFrom(textures, {"Load packs"}));
    state.drawInspector();
    // Still the three from before: a cancel in the first dialog must not be taken for an empty
    // list, which would unload them.
    EXPECT_EQ(cache->textureTable.replacementMap.directories.size(), 3u);
}

} // namespace
} // namespace Lanth::test
