/*
 * Pins down the numeric results of the renderer's shared type helpers: flag-set operators, the HDR
 * threshold and the byte layout of a packed top-level instance record.
 */
#include "kestra/render_types.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace kestra {
namespace {

TEST(RenderTypes, BitSetsCombineAndTest) {
    RenderBufferFlags flags = RenderBufferFlags::STORAGE | RenderBufferFlags::FORMATTED;
    EXPECT_EQ(static_cast<std::uint32_t>(flags), 0x14u);
    EXPECT_TRUE(any(flags & RenderBufferFlags::STORAGE));
    EXPECT_FALSE(any(flags & RenderBufferFlags::VERTEX));
    flags &= ~RenderBufferFlags::STORAGE;
    EXPECT_EQ(flags, RenderBufferFlags::FORMATTED);
}

TEST(RenderTypes, HighPrecisionIsPreferredOnlyAboveHalfAGibibyte) {
    // The bound is strict: 0x20000000 bytes, exactly 512 MiB, still gives false, and one byte more
    // gives true.
    EXPECT_FALSE(renderPrefersHDR(0));
    EXPECT_FALSE(renderPrefersHDR(0x20000000));
    EXPECT_TRUE(renderPrefersHDR(0x20000001));
}

TEST(RenderTypes, InstanceRecordPacksIdsMasksAndAddress) {
    RenderTopLevelASInstance instance;
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 4; column++) {
            instance.transform[row][column] = static_cast<float>(row * 4 + column);
        }
    }
    instance.instanceID = 0x12345678; // low 24 bits kept
    instance.instanceMask = 0x1AB;    // low 8 bits kept
    instance.instanceContributionToHitGroupIndex = 0xFF000002;
    instance.flags = 0x104;
    std::uint8_t record[RenderTopLevelASInstanceRecordSize];
    // Filling with 0xCC first makes a byte the writer skips show up, where zeroed memory could
    // pass by luck.
    std::memset(record, 0xCC, sizeof(record));
    writeTopLevelASInstanceRecord(instance, 0x0000123456789ABCull, record);

    float transform[12];
    std::memcpy(transform, record, 48);
    EXPECT_EQ(transform[0], 0.0f);
    EXPECT_EQ(transform[11], 11.0f);
    std::uint32_t idAndMask = 0;
    std::uint32_t hitGroupAndFlags = 0;
    std::uint64_t address = 0;
    std::memcpy(&idAndMask, record + 48, 4);
    std::memcpy(&hitGroupAndFlags, record + 52, 4);
    std::memcpy(&address, record + 56, 8);
    // The mask goes above the 24-bit ID: 0x1AB keeps 0xAB, 0x12345678 keeps 0x345678. The next
    // word packs flags 0x104, kept as 0x04, above index 2.
    EXPECT_EQ(idAndMask, 0xAB345678u);
    EXPECT_EQ(hitGroupAndFlags, 0x04000002u);
    EXPECT_EQ(address, 0x0000123456789ABCull);
}

} // namespace
} // namespace kestra
