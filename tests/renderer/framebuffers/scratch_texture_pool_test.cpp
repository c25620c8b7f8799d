/*
 * Drives the scratch texture pool against a fake device, so its choices can be checked without a
 * GPU. The device hands out textures and descriptor sets that report back to it: it notes each
 * texture description, the sets keep their ranges and bindings, and destructors raise its
 * counters. The tests request, release and reset pool entries, then compare the returned entry
 * with what the device recorded. Because the destructors write to the device, it has to outlive
 * the pool in each test.
 */
#include "lanth/framebuffers/scratch_texture_pool.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the pool asks of a device; creates only textures and descriptor sets.
class RecordingDevice final : public kestra::RenderDevice {
public:
    // One setTexture call as the pool made it. The texture pointer is kept only to compare
    // identity and does not keep the texture alive.
    struct Binding {
        std::uint32_t index;
        const kestra::RenderTexture* texture;
        kestra::RenderTextureLayout layout;
    };

    class Texture final : public kestra::RenderTexture {
    public:
        explicit Texture(RecordingDevice& owner) : device(owner) {}
        // Reports to the device through a reference, so destroying a texture after its device
        // would write to a dead object.
        ~Texture() override { device.destroyedTextures++; }
        std::unique_ptr<kestra::RenderTextureView> createTextureView(const kestra::RenderTextureViewDesc&) override {
            return nullptr;
        }
        void setName(const std::string&) override {}

    private:
        RecordingDevice& device;
    };

    class DescriptorSet final : public kestra::RenderDescriptorSet {
    public:
        // Takes the ranges by value and moves them in, so the set has its own copy to inspect
        // later.
        DescriptorSet(RecordingDevice& owner, std::vector<kestra::RenderDescriptorRange> setRanges)
            : ranges(std::move(setRanges)), device(owner) {}
        // The textures it names must still exist when it goes.
        ~DescriptorSet() override {
            device.destroyedSets++;
            // Created minus destroyed gives the number of live textures at this moment. Saving it
            // for each set lets a test check the order of destruction afterwards, when the objects
            // themselves are gone.
            device.texturesAliveAtSetDestruction.push_back(device.createdTextures - device.destroyedTextures);
        }
        void setBuffer(std::uint32_t, const kestra::RenderBuffer*, std::uint64_t,
                       const kestra::RenderBufferStructuredView*, const kestra::RenderBufferFormattedView*) override {}
        void setTexture(std::uint32_t index, const kestra::RenderTexture* texture, kestra::RenderTextureLayout layout,
                        const kestra::RenderTextureView*) override {
            // Appends instead of overwriting by index, so a slot written twice shows up as an
            // extra entry and the checks for exactly three bindings would fail.
            bindings.push_back({index, texture, layout});
        }
        void setSampler(std::uint32_t, const kestra::RenderSampler*) override {}
        void setAccelerationStructure(std::uint32_t, const kestra::RenderAccelerationStructure*) override {}

        std::vector<kestra::RenderDescriptorRange> ranges;
        std::vector<Binding> bindings;

    private:
        RecordingDevice& device;
    };

    std::unique_ptr<kestra::RenderDescriptorSet>
    createDescriptorSet(const kestra::RenderDescriptorSetDesc& desc) override {
        // The description holds only a pointer and a count, so the ranges are copied out before
        // the caller's array can go away.
        return std::make_unique<DescriptorSet>(
            *this, std::vector<kestra::RenderDescriptorRange>(desc.descriptorRanges,
                                                              desc.descriptorRanges + desc.descriptorRangesCount));
    }
    std::unique_ptr<kestra::RenderTexture> createTexture(const kestra::RenderTextureDesc& desc) override {
        // Descriptions are kept in creation order, which lets a test tell an entry's main texture
        // at 0 from its companion at 1.
        textureDescs.push_back(desc);
        createdTextures++;
        return std::make_unique<Texture>(*this);
    }

    // From here on the factories return null and the setters do nothing. A pool that began to need
    // one of these objects would get a null pointer from this device.
    std::unique_ptr<kestra::RenderShader> createShader(const void*, std::uint64_t, const char*,
                                                       kestra::RenderShaderFormat) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderSampler> createSampler(const kestra::RenderSamplerDesc&) override { return nullptr; }
    std::unique_ptr<kestra::RenderPipeline> createComputePipeline(const kestra::RenderComputePipelineDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderPipeline> createGraphicsPipeline(const kestra::RenderGraphicsPipelineDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderPipeline> createRaytracingPipeline(const kestra::RenderRaytracingPipelineDesc&,
                                                                     const kestra::RenderPipeline*) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderCommandQueue> createCommandQueue(kestra::RenderCommandListType) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderBuffer> createBuffer(const kestra::RenderBufferDesc&) override { return nullptr; }
    std::unique_ptr<kestra::RenderAccelerationStructure>
    createAccelerationStructure(const kestra::RenderAccelerationStructureDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderPool> createPool(const kestra::RenderPoolDesc&) override { return nullptr; }
    std::unique_ptr<kestra::RenderPipelineLayout>
    createPipelineLayout(const kestra::RenderPipelineLayoutDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderCommandFence> createCommandFence() override { return nullptr; }
    std::unique_ptr<kestra::RenderCommandSemaphore> createCommandSemaphore() override { return nullptr; }
    std::unique_ptr<kestra::RenderFramebuffer> createFramebuffer(const kestra::RenderFramebufferDesc&) override {
        return nullptr;
    }
    std::unique_ptr<kestra::RenderQueryPool> createQueryPool(std::uint32_t) override { return nullptr; }
    void setBottomLevelASBuildInfo(kestra::RenderBottomLevelASBuildInfo&, const kestra::RenderBottomLevelASMesh*,
                                   std::uint32_t, bool, bool) override {}
    void setTopLevelASBuildInfo(kestra::RenderTopLevelASBuildInfo&, const kestra::RenderTopLevelASInstance*,
                                std::uint32_t, bool, bool) override {}
    void setShaderBindingTableInfo(kestra::RenderShaderBindingTableInfo&, const kestra::RenderShaderBindingPrograms&,
                                   const kestra::RenderPipeline*, const kestra::RenderDescriptorSet* const*) override {}
    const kestra::RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const kestra::RenderDeviceDescription& getDescription() const override { return description; }
    kestra::RenderSampleCounts getSampleCountsSupported(kestra::RenderFormat) const override { return {}; }
    bool unsupportedQueryA() const override { return false; }
    bool unsupportedQueryB() const override { return false; }

    std::vector<kestra::RenderTextureDesc> textureDescs;
    int createdTextures = 0;
    int destroyedTextures = 0;
    int destroyedSets = 0;
    // One number for each destroyed set, in order of destruction.
    std::vector<int> texturesAliveAtSetDestruction;

private:
    kestra::RenderDeviceCapabilities capabilities;
    kestra::RenderDeviceDescription description;
};

// Gets from the interface pointer back to the recording type to reach ranges and bindings. The
// cast fits because the sets in these tests come from RecordingDevice.
const RecordingDevice::DescriptorSet& recorded(kestra::RenderDescriptorSet* set) {
    return *dynamic_cast<RecordingDevice::DescriptorSet*>(set);
}

TEST(ScratchTexturePool, SizesRoundUpAndFreeTexturesAreReused) {
    RecordingDevice device;
    Lanth::ScratchTexturePool pool;
    // Each side is rounded up to a multiple of 32: 320 already is one, and 240 becomes 256.
    Lanth::ScratchTexture* first = pool.getTexture(&device, 0, 320, 240, false);
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(first->width, 320u);
    EXPECT_EQ(first->height, 256u);
    EXPECT_EQ(first->inUse, 1);

    // 300 x 250 rounds to the same 320 x 256, so only the first entry being in use forces a new
    // one.
    Lanth::ScratchTexture* second = pool.getTexture(&device, 0, 300, 250, false);
    EXPECT_NE(second, first) << "the first is in use";
    EXPECT_EQ(second->id, 2u);
    EXPECT_EQ(second->width, 320u);
    EXPECT_EQ(second->height, 256u);

    // Frees every entry at once but destroys nothing, so both pointers stay valid and both entries
    // now fit the next request.
    pool.resetUsage();
    EXPECT_EQ(first->inUse, 0);
    EXPECT_EQ(pool.getTexture(&device, 0, 300, 250, false), first) << "the lowest id of that size";
    EXPECT_EQ(pool.size(), 2u);
    // Each entry owns two textures, the main one and its companion, so two entries make four. The
    // third request reused an entry and created none.
    EXPECT_EQ(device.createdTextures, 4);

    pool.release(first->id);
    EXPECT_EQ(first->inUse, 0);
    // An id the pool does not know is ignored.
    pool.release(99);
    // Releasing only clears the use mark; the entry keeps its id and can still be found.
    EXPECT_EQ(pool.find(first->id), first);
    EXPECT_EQ(pool.find(99), nullptr);
}

TEST(ScratchTexturePool, DepthAndColourNeverShare) {
    RecordingDevice device;
    Lanth::ScratchTexturePool pool;
    Lanth::ScratchTexture* colour = pool.getTexture(&device, 0, 64, 64, false);
    pool.release(colour->id);
    // The colour entry is free and has the same size, so the depth flag alone must keep it from
    // being reused here.
    Lanth::ScratchTexture* depth = pool.getTexture(&device, 1, 64, 64, false);
    EXPECT_NE(depth, colour);
    EXPECT_EQ(depth->depth, 1u);
    EXPECT_EQ(pool.getTexture(&device, 0, 33, 64, false), colour) << "33 rounds up to 64";
    // The 64 x 64 colour entry was taken again just above, so this request creates a third entry,
    // with its height of 1 rounded up to 32.
    Lanth::ScratchTexture* shorter = pool.getTexture(&device, 0, 64, 1, false);
    EXPECT_EQ(shorter->id, 3u);
    EXPECT_EQ(shorter->height, 32u);
    // A multiple of 32 stays as it is; one more pixel moves to the next step.
    EXPECT_EQ(Lanth::ScratchTexturePool::roundedSize(32), 32u);
    EXPECT_EQ(Lanth::ScratchTexturePool::roundedSize(33), 64u);
    EXPECT_EQ(Lanth::ScratchTexturePool::roundedSize(1), 32u);
}

TEST(ScratchTexturePool, TexturesAndDescriptorSetsAsTheFramebufferPassesUseThem) {
    struct Case {
        std::uint32_t depth;
        bool highPrecision;
        kestra::RenderFormat format;
    };
    // High precision changes only the colour format. Depth is a 32-bit float with or without it.
    const Case cases[] = {
        {0, false, kestra::RenderFormat::R8G8B8A8_UNORM},
        {0, true, kestra::RenderFormat::R16G16B16A16_UNORM},
        {1, false, kestra::RenderFormat::R32_FLOAT},
        {1, true, kestra::RenderFormat::R32_FLOAT},
    };
    for (const Case& c : cases) {
        // A new device for each case keeps its list of descriptions to the two textures of this
        // one entry.
        RecordingDevice device;
        Lanth::ScratchTexturePool pool;
        Lanth::ScratchTexture* entry = pool.getTexture(&device, c.depth, 100, 50, c.highPrecision);
        ASSERT_EQ(device.textureDescs.size(), 2u);
        for (const kestra::RenderTextureDesc& desc : device.textureDescs) {
            EXPECT_EQ(desc.dimension, kestra::RenderTextureDimension::TEXTURE_2D);
            // The request of 100 x 50 is rounded to 128 x 64, for the companion texture too.
            EXPECT_EQ(desc.width, 128u);
            EXPECT_EQ(desc.height, 64u);
            EXPECT_EQ(desc.depth, 1u);
            EXPECT_EQ(desc.mipLevels, 1u);
            EXPECT_EQ(desc.arraySize, 1u);
            EXPECT_EQ(desc.flags, kestra::RenderTextureFlags::STORAGE | kestra::RenderTextureFlags::UNORDERED_ACCESS);
        }
        EXPECT_EQ(device.textureDescs[0].format, c.format);
        // The companion has the same format in all four cases, whatever the depth flag and the
        // precision.
        EXPECT_EQ(device.textureDescs[1].format, kestra::RenderFormat::R8_UINT);

        const auto& ms = recorded(entry->msDescriptorSet->get());
        const auto& plain = recorded(entry->descriptorSet->get());
        ASSERT_EQ(ms.ranges.size(), 3u);
        ASSERT_EQ(plain.ranges.size(), 3u);
        // The two sets describe the same three textures in different ways: sampled at bindings 1
        // to 3 for ms, and read-write at bindings 0 to 2 for plain.
        for (std::uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(ms.ranges[i].type, kestra::RenderDescriptorRangeType::TEXTURE);
            EXPECT_EQ(ms.ranges[i].binding, i + 1);
            EXPECT_EQ(plain.ranges[i].type, kestra::RenderDescriptorRangeType::READ_WRITE_TEXTURE);
            EXPECT_EQ(plain.ranges[i].binding, i);
        }
        // The main texture fills the first two slots and the companion the third, in both sets.
        const kestra::RenderTexture* expected[3] = {entry->texture.get(), entry->texture.get(),
                                                    entry->companionTexture.get()};
        ASSERT_EQ(ms.bindings.size(), 3u);
        ASSERT_EQ(plain.bindings.size(), 3u);
        for (std::uint32_t i = 0; i < 3; i++) {
            // The index passed to setTexture counts positions within the set from 0, so it is i
            // even in the ms set, whose binding numbers start at 1.
            EXPECT_EQ(ms.bindings[i].index, i);
            EXPECT_EQ(ms.bindings[i].texture, expected[i]);
            EXPECT_EQ(ms.bindings[i].layout, kestra::RenderTextureLayout::SHADER_READ);
            EXPECT_EQ(plain.bindings[i].index, i);
            EXPECT_EQ(plain.bindings[i].texture, expected[i]);
            // A read-write texture needs the general layout, while the sampled set expects the
            // shader-read one. The same textures therefore need a layout change between uses of
            // the two sets.
            EXPECT_EQ(plain.bindings[i].layout, kestra::RenderTextureLayout::GENERAL);
        }
    }
}

TEST(ScratchTexturePool, DestroyingThePoolReleasesSetsBeforeTextures) {
    // Declared outside the inner block so that it outlives the pool: the destructors write to its
    // counters, and the checks read them afterwards.
    RecordingDevice device;
    {
        Lanth::ScratchTexturePool pool;
        // One colour and one depth entry, each with two textures and two sets, which gives the
        // totals of four below.
        pool.getTexture(&device, 0, 32, 32, false);
        pool.getTexture(&device, 1, 32, 32, false);
    }
    EXPECT_EQ(device.destroyedSets, 4);
    EXPECT_EQ(device.destroyedTextures, 4);
    ASSERT_EQ(device.texturesAliveAtSetDestruction.size(), 4u);
    // Each entry's two sets go while both of its textures still exist.
    EXPECT_GE(device.texturesAliveAtSetDestruction[0], 2);
    EXPECT_GE(device.texturesAliveAtSetDestruction[1], 2);
}

} // namespace
