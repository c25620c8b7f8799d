/*
 * Checks how a D3D12 adapter is picked and what the renderer reports for it, using hand-written
 * records instead of real hardware. The chooser takes candidates and a preferred name and returns
 * an index, while the flag test covers the rule that keeps remote and software adapters out of
 * that choice. The last test turns recorded feature answers into renderer capabilities, starting
 * from default answers and then switching on one group at a time. The tests share only constants
 * and can run in any order.
 */
#include "d3d12/d3d12_adapter_choice.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

constexpr std::uint64_t GiB = 1ull << 30;
constexpr std::uint32_t remote = D3D12AdapterFlagRemote;
constexpr std::uint32_t software = D3D12AdapterFlagSoftware;

TEST(D3D12AdapterChoice, AdaptersAreTakenByMemoryThenByName) {
    // The chosen value is an index into adapters, or -1 when none can be used. A candidate lists
    // name, flags and dedicated memory, then whether a device can be made on it, which counts as
    // true when left out.
    struct Case {
        const char* what;
        std::vector<D3D12AdapterCandidate> adapters;
        std::string preferred;
        int chosen;
    };
    // With 4, 8 and 16 GiB and the name A, index 0 wins although two larger adapters follow. With
    // the name Z, which matches nothing, memory decides and 8 GiB beats 4.
    const Case cases[] = {
        {"no adapter", {}, "", -1},
        {"more dedicated memory wins", {{"A", 0, 4 * GiB}, {"B", 0, 8 * GiB}}, "", 1},
        {"and keeps winning over less", {{"A", 0, 8 * GiB}, {"B", 0, 4 * GiB}}, "", 0},
        {"equal memory keeps the first", {{"A", 0, 8 * GiB}, {"B", 0, 8 * GiB}}, "", 0},
        {"the preferred name ends the walk", {{"A", 0, 4 * GiB}, {"B", 0, 8 * GiB}, {"C", 0, 16 * GiB}}, "A", 0},
        {"the preferred name after a larger adapter", {{"A", 0, 8 * GiB}, {"B", 0, 2 * GiB}}, "B", 1},
        {"a name matching nothing", {{"A", 0, 4 * GiB}, {"B", 0, 8 * GiB}}, "Z", 1},
        {"a name must match exactly", {{"A", 0, 8 * GiB}, {"Big", 0, 1 * GiB}}, "Bi", 0},
        {"a software adapter with more memory is passed over",
         {{"A", 0, 1 * GiB}, {"warp", software, 32 * GiB}},
         "",
         0},
        {"a software adapter is not taken even by name", {{"A", 0, 1 * GiB}, {"warp", software, 0}}, "warp", 0},
        {"nor when it is the only one", {{"warp", software, 8 * GiB}}, "", -1},
        {"remote adapters are passed over", {{"far", remote, 8 * GiB}, {"A", 0, 1 * GiB}}, "", 1},
        {"adapters without a device are passed over", {{"old", 0, 16 * GiB, false}, {"A", 0, 1 * GiB}}, "old", 1},
        {"an adapter with an empty name is not the preferred one", {{"A", 0, 8 * GiB}, {"", 0, 1 * GiB}}, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseD3D12Adapter(c.adapters, c.preferred), c.chosen) << c.what;
    }
}

// One excluded bit is enough, so the check has to mask the two bits rather than compare the whole
// value with zero.
TEST(D3D12AdapterChoice, OnlyLocalHardwareAdaptersAreUsable) {
    EXPECT_TRUE(d3d12AdapterUsable(0));
    EXPECT_FALSE(d3d12AdapterUsable(remote));
    EXPECT_FALSE(d3d12AdapterUsable(software));
    EXPECT_FALSE(d3d12AdapterUsable(remote | software));
    // Other flag bits do not matter.
    EXPECT_TRUE(d3d12AdapterUsable(0x4));
}

TEST(D3D12AdapterChoice, CapabilitiesFollowTheFeatureAnswers) {
    D3D12FeatureAnswers none;
    // With default answers a capability is true only where it is granted without asking, so these
    // lines fix the baseline for the later cases.
    RenderDeviceCapabilities base = d3d12DeviceCapabilities(none);
    EXPECT_TRUE(base.geometryShader);
    EXPECT_FALSE(base.raytracing);
    EXPECT_FALSE(base.raytracingStateUpdate);
    EXPECT_FALSE(base.sampleLocations);
    EXPECT_FALSE(base.programmableSamplePositions);
    EXPECT_FALSE(base.resolveModes);
    EXPECT_FALSE(base.uma);
    EXPECT_FALSE(base.gpuUploadHeap);
    EXPECT_FALSE(base.displayTiming);
    EXPECT_FALSE(base.vulkanOnlyFlagA);
    EXPECT_FALSE(base.vulkanOnlyFlagB);
    EXPECT_TRUE(base.presentWait);
    EXPECT_TRUE(base.alwaysTrueFlag);
    EXPECT_TRUE(base.descriptorIndexing);
    EXPECT_TRUE(base.scalarBlockLayout);
    EXPECT_TRUE(base.bufferDeviceAddress);
    EXPECT_TRUE(base.samplerMirrorClampToEdge);
    EXPECT_EQ(base.maxTextureSize, 16384u);
    EXPECT_FALSE(base.preferHDR);

    struct Case {
        const char* what;
        bool options5;
        std::int32_t tier;
        bool raytracing;
        bool stateUpdate;
    };
    // Tier 10 allows ray tracing and tier 11 adds state updates. The last row has tier 11 but a
    // failed query and must give false for both, since a tier counts only if its query succeeded.
    const Case raytracing[] = {
        {"not supported", true, 0, false, false},
        {"tier 1.0", true, 10, true, false},
        {"tier 1.1", true, 11, true, true},
        {"a failed query", false, 11, false, false},
    };
    for (const Case& c : raytracing) {
        D3D12FeatureAnswers answers;
        answers.options5 = c.options5;
        answers.raytracingTier = c.tier;
        RenderDeviceCapabilities capabilities = d3d12DeviceCapabilities(answers);
        EXPECT_EQ(capabilities.raytracing, c.raytracing) << c.what;
        EXPECT_EQ(capabilities.raytracingStateUpdate, c.stateUpdate) << c.what;
    }

    D3D12FeatureAnswers samples;
    samples.options2 = true;
    EXPECT_TRUE(d3d12DeviceCapabilities(samples).resolveModes);
    EXPECT_FALSE(d3d12DeviceCapabilities(samples).sampleLocations);
    samples.programmableSamplePositionsTier = 1;
    EXPECT_TRUE(d3d12DeviceCapabilities(samples).sampleLocations);
    EXPECT_TRUE(d3d12DeviceCapabilities(samples).programmableSamplePositions);
    // The tier stays at 1 here, which shows that sample locations need both options2 and a tier,
    // while resolve modes need options2 alone.
    samples.options2 = false;
    EXPECT_FALSE(d3d12DeviceCapabilities(samples).sampleLocations);
    EXPECT_FALSE(d3d12DeviceCapabilities(samples).resolveModes);

    D3D12FeatureAnswers uma;
    uma.unifiedMemory = true;
    EXPECT_FALSE(d3d12DeviceCapabilities(uma).uma) << "the architecture query failed";
    uma.architecture1 = true;
    EXPECT_TRUE(d3d12DeviceCapabilities(uma).uma);
    EXPECT_TRUE(d3d12DeviceCapabilities(uma).gpuUploadHeap);

    D3D12FeatureAnswers memory;
    memory.dedicatedVideoMemory = 0x20000000;
    EXPECT_FALSE(d3d12DeviceCapabilities(memory).preferHDR);
    // The limit is strict: exactly 0x20000000 bytes, or 512 MiB, is not enough, and one byte more
    // is.
    memory.dedicatedVideoMemory = 0x20000001;
    EXPECT_TRUE(d3d12DeviceCapabilities(memory).preferHDR);
}

} // namespace
} // namespace kestra
