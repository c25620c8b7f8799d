/*
 * Runs the Vulkan backend on lavapipe, Mesa's CPU implementation, and checks what the created
 * device reports and does. The fixture supplies the render interface, the device, access to the
 * native device and a fence wait. Many expectations are pinned to lavapipe's answers, so a
 * different driver would change them. Other tests check that calls needing ray tracing fail with a
 * printed message, and that messages from the validation layer turn into test failures. The final
 * test stands apart from the fixture and starts the interface by itself.
 */
#include "lavapipe_fixture.hpp"

#include "vulkan/vulkan_command_fence.hpp"
#include "vulkan/vulkan_command_semaphore.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kestra::test {
namespace {

using VulkanDeviceTest = LavapipeTest;

TEST_F(VulkanDeviceTest, LavapipeIsChosenAndDescribed) {
    EXPECT_EQ(renderInterface->getCapabilities().shaderFormat, RenderShaderFormat::SPIRV);
    // ASSERT, because the first name is read below and an empty list would be read out of bounds.
    ASSERT_EQ(renderInterface->getDeviceNames().size(), 1u);
    const RenderDeviceDescription& description = device->getDescription();
    EXPECT_EQ(description.name, renderInterface->getDeviceNames()[0]);
    // rfind from position 0 can match only at the start, so this is a prefix test; the rest of the
    // name may vary.
    EXPECT_EQ(description.name.rfind("llvmpipe", 0), 0u) << description.name;
    EXPECT_EQ(description.type, RenderDeviceType::CPU);
    EXPECT_EQ(description.vendor, 0x10005u);
    EXPECT_GT(description.dedicatedVideoMemory, 0u);
}

TEST_F(VulkanDeviceTest, ReportsWhatLavapipeLacksAsAbsent) {
    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    EXPECT_FALSE(capabilities.descriptorIndexing);
    EXPECT_FALSE(capabilities.raytracing);
    EXPECT_FALSE(capabilities.raytracingStateUpdate);
    EXPECT_FALSE(capabilities.presentWait);
    EXPECT_FALSE(capabilities.sampleLocations);
    // So barriers and passes name no sample positions.
    EXPECT_EQ(vulkan().sampleLocationRange(), nullptr);
    EXPECT_FALSE(capabilities.displayTiming);
    EXPECT_FALSE(capabilities.uma) << "a CPU device is not an integrated GPU";

    EXPECT_TRUE(capabilities.geometryShader);
    EXPECT_TRUE(capabilities.scalarBlockLayout);
    EXPECT_TRUE(capabilities.bufferDeviceAddress);
    EXPECT_TRUE(capabilities.samplerMirrorClampToEdge);
    EXPECT_TRUE(capabilities.resolveModes);
    EXPECT_EQ(capabilities.maxTextureSize, 16384u);
    // The memory size is not pinned here, so the expected answer is worked out from the
    // description: exactly 512 MiB gives false, anything above gives true.
    EXPECT_EQ(capabilities.preferHDR, device->getDescription().dedicatedVideoMemory > (512ull << 20));
}

TEST_F(VulkanDeviceTest, OneFamilyServesEveryRoleAndNullDescriptorsNeedNoBuffer) {
    VulkanDevice& native = vulkan();
    EXPECT_EQ(native.directQueueFamilyIndex, 0u);
    EXPECT_EQ(native.computeQueueFamilyIndex, 0u);
    EXPECT_EQ(native.copyQueueFamilyIndex, 0u);
    // These sizes are asserted because the lines below index the first family and its first queue.
    ASSERT_EQ(native.queueFamilies.size(), 1u);
    ASSERT_EQ(native.queueFamilies[0].queues.size(), 1u);
    EXPECT_NE(native.queueFamilies[0].queues[0].queue, VK_NULL_HANDLE);
    EXPECT_TRUE(native.nullDescriptorSupported);
    // The substitute buffer is needed only where null descriptors are missing.
    EXPECT_EQ(native.nullBuffer, nullptr);
}

TEST_F(VulkanDeviceTest, PreferredNamesChooseTheirDeviceOrFallBack) {
    // Copied by value, since the description belongs to the device that the next line destroys.
    std::string name = device->getDescription().name;
    device.reset();
    device = renderInterface->createDevice(name);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getDescription().name, name);
    device.reset();
    // An unknown name is no error: the choice falls back to the device type, and with a single
    // device listed that gives the same one.
    device = renderInterface->createDevice("No such device");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getDescription().name, name);
}

TEST_F(VulkanDeviceTest, SampleCountsFollowTheFormatKind) {
    // Compared for equality below, so a format that also reported 2 or 8 samples would fail.
    RenderSampleCounts oneAndFour = RenderSampleCounts::COUNT_1 | RenderSampleCounts::COUNT_4;
    EXPECT_EQ(device->getSampleCountsSupported(RenderFormat::D32_FLOAT), oneAndFour);
    EXPECT_EQ(device->getSampleCountsSupported(RenderFormat::D16_UNORM), oneAndFour);
    EXPECT_EQ(device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM), oneAndFour);
    EXPECT_FALSE(device->unsupportedQueryA());
    EXPECT_FALSE(device->unsupportedQueryB());
}

TEST_F(VulkanDeviceTest, FencesAndSemaphoresAreCreated) {
    auto fence = device->createCommandFence();
    auto semaphore = device->createCommandSemaphore();
    // The casts are valid because the objects come from a device made by the Vulkan interface.
    EXPECT_NE(static_cast<VulkanCommandFence*>(fence.get())->vk, VK_NULL_HANDLE);
    EXPECT_NE(static_cast<VulkanCommandSemaphore*>(semaphore.get())->vk, VK_NULL_HANDLE);
}

TEST_F(VulkanDeviceTest, AccelerationStructuresFailCleanlyWithoutRayTracing) {
    RenderBufferDesc bufferDesc;
    bufferDesc.size = 4096;
    bufferDesc.heapType = RenderHeapType::DEFAULT;
    bufferDesc.flags = RenderBufferFlags::STORAGE;
    auto buffer = device->createBuffer(bufferDesc);
    RenderAccelerationStructureDesc desc;
    desc.type = RenderAccelerationStructureType::BOTTOM_LEVEL;
    desc.buffer = buffer.get();
    desc.size = 4096;
    ::testing::internal::CaptureStderr();
    // Creation does not return null on failure. The caller still gets an object, and the printed
    // line is the sign that the Vulkan call failed.
    auto structure = device->createAccelerationStructure(desc);
    std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(structure, nullptr);
    // The code is printed as an unsigned 32-bit value: 0xFFFFFFF9 is -7,
    // VK_ERROR_EXTENSION_NOT_PRESENT.
    EXPECT_EQ(printed, "vkCreateAccelerationStructureKHR failed with error code 0xFFFFFFF9.\n");
}

// Nothing reaches the driver, so the validation layer has nothing to report.
TEST_F(VulkanDeviceTest, RayTracingPipelinesAndBindingTablesReportTheMissingFeature) {
    const RenderRaytracingPipelineLibraryExport exports[] = {
        {"RayGenMain", RenderRaytracingShaderType::RAYGEN, nullptr, nullptr, 0}};
    // The first member is null, as the request must be refused before the library's contents are
    // used.
    const RenderRaytracingPipelineLibrary library{nullptr, exports, 1};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    ::testing::internal::CaptureStderr();
    std::unique_ptr<RenderPipeline> pipeline = device->createRaytracingPipeline(desc, nullptr);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pipeline, nullptr);
    EXPECT_EQ(printed, "kestra: createRaytracingPipeline needs ray tracing, which this device does not offer.\n");

    RenderShaderBindingTableInfo table;
    // Marker values: a call that wrote to the table before giving up would change the 0xEE bytes
    // or the 77.
    table.tableBufferData.assign(4, 0xEE);
    table.groups.miss.size = 77;
    ::testing::internal::CaptureStderr();
    device->setShaderBindingTableInfo(table, {}, nullptr, nullptr);
    printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "kestra: setShaderBindingTableInfo needs a ray-tracing pipeline; the table is unchanged.\n");
    EXPECT_EQ(table.tableBufferData, std::vector<std::uint8_t>(4, 0xEE));
    EXPECT_EQ(table.groups.miss.size, 77u);
}

TEST_F(VulkanDeviceTest, ValidationMessagesFailTheTest) {
    RenderSamplerDesc desc;
    desc.anisotropyEnabled = true;
    desc.maxAnisotropy = 64;
    // Declared outside the macro so the sampler outlives the statement being watched.
    std::unique_ptr<RenderSampler> sampler;
    // Passes only if the statement raises exactly one non-fatal failure containing this text, so
    // silence from the layer fails the test.
    EXPECT_NONFATAL_FAILURE(sampler = device->createSampler(desc), "Vulkan validation");
}

// The layer's synchronization checks are on: two copies into one buffer with
// no barrier between them may overlap on a GPU, whatever lavapipe does.
TEST_F(VulkanDeviceTest, SynchronizationHazardsFailTheTest) {
    RenderBufferDesc desc;
    desc.size = 256;
    desc.heapType = RenderHeapType::DEFAULT;
    auto source = device->createBuffer(desc);
    auto target = device->createBuffer(desc);
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto fence = device->createCommandFence();
    list->begin();
    // The first copy is recorded outside the macro, so a message about it would fail the test.
    // Only the second writes to bytes that already have a pending write.
    list->copyBuffer(target.get(), source.get());
    EXPECT_NONFATAL_FAILURE(list->copyBuffer(target.get(), source.get()), "SYNC-HAZARD-WRITE-AFTER-WRITE");
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    // The list is submitted despite the reported hazard, to bring the test to an ordinary end.
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // The buffers, list and fence are destroyed when the test returns, so the GPU must have
    // finished with them by then.
    waitForFence(*queue, *fence);
}

// Uses TEST rather than the fixture, so the interface is created with its defaults and must have
// no debug messenger.
TEST(VulkanInterfaceTest, StartsWithoutDiagnostics) {
    auto renderInterface = CreateVulkanInterface();
    ASSERT_NE(renderInterface, nullptr);
    EXPECT_EQ(static_cast<VulkanInterface*>(renderInterface.get())->debugMessenger, VK_NULL_HANDLE);
    auto device = renderInterface->createDevice("");
    EXPECT_NE(device, nullptr);
}

} // namespace
} // namespace kestra::test
