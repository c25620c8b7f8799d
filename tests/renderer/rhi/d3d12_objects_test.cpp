/*
 * Runs D3D12Device and the objects it creates against a test device whose creation calls return an
 * error code, and checks what is printed and what state the objects are left in. A test builds the
 * device, captures stderr around a call, then casts the returned interface pointer to its D3D12
 * type to read the fields. Constructing the device prints failures of its own, so that output is
 * drained before a later capture is compared. GoogleTest permits one stderr capture at a time, so
 * each CaptureStderr must be paired with a GetCapturedStderr before the next. The native device is
 * declared first and therefore outlives the devices that hold a reference to it.
 */
#include "d3d12_failing_device.hpp"

#include "d3d12/d3d12_buffer.hpp"
#include "d3d12/d3d12_descriptor_set.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_pipeline_layout.hpp"
#include "d3d12/d3d12_pool.hpp"
#include "d3d12/d3d12_sampler.hpp"
#include "d3d12/d3d12_texture.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace kestra {
namespace {

using test::FailingD3D12Device;

// Counts the places in the text where the line starts, and gives the number as a string so that it
// compares directly with a literal such as "4". The search resumes one character after the last
// hit, so overlapping matches count too: "aa" is found twice in "aaa".
std::string countOf(const std::string& text, const std::string& line) {
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        count++;
    }
    return std::to_string(count);
}

// What the device prints when every native call it makes fails.
TEST(D3D12Objects, ADeviceOnFailingCallsReportsEachAndKeepsNullHandles) {
    // The failure code is left at its initial value here, which the messages below show as
    // 0x8007000E, the Windows out-of-memory error.
    FailingD3D12Device native;
    D3D12FeatureAnswers answers;
    answers.options5 = true;
    // Tier 10 is D3D12_RAYTRACING_TIER_1_0. The raytracing capability checked below is expected to
    // be true on the strength of these answers, even though the native calls fail.
    answers.raytracingTier = 10;
    testing::internal::CaptureStderr();
    // Held by pointer so that the device can be destroyed inside the test, before the native
    // reference count is read a last time.
    auto device = std::make_unique<D3D12Device>(&native, answers);
    std::string printed = testing::internal::GetCapturedStderr();
    // Four heap failures match the four heaps checked below: views, samplers, color targets and
    // depth targets. The two root signature failures match the global and local ray tracing
    // layouts.
    EXPECT_EQ(countOf(printed, "CreateDescriptorHeap failed with error code 0x8007000E.\n"), "4") << printed;
    EXPECT_EQ(countOf(printed, "CreateRootSignature failed with error code 0x8007000E.\n"), "2") << printed;
    EXPECT_EQ(countOf(printed, "CreateCommandQueue failed with error code 0x8007000E.\n"), "1") << printed;
    // The heap wrappers exist although their native heaps do not, so callers can reach them
    // without a null check and learn of the failure from allocate, which answers NoSpace.
    EXPECT_EQ(device->viewHeap->heap, nullptr);
    EXPECT_EQ(device->samplerHeap->heap, nullptr);
    EXPECT_EQ(device->colorTargetHeap->heap, nullptr);
    EXPECT_EQ(device->depthTargetHeap->heap, nullptr);
    EXPECT_EQ(device->viewHeap->allocate(1), D3D12DescriptorRanges::NoSpace);
    // These are assertions that stop the test, because the next line dereferences the pointer. The
    // layout object must exist even when its root signature is null.
    ASSERT_NE(device->rtGlobalLayout, nullptr);
    EXPECT_EQ(device->rtGlobalLayout->rootSignature, nullptr);
    ASSERT_NE(device->rtLocalLayout, nullptr);
    EXPECT_EQ(device->rtLocalLayout->rootSignature, nullptr);
    // No command queue could be created, yet the frequency reads 1 and not 0, so a division by it
    // stays defined.
    EXPECT_EQ(device->timestampFrequency, 1u);
    // The answers above do not report unified memory, so no pool is made. The pool test below
    // covers the other case.
    EXPECT_EQ(device->unifiedMemoryPool, nullptr);
    EXPECT_TRUE(device->getCapabilities().raytracing);
    EXPECT_EQ(device->getDescription().name, "Unknown");
    EXPECT_EQ(device->getDescription().type, RenderDeviceType::UNKNOWN);
    EXPECT_EQ(device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM), RenderSampleCounts::NONE);
    EXPECT_FALSE(device->unsupportedQueryA());
    EXPECT_FALSE(device->unsupportedQueryB());
    // The count is two while the device lives and one after it is destroyed, so the device keeps
    // one net reference, and its destructor gives that one back.
    EXPECT_EQ(native.references, 2u);
    device.reset();
    EXPECT_EQ(native.references, 1u) << "the device lets go of what it adopted";
}

// Walks one device through a buffer, a texture with a view, a pipeline layout and a descriptor
// set. The steps share state: the failure code changed for the texture still applies to the
// layout, and the buffer and the set description are used again at the end.
TEST(D3D12Objects, ResourcesAndLayoutsOnFailingCalls) {
    FailingD3D12Device native;
    testing::internal::CaptureStderr();
    D3D12Device device(&native, {});
    testing::internal::GetCapturedStderr();

    // A failed native creation still yields a buffer object, with a null resource. Its state is
    // recorded as GENERIC_READ, the state Direct3D 12 requires for resources in upload heaps.
    RenderBufferDesc bufferDesc;
    bufferDesc.size = 256;
    bufferDesc.heapType = RenderHeapType::UPLOAD;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderBuffer> buffer = device.createBuffer(bufferDesc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CreateResource failed with error code 0x8007000E.\n");
    ASSERT_NE(buffer, nullptr);
    auto* d3d12Buffer = static_cast<D3D12Buffer*>(buffer.get());
    EXPECT_EQ(d3d12Buffer->d3d, nullptr);
    EXPECT_EQ(d3d12Buffer->resourceStates, D3D12_RESOURCE_STATE_GENERIC_READ);

    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    textureDesc.width = 4;
    textureDesc.height = 4;
    textureDesc.mipLevels = 3;
    textureDesc.format = RenderFormat::D32_FLOAT;
    // Goes in as true and is read back as false from the texture's own description after the
    // failure, so the stored description need not equal the one passed in.
    textureDesc.committed = true;
    // A second error code shows that the message prints what the call returned and not a fixed
    // number. It stays set, which is why the root signature message further down also ends in
    // 0x80070057.
    native.failure = E_INVALIDARG;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderTexture> texture = device.createTexture(textureDesc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CreateResource failed with error code 0x80070057.\n");
    auto* d3d12Texture = static_cast<D3D12Texture*>(texture.get());
    EXPECT_EQ(d3d12Texture->d3d, nullptr);
    EXPECT_EQ(d3d12Texture->resourceStates, D3D12_RESOURCE_STATE_COMMON);
    EXPECT_EQ(d3d12Texture->layout, RenderTextureLayout::UNKNOWN);
    EXPECT_FALSE(d3d12Texture->desc.committed);

    // Views are records and need no native call.
    RenderTextureViewDesc viewDesc;
    // A depth format cannot be used for a shader resource view, so the record is expected to hold
    // the color format of the same width: D32_FLOAT becomes R32_FLOAT.
    viewDesc.format = RenderFormat::D32_FLOAT;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipSlice = 1;
    // Asks for more mips than remain. The texture has 3 and the view starts at mip 1, so the count
    // is cut to 3 - 1 = 2.
    viewDesc.mipLevels = 5;
    std::unique_ptr<RenderTextureView> view = texture->createTextureView(viewDesc);
    const D3D12TextureViewRecord& record = static_cast<D3D12TextureView*>(view.get())->record;
    EXPECT_EQ(record.format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(record.extent.levelCount, 2u);
    // This is Direct3D 12's default component mapping, which passes the channels through in order:
    // 0 + (1 << 3) + (2 << 6) + (3 << 9) plus the always-set bit 1 << 12 gives 0x1688.
    EXPECT_EQ(record.componentMapping, 0x1688u);

    // Root parameters are numbered with the push constants first. Two constant ranges take 0 and
    // 1, the set's view table takes 2 and its sampler table takes 3, which makes 4 in all. Views
    // and samplers need separate tables because Direct3D 12 keeps them in different heap types.
    const RenderPushConstantRange constants[] = {{0, 0, 0, 16, RenderShaderStageFlags::VERTEX},
                                                 {1, 0, 0, 16, RenderShaderStageFlags::PIXEL}};
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 2, 0, nullptr},
                                            {RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr}};
    RenderDescriptorSetDesc set;
    set.descriptorRanges = ranges;
    set.descriptorRangesCount = 2;
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = constants;
    layoutDesc.pushConstantRangesCount = 2;
    layoutDesc.descriptorSetDescs = &set;
    layoutDesc.descriptorSetDescsCount = 1;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderPipelineLayout> layout = device.createPipelineLayout(layoutDesc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CreateRootSignature failed with error code 0x80070057.\n");
    auto* d3d12Layout = static_cast<D3D12PipelineLayout*>(layout.get());
    // The index bookkeeping below must be right even though the root signature itself is null.
    EXPECT_EQ(d3d12Layout->rootSignature, nullptr);
    EXPECT_EQ(d3d12Layout->setViewRootIndices, std::vector<std::uint32_t>{2});
    EXPECT_EQ(d3d12Layout->setSamplerRootIndices, std::vector<std::uint32_t>{3});
    EXPECT_EQ(d3d12Layout->rootCount, 4u);
    EXPECT_EQ(d3d12Layout->setCount, 1u);
    EXPECT_EQ(d3d12Layout->pushConstantRanges.size(), 2u);

    // The heaps failed: the set owns nothing and says so once, without a line break.
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderDescriptorSet> descriptorSet = device.createDescriptorSet(set);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Allocator was unable to find free space for the set.");
    auto* d3d12Set = static_cast<D3D12DescriptorSet*>(descriptorSet.get());
    // An offset of -1 with a count of 0 marks an allocation that holds nothing, so the destructor
    // has no range to give back to the heap.
    EXPECT_EQ(d3d12Set->viewAllocation.offset, -1);
    EXPECT_EQ(d3d12Set->viewAllocation.count, 0u);
    EXPECT_EQ(d3d12Set->samplerAllocation.count, 0u);
    testing::internal::CaptureStderr();
    // Writes to a set without descriptors must do nothing and print nothing, both for a null
    // texture and for a buffer whose native resource is null. The set is destroyed before the
    // capture ends so that output from its destructor would be caught as well.
    descriptorSet->setTexture(0, nullptr, RenderTextureLayout::SHADER_READ, nullptr);
    descriptorSet->setBuffer(0, buffer.get(), 0, nullptr, nullptr);
    descriptorSet.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Puts two devices on one native device, one told that memory is unified and one given default
// answers, to show which pool a buffer lands in and how a pool description turns into heap
// properties and flags.
TEST(D3D12Objects, PoolsAndTheUnifiedMemoryPool) {
    FailingD3D12Device native;
    D3D12FeatureAnswers uma;
    uma.architecture1 = true;
    uma.unifiedMemory = true;
    testing::internal::CaptureStderr();
    D3D12Device unified(&native, uma);
    D3D12Device discrete(&native, {});
    testing::internal::GetCapturedStderr();

    ASSERT_NE(unified.unifiedMemoryPool, nullptr);
    // On unified memory the pool takes the custom properties the device reports for upload heaps.
    EXPECT_EQ(unified.unifiedMemoryPool->heapProperties.Type, D3D12_HEAP_TYPE_CUSTOM);
    EXPECT_EQ(unified.unifiedMemoryPool->heapFlags, D3D12_HEAP_FLAG_NONE);

    // GPU_UPLOAD is the heap type that is redirected. On the unified device the buffer joins the
    // internal pool, while on the discrete device it has none. The same description is then
    // switched to UPLOAD, and that buffer stays outside the pool even on the unified device.
    RenderBufferDesc upload;
    upload.size = 64;
    upload.heapType = RenderHeapType::GPU_UPLOAD;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderBuffer> unifiedBuffer = unified.createBuffer(upload);
    std::unique_ptr<RenderBuffer> discreteBuffer = discrete.createBuffer(upload);
    upload.heapType = RenderHeapType::UPLOAD;
    std::unique_ptr<RenderBuffer> plainBuffer = unified.createBuffer(upload);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<D3D12Buffer*>(unifiedBuffer.get())->pool, unified.unifiedMemoryPool.get());
    EXPECT_EQ(static_cast<D3D12Buffer*>(discreteBuffer.get())->pool, nullptr);
    EXPECT_EQ(static_cast<D3D12Buffer*>(plainBuffer.get())->pool, nullptr);

    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::GPU_UPLOAD;
    poolDesc.allowOnlyBuffers = true;
    std::unique_ptr<RenderPool> pool = discrete.createPool(poolDesc);
    auto* d3d12Pool = static_cast<D3D12Pool*>(pool.get());
    // The value 5 is D3D12_HEAP_TYPE_GPU_UPLOAD, written as a number because older SDK headers
    // lack the name.
    EXPECT_EQ(d3d12Pool->heapProperties.Type, static_cast<D3D12_HEAP_TYPE>(5));
    // 0xC0 is the buffers-only flag, made of two denials: 0x40 for render target and depth
    // textures and 0x80 for other textures.
    EXPECT_EQ(static_cast<std::uint32_t>(d3d12Pool->heapFlags), 0xC0u);
    poolDesc.heapType = RenderHeapType::READBACK;
    poolDesc.allowOnlyBuffers = false;
    // A pool asked for explicitly keeps its own heap type on the unified device too. It is
    // READBACK here, not CUSTOM as in the internal pool.
    std::unique_ptr<RenderPool> readback = unified.createPool(poolDesc);
    EXPECT_EQ(static_cast<D3D12Pool*>(readback.get())->heapProperties.Type, D3D12_HEAP_TYPE_READBACK);
    EXPECT_EQ(static_cast<D3D12Pool*>(readback.get())->heapFlags, D3D12_HEAP_FLAG_NONE);

    testing::internal::CaptureStderr();
    // The description still says UPLOAD from the step above, although the pool is GPU_UPLOAD. The
    // buffer records the pool that created it, and being declared after the pool it is destroyed
    // first.
    std::unique_ptr<RenderBuffer> pooled = pool->createBuffer(upload);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<D3D12Buffer*>(pooled.get())->pool, d3d12Pool);
}

// Checks that these objects keep the values they were given, so that the native device's failures
// leave them complete.
TEST(D3D12Objects, SamplersShadersAndAccelerationStructuresAreRecords) {
    FailingD3D12Device native;
    testing::internal::CaptureStderr();
    D3D12Device device(&native, {});
    testing::internal::GetCapturedStderr();

    RenderSamplerDesc samplerDesc;
    samplerDesc.anisotropyEnabled = true;
    samplerDesc.comparisonEnabled = true;
    samplerDesc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    samplerDesc.shaderVisibility = 3;
    std::unique_ptr<RenderSampler> sampler = device.createSampler(samplerDesc);
    auto* d3d12Sampler = static_cast<D3D12Sampler*>(sampler.get());
    // With anisotropy and comparison both on, the two combine into a single filter value.
    EXPECT_EQ(d3d12Sampler->samplerDesc.Filter, D3D12_FILTER_COMPARISON_ANISOTROPIC);
    EXPECT_EQ(d3d12Sampler->borderColor, RenderBorderColor::OPAQUE_WHITE);
    EXPECT_EQ(d3d12Sampler->shaderVisibility, 3u);

    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    std::unique_ptr<RenderShader> shader = device.createShader(bytes, sizeof(bytes), "main", RenderShaderFormat::DXIL);
    auto* d3d12Shader = static_cast<D3D12Shader*>(shader.get());
    // The shader is compared with a vector of the same five bytes, so the length passed to
    // createShader decides how much is kept.
    EXPECT_EQ(d3d12Shader->bytes, std::vector<std::uint8_t>(bytes, bytes + 5));
    EXPECT_EQ(d3d12Shader->entryPointName, "main");
    EXPECT_EQ(d3d12Shader->format, RenderShaderFormat::DXIL);
    // A null entry point name must become an empty string, since building a std::string from a
    // null pointer is undefined behavior. The length of 2 also takes just part of the array.
    std::unique_ptr<RenderShader> unnamed = device.createShader(bytes, 2, nullptr, RenderShaderFormat::DXIL);
    EXPECT_EQ(static_cast<D3D12Shader*>(unnamed.get())->entryPointName, "");

    RenderAccelerationStructureDesc structureDesc;
    structureDesc.type = RenderAccelerationStructureType::TOP_LEVEL;
    // The buffer reference may be null: the offset and size are still recorded.
    structureDesc.buffer = {nullptr, 512};
    structureDesc.size = 4096;
    std::unique_ptr<RenderAccelerationStructure> structure = device.createAccelerationStructure(structureDesc);
    auto* d3d12Structure = static_cast<D3D12AccelerationStructure*>(structure.get());
    EXPECT_EQ(d3d12Structure->type, RenderAccelerationStructureType::TOP_LEVEL);
    EXPECT_EQ(d3d12Structure->buffer.offset, 512u);
    EXPECT_EQ(d3d12Structure->size, 4096u);
}

// Checks the records built for bottom and top level structures, and the inputs handed to the
// native size query. The native device remembers just the latest inputs, so the bottom level
// checks must come before the top level call.
TEST(D3D12Objects, RayTracingBuildRecords) {
    FailingD3D12Device native;
    // Sizes chosen off the 256-byte boundary to make the rounding visible: 1000 becomes 1024 and
    // 300 becomes 512.
    native.prebuildAnswer.ScratchDataSizeInBytes = 1000;
    native.prebuildAnswer.ResultDataMaxSizeInBytes = 300;
    testing::internal::CaptureStderr();
    D3D12Device device(&native, {});
    testing::internal::GetCapturedStderr();

    // The second mesh leaves its opacity and index count at their defaults, so the two records
    // differ in flags as well as in formats and strides.
    RenderBottomLevelASMesh meshes[2];
    meshes[0].indexFormat = RenderFormat::R16_UINT;
    meshes[0].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[0].indexCount = 36;
    meshes[0].vertexCount = 24;
    meshes[0].vertexStride = 12;
    meshes[0].isOpaque = true;
    meshes[1].indexFormat = RenderFormat::R32_UINT;
    meshes[1].vertexFormat = RenderFormat::R16G16B16A16_FLOAT;
    meshes[1].vertexCount = 3;
    meshes[1].vertexStride = 20;
    RenderBottomLevelASBuildInfo bottom;
    // A marker value that shows whether the call touches this field.
    bottom.primitiveCount = 77;
    device.setBottomLevelASBuildInfo(bottom, meshes, 2, true, false);
    // Two geometry records of 56 bytes each. The test stops here on a mismatch, because the cast
    // below reads the bytes as an array of two.
    ASSERT_EQ(bottom.buildData.size(), 112u);
    const auto* geometries = reinterpret_cast<const D3D12_RAYTRACING_GEOMETRY_DESC*>(bottom.buildData.data());
    EXPECT_EQ(geometries[0].Type, D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES);
    EXPECT_EQ(geometries[0].Flags,
              D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION | D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE);
    EXPECT_EQ(geometries[0].Triangles.IndexFormat, DXGI_FORMAT_R16_UINT);
    EXPECT_EQ(geometries[0].Triangles.VertexFormat, DXGI_FORMAT_R32G32B32_FLOAT);
    EXPECT_EQ(geometries[0].Triangles.IndexCount, 36u);
    EXPECT_EQ(geometries[0].Triangles.VertexCount, 24u);
    EXPECT_EQ(geometries[0].Triangles.VertexBuffer.StrideInBytes, 12u);
    EXPECT_EQ(geometries[0].Triangles.IndexBuffer, 0u) << "no index buffer";
    EXPECT_EQ(geometries[0].Triangles.Transform3x4, 0u);
    EXPECT_EQ(geometries[1].Flags, D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION);
    EXPECT_EQ(geometries[1].Triangles.IndexFormat, DXGI_FORMAT_R32_UINT);
    EXPECT_EQ(geometries[1].Triangles.VertexBuffer.StrideInBytes, 20u);
    EXPECT_EQ(native.lastBuildInputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL);
    // 8 is the prefer-fast-build flag, from the true and false passed above. The top level call
    // swaps the two arguments and gets 4, prefer fast trace.
    EXPECT_EQ(static_cast<int>(native.lastBuildInputs.Flags), 8);
    EXPECT_EQ(native.lastBuildInputs.NumDescs, 2u);
    EXPECT_EQ(bottom.meshCount, 2u);
    EXPECT_TRUE(bottom.preferFastBuild);
    EXPECT_FALSE(bottom.preferFastTrace);
    EXPECT_EQ(bottom.scratchSize, 1024u);
    EXPECT_EQ(bottom.accelerationStructureSize, 512u);
    EXPECT_EQ(bottom.primitiveCount, 77u) << "left as it was";

    RenderTopLevelASInstance instances[3];
    instances[1].instanceID = 0x123456;
    instances[1].instanceMask = 0xAB;
    RenderTopLevelASBuildInfo top;
    device.setTopLevelASBuildInfo(top, instances, 3, false, true);
    EXPECT_EQ(top.instancesBufferData.size(), 256u) << "192 bytes of records, aligned up";
    std::uint32_t idAndMask = 0;
    // Skips instance 0, which is 64 bytes, and then the 48-byte 3x4 float transform of instance 1.
    // The word found there packs the ID into the low 24 bits and the mask into the high 8, so
    // 0x123456 and 0xAB give 0xAB123456. Copying with memcpy avoids reading a byte buffer through
    // an integer pointer.
    std::memcpy(&idAndMask, top.instancesBufferData.data() + 64 + 48, 4);
    EXPECT_EQ(idAndMask, 0xAB123456u);
    EXPECT_EQ(native.lastBuildInputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL);
    EXPECT_EQ(static_cast<int>(native.lastBuildInputs.Flags), 4);
    EXPECT_EQ(native.lastBuildInputs.NumDescs, 3u);
    EXPECT_EQ(top.instanceCount, 3u);
    EXPECT_FALSE(top.preferFastBuild);
    EXPECT_TRUE(top.preferFastTrace);
    EXPECT_EQ(top.scratchSize, 1024u);
    EXPECT_EQ(top.accelerationStructureSize, 512u);
}

} // namespace
} // namespace kestra
