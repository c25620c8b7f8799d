/*
 * Records real command lists on a shared lavapipe device, Mesa's software Vulkan driver, and
 * checks the texels read back, the native render pass state or the command counters. The usual
 * path is to move a texture to the layout the next command needs, record that command, move the
 * texture to COPY_SOURCE and read it through a buffer. Layouts are never changed implicitly by the
 * tests, so leaving out or reordering a barrier breaks the commands after it. The Target helper
 * supplies a 4 x 4 colour texture with its framebuffer.
 */
#include "lavapipe_helpers.hpp"

#include "vulkan/vulkan_command_counts.hpp"
#include "vulkan/vulkan_command_list.hpp"

#include <gtest/gtest.h>

namespace kestra::test {
namespace {

// The framebuffer refers to the texture, so it is declared second: members are destroyed in
// reverse order, and the framebuffer goes first.
struct Target {
    std::unique_ptr<RenderTexture> texture;
    std::unique_ptr<RenderFramebuffer> framebuffer;

    explicit Target(std::uint32_t sampleCount = 1) {
        RenderDevice& device = SharedLavapipeEnvironment::device();
        RenderTextureDesc desc = textureDesc(4, 4, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
        desc.multisampling.sampleCount = sampleCount;
        texture = device.createTexture(desc);
        const RenderTexture* attachments[] = {texture.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        framebuffer = device.createFramebuffer(framebufferDesc);
    }
};

// Takes tightly packed rows of a 4 x 4 image with four bytes per texel, so x and y must be 0 to 3
// and bytes must hold 64. Pixel (3, 3) starts at (3 * 4 + 3) * 4 = 60, the last texel.
std::vector<std::uint8_t> pixel(const std::vector<std::uint8_t>& bytes, int x, int y) {
    auto at = bytes.begin() + (y * 4 + x) * 4;
    return std::vector<std::uint8_t>(at, at + 4);
}

TEST(VulkanCommandLists, ClearsReadBackAsRoundedBytes) {
    Target target;
    Recorder recorder;
    RenderTextureBarrier toTarget{target.texture.get(), RenderTextureLayout::RENDER_TARGET};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
    recorder->setFramebuffer(target.framebuffer.get());
    // A null rectangle list clears the full target. In bytes, 0.25 * 255 = 63.75 rounds to 64, 0.5
    // gives 127.5 and then 128, and 0.75 gives 191.25 and then 191.
    recorder->clearColor(0, {0.25f, 0.5f, 0.75f, 1.0f}, nullptr, 0);
    // Covers pixels (0, 0) and (1, 0). The checks at (2, 0) and (0, 1) sit just outside, proving
    // that the right and bottom edges are exclusive.
    const RenderRect corner = {0, 0, 2, 1};
    recorder->clearColor(0, {1.0f, 0.0f, 0.0f, 0.0f}, &corner, 1);
    RenderTextureBarrier toCopy{target.texture.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    auto readback = readTexture(recorder, *target.texture, RenderFormat::R8G8B8A8_UNORM, 4, 4, 4);
    std::vector<std::uint8_t> bytes = readBuffer(*readback, 64);
    EXPECT_EQ(pixel(bytes, 3, 3), (std::vector<std::uint8_t>{64, 128, 191, 255}));
    EXPECT_EQ(pixel(bytes, 2, 0), (std::vector<std::uint8_t>{64, 128, 191, 255}));
    EXPECT_EQ(pixel(bytes, 0, 1), (std::vector<std::uint8_t>{64, 128, 191, 255}));
    EXPECT_EQ(pixel(bytes, 1, 0), (std::vector<std::uint8_t>{255, 0, 0, 0}));
}

TEST(VulkanCommandLists, MultisampledTargetsResolveToTheirAverage) {
    Target multisampled(4);
    Target resolved;
    Recorder recorder;
    RenderTextureBarrier toTarget{multisampled.texture.get(), RenderTextureLayout::RENDER_TARGET};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
    recorder->setFramebuffer(multisampled.framebuffer.get());
    // All four samples of a pixel get the same colour, so their average is that colour and the
    // bytes are exact: 0.2 * 255 = 51 and 0.6 * 255 = 153.
    recorder->clearColor(0, {0.0f, 1.0f, 0.2f, 0.6f}, nullptr, 0);
    RenderTextureBarrier toResolve[] = {{multisampled.texture.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                        {resolved.texture.get(), RenderTextureLayout::RESOLVE_DEST}};
    // A resolve runs in Vulkan's transfer stage, which is why the COPY group is the one to
    // synchronise with on both sides of it.
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, toResolve, 2);
    recorder->resolveTexture(resolved.texture.get(), multisampled.texture.get());
    // Needed although the stage stays COPY: the layout changes, and the readback has to wait for
    // the resolve's writes.
    RenderTextureBarrier toCopy{resolved.texture.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    auto readback = readTexture(recorder, *resolved.texture, RenderFormat::R8G8B8A8_UNORM, 4, 4, 4);
    EXPECT_EQ(pixel(readBuffer(*readback, 64), 2, 2), (std::vector<std::uint8_t>{0, 255, 51, 153}));
}

TEST(VulkanCommandLists, RenderPassesOpenLazilyAndCloseBeforeOtherWork) {
    Target target;
    Recorder recorder;
    // The downcast reaches the tracked fields that the interface does not expose. It holds because
    // the shared device creates Vulkan command lists.
    auto& native = static_cast<VulkanCommandList&>(*recorder.list);
    RenderTextureBarrier toTarget{target.texture.get(), RenderTextureLayout::RENDER_TARGET};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
    recorder->setFramebuffer(target.framebuffer.get());
    // Setting a framebuffer merely stores it. The pass begins with the first command that needs
    // one, so a barrier placed in between does not force a pass to be closed again.
    EXPECT_EQ(native.activeRenderPass, VK_NULL_HANDLE);
    recorder->clearColor(0, {}, nullptr, 0);
    VkRenderPass opened = native.activeRenderPass;
    EXPECT_NE(opened, VK_NULL_HANDLE);
    recorder->clearColor(0, {}, nullptr, 0);
    EXPECT_EQ(native.activeRenderPass, opened) << "consecutive clears share one pass";
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, nullptr, 0);
    EXPECT_EQ(native.activeRenderPass, opened) << "an empty barrier call keeps the pass";
    recorder->setFramebuffer(target.framebuffer.get());
    EXPECT_EQ(native.activeRenderPass, VK_NULL_HANDLE) << "the same framebuffer again ends it";
    recorder->clearColor(0, {}, nullptr, 0);
    // A barrier with something in it does end the pass, since general image layout changes are not
    // allowed inside a render pass.
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
    EXPECT_EQ(native.activeRenderPass, VK_NULL_HANDLE);
    recorder->clearColor(0, {}, nullptr, 0);
    // Ending the list closes the pass that the clear above left open, as Vulkan requires before a
    // command buffer ends. It also forgets the framebuffer, so it must be set again after the next
    // begin().
    recorder.list->end();
    EXPECT_EQ(native.activeRenderPass, VK_NULL_HANDLE);
    EXPECT_EQ(native.targetFramebuffer, nullptr);
    // Puts the list back into recording, the state it was in before end(), for the recorder's own
    // teardown.
    recorder.list->begin();
}

TEST(VulkanCommandLists, TheCountsTakeEachPassWithItsAreaAndEachClearBarrierAndCopy) {
    Target target;
    Target copy;
    Target cornerCopy;
    Recorder recorder;
    // The counters are not tied to this list and may already hold work from earlier tests, so the
    // test compares a difference. The snapshot is taken after the setup and just before the first
    // command.
    const VulkanCommandCounts before = vulkanCommandCounts();
    RenderTextureBarrier toTarget{target.texture.get(), RenderTextureLayout::RENDER_TARGET};
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
    recorder->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, nullptr, 0);
    recorder->setFramebuffer(target.framebuffer.get());
    recorder->clearColor(0, {}, nullptr, 0);
    const RenderRect corner = {0, 0, 1, 1};
    recorder->clearColor(0, {}, &corner, 1);
    // Ends the first pass, so the following clear opens a second one. The two clears before it
    // shared the first, giving three clears in two passes.
    recorder->setFramebuffer(target.framebuffer.get());
    recorder->clearColor(0, {}, nullptr, 0);
    // The two copies write different textures: the same one twice would need a barrier between them.
    RenderTextureBarrier toCopy[] = {{target.texture.get(), RenderTextureLayout::COPY_SOURCE},
                                     {copy.texture.get(), RenderTextureLayout::COPY_DEST},
                                     {cornerCopy.texture.get(), RenderTextureLayout::COPY_DEST}};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, toCopy, 3);
    recorder->copyTexture(copy.texture.get(), target.texture.get());
    // A box of one texel at the origin, written to (1, 1, 0) in the destination.
    const RenderBox cornerBox = {0, 0, 0, 1, 1, 1};
    recorder->copyTextureRegion(RenderTextureCopyLocation::Subresource(cornerCopy.texture.get()),
                                RenderTextureCopyLocation::Subresource(target.texture.get()), 1, 1, 0, &cornerBox);
    recorder.run();
    const VulkanCommandCounts counted = vulkanCommandCounts() - before;
    EXPECT_EQ(counted.barriers, 2u) << "an empty barrier call records nothing";
    EXPECT_EQ(counted.renderPasses, 2u);
    // 2 passes * 16 pixels = 32. The one-pixel clear rectangle does not shrink the area counted
    // for its pass.
    EXPECT_EQ(counted.renderPassPixels, 2u * 4 * 4) << "a pass covers its whole framebuffer";
    EXPECT_EQ(counted.clears, 3u);
    EXPECT_EQ(counted.copies, 2u);
    EXPECT_EQ(counted.submissions, 1u);
    EXPECT_EQ(counted.draws, 0u);
    EXPECT_EQ(counted.descriptorWrites, 0u);
}

TEST(VulkanCommandLists, WholeTextureCopiesCarryEveryMipLevel) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    // Three levels of 8 x 8, 4 x 4 and 2 x 2. The test fills just the smallest, so a copy that
    // stops at the first level leaves the expected words missing.
    auto source = device.createTexture(textureDesc(8, 8, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE, 3));
    auto destination =
        device.createTexture(textureDesc(8, 8, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE, 3));
    auto upload = device.createBuffer(bufferDesc(64, RenderHeapType::UPLOAD, RenderBufferFlags::NONE));
    auto* words = static_cast<std::uint32_t*>(upload->map());
    for (std::uint32_t i = 0; i < 4; i++) {
        // Four distinct words with no carry between bytes, the last being 0x04080C10, so a swapped
        // texel or byte is visible in the result.
        words[i] = 0x01020304u * (i + 1);
    }
    upload->unmap();

    Recorder recorder;
    RenderTextureBarrier toWrite[] = {{source.get(), RenderTextureLayout::COPY_DEST},
                                      {destination.get(), RenderTextureLayout::COPY_DEST}};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, toWrite, 2);
    // Level 2 is 2 x 2.
    recorder->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(source.get(), 2),
        RenderTextureCopyLocation::PlacedFootprint(upload.get(), RenderFormat::R8G8B8A8_UNORM, 2, 2, 1, 2), 0, 0, 0,
        nullptr);
    // Makes the whole-texture copy wait for the upload. The destination needs no barrier here, as
    // it has been in COPY_DEST since the first call.
    RenderTextureBarrier toSource{source.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
    recorder->copyTexture(destination.get(), source.get());
    RenderTextureBarrier toRead{destination.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toRead, 1);
    auto readback = readTexture(recorder, *destination, RenderFormat::R8G8B8A8_UNORM, 2, 2, 4, 2);
    std::vector<std::uint32_t> read = readBufferAs<std::uint32_t>(*readback, 4);
    EXPECT_EQ(read, (std::vector<std::uint32_t>{0x01020304u, 0x02040608u, 0x0306090Cu, 0x04080C10u}));
}

TEST(VulkanCommandLists, DepthUploadsAndReadbacksMoveTheDepthPlaneOfADepthStencilTarget) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    auto depth =
        device.createTexture(textureDesc(4, 4, RenderFormat::D32_FLOAT_S8_UINT, RenderTextureFlags::DEPTH_TARGET));
    auto upload = device.createBuffer(bufferDesc(64, RenderHeapType::UPLOAD, RenderBufferFlags::NONE));
    // Depths that survive the plane unchanged, bit for bit.
    std::vector<float> depths(16);
    for (std::size_t i = 0; i < depths.size(); i++) {
        // Sixteenths plus 1/64 are exact in a float and stay inside 0 to 1, ending at 0.953125.
        // The offset keeps the first depth from being zero, which cleared memory would match.
        depths[i] = static_cast<float>(i) / 16.0f + 0.015625f;
    }
    std::memcpy(upload->map(), depths.data(), 64);
    upload->unmap();

    Recorder recorder;
    RenderTextureBarrier toWrite{depth.get(), RenderTextureLayout::COPY_DEST};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toWrite, 1);
    // The buffer side is described as D32_FLOAT although the texture also has stencil: a footprint
    // holds one plane, here 4 x 4 floats or 64 bytes.
    recorder->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(depth.get()),
        RenderTextureCopyLocation::PlacedFootprint(upload.get(), RenderFormat::D32_FLOAT, 4, 4, 1, 4), 0, 0, 0,
        nullptr);
    RenderTextureBarrier toRead{depth.get(), RenderTextureLayout::COPY_SOURCE};
    recorder->barriers(RenderBarrierStage::COPY, nullptr, 0, &toRead, 1);
    auto readback = readTexture(recorder, *depth, RenderFormat::D32_FLOAT, 4, 4, 4);
    // Compared as integer words, so the depths must match in their bits and not just in value.
    std::vector<std::uint32_t> read = readBufferAs<std::uint32_t>(*readback, 16);
    std::vector<std::uint32_t> expected(16);
    std::memcpy(expected.data(), depths.data(), 64);
    EXPECT_EQ(read, expected);
}

TEST(VulkanCommandLists, IndexAndVertexBuffersBindWithTheirOffsets) {
    RenderDevice& device = SharedLavapipeEnvironment::device();
    auto buffer = device.createBuffer(
        bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlags::VERTEX | RenderBufferFlags::INDEX));
    Recorder recorder;
    // Starts 16 bytes in and spans 64 bytes, or 32 indices of 16 bits, which stays well inside the
    // 256-byte buffer. The offset is a multiple of the index size, as Vulkan requires.
    RenderIndexBufferView index{RenderBufferReference(buffer.get(), 16), 64, RenderFormat::R16_UINT};
    recorder->setIndexBuffer(&index);
    // A null view, the empty buffer reference in the second vertex slot and a count of zero are
    // all accepted arguments. The calls below must get through them without touching a missing
    // buffer.
    recorder->setIndexBuffer(nullptr);
    const RenderVertexBufferView views[] = {{RenderBufferReference(buffer.get(), 32), 64},
                                            {RenderBufferReference(), 0}};
    recorder->setVertexBuffers(0, views, 2, nullptr);
    recorder->setVertexBuffers(0, nullptr, 0, nullptr);
    const RenderViewport viewports[] = {{0, 0, 4, 4, 0, 1}, {0, 0, 2, 2, 0, 1}};
    recorder->setViewports(viewports, 2);
    const RenderRect scissors[] = {{0, 0, 4, 4}, {1, 1, 2, 2}};
    recorder->setScissors(scissors, 2);
    // Nothing is drawn or read back; the test passes when these bindings can be recorded and
    // submitted.
    recorder.run();
}

} // namespace
} // namespace kestra::test
