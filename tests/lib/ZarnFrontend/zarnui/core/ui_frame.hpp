/*
 * Gives a test a picture it can inspect pixel by pixel. The constructor makes the target and the
 * objects that draw to it, begin opens the command list, the test records its drawing, and finish
 * runs the list, waits for the device and copies the pixels to memory, where at reads them. The
 * calls must come in that order, and the same frame can go through it again.
 */
#pragma once

// An offscreen B8G8R8A8 frame on a lavapipe device that the UI draws into,
// cleared to transparent, run and read back as RGBA.

#include "lavapipe_fixture.hpp"
#include "lavapipe_helpers.hpp"
#include "reference_renderer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ui_test {

class Frame {
public:
    // Keeps a reference to the device, which must therefore outlive the frame.
    Frame(kestra::RenderDevice& in_device, int in_width, int in_height)
        : width(in_width), height(in_height), device(in_device) {
        using namespace kestra;
        queue = device.createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList();
        fence = device.createCommandFence();
        target = device.createTexture(
            kestra::test::textureDesc(width, height, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        framebuffer = device.createFramebuffer(desc);
    }

    // Starts the list with the frame bound and cleared.
    void begin() {
        using namespace kestra;
        list->begin();
        // Needed on every pass, not just the first, because finish leaves the target in the copy
        // layout.
        const RenderTextureBarrier to_target{target.get(), RenderTextureLayout::RENDER_TARGET};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &to_target, 1);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, RenderColor{0, 0, 0, 0}, nullptr, 0);
    }

    // Runs the list and reads the target back.
    void finish() {
        using namespace kestra;
        const RenderTextureBarrier to_copy{target.get(), RenderTextureLayout::COPY_SOURCE};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, &to_copy, 1);
        // Four bytes a pixel, so 200 by 80 needs 64000. The cast comes first so that the product
        // is computed in 64 bits.
        readback = device.createBuffer(kestra::test::bufferDesc(static_cast<std::uint64_t>(width) * height * 4,
                                                                RenderHeapType::READBACK, RenderBufferFlags::NONE));
        list->copyTextureRegion(RenderTextureCopyLocation::PlacedFootprint(readback.get(), RenderFormat::B8G8R8A8_UNORM,
                                                                           width, height, 1, width),
                                RenderTextureCopyLocation::Subresource(target.get()), 0, 0, 0, nullptr);
        // Makes the copied bytes visible to the CPU's read after the fence.
        const RenderBufferBarrier to_host{readback.get(), RenderBufferAccess::READ};
        list->barriers(RenderBarrierStage::COPY, &to_host, 1, nullptr, 0);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // The buffer may be read only once the device is done. On failure this returns early and
        // bgra keeps what it held before.
        ASSERT_TRUE(kestra::test::waitForFence(*queue, *fence));
        bgra = kestra::test::readBuffer(*readback, static_cast<std::size_t>(width) * height * 4);
    }

    // Swaps blue and red back, as the bytes are stored blue first. Needs a finished frame and a
    // position inside it, since nothing is checked: in a 200 wide frame 190, 75 starts at byte (75
    // * 200 + 190) * 4 = 60760.
    Rgba at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]};
    }

    int width, height;
    kestra::RenderDevice& device;
    std::unique_ptr<kestra::RenderCommandQueue> queue;
    std::unique_ptr<kestra::RenderCommandList> list;
    std::unique_ptr<kestra::RenderCommandFence> fence;
    std::unique_ptr<kestra::RenderTexture> target;
    std::unique_ptr<kestra::RenderFramebuffer> framebuffer;
    std::unique_ptr<kestra::RenderBuffer> readback;
    std::vector<std::uint8_t> bgra;
};

} // namespace ui_test
