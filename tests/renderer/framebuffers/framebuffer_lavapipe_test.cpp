// Render targets, the framebuffer storage cache and the guest-memory
// transfers on lavapipe under the validation layer (any message fails the
// test). Guest memory comes from the guest-machine fixture; what reaches it
// is compared byte for byte.

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"
#include "lanth/shaders/shader_library.hpp"

#include "framebuffer_gpu_fixture.hpp"
#include "guest_machine.hpp"
#include "lavapipe_fixture.hpp"
#include "../recording_device.hpp"
#include "../shaders/shader_program_model.hpp"

#include "vulkan/vulkan_texture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Lanth {
namespace {

using namespace test;

// The guest machine is addressed through this segment, while framebuffers, targets and stored rows
// take the bare physical address: 0x80100000 here is 0x100000 there.
constexpr std::uint32_t Kseg0 = 0x80000000u;

TEST_F(FramebufferGpuTest, ResizeOnlyGrows) {
    RenderTarget& color = target(RenderTargetKey::Color, 64, 32);
    ASSERT_FALSE(color.isEmpty());
    EXPECT_EQ(color.textureGeneration, 1u);
    EXPECT_EQ(color.format, RenderFormat::R8G8B8A8_UNORM);
    const kestra::RenderTexture* first = color.texture.get();
    // A smaller request returns false and keeps the texture, so pointers to it and the generation
    // stay valid.
    EXPECT_FALSE(color.resize(worker.get(), 32, 16));
    EXPECT_EQ(color.texture.get(), first);
    // Each side grows on its own to the larger of old and new: 64x32 asked for 80x16 becomes
    // 80x32. The new texture raises the generation, which the storage cache compares to find
    // framebuffers built on the old one.
    EXPECT_TRUE(color.resize(worker.get(), 80, 16));
    EXPECT_EQ(color.width, 80u);
    EXPECT_EQ(color.height, 32u) << "the height stays the old maximum";
    EXPECT_EQ(textureWidth(color.texture.get()), 80u);
    EXPECT_EQ(color.textureGeneration, 2u);

    RenderTarget& depth = target(RenderTargetKey::Depth, 16, 16, 4);
    EXPECT_EQ(depth.format, RenderFormat::D32_FLOAT);
    EXPECT_EQ(depth.resolvedTexture, nullptr) << "depth targets are not resolved";
    RenderTarget& multisampled = target(RenderTargetKey::Color, 16, 16, 4);
    ASSERT_NE(multisampled.resolvedTexture, nullptr);
    EXPECT_EQ(multisampled.getResolvedTexture(), multisampled.resolvedTexture.get());
    EXPECT_EQ(color.resolvedTexture, nullptr);
    // With one sample there is nothing to resolve, so the getters fall back to the target's own
    // texture and view, and callers need not tell the two cases apart.
    EXPECT_EQ(color.getResolvedTexture(), color.texture.get());
    EXPECT_EQ(color.getResolvedTextureView(), color.textureView.get());
}

TEST_F(FramebufferGpuTest, ResolveRecordsOnlyWhenMarked) {
    RenderTarget& multisampled = target(RenderTargetKey::Color, 8, 8, 4);
    {
        RenderWorkerExecution execution(worker.get());
        multisampled.clearColorTarget(worker.get());
        EXPECT_EQ(multisampled.needsResolve, 1);
        multisampled.resolve(worker.get(), library());
        EXPECT_EQ(multisampled.needsResolve, 0);
        // Paints the multisampled texture red but leaves it unmarked, so the next resolve has to
        // skip it. The resolved texture then still holds the first clear, with red 0 and alpha
        // 255.
        clearTo(multisampled, {1.0f, 0.0f, 0.0f, 1.0f});
        multisampled.resolve(worker.get(), library());
    }
    const std::vector<std::uint8_t> once = readTexture(multisampled.resolvedTexture.get(), 8, 8);
    EXPECT_EQ(once[0], 0) << "the second resolve recorded nothing";
    EXPECT_EQ(once[3], 255);
    {
        RenderWorkerExecution execution(worker.get());
        // Nothing is drawn again here: the mark alone lets the red that was already in the
        // multisampled texture through.
        multisampled.markNeedsResolve();
        multisampled.resolve(worker.get(), library());
    }
    const std::vector<std::uint8_t> again = readTexture(multisampled.resolvedTexture.get(), 8, 8);
    for (std::size_t i = 0; i < again.size(); i += 4) {
        ASSERT_EQ(again[i], 255) << i / 4;
        ASSERT_EQ(again[i + 1], 0) << i / 4;
    }
}

TEST_F(FramebufferGpuTest, ResolveFromTargetTakesTheSourcesScale) {
    RenderTarget& source = target(RenderTargetKey::Color, 16, 8, 4);
    RenderTarget& destination = target(RenderTargetKey::Color, 8, 8);
    // Values that differ from each other and from what a new target would plausibly hold, so a
    // field that is not carried over shows up in the checks below.
    source.resolutionScale[0] = 2.5f;
    source.resolutionScale[1] = 2.0f;
    source.downsampleMultiplier = 2;
    source.misalignX = 1;
    source.boxFilterMisalignX = 3;
    {
        RenderWorkerExecution execution(worker.get());
        clearTo(source, {0.0f, 0.0f, 1.0f, 1.0f});
        // The source was cleared through clearTo() and is not marked, yet its content arrives:
        // this path does not depend on the source's needsResolve.
        destination.resolveFromTarget(worker.get(), &source, library());
    }
    const std::vector<std::uint8_t> pixels = readTexture(destination.texture.get(), 8, 8);
    // Byte 2 is the blue of the first pixel and byte 256 - 2 = 254 the blue of the last, so both
    // corners of the 8x8 destination were written.
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[pixels.size() - 2], 255);
    EXPECT_EQ(destination.resolutionScale[0], 2.5f);
    EXPECT_EQ(destination.resolutionScale[1], 2.0f);
    EXPECT_EQ(destination.downsampleMultiplier, 2u);
    EXPECT_EQ(destination.misalignX, 1);
    EXPECT_EQ(destination.boxFilterMisalignX, 3);
}

TEST_F(FramebufferGpuTest, DownsampleMakesItsTextureForTheMultiplier) {
    RenderTarget& color = target(RenderTargetKey::Color, 320, 240);
    color.downsampleMultiplier = 3;
    {
        RenderWorkerExecution execution(worker.get());
        color.clearColorTarget(worker.get());
        color.downsample(worker.get(), library());
    }
    ASSERT_NE(color.downsampledTexture, nullptr);
    EXPECT_EQ(color.downsampledMultiplier, 3u);
    // The size is divided and rounded down: 320 / 3 gives 106 and 240 / 3 gives 80.
    EXPECT_EQ(textureWidth(color.downsampledTexture.get()), 106u);
    EXPECT_EQ(textureHeight(color.downsampledTexture.get()), 80u);
    // The pass covers every output pixel.
    const std::vector<std::uint8_t> third = readTexture(color.downsampledTexture.get(), 106, 80);
    // The source was cleared to an opaque colour, so a covered pixel has alpha 255.
    for (std::size_t i = 0; i < third.size(); i += 4) {
        ASSERT_EQ(third[i + 3], 255) << "pixel " << i / 4 << " was not written";
    }

    // The existing texture was made for 3. The next downsample sees the other multiplier and makes
    // a new one, 320 / 2 by 240 / 2, without the target being cleared or resized again.
    color.downsampleMultiplier = 2;
    {
        RenderWorkerExecution execution(worker.get());
        color.downsample(worker.get(), library());
    }
    EXPECT_EQ(color.downsampledMultiplier, 2u);
    EXPECT_EQ(textureWidth(color.downsampledTexture.get()), 160u);
    EXPECT_EQ(textureHeight(color.downsampledTexture.get()), 120u);
    const std::vector<std::uint8_t> half = readTexture(color.downsampledTexture.get(), 160, 120);
    EXPECT_EQ(half[half.size() - 1], 255);
}

TEST_F(FramebufferGpuTest, CopiesBetweenColorAndDepthAndClears) {
    RenderTarget& color = target(RenderTargetKey::Color, 32, 16);
    RenderTarget& depth = target(RenderTargetKey::Depth, 32, 16);
    {
        RenderWorkerExecution execution(worker.get());
        depth.clearDepthTarget(worker.get());
        color.clearColorTarget(worker.get());
        // The clear has set this mark. Taking it off shows that the copy sets it by itself; the
        // depth target gets the same treatment below.
        color.needsResolve = 0;
        color.copyFromTarget(worker.get(), &depth, 0, 0, 32, 16, library());
        EXPECT_EQ(color.needsResolve, 1);
        depth.needsResolve = 0;
        depth.copyFromTarget(worker.get(), &color, 4, 2, 8, 8, library());
        EXPECT_EQ(depth.needsResolve, 1);
        EXPECT_NE(depth.dummyTexture, nullptr);
        EXPECT_NE(color.targetCopySet, nullptr);
        EXPECT_NE(depth.targetCopySet, nullptr);
    }
    // Called after the scope has closed, when the recorded copies no longer need the textures. The
    // descriptor set goes with them, as it refers to what was released.
    color.releaseTextures();
    EXPECT_TRUE(color.isEmpty());
    EXPECT_EQ(color.targetCopySet, nullptr);
}

TEST_F(FramebufferGpuTest, StorageCacheRebuildsStaleEntries) {
    // The counter is static and outlives any one cache, so it starts from zero here to make the
    // hit numbers below predictable.
    FramebufferStorageCache::staleCounter = 0;
    FramebufferStorageCache cache(worker->device);
    RenderTarget& color = target(RenderTargetKey::Color, 32, 32);
    RenderTarget& depth = target(RenderTargetKey::Depth, 32, 32);
    RenderTarget& other = target(RenderTargetKey::Color, 64, 32);
    FramebufferStorageKey pairKey;
    pairKey.colorKey = {0x100000, 32, 2, 1};
    pairKey.depthKey = {0x200000, 32, 2, 2};
    FramebufferStorageKey colorOnlyKey;
    colorOnlyKey.colorKey = {0x300000, 32, 2, 1};

    ::testing::internal::CaptureStderr();
    // The first lookup of a key builds its storage and is not reported as stale: the captured
    // output stays empty. With a depth target a second framebuffer is built that only reads depth.
    FramebufferStorage& pair = cache.getFramebuffer(pairKey, &color, &depth);
    const kestra::RenderFramebuffer* built = pair.framebuffer.get();
    ASSERT_NE(built, nullptr);
    EXPECT_NE(pair.readOnlyDepthFramebuffer, nullptr);
    FramebufferStorage& colorOnly = cache.getFramebuffer(colorOnlyKey, &other, nullptr);
    EXPECT_EQ(colorOnly.readOnlyDepthFramebuffer, nullptr) << "a pair without depth";
    // Same key, same targets and same generations: the framebuffer built before comes back.
    EXPECT_EQ(cache.getFramebuffer(pairKey, &color, &depth).framebuffer.get(), built);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    // A pair's targets grow together.
    ASSERT_TRUE(color.resize(worker.get(), 64, 32));
    // Both attachments have changed by now, but the entry is checked as a whole: one lookup, one
    // rebuild and one line.
    ASSERT_TRUE(depth.resize(worker.get(), 64, 32));
    FramebufferStorage& rebuilt = cache.getFramebuffer(pairKey, &color, &depth);
    EXPECT_EQ(rebuilt.colorGeneration, color.textureGeneration);
    EXPECT_EQ(rebuilt.depthGeneration, depth.textureGeneration);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[qzv][fbcache] STALE framebuffer storage detected - rebuilding (hit #1)\n");

    // Another target object under the same key also rebuilds.
    ::testing::internal::CaptureStderr();
    // The generation alone would not be enough to tell targets apart, since two objects can have
    // the same number; the entry also remembers which target it was built from.
    cache.getFramebuffer(pairKey, &other, &depth);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[qzv][fbcache] STALE framebuffer storage detected - rebuilding (hit #2)\n");

    // The report stops after 20 lines; the count goes on.
    ::testing::internal::CaptureStderr();
    // The entry was last built with `other`, and i = 0 asks for `color`, so every one of the 25
    // calls finds the wrong target and rebuilds.
    for (int i = 0; i < 25; i++) {
        cache.getFramebuffer(pairKey, (i & 1) != 0 ? &other : &color, &depth);
    }
    const std::string lines = ::testing::internal::GetCapturedStderr();
    std::size_t count = 0;
    for (std::size_t at = lines.find("STALE"); at != std::string::npos; at = lines.find("STALE", at + 1)) {
        count++;
    }
    // Two hits were counted before this loop, so it makes hits 3 to 27. Lines appear for 3 to 20,
    // which is 18 of them, while the counter reaches 27.
    EXPECT_EQ(count, 18u);
    EXPECT_NE(lines.find("(hit #20)\n"), std::string::npos);
    EXPECT_EQ(FramebufferStorageCache::staleCounter.load(), 27u);

    // Removes each storage that uses the target. The pair goes; the colour-only entry, built with
    // `other` and no depth, is the one that stays.
    cache.discardTarget(&depth);
    EXPECT_EQ(cache.storages.size(), 1u);
    EXPECT_EQ(cache.storages.begin()->second.colorTarget, &other);
    cache.reset();
    EXPECT_TRUE(cache.storages.empty());
}

// A 16-bit RGBA image of distinct pixels with both alpha values, in guest memory.
void putPattern(zarn::test::GuestMachine& machine, std::uint32_t address, std::uint32_t width, std::uint32_t rows,
                std::uint32_t siz, std::uint32_t seed) {
    // The multiplication wraps at 32 bits and scatters the values. Shifting by 7 leaves bit 0
    // alone, so it alternates from pixel to pixel, and in a 16-bit pixel that bit is alpha. With
    // seed 1, pixel 0 is 0x0001 and pixel 1 is 0x7932.
    for (std::uint32_t i = 0; i < width * rows; i++) {
        const std::uint32_t value = (i * 2654435761u + seed) ^ (i << 7);
        if (siz == 2) {
            machine.put_u16(Kseg0 + address + i * 2, static_cast<std::uint16_t>(value));
        } else {
            machine.put_u32(Kseg0 + address + i * 4, value);
        }
    }
}

TEST_F(FramebufferGpuTest, UploadsCountChangedPixels) {
    const std::uint32_t address = 0x100000;
    putPattern(machine, address, 320, 8, 2, 1);
    Framebuffer& framebuffer = manager->get(address, 2, 320, 8);
    RenderWorkerExecution execution(worker.get());
    ScratchTexture* scratch = scratchPool.getTexture(worker->device, 0, 320, 8, false);
    // The count comes back while commands are still being recorded, so the comparison is made on
    // the CPU and does not wait for the upload to run.
    EXPECT_EQ(framebuffer.uploadAndCompareRAM(worker.get(), scratch, machine.rdram(), GuestMemorySize, 0, 8, 0, false,
                                              library()),
              320u * 8u)
        << "the first upload has nothing to compare with";
    // Hands the pool's buffers out again from the start. The image to compare with survives this,
    // as the count of 0 shows.
    framebuffer.bufferPool.reset();
    EXPECT_EQ(framebuffer.uploadAndCompareRAM(worker.get(), scratch, machine.rdram(), GuestMemorySize, 0, 8, 0, false,
                                              library()),
              0u);
    machine.put_u16(Kseg0 + address, 0x1234);
    machine.put_u16(Kseg0 + address + 2, 0x4321);
    // 640 * 7 + 638 = 5118 is the last pixel of the last row. Together with the first two pixels
    // it checks both ends of the compared range.
    machine.put_u16(Kseg0 + address + 640 * 7 + 638, 0xFFFF);
    framebuffer.bufferPool.reset();
    EXPECT_EQ(framebuffer.uploadAndCompareRAM(worker.get(), scratch, machine.rdram(), GuestMemorySize, 0, 8, 0, false,
                                              library()),
              3u);
    EXPECT_EQ(framebuffer.uploadAndCompareRAM(worker.get(), scratch, machine.rdram(), GuestMemorySize, 0, 8, 0, false,
                                              library()),
              0u)
        << "compared with the image just uploaded";
    // Memory has not changed since the last upload; the flag makes every pixel count as changed
    // anyway, 320 * 8 = 2560.
    EXPECT_EQ(framebuffer.uploadAndCompareRAM(worker.get(), scratch, machine.rdram(), GuestMemorySize, 0, 8, 0, true,
                                              library()),
              320u * 8u);
}

TEST_F(FramebufferGpuTest, ChangedBytesReachingAQuarterDiscard) {
    const std::uint32_t address = 0x100000;
    putPattern(machine, address, 320, 8, 2, 2);
    Framebuffer& framebuffer = manager->get(address, 2, 320, 8);
    // The discard limit is a quarter of this size: 5120 / 4 = 1280 bytes.
    framebuffer.ramSize = 320 * 8 * 2;
    Framebuffer* list[] = {&framebuffer};
    std::vector<FramebufferOperation> operations;
    std::vector<std::uint32_t> discards;
    RenderWorkerExecution execution(worker.get());

    manager->uploadRAM(worker.get(), list, 1, scratchPool, machine.rdram(), GuestMemorySize, true, operations, discards,
                       library());
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(discards, std::vector<std::uint32_t>{address}) << "a first upload changes everything";
    discards.clear();
    // uploadRAM adds to this count and does not clear it, so the 5120 bytes of the first upload
    // have to be removed by hand before the limit can be tested.
    framebuffer.cpuChangedBytes = 0;
    framebuffer.bufferPool.reset();
    manager->uploadRAM(worker.get(), list, 1, scratchPool, machine.rdram(), GuestMemorySize, true, operations, discards,
                       library());
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].type, FramebufferOperation::Type::WriteChanges);
    EXPECT_EQ(operations[0].address, address);
    EXPECT_NE(scratchPool.find(operations[0].scratchTextureId), nullptr);

    // 639 changed pixels are 1278 bytes, below 5120 / 4; one more reaches it.
    for (std::uint32_t i = 0; i < 639; i++) {
        machine.put_u16(Kseg0 + address + i * 2,
                        static_cast<std::uint16_t>(machine.u16_at(Kseg0 + address + i * 2) ^ 1));
    }
    operations.clear();
    framebuffer.bufferPool.reset();
    manager->uploadRAM(worker.get(), list, 1, scratchPool, machine.rdram(), GuestMemorySize, true, operations, discards,
                       library());
    EXPECT_EQ(framebuffer.cpuChangedBytes, 1278);
    EXPECT_EQ(operations.size(), 1u);
    EXPECT_TRUE(discards.empty());
    // Byte 4000 is pixel 2000, beyond the 639 already changed. Its 2 bytes are added to the
    // earlier 1278, giving 1280: reaching the limit is enough, it need not be passed.
    machine.put_u16(Kseg0 + address + 4000, 0);
    framebuffer.bufferPool.reset();
    manager->uploadRAM(worker.get(), list, 1, scratchPool, machine.rdram(), GuestMemorySize, true, operations, discards,
                       library());
    EXPECT_EQ(framebuffer.cpuChangedBytes, 1280);
    EXPECT_EQ(discards.size(), 1u);
    discards.clear();
    operations.clear();
    framebuffer.bufferPool.reset();
    // The count still stands at the limit from the call before, but with this flag off the changes
    // are written as an operation and the framebuffer is kept.
    manager->uploadRAM(worker.get(), list, 1, scratchPool, machine.rdram(), GuestMemorySize, false, operations,
                       discards, library());
    EXPECT_EQ(operations.size(), 1u) << "the screen update never discards";
    EXPECT_TRUE(discards.empty());

    Framebuffer& empty = manager->get(0x300000, 2, 16, 1);
    Framebuffer* emptyList[] = {&empty};
    // A framebuffer fresh from the manager has ramSize 0, so its limit is 0 / 4 = 0 and any count
    // reaches it.
    manager->uploadRAM(worker.get(), emptyList, 1, scratchPool, machine.rdram(), GuestMemorySize, true, operations,
                       discards, library());
    EXPECT_EQ(discards, std::vector<std::uint32_t>{0x300000}) << "ramSize 0 always discards";
}

// One image shape for the round trip: siz 2 is 16 bits per pixel and 3 is 32 bits; the width is in
// pixels.
struct RoundTrip {
    std::uint32_t siz;
    std::uint32_t width;
};

class FramebufferRoundTripTest : public FramebufferGpuTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    // Uploads rows [0, rows) of the framebuffer's memory and draws them into `color`.
    void drawFromRAM(Framebuffer& framebuffer, RenderTarget& color, std::uint32_t rows) {
        FramebufferRAMBuffer ramBuffer;
        // Takes a copy of guest memory for the framebuffers the manager knows, under pair 0. The
        // framebuffer must therefore come from the manager and have its ramSize set before this
        // helper is called. The upload below asks for the same pair.
        manager->storeRAM(ramBuffer, machine.rdram(), GuestMemorySize, 0);
        RenderWorkerExecution execution(worker.get());
        ScratchTexture* scratch =
            framebuffer.uploadStoredRAM(worker.get(), ramBuffer, scratchPool, 1, 0, 0, 0, rows, library());
        // In a helper this only returns from the helper; the test that called it goes on and fails
        // at its own checks.
        ASSERT_NE(scratch, nullptr);
        color.copyFromRAMTexture(worker.get(), scratch, framebuffer.width, rows, 0, library());
    }
};

TEST_P(FramebufferRoundTripTest, GuestMemoryRoundTripsWithoutDither) {
    const RoundTrip c = GetParam();
    const std::uint32_t address = 0x100000;
    const std::uint32_t rows = 8;
    // For the sizes used here: 320 pixels of 16 bits take 640 bytes, 64 of 32 bits take 256, and
    // 36 of 16 bits take 72.
    const std::uint32_t rowBytes = imageRowBytes(c.width, c.siz);
    putPattern(machine, address, c.width, rows, c.siz, 3 + c.siz);
    const std::vector<std::uint8_t> original = machine.bytes_at(Kseg0 + address, rowBytes * rows);
    Framebuffer& framebuffer = manager->get(address, static_cast<std::uint8_t>(c.siz), c.width, rows);
    framebuffer.ramSize = rowBytes * rows;
    RenderTarget& color = target(RenderTargetKey::Color, c.width, rows);
    drawFromRAM(framebuffer, color, rows);

    // What reached the target, decoded from the guest's pixels on the CPU.
    const std::vector<std::uint8_t> texels = readTexture(color.texture.get(), c.width, rows);
    // Repeats the top three bits at the bottom, so that 0 stays 0 and 31 becomes 255: 16 gives 128
    // | 4 = 132.
    auto widen5 = [](std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
    for (std::uint32_t i = 0; i < c.width * rows; i++) {
        std::uint8_t expected[4];
        if (c.siz == 2) {
            // Five bits each of red, green and blue from the top, then one of alpha. 0x7932 holds
            // 15, 4, 25 and 0, which become 123, 33, 206 and 0.
            const std::uint32_t v = machine.u16_at(Kseg0 + address + i * 2);
            expected[0] = widen5((v >> 11) & 31);
            expected[1] = widen5((v >> 6) & 31);
            expected[2] = widen5((v >> 1) & 31);
            expected[3] = (v & 1) != 0 ? 255 : 0;
        } else {
            const std::uint32_t v = machine.u32_at(Kseg0 + address + i * 4);
            expected[0] = static_cast<std::uint8_t>(v >> 24);
            expected[1] = static_cast<std::uint8_t>(v >> 16);
            expected[2] = static_cast<std::uint8_t>(v >> 8);
            expected[3] = static_cast<std::uint8_t>(v);
        }
        ASSERT_EQ(0, std::memcmp(&texels[i * 4], expected, 4)) << "pixel " << i;
    }

    // Wipes the image so that a match afterwards can only come from the readback. The 16 bytes
    // more are a guard that must keep their 0xEE.
    for (std::uint32_t i = 0; i < rowBytes * rows + 16; i++) {
        machine.put_u8(Kseg0 + address + i, 0xEE);
    }
    {
        RenderWorkerExecution execution(worker.get());
        framebuffer.bufferPool.reset();
        framebuffer.recordReadback(worker.get(), &color, c.width, 0, rows, 0, 1, library());
    }
    // Has to come after the scope above: the readback buffer is filled when the recorded commands
    // run, and only then can it be copied to guest memory.
    framebuffer.copyReadbackToRAM(machine.rdram(), GuestMemorySize, c.width, 0, rows);
    EXPECT_EQ(machine.bytes_at(Kseg0 + address, rowBytes * rows), original);
    EXPECT_EQ(machine.u32_at(Kseg0 + address + rowBytes * rows), 0xEEEEEEEEu) << "nothing past the image";
}

INSTANTIATE_TEST_SUITE_P(PixelSizes, FramebufferRoundTripTest,
                         ::testing::Values(RoundTrip{2, 320}, RoundTrip{3, 64}, RoundTrip{2, 36}));

// The read-back program dithers by the pattern it is given (magic square,
// Bayer, random) as the console does, pixel by pixel; the framebuffer reads
// back with none, since the raster programs have dithered its draws already:
// a pixel from guest memory reads back as it was, a colour between two 16-bit
// colours loses its three low bits.
TEST_F(FramebufferRoundTripTest, ReadbackDithersByThePatternItIsGiven) {
    constexpr std::uint32_t address = 0x100000;
    constexpr std::uint32_t width = 16;
    constexpr std::uint32_t rows = 4;
    constexpr std::uint32_t sequence = 7;
    // Bytes 61, 130, 200 lie between widened 5-bit values; alpha is full.
    const model::Bytes between{61, 130, 200, 255};
    putPattern(machine, address, width, rows, 2, 9);
    const std::vector<std::uint8_t> original = machine.bytes_at(Kseg0 + address, width * rows * 2);
    Framebuffer& framebuffer = manager->get(address, 2, width, rows);
    framebuffer.ramSize = width * rows * 2;
    RenderTarget& color = target(RenderTargetKey::Color, width, rows);
    drawFromRAM(framebuffer, color, rows);
    {
        RenderWorkerExecution execution(worker.get());
        framebuffer.bufferPool.reset();
        framebuffer.recordReadback(worker.get(), &color, width, 0, rows, 0, sequence, library());
    }
    framebuffer.copyReadbackToRAM(machine.rdram(), GuestMemorySize, width, 0, rows);
    // A pixel that came from guest memory has a widened 5-bit value in each channel, so dropping
    // the low bits returns exactly what was read.
    EXPECT_EQ(machine.bytes_at(Kseg0 + address, width * rows * 2), original);

    for (std::uint32_t pattern = 0; pattern < 4; pattern++) {
        SCOPED_TRACE(pattern);
        {
            RenderWorkerExecution execution(worker.get());
            clearTo(color, kestra::RenderColor{61 / 255.0f, 130 / 255.0f, 200 / 255.0f, 1.0f});
            framebuffer.bufferPool.reset();
            // The framebuffer's own call takes no pattern, so it serves for the one it is fixed
            // to. The other patterns go straight to its buffer pool, with the same size, rows and
            // sequence number.
            if (pattern == ReadbackDitherPattern) {
                framebuffer.recordReadback(worker.get(), &color, width, 0, rows, 0, sequence, library());
            } else {
                framebuffer.bufferPool.recordReadback(worker.get(), {&color, width, 0, rows, 2, 0, pattern, sequence},
                                                      library());
            }
        }
        framebuffer.copyReadbackToRAM(machine.rdram(), GuestMemorySize, width, 0, rows);
        std::uint32_t dithered = 0;
        for (std::uint32_t y = 0; y < rows; y++) {
            for (std::uint32_t x = 0; x < width; x++) {
                const std::uint32_t index = y * width + x;
                // The random pattern depends on the sequence number and the pixel's index, so the
                // model must use the same two: pixel (3, 2) has index 2 * 16 + 3 = 35.
                const std::uint32_t seed = model::initRand(sequence, index);
                const std::uint32_t want =
                    model::encodeRGBA5551(between, model::dither(pattern, x, y, seed), library()->usesHDR);
                const std::uint32_t got = machine.u16_at(Kseg0 + address + index * 2);
                EXPECT_EQ(got, want) << x << ", " << y;
                // Counts the pixels where the expected value differs from plain truncation.
                // Without this a pattern that did nothing would pass the comparison above.
                dithered += want != model::encodeRGBA5551(between, model::NoDither, library()->usesHDR) ? 1 : 0;
            }
        }
        if (pattern == ReadbackDitherPattern) {
            EXPECT_EQ(dithered, 0u) << "the framebuffer's own read-back adds no dither";
        } else {
            EXPECT_GT(dithered, 0u) << "some pixels step up";
        }
    }
}

TEST_F(FramebufferRoundTripTest, ReadbackOfRowsWritesOnlyThoseBytes) {
    const std::uint32_t address = 0x100000;
    putPattern(machine, address, 320, 8, 2, 11);
    const std::vector<std::uint8_t> original = machine.bytes_at(Kseg0 + address, 5120);
    Framebuffer& framebuffer = manager->get(address, 2, 320, 8);
    framebuffer.ramSize = 5120;
    RenderTarget& color = target(RenderTargetKey::Color, 320, 8);
    drawFromRAM(framebuffer, color, 8);
    for (std::uint32_t i = 0; i < 5120 + 64; i++) {
        machine.put_u8(Kseg0 + address + i, 0xEE);
    }
    // Taken after the wipe, so it holds 0xEE throughout, guard bytes included; it is the expected
    // value for whatever the readback must leave alone.
    const std::vector<std::uint8_t> before = machine.bytes_at(Kseg0 + address, 5120 + 64);
    {
        RenderWorkerExecution execution(worker.get());
        framebuffer.bufferPool.reset();
        framebuffer.recordReadback(worker.get(), &color, 320, 4, 8, 0, 2, library());
        // A readback two pixels wide and one row high: a single word.
        framebuffer.recordReadback(worker.get(), &color, 1, 3, 4, 0, 3, library());
    }
    // Readbacks are copied in the order they were recorded, so this call takes the four-row one
    // and leaves the other for the second call below.
    framebuffer.copyReadbackToRAM(machine.rdram(), GuestMemorySize, 320, 4, 8);
    const std::vector<std::uint8_t> after = machine.bytes_at(Kseg0 + address, 5120 + 64);
    for (std::size_t i = 0; i < after.size(); i++) {
        // Rows 4 to 8 at 640 bytes each are bytes 2560 to 5120. The upper rows and the 64 guard
        // bytes must not change.
        if (i >= 2560 && i < 5120) {
            ASSERT_EQ(after[i], original[i]) << "byte " << i;
        } else {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }

    // Rows [3, 4) of a one-pixel row: pixel (0, 3) lands at console bytes 6 and 7,
    // the other half of that word keeps its bytes.
    framebuffer.copyReadbackToRAM(machine.rdram(), GuestMemorySize, 1, 3, 4);
    // The pixel was read from row 3 of a target 320 wide, so it comes from byte 640 * 3 = 1920 of
    // the original. It lands at element 3 * 1 + 0 = 3, because guest memory is laid out by the
    // readback's own width of 1.
    EXPECT_EQ(machine.u16_at(Kseg0 + address + 6),
              static_cast<std::uint16_t>((original[640 * 3] << 8) | original[640 * 3 + 1]));
    EXPECT_EQ(machine.u16_at(Kseg0 + address + 4), 0xEEEEu);
    EXPECT_EQ(machine.u32_at(Kseg0 + address), 0xEEEEEEEEu);
}

TEST_F(FramebufferRoundTripTest, ColorAndDepthReadbacksCopyInTheirOrder) {
    const std::uint32_t colorAddress = 0x100000;
    const std::uint32_t depthAddress = 0x180000;
    putPattern(machine, colorAddress, 320, 8, 2, 5);
    const std::vector<std::uint8_t> original = machine.bytes_at(Kseg0 + colorAddress, 5120);
    Framebuffer& color = manager->get(colorAddress, 2, 320, 8);
    color.ramSize = 5120;
    // Smaller than the depth target made below: the readback takes 16 by 2 pixels out of its 320
    // by 8, which are 32 elements or 64 bytes.
    Framebuffer& depth = manager->get(depthAddress, 2, 16, 2);
    RenderTarget& colorTarget = target(RenderTargetKey::Color, 320, 8);
    RenderTarget& depthTarget = target(RenderTargetKey::Depth, 320, 8);
    drawFromRAM(color, colorTarget, 8);
    for (std::uint32_t i = 0; i < 5120; i++) {
        machine.put_u8(Kseg0 + colorAddress + i, 0);
    }
    {
        RenderWorkerExecution execution(worker.get());
        depthTarget.clearDepthTarget(worker.get());
        // Each framebuffer has a pool of its own and each is reset once, before the first readback
        // is recorded. A reset between the two colour readbacks would hand the first one's slot
        // out again.
        color.bufferPool.reset();
        depth.bufferPool.reset();
        color.recordReadback(worker.get(), &colorTarget, 320, 0, 8, 0, 1, library());
        depth.recordReadback(worker.get(), &depthTarget, 16, 0, 2, Framebuffer::DepthFormat, 2, library());
        // A second, smaller colour readback takes the next slot.
        color.recordReadback(worker.get(), &colorTarget, 320, 0, 1, 0, 3, library());
    }
    color.copyReadbackToRAM(machine.rdram(), GuestMemorySize, 320, 0, 8);
    depth.copyReadbackToRAM(machine.rdram(), GuestMemorySize, 16, 0, 2);
    EXPECT_EQ(machine.bytes_at(Kseg0 + colorAddress, 5120), original);
    // Depth 1.0 is exponent 7 with a full mantissa.
    for (std::uint32_t i = 0; i < 32; i++) {
        // The exponent fills bits 15 to 13 and the mantissa bits 12 to 2; the lowest two bits stay
        // 0, hence 0xFFFC and not 0xFFFF.
        ASSERT_EQ(machine.u16_at(Kseg0 + depthAddress + i * 2), 0xFFFCu) << i;
    }
    // The first element after those 64 bytes: never written by this test, so still 0.
    EXPECT_EQ(machine.u16_at(Kseg0 + depthAddress + 64), 0u);
    // Clears the first row again. It already matched after the first copy, so without this the
    // second copy would prove nothing.
    for (std::uint32_t i = 0; i < 640; i++) {
        machine.put_u8(Kseg0 + colorAddress + i, 0);
    }
    // The colour pool now moves on to its second slot, the one-row readback, and the depth
    // readback in between has not disturbed its order.
    color.copyReadbackToRAM(machine.rdram(), GuestMemorySize, 320, 0, 1);
    EXPECT_EQ(machine.bytes_at(Kseg0 + colorAddress, 640),
              std::vector<std::uint8_t>(original.begin(), original.begin() + 640));
}

// A colour readback and a depth readback recorded together leave guest
// memory as the two readbacks do: each image only over its own rows and
// width, whichever of the two reaches further.
TEST_F(FramebufferRoundTripTest, ColorAndDepthReadTogetherKeepToTheirOwnRows) {
    // A readback's width in pixels and its rows from first up to, but not including, last.
    struct Rows {
        std::uint32_t width, first, last;
    };
    struct Case {
        const char* name;
        Rows color, depth;
        // The depth readback is the first of the two, as a depth image cleared
        // before the draws puts it.
        bool depthFirst;
    };
    // Either image may be the wider and taller one, the rows may not overlap at all, and the depth
    // readback may lead. In each case one shared extent for both would write too much or too
    // little in one of the images.
    const Case cases[] = {
        {"depth smaller", {320, 0, 8}, {16, 0, 2}, false},
        {"colour smaller", {16, 0, 2}, {320, 0, 8}, false},
        {"rows apart", {320, 4, 8}, {16, 1, 2}, false},
        {"depth first", {16, 0, 2}, {320, 0, 8}, true},
    };
    const std::uint32_t colorAddress = 0x100000;
    const std::uint32_t depthAddress = 0x180000;
    // The largest readback is 320 * 8 * 2 = 5120 bytes; the other 64 are a guard behind it.
    const std::uint32_t span = 5120 + 64;
    putPattern(machine, colorAddress, 320, 8, 2, 13);
    const std::vector<std::uint8_t> original = machine.bytes_at(Kseg0 + colorAddress, 5120);
    Framebuffer& color = manager->get(colorAddress, 2, 320, 8);
    color.ramSize = 5120;
    Framebuffer& depth = manager->get(depthAddress, 2, 320, 8);
    RenderTarget& colorTarget = target(RenderTargetKey::Color, 320, 8);
    RenderTarget& depthTarget = target(RenderTargetKey::Depth, 320, 8);
    drawFromRAM(color, colorTarget, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both images are wiped for each case, or the previous case's pixels would be taken for
        // this one's.
        for (std::uint32_t i = 0; i < span; i++) {
            machine.put_u8(Kseg0 + colorAddress + i, 0xEE);
            machine.put_u8(Kseg0 + depthAddress + i, 0xEE);
        }
        {
            RenderWorkerExecution execution(worker.get());
            depthTarget.clearDepthTarget(worker.get());
            color.bufferPool.reset();
            depth.bufferPool.reset();
            // readbackRequest() only describes the readback. Together with the pool that will hold
            // the result it is passed on, and the recording happens for both at once below.
            const PooledReadback colorReadback{
                &color.bufferPool,
                color.readbackRequest(&colorTarget, c.color.width, c.color.first, c.color.last, 0, 1)};
            const PooledReadback depthReadback{&depth.bufferPool,
                                               depth.readbackRequest(&depthTarget, c.depth.width, c.depth.first,
                                                                     c.depth.last, Framebuffer::DepthFormat, 2)};
            if (c.depthFirst) {
                ReadbackBufferPool::recordReadbackPair(worker.get(), depthReadback, colorReadback, library());
            } else {
                ReadbackBufferPool::recordReadbackPair(worker.get(), colorReadback, depthReadback, library());
            }
        }
        // Each result is fetched from its own framebuffer's pool, so this order need not follow
        // the one they were recorded in. The width and rows must be those of the request.
        color.copyReadbackToRAM(machine.rdram(), GuestMemorySize, c.color.width, c.color.first, c.color.last);
        depth.copyReadbackToRAM(machine.rdram(), GuestMemorySize, c.depth.width, c.depth.first, c.depth.last);

        // Pixel (x, y) of a readback w wide lands at element y * w + x.
        for (std::uint32_t i = 0; i < span / 2; i++) {
            const std::uint32_t x = i % c.color.width;
            const std::uint32_t y = i / c.color.width;
            const bool read = y >= c.color.first && y < c.color.last;
            // The target is 320 wide whatever the readback's width. With a readback 16 wide,
            // element 20 is x = 4, y = 1 and comes from byte (320 + 4) * 2 = 648.
            const std::uint32_t source = (y * 320 + x) * 2;
            // The original is indexed only for pixels that were read. For a narrow readback the
            // later elements give a y far below the image, and their source would lie past its
            // end.
            const std::uint16_t want =
                read ? static_cast<std::uint16_t>((original[source] << 8) | original[source + 1]) : 0xEEEEu;
            ASSERT_EQ(machine.u16_at(Kseg0 + colorAddress + i * 2), want) << "colour element " << i;
        }
        // The whole depth target holds one value, so the column does not matter. In the "rows
        // apart" case rows 1 to 2 at width 16 are elements 16 to 31.
        for (std::uint32_t i = 0; i < span / 2; i++) {
            const std::uint32_t y = i / c.depth.width;
            // Depth 1.0 is exponent 7 with a full mantissa.
            const std::uint16_t want = y >= c.depth.first && y < c.depth.last ? 0xFFFCu : 0xEEEEu;
            ASSERT_EQ(machine.u16_at(Kseg0 + depthAddress + i * 2), want) << "depth element " << i;
        }
    }
}

TEST_F(FramebufferGpuTest, StoredRowsAreReadOnlyAsFarAsTheirEntry) {
    Framebuffer& framebuffer = manager->get(0x100000, 2, 320, 8);
    FramebufferRAMBuffer ramBuffer;
    std::vector<std::uint8_t> row(640 + 639, 0x55);
    // A row is 320 * 2 = 640 bytes. This entry is one byte short of that; the next starts at row 1
    // and holds 1279 bytes, a whole row and 639 bytes of another. Both are stored for pair 2.
    ramBuffer.append(2, 0x100000, row.data(), 639);
    ramBuffer.append(2, 0x100000 + 640, row.data(), 640 + 639);
    RenderWorkerExecution execution(worker.get());
    // Starting at row 0 finds the 639-byte entry, and a part of a row is not uploaded, even though
    // the next entry continues right behind it.
    EXPECT_EQ(framebuffer.uploadStoredRAM(worker.get(), ramBuffer, scratchPool, 1, 0, 2, 0, 8, library()), nullptr)
        << "less than one row";
    // Row 1 has enough bytes, but they belong to pair 2 and this asks for pair 1, which must not
    // see memory from later on.
    EXPECT_EQ(framebuffer.uploadStoredRAM(worker.get(), ramBuffer, scratchPool, 1, 0, 1, 1, 8, library()), nullptr)
        << "stored for a later pair";
    // Eight rows is the end asked for, not what is stored: 1279 / 640 leaves one whole row, and
    // the rest is dropped so that nothing is read beyond the entry.
    ScratchTexture* scratch =
        framebuffer.uploadStoredRAM(worker.get(), ramBuffer, scratchPool, 1, 0, 2, 1, 8, library());
    ASSERT_NE(scratch, nullptr);
    // imagesUsed - 1 is the image taken last, by the upload just recorded. Its 640 bytes are the
    // size of the one row.
    EXPECT_EQ(framebuffer.bufferPool.images[framebuffer.bufferPool.imagesUsed - 1].capacity, 640u)
        << "one whole row decoded";
}

} // namespace
} // namespace Lanth
