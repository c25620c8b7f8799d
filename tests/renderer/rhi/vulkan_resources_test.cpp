/*
 * Creates buffers, textures, views, pools and samplers through the device interface on lavapipe
 * and checks what the Vulkan backend made of them. The tests take their device from the fixture,
 * describe a resource with the small helpers below, and cast the result to its Vulkan type to read
 * handles and allocation details. Allocator statistics show whether memory was given back. A
 * resource that no submission was stamped on returns its memory as soon as its owner drops it, and
 * the counts expected to fall to zero rely on that.
 */
#include "lavapipe_fixture.hpp"

#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_buffer_formatted_view.hpp"
#include "vulkan/vulkan_pool.hpp"
#include "vulkan/vulkan_sampler.hpp"
#include "vulkan/vulkan_texture.hpp"
#include "vulkan/vulkan_texture_view.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace kestra::test {
namespace {

using VulkanResourcesTest = LavapipeTest;

// Leaves committed off by default, so a buffer may share a memory block with others unless a test
// asks for memory of its own.
RenderBufferDesc bufferDesc(std::uint64_t size, RenderHeapType heap, RenderBufferFlags flags, bool committed = false) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    desc.committed = committed;
    return desc;
}

// Fields not set here keep the defaults of the description. Callers patch the result for cubes,
// volumes, lines and multisampling.
RenderTextureDesc texture2D(std::uint32_t width, std::uint32_t height, RenderFormat format,
                            RenderTextureFlags flags = RenderTextureFlags::NONE, std::uint32_t mips = 1) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = mips;
    desc.format = format;
    desc.flags = flags;
    return desc;
}

// The cast is unchecked, so the buffer must come from a Vulkan device or pool. The reference is
// borrowed and ends with the unique_ptr's buffer.
VulkanBuffer& native(const std::unique_ptr<RenderBuffer>& buffer) {
    return *static_cast<VulkanBuffer*>(buffer.get());
}

TEST_F(VulkanResourcesTest, UploadBufferMapsAndRoundTrips) {
    auto buffer = device->createBuffer(bufferDesc(256, RenderHeapType::UPLOAD, RenderBufferFlags::VERTEX));
    ASSERT_NE(native(buffer).vk, VK_NULL_HANDLE);
    auto* bytes = static_cast<std::uint8_t*>(buffer->map());
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 256; i++) {
        // The value wraps at 256: i = 36 gives 255 and i = 37 gives 262, stored as 6. As 7 is odd,
        // all 256 bytes differ, so a shifted or repeated range cannot pass.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    buffer->unmap();
    // Mapping a second time proves that the contents outlive the unmap, not just that the first
    // pointer was writable.
    auto* again = static_cast<std::uint8_t*>(buffer->map());
    ASSERT_NE(again, nullptr);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(again[i], static_cast<std::uint8_t>(i * 7 + 3)) << i;
    }
    buffer->unmap();
}

TEST_F(VulkanResourcesTest, BuffersSharingABlockStayMappedTogether) {
    auto first = device->createBuffer(bufferDesc(256, RenderHeapType::READBACK, RenderBufferFlags::NONE));
    auto second = device->createBuffer(bufferDesc(256, RenderHeapType::READBACK, RenderBufferFlags::NONE));
    // The test means something only if both buffers live in the same VkDeviceMemory. Vulkan lets a
    // memory object be mapped only once at a time, so the two maps have to share one mapping.
    ASSERT_EQ(native(first).allocationInfo.deviceMemory, native(second).allocationInfo.deviceMemory);
    auto* a = static_cast<std::uint8_t*>(first->map());
    auto* b = static_cast<std::uint8_t*>(second->map());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(b, 0x5A, 256);
    // Drops one of the two users of the mapping while b is still in use.
    first->unmap();
    // The block stays mapped for the second buffer.
    EXPECT_EQ(b[255], 0x5A);
    second->unmap();
}

TEST_F(VulkanResourcesTest, CommittedAndLargeBuffersHaveMemoryOfTheirOwn) {
    auto small = device->createBuffer(bufferDesc(1024, RenderHeapType::DEFAULT, RenderBufferFlags::STORAGE));
    auto committed = device->createBuffer(bufferDesc(1024, RenderHeapType::DEFAULT, RenderBufferFlags::STORAGE, true));
    // The block size depends on the memory type, so a small buffer is made first to learn which
    // type such buffers get.
    std::uint32_t type = native(small).allocationInfo.memoryType;
    // One byte more than half a block is enough to get dedicated memory without the committed
    // flag. The small buffer above, with the same heap and flags, stays in a shared block.
    auto large = device->createBuffer(bufferDesc(vulkan().allocator->preferredBlockSize(type) / 2 + 1,
                                                 RenderHeapType::DEFAULT, RenderBufferFlags::STORAGE));
    EXPECT_FALSE(native(small).allocationInfo.dedicated);
    EXPECT_TRUE(native(committed).allocationInfo.dedicated);
    EXPECT_TRUE(native(large).allocationInfo.dedicated);
}

TEST_F(VulkanResourcesTest, ConstantBuffersHaveDeviceAddressesAndFormattedViews) {
    auto constant = device->createBuffer(bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlags::CONSTANT));
    // The address is asked for with the CONSTANT flag alone; no other usage is needed to get one.
    EXPECT_NE(constant->getDeviceAddress(), 0u);
    constant->setName("ignored on Vulkan");

    auto texels = device->createBuffer(
        bufferDesc(1024, RenderHeapType::DEFAULT, RenderBufferFlags::FORMATTED | RenderBufferFlags::STORAGE));
    // A formatted view reads the buffer as texels: 1024 bytes hold 256 of R32_UINT.
    auto view = texels->createBufferFormattedView(RenderFormat::R32_UINT);
    EXPECT_NE(static_cast<VulkanBufferFormattedView*>(view.get())->vk, VK_NULL_HANDLE);
}

TEST_F(VulkanResourcesTest, TexturesOfEveryKindAreCreated) {
    std::vector<RenderTextureDesc> descs;
    descs.push_back(texture2D(64, 32, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET, 4));
    descs.push_back(texture2D(64, 64, RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET));
    descs.push_back(texture2D(64, 64, RenderFormat::D32_FLOAT_S8_UINT, RenderTextureFlags::DEPTH_TARGET));
    descs.push_back(texture2D(64, 64, RenderFormat::BC1_UNORM, RenderTextureFlags::NONE, 3));
    descs.push_back(texture2D(16, 16, RenderFormat::R16G16B16A16_FLOAT, RenderTextureFlags::STORAGE));
    RenderTextureDesc cube = texture2D(32, 32, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::CUBE);
    // Vulkan builds a cube from six array layers, one for each face.
    cube.arraySize = 6;
    descs.push_back(cube);
    RenderTextureDesc volume = texture2D(16, 16, RenderFormat::R8_UNORM);
    volume.dimension = RenderTextureDimension::TEXTURE_3D;
    // The eight slices are depth and not layers, so the layer count checked below is still the
    // arraySize the description started with.
    volume.depth = 8;
    descs.push_back(volume);
    RenderTextureDesc line = texture2D(128, 1, RenderFormat::R32_FLOAT);
    line.dimension = RenderTextureDimension::TEXTURE_1D;
    line.arraySize = 3;
    descs.push_back(line);
    RenderTextureDesc multisampled = texture2D(64, 64, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
    multisampled.multisampling.sampleCount = 4;
    descs.push_back(multisampled);
    RenderTextureDesc rowMajor = texture2D(32, 32, RenderFormat::R8G8B8A8_UNORM);
    rowMajor.textureArrangement = RenderTextureArrangement::ROW_MAJOR;
    descs.push_back(rowMajor);
    RenderTextureDesc committed = texture2D(256, 256, RenderFormat::R8G8B8A8_UNORM);
    committed.committed = true;
    descs.push_back(committed);

    // The same checks run for each description, so the expected values come from the description
    // itself and not from a table.
    for (const RenderTextureDesc& desc : descs) {
        SCOPED_TRACE(static_cast<std::uint32_t>(desc.format));
        auto texture = device->createTexture(desc);
        auto& vulkanTexture = *static_cast<VulkanTexture*>(texture.get());
        EXPECT_NE(vulkanTexture.vk, VK_NULL_HANDLE);
        EXPECT_NE(vulkanTexture.imageView, VK_NULL_HANDLE);
        // No barrier has touched the texture yet, so its contents have no known layout.
        EXPECT_EQ(vulkanTexture.textureLayout, RenderTextureLayout::UNKNOWN);
        EXPECT_EQ(vulkanTexture.imageSubresourceRange.levelCount, desc.mipLevels);
        EXPECT_EQ(vulkanTexture.imageSubresourceRange.layerCount, desc.arraySize);
        // Only the last description asks for memory of its own; the others must be placed in
        // shared blocks.
        EXPECT_EQ(vulkanTexture.allocationInfo.dedicated, desc.committed);
        // The description kept in the texture has the flag cleared, even for the committed
        // texture. Whether the memory is dedicated has to be read from allocationInfo.
        EXPECT_FALSE(vulkanTexture.desc.committed);
    }
}

TEST_F(VulkanResourcesTest, TextureViewsCoverTheirClampedRange) {
    auto texture = device->createTexture(texture2D(64, 64, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE, 4));
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipSlice = 2;
    // The texture has mips 0 to 3. From mip 2 only two are left, so the ten asked for must be cut
    // to two: Vulkan does not allow a view to reach past the image's last level.
    viewDesc.mipLevels = 10;
    // Swaps red and blue and reads alpha as one, so the mapping is not the identity.
    viewDesc.componentMapping = {RenderSwizzle::B, RenderSwizzle::G, RenderSwizzle::R, RenderSwizzle::ONE};
    auto view = texture->createTextureView(viewDesc);
    EXPECT_NE(static_cast<VulkanTextureView*>(view.get())->vk, VK_NULL_HANDLE);

    RenderTextureDesc cubeDesc = texture2D(16, 16, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::CUBE);
    // Twelve layers make two cubes. A view of six layers is a plain cube, while one of twelve
    // needs Vulkan's cube array type, so both choices are covered with the same image.
    cubeDesc.arraySize = 12;
    auto cubes = device->createTexture(cubeDesc);
    RenderTextureViewDesc cubeView;
    cubeView.format = RenderFormat::R8G8B8A8_UNORM;
    cubeView.dimension = RenderTextureViewDimension::TEXTURE_CUBE;
    cubeView.arraySize = 6;
    auto oneCube = cubes->createTextureView(cubeView);
    cubeView.arraySize = 12;
    auto bothCubes = cubes->createTextureView(cubeView);
    EXPECT_NE(static_cast<VulkanTextureView*>(oneCube.get())->vk, VK_NULL_HANDLE);
    EXPECT_NE(static_cast<VulkanTextureView*>(bothCubes.get())->vk, VK_NULL_HANDLE);

    // A depth format needs the depth aspect in its view instead of the colour one.
    auto depth = device->createTexture(texture2D(32, 32, RenderFormat::D32_FLOAT, RenderTextureFlags::DEPTH_TARGET));
    RenderTextureViewDesc depthView;
    depthView.format = RenderFormat::D32_FLOAT;
    depthView.dimension = RenderTextureViewDimension::TEXTURE_2D;
    auto depthRead = depth->createTextureView(depthView);
    EXPECT_NE(static_cast<VulkanTextureView*>(depthRead.get())->vk, VK_NULL_HANDLE);
}

TEST_F(VulkanResourcesTest, PoolsPlaceTheirResourcesInTheirOwnMemory) {
    // One pool setup. minBlocks is also the number of blocks expected right after creation, before
    // anything is placed.
    struct Case {
        RenderHeapType heap;
        bool linear;
        std::uint32_t minBlocks;
        std::uint32_t maxBlocks;
    };
    // The first row has a maximum of 0 and its two allocations still succeed, so 0 does not mean
    // that no block may be made.
    const Case cases[] = {
        {RenderHeapType::DEFAULT, false, 0, 0},
        {RenderHeapType::UPLOAD, true, 1, 1},
        {RenderHeapType::READBACK, false, 2, 4},
    };
    VulkanMemoryAllocator& allocator = *vulkan().allocator;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.heap));
        RenderPoolDesc poolDesc;
        poolDesc.heapType = c.heap;
        poolDesc.useLinearAlgorithm = c.linear;
        poolDesc.minBlockCount = c.minBlocks;
        poolDesc.maxBlockCount = c.maxBlocks;
        auto pool = device->createPool(poolDesc);
        VulkanMemoryPool* memoryPool = static_cast<VulkanPool*>(pool.get())->vk;
        ASSERT_NE(memoryPool, nullptr);
        // A pool with a minimum makes its blocks up front; with a minimum of 0 it starts with
        // none.
        EXPECT_EQ(allocator.poolStatistics(memoryPool).blockCount, c.minBlocks);

        auto buffer = pool->createBuffer(bufferDesc(4096, c.heap, RenderBufferFlags::STORAGE));
        auto texture = pool->createTexture(texture2D(32, 32, RenderFormat::R8G8B8A8_UNORM));
        EXPECT_NE(native(buffer).vk, VK_NULL_HANDLE);
        EXPECT_EQ(native(buffer).pool, pool.get());
        EXPECT_NE(static_cast<VulkanTexture*>(texture.get())->vk, VK_NULL_HANDLE);
        // One allocation for the buffer and one for the texture, both counted in this pool.
        EXPECT_EQ(allocator.poolStatistics(memoryPool).allocationCount, 2u);
        // Memory of the DEFAULT heap need not be visible to the CPU, so mapping is tried for the
        // other two only.
        if (c.heap != RenderHeapType::DEFAULT) {
            void* data = buffer->map();
            EXPECT_NE(data, nullptr);
            buffer->unmap();
        }
        // Both resources go before the pool, whose memory they use. Neither was stamped with a
        // submission, so the count drops at once.
        texture.reset();
        buffer.reset();
        EXPECT_EQ(allocator.poolStatistics(memoryPool).allocationCount, 0u);
    }
}

TEST_F(VulkanResourcesTest, MemoryBeyondAHeapOrAPoolFailsTheCreation) {
    // lavapipe's one heap holds 2 GiB: the buffer fails as a creation does,
    // without the device ever being asked for more than its heap.
    const VkDeviceSize heap = vulkan().allocator->memoryProperties().memoryHeaps[0].size;
    ::testing::internal::CaptureStderr();
    // One MiB more than the whole heap, which no allocation can satisfy.
    auto tooLarge =
        device->createBuffer(bufferDesc(heap + (1u << 20), RenderHeapType::DEFAULT, RenderBufferFlags::NONE));
    // The code is VK_ERROR_OUT_OF_DEVICE_MEMORY, which is -2, printed as an unsigned 32-bit
    // number.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vmaCreateBuffer failed with error code 0xFFFFFFFE.\n");
    // A failed creation still returns an object. Its handle and allocation are null, and that is
    // how a caller can tell.
    EXPECT_EQ(native(tooLarge).vk, VK_NULL_HANDLE);
    EXPECT_EQ(native(tooLarge).allocation, nullptr);

    // A pool of one block takes what fits in it and no more.
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::UPLOAD;
    poolDesc.minBlockCount = 1;
    poolDesc.maxBlockCount = 1;
    auto pool = device->createPool(poolDesc);
    VulkanMemoryAllocator& allocator = *vulkan().allocator;
    // With a single memory type, index 0 below is sure to be the type the pool uses.
    ASSERT_EQ(allocator.memoryProperties().memoryTypeCount, 1u);
    const VkDeviceSize block = allocator.preferredBlockSize(0);
    // Two buffers of this size need block + 2 bytes when the block size is even, so the first fits
    // and the second cannot, and the limit of one block forbids adding another.
    auto fits = pool->createBuffer(bufferDesc(block / 2 + 1, RenderHeapType::UPLOAD, RenderBufferFlags::NONE));
    EXPECT_NE(native(fits).vk, VK_NULL_HANDLE);
    ::testing::internal::CaptureStderr();
    auto beyond = pool->createBuffer(bufferDesc(block / 2 + 1, RenderHeapType::UPLOAD, RenderBufferFlags::NONE));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vmaCreateBuffer failed with error code 0xFFFFFFFE.\n");
    EXPECT_EQ(native(beyond).vk, VK_NULL_HANDLE);
}

TEST_F(VulkanResourcesTest, SamplersOfEveryModeAreCreated) {
    // The six descriptions start from the defaults and each changes one group of settings, so a
    // failure points to that group through the traced index.
    std::vector<RenderSamplerDesc> descs(6);
    descs[0].addressU = RenderTextureAddressMode::MIRROR_ONCE;
    descs[0].addressV = RenderTextureAddressMode::BORDER;
    descs[0].addressW = RenderTextureAddressMode::MIRROR;
    descs[0].borderColor = RenderBorderColor::OPAQUE_WHITE;
    descs[1].minFilter = RenderFilter::NEAREST;
    descs[1].magFilter = RenderFilter::NEAREST;
    descs[1].mipmapMode = RenderMipmapMode::NEAREST;
    descs[1].addressU = RenderTextureAddressMode::CLAMP;
    descs[2].comparisonEnabled = true;
    descs[2].comparisonFunc = RenderComparisonFunction::GREATER_EQUAL;
    descs[3].anisotropyEnabled = true;
    descs[3].maxAnisotropy = 16;
    descs[4].mipLODBias = -0.5f;
    descs[4].minLOD = 1.0f;
    descs[4].maxLOD = 4.0f;
    descs[4].borderColor = RenderBorderColor::TRANSPARENT_BLACK;
    // UNKNOWN has no Vulkan counterpart, yet the sampler must still be created.
    descs[5].minFilter = RenderFilter::UNKNOWN;
    descs[5].addressU = RenderTextureAddressMode::UNKNOWN;
    descs[5].borderColor = RenderBorderColor::UNKNOWN;
    for (std::size_t i = 0; i < descs.size(); i++) {
        SCOPED_TRACE(i);
        auto sampler = device->createSampler(descs[i]);
        EXPECT_NE(static_cast<VulkanSampler*>(sampler.get())->vk, VK_NULL_HANDLE);
    }
}

TEST_F(VulkanResourcesTest, ReleaseWaitsForTheLastSubmissionThatUsedTheResource) {
    VulkanReleaseQueue& releases = vulkan().releaseQueue;
    VulkanMemoryAllocator& allocator = *vulkan().allocator;
    // Counts are compared with this baseline, so other live allocations do not matter.
    std::uint32_t before = allocator.statistics().allocationCount;
    auto buffer = device->createBuffer(bufferDesc(512, RenderHeapType::DEFAULT, RenderBufferFlags::VERTEX));
    // The next number after the last completed one is by definition still pending. Nothing is
    // really submitted; the stamp and the completion are both made by hand.
    std::uint64_t submission = releases.completedSubmission() + 1;
    native(buffer).use->markUsed(submission);
    buffer.reset();
    EXPECT_EQ(allocator.statistics().allocationCount, before + 1) << "waits in the queue";
    // Completing the stamped submission runs the queued release, and only then is the memory
    // returned.
    releases.completedUpTo(submission);
    EXPECT_EQ(allocator.statistics().allocationCount, before);
}

// Four threads make 25 buffers and 25 textures each, 200 resources in all, so creation, mapping
// and release overlap in the shared allocator.
TEST_F(VulkanResourcesTest, ResourcesAreMadeAndDestroyedFromSeveralThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        // t is copied because the loop changes it while the threads run. The fixture is used by
        // pointer, which holds because the threads are joined within the test.
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; i++) {
                auto buffer = device->createBuffer(bufferDesc(256u * static_cast<std::uint64_t>(i + 1),
                                                              RenderHeapType::UPLOAD, RenderBufferFlags::VERTEX));
                auto* data = static_cast<std::uint8_t*>(buffer->map());
                if (data != nullptr) {
                    data[0] = static_cast<std::uint8_t>(t);
                    buffer->unmap();
                }
                auto texture = device->createTexture(texture2D(16, 16, RenderFormat::R8G8B8A8_UNORM));
            }
        });
    }
    // The count below is final only once no thread can create or release anything.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(vulkan().allocator->statistics().allocationCount, 0u);
}

} // namespace
} // namespace kestra::test
