/*
 * Checks that D3D12 queues, lists, fences, query pools, framebuffers and swap chains remain usable
 * objects when the native calls behind them fail. The fixture wraps a failing native device in a
 * D3D12Device, and each test creates objects through the public interface. The tests then compare
 * the printed errors, the descriptions the native device recorded and the state left in the
 * wrappers. Creation returns a wrapper even on failure, so callers meet an object with null native
 * pointers rather than a null result.
 */
#include "d3d12_failing_device.hpp"

#include "d3d12/d3d12_command_list.hpp"
#include "d3d12/d3d12_command_queue.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_framebuffer.hpp"
#include "d3d12/d3d12_swap_chain.hpp"
#include "d3d12/d3d12_texture.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

using test::FailingD3D12Device;

// GoogleTest builds a new fixture for each test, so recorded descriptions and fence values do not
// carry over from one test to the next.
class D3D12QueueObjects : public ::testing::Test {
protected:
    // Building the device on a failing interface may print errors and request queues of its own.
    // The output is captured and the recorded queue descriptions are cleared, so a test sees only
    // what it caused itself.
    void SetUp() override {
        testing::internal::CaptureStderr();
        device = std::make_unique<D3D12Device>(&native, D3D12FeatureAnswers());
        testing::internal::GetCapturedStderr();
        native.queueDescs.clear();
    }

    // Declared before the device because members are destroyed in reverse order: the wrapper keeps
    // using this object and must go first.
    FailingD3D12Device native;
    std::unique_ptr<D3D12Device> device;
};

TEST_F(D3D12QueueObjects, QueuesOfEachTypeAndTheirLists) {
    struct Case {
        RenderCommandListType type;
        bool made;
        // Compared only when made is true; the rows without a native queue fill it with a
        // placeholder.
        D3D12_COMMAND_LIST_TYPE native;
    };
    const Case cases[] = {{RenderCommandListType::DIRECT, true, D3D12_COMMAND_LIST_TYPE_DIRECT},
                          {RenderCommandListType::COMPUTE, true, D3D12_COMMAND_LIST_TYPE_COMPUTE},
                          {RenderCommandListType::COPY, true, D3D12_COMMAND_LIST_TYPE_COPY},
                          {RenderCommandListType::UNKNOWN, false, D3D12_COMMAND_LIST_TYPE_DIRECT},
                          {static_cast<RenderCommandListType>(7), false, D3D12_COMMAND_LIST_TYPE_DIRECT}};
    for (const Case& c : cases) {
        native.queueDescs.clear();
        testing::internal::CaptureStderr();
        std::unique_ptr<RenderCommandQueue> queue = device->createCommandQueue(c.type);
        std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_NE(queue, nullptr);
        // Holds for every row, but for two reasons: a known type fails in the native call, and an
        // unknown type never reaches it.
        EXPECT_EQ(static_cast<D3D12CommandQueue*>(queue.get())->d3d, nullptr);
        // An unknown type, including the out-of-range 7, must be turned away before the native
        // call, so nothing is recorded and nothing is printed.
        if (!c.made) {
            EXPECT_TRUE(native.queueDescs.empty()) << static_cast<int>(c.type);
            EXPECT_EQ(printed, "");
            continue;
        }
        EXPECT_EQ(printed, "CreateCommandQueue failed with error code 0x8007000E.\n");
        // The vector was cleared at the top of the loop, so exactly one entry means one native
        // request for this queue, with no retry.
        ASSERT_EQ(native.queueDescs.size(), 1u);
        EXPECT_EQ(native.queueDescs[0].Type, c.native);
        EXPECT_EQ(native.queueDescs[0].Priority, D3D12_COMMAND_QUEUE_PRIORITY_NORMAL);
        EXPECT_EQ(native.queueDescs[0].Flags, D3D12_COMMAND_QUEUE_FLAG_NONE);

        testing::internal::CaptureStderr();
        // A queue without a native queue can still hand out a list. The list fails at its
        // allocator, the first step, so only that one error is printed and its native pointer
        // stays null.
        std::unique_ptr<RenderCommandList> list = queue->createCommandList();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "CreateCommandAllocator failed with error code 0x8007000E.\n");
        EXPECT_EQ(static_cast<D3D12CommandList*>(list.get())->d3d, nullptr);
        // Nothing to submit: a queue without a native queue does nothing.
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, nullptr);
    }
}

TEST_F(D3D12QueueObjects, FencesSemaphoresAndQueryPoolsOnFailingCalls) {
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderCommandFence> fence = device->createCommandFence();
    std::unique_ptr<RenderCommandSemaphore> semaphore = device->createCommandSemaphore();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "CreateFence failed with error code 0x8007000E.\nCreateFence failed with error code 0x8007000E.\n");
    // The order of the two values follows the order of creation above, with the fence first.
    EXPECT_EQ(native.fenceInitialValues, (std::vector<UINT64>{0, 1})) << "a fence from 0, a semaphore from 1";
    auto* d3d12Fence = static_cast<D3D12CommandFence*>(fence.get());
    EXPECT_EQ(d3d12Fence->d3d, nullptr);
    EXPECT_EQ(d3d12Fence->fenceEvent, nullptr) << "a failed fence has no event";
    // The counters work apart from the native object. A fence that starts at 0 signals 1 next,
    // while a semaphore that starts at 1 waits for 1.
    EXPECT_EQ(d3d12Fence->counter.nextValue(), 1u);
    EXPECT_EQ(static_cast<D3D12CommandSemaphore*>(semaphore.get())->counter.waitValue(), 1u);

    testing::internal::CaptureStderr();
    std::unique_ptr<RenderQueryPool> pool = device->createQueryPool(8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CreateQueryHeap failed with error code 0x8007000E.\n");
    EXPECT_EQ(native.lastQueryHeapDesc.Type, D3D12_QUERY_HEAP_TYPE_TIMESTAMP);
    EXPECT_EQ(native.lastQueryHeapDesc.Count, 8u);
    // The heap was requested with 8 entries, but the pool reports 0 after the failure, so a caller
    // that loops over the count reads no results.
    EXPECT_EQ(pool->getCount(), 0u);
    EXPECT_EQ(static_cast<D3D12QueryPool*>(pool.get())->readbackBuffer, nullptr);
    // Without a readback buffer there is nothing to map, and the call must return and leave the
    // count at 0.
    pool->queryResults();
    EXPECT_EQ(pool->getCount(), 0u);
}

// The framebuffer's target heaps could not be made: every attachment reports
// that it got no slot, and the framebuffer is still made with its size.
TEST_F(D3D12QueueObjects, FramebuffersWithoutFreeSlotsSayEachAttachment) {
    RenderTextureDesc colourDesc;
    colourDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    colourDesc.width = 320;
    colourDesc.height = 240;
    colourDesc.format = RenderFormat::R8G8B8A8_UNORM;
    colourDesc.multisampling.sampleCount = 4;
    RenderTextureDesc depthDesc = colourDesc;
    depthDesc.format = RenderFormat::D32_FLOAT_S8_UINT;
    // The depth texture is wider than the colour ones so that the size checks below can tell which
    // attachment was used.
    depthDesc.width = 640;
    D3D12Texture colourA(nullptr, device.get(), colourDesc);
    D3D12Texture colourB(nullptr, device.get(), colourDesc);
    D3D12Texture depth(nullptr, device.get(), depthDesc);
    const RenderTexture* colours[] = {&colourA, &colourB};
    RenderFramebufferDesc desc;
    desc.colorAttachments = colours;
    desc.colorAttachmentsCount = 2;
    desc.depthAttachment = &depth;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderFramebuffer> framebuffer = device->createFramebuffer(desc);
    const std::string noSpace = "Allocator was unable to find free space for the set.";
    // One message for each of the two colour attachments and one for depth. The text ends without
    // a line break, so the three run together.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), noSpace + noSpace + noSpace);
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_EQ(framebuffer->getWidth(), 320u) << "the first colour attachment gives the size";
    EXPECT_EQ(framebuffer->getHeight(), 240u);
    auto* d3d12Framebuffer = static_cast<D3D12Framebuffer*>(framebuffer.get());
    // Failed attachments leave no handle behind, and -1 marks the missing depth slot, since 0
    // would be a valid one.
    EXPECT_TRUE(d3d12Framebuffer->colorHandles.empty());
    EXPECT_EQ(d3d12Framebuffer->depthSlot, -1);

    RenderFramebufferDesc depthOnly;
    depthOnly.depthAttachment = &depth;
    testing::internal::CaptureStderr();
    framebuffer = device->createFramebuffer(depthOnly);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(framebuffer->getWidth(), 640u) << "without colour the depth texture gives the size";

    // The view records of those attachments.
    D3D12_RENDER_TARGET_VIEW_DESC rtv = d3d12RenderTargetViewDesc(d3d12TargetViewPlan(colourDesc, nullptr, false));
    // With 4 samples and no view given, both views must take the multisampled dimension from the
    // texture description.
    EXPECT_EQ(rtv.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DMS);
    EXPECT_EQ(rtv.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    // The last argument asks for a view with read-only depth. Only the depth flag is expected,
    // even though the format also has stencil.
    D3D12_DEPTH_STENCIL_VIEW_DESC dsv = d3d12DepthStencilViewDesc(d3d12TargetViewPlan(depthDesc, nullptr, true), true);
    EXPECT_EQ(dsv.ViewDimension, D3D12_DSV_DIMENSION_TEXTURE2DMS);
    EXPECT_EQ(dsv.Format, DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
    EXPECT_EQ(dsv.Flags, D3D12_DSV_FLAG_READ_ONLY_DEPTH);
    colourDesc.multisampling.sampleCount = 1;
    colourDesc.arraySize = 4;
    RenderTextureViewDesc view;
    view.format = RenderFormat::R8G8B8A8_UNORM;
    view.dimension = RenderTextureViewDimension::TEXTURE_2D;
    view.mipSlice = 1;
    view.arrayIndex = 2;
    view.arraySize = 2;
    // The view asks for a plain 2D dimension, but the texture has 4 array slices, so the array
    // form is used. The view covers mip 1 and slices 2 and 3.
    rtv = d3d12RenderTargetViewDesc(d3d12TargetViewPlan(colourDesc, &view, false));
    EXPECT_EQ(rtv.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(rtv.Texture2DArray.MipSlice, 1u);
    EXPECT_EQ(rtv.Texture2DArray.FirstArraySlice, 2u);
    EXPECT_EQ(rtv.Texture2DArray.ArraySize, 2u);
}

// A device adopted without an interface has no factory: the chain is made
// without a native chain, with its clamped count and format.
TEST_F(D3D12QueueObjects, ASwapChainWithoutANativeChain) {
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderCommandQueue> queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    testing::internal::GetCapturedStderr();
    // Both values are ones the chain does not take as given: a count of 1 is raised to 2, and
    // R32_FLOAT is replaced by B8G8R8A8_UNORM.
    RenderSwapChainDesc desc;
    desc.textureCount = 1;
    desc.format = RenderFormat::R32_FLOAT;
    std::unique_ptr<RenderSwapChain> chain = queue->createSwapChain(desc);
    ASSERT_NE(chain, nullptr);
    auto* d3d12Chain = static_cast<D3D12SwapChain*>(chain.get());
    EXPECT_EQ(chain->getTextureCount(), 2u);
    EXPECT_EQ(d3d12Chain->format, RenderFormat::B8G8R8A8_UNORM);
    EXPECT_EQ(d3d12Chain->nativeFormat, DXGI_FORMAT_B8G8R8A8_UNORM);
    // An empty chain also keeps asking for a resize, so a caller must be ready for resize to fail.
    EXPECT_TRUE(chain->isEmpty());
    EXPECT_TRUE(chain->needsResize());
    EXPECT_FALSE(chain->resize()) << "a failed resize is a failure";
    EXPECT_FALSE(chain->present(0, nullptr, 0));
    // The starting value 7 shows that a failed acquire leaves the caller's index untouched.
    std::uint32_t index = 7;
    EXPECT_FALSE(chain->acquireTexture(nullptr, &index));
    EXPECT_EQ(index, 7u);
    EXPECT_TRUE(chain->isVsyncEnabled()) << "vertical sync starts on";
    chain->setVsyncEnabled(false);
    EXPECT_FALSE(chain->isVsyncEnabled());
    EXPECT_EQ(chain->getRefreshRate(), 0u);
    // The count is 2, yet no texture exists behind it, so callers have to check the pointer and
    // not rely on the count.
    EXPECT_EQ(chain->getTexture(0), nullptr);
    // Must return at once, as there is no native chain to wait for.
    chain->wait();
}

} // namespace
} // namespace kestra
