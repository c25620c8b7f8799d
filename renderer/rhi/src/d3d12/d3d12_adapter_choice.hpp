#pragma once

// The decisions of device construction, kept apart from the API calls so
// that they can be checked on any list of adapters: which adapters count,
// which one is taken, and what the device then reports.

#include "kestra/render_types.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kestra {

// Adapter flags as the adapter description reports them.
inline constexpr std::uint32_t D3D12AdapterFlagRemote = 0x1;
inline constexpr std::uint32_t D3D12AdapterFlagSoftware = 0x2;

// Remote and software adapters are neither listed nor taken.
constexpr bool d3d12AdapterUsable(std::uint32_t flags) {
    return (flags & (D3D12AdapterFlagRemote | D3D12AdapterFlagSoftware)) == 0;
}

enum class D3D12AdapterDecision { SKIP, TAKE, TAKE_AND_STOP };

// One step of the walk over usable adapters that made a device: the first is
// taken, a later one only with strictly more dedicated memory, and one whose
// name is the preferred name is taken and ends the walk.
D3D12AdapterDecision decideD3D12Adapter(bool anyTaken, std::uint64_t takenMemory, const std::string& name,
                                        std::uint64_t dedicatedVideoMemory, const std::string& preferredName);

struct D3D12AdapterCandidate {
    std::string name;
    std::uint32_t flags = 0;
    std::uint64_t dedicatedVideoMemory = 0;
    // The device was made at the required level and answered the shader-model query.
    bool deviceCreated = true;
};

// The walk over a whole list; -1 when nothing is taken.
int chooseD3D12Adapter(const std::vector<D3D12AdapterCandidate>& adapters, const std::string& preferredName);

// Tier numbers of the feature queries.
inline constexpr std::int32_t D3D12RaytracingTier1_0 = 10;
inline constexpr std::int32_t D3D12RaytracingTier1_1 = 11;
inline constexpr std::int32_t D3D12ProgrammableSamplePositionsTier1 = 1;

// What the feature queries of the taken adapter answered.
struct D3D12FeatureAnswers {
    bool options2 = false;
    std::int32_t programmableSamplePositionsTier = 0;
    bool options5 = false;
    std::int32_t raytracingTier = 0;
    bool architecture1 = false;
    bool unifiedMemory = false;
    std::uint64_t dedicatedVideoMemory = 0;
};

RenderDeviceCapabilities d3d12DeviceCapabilities(const D3D12FeatureAnswers& answers);

} // namespace kestra
