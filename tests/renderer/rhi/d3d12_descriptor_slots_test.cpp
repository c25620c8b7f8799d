/*
 * Checks how a descriptor set's flat indices are turned into slots of two separate heaps, one for
 * views and one for samplers. Each test describes ranges through setOf, builds a
 * D3D12DescriptorSlots from them, then compares its totals and the positions it gives for chosen
 * indices. Fixed samplers, boundless ranges and an empty set are the special cases.
 */
#include "d3d12/d3d12_descriptor_slots.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace d3d12_descriptor_slots_cases {
namespace {

using Type = RenderDescriptorRangeType;

// The description keeps the pointer it is given, so the array must outlive it. The boundless size
// is passed on even when the flag is false.
RenderDescriptorSetDesc setOf(const RenderDescriptorRange* ranges, std::uint32_t count, bool boundless = false,
                              std::uint32_t boundlessSize = 0) {
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = ranges;
    desc.descriptorRangesCount = count;
    desc.lastRangeIsBoundless = boundless;
    desc.boundlessRangeSize = boundlessSize;
    return desc;
}

TEST(D3D12DescriptorSlots, ViewsAndSamplersTakeSlotsOfTheirOwnHeaps) {
    // The entries are null, so it is the presence of the array that marks the range as fixed.
    const RenderSampler* fixed[2] = {nullptr, nullptr};
    const RenderDescriptorRange ranges[] = {{Type::CONSTANT_BUFFER, 2, 0, nullptr},
                                            {Type::SAMPLER, 2, 0, nullptr},
                                            {Type::SAMPLER, 2, 4, fixed},
                                            {Type::TEXTURE, 3, 2, nullptr},
                                            {Type::SAMPLER, 1, 6, nullptr}};
    D3D12DescriptorSlots slots(setOf(ranges, 5));
    EXPECT_EQ(slots.descriptorTypes, (std::vector<Type>{Type::CONSTANT_BUFFER, Type::CONSTANT_BUFFER, Type::SAMPLER,
                                                        Type::SAMPLER, Type::SAMPLER, Type::SAMPLER, Type::TEXTURE,
                                                        Type::TEXTURE, Type::TEXTURE, Type::SAMPLER}));
    // Views are 2 constant buffers and 3 textures. Samplers are 2 + 1, as the fixed pair takes no
    // slots, yet the ten flat entries still end at index 9.
    EXPECT_EQ(slots.viewCount, 5u);
    EXPECT_EQ(slots.samplerCount, 3u);
    EXPECT_EQ(slots.descriptorTypeMaxIndex, 9u);

    struct Case {
        std::uint32_t index;
        bool sampler;
        std::uint32_t slot;
    };
    // Flat indices 4 and 5 are the fixed samplers: they keep their numbers.
    const Case cases[] = {{0, false, 0}, {1, false, 1}, {2, true, 0}, {3, true, 1},
                          {6, false, 2}, {8, false, 4}, {9, true, 2}};
    // Index 9 is the third sampler with a slot, after indices 2 and 3, and so gets slot 2; index 6
    // follows the two constant buffers as view slot 2.
    for (const Case& c : cases) {
        D3D12DescriptorSlots::Position position = slots.position(c.index);
        EXPECT_EQ(position.sampler, c.sampler) << c.index;
        EXPECT_EQ(position.slot, c.slot) << c.index;
    }
}

TEST(D3D12DescriptorSlots, ABoundlessRangeReservesItsSizeAndContinuesPastTheLastEntry) {
    const RenderDescriptorRange only[] = {{Type::TEXTURE, 8192, 0, nullptr}};
    // The size of 128 replaces the range's own count of 8192, and the type list holds one entry
    // for the whole range.
    D3D12DescriptorSlots boundless(setOf(only, 1, true, 128));
    EXPECT_EQ(boundless.viewCount, 128u);
    EXPECT_EQ(boundless.samplerCount, 0u);
    EXPECT_EQ(boundless.descriptorTypes, std::vector<Type>{Type::TEXTURE});
    EXPECT_EQ(boundless.descriptorTypeMaxIndex, 0u);
    EXPECT_EQ(boundless.position(100).slot, 100u);
    EXPECT_EQ(boundless.position(100).type, Type::TEXTURE);

    // Unlike Vulkan, no slot at all for a boundless size of 0.
    D3D12DescriptorSlots empty(setOf(only, 1, true, 0));
    EXPECT_EQ(empty.viewCount, 0u);

    const RenderDescriptorRange mixed[] = {
        {Type::CONSTANT_BUFFER, 1, 0, nullptr}, {Type::SAMPLER, 2, 0, nullptr}, {Type::SAMPLER, 64, 2, nullptr}};
    D3D12DescriptorSlots samplers(setOf(mixed, 3, true, 10));
    EXPECT_EQ(samplers.viewCount, 1u);
    // 2 samplers plus the boundless size of 10; the 64 in the range plays no part.
    EXPECT_EQ(samplers.samplerCount, 12u);
    EXPECT_EQ(samplers.descriptorTypeMaxIndex, 3u);
    EXPECT_EQ(samplers.position(3).slot, 2u);
    // The boundless range starts at index 3 with slot 2, so index 7 lands at 2 + (7 - 3) = 6.
    EXPECT_EQ(samplers.position(7).slot, 6u);
    EXPECT_TRUE(samplers.position(7).sampler);

    // Without a boundless range, indices past the end land after the last range.
    const RenderDescriptorRange fixedOnly[] = {{Type::TEXTURE, 2, 0, nullptr}};
    D3D12DescriptorSlots fixed(setOf(fixedOnly, 1));
    EXPECT_EQ(fixed.viewCount, 2u);
    EXPECT_EQ(fixed.position(1).slot, 1u);

    D3D12DescriptorSlots nothing(setOf(nullptr, 0));
    // An empty set reports the same highest index as a set with one entry, so this value alone
    // cannot tell them apart.
    EXPECT_EQ(nothing.descriptorTypeMaxIndex, 0u);
    EXPECT_EQ(nothing.position(3).type, Type::UNKNOWN);
}

} // namespace
} // namespace d3d12_descriptor_slots_cases
} // namespace kestra
