/*
 * Picks the adapter to run on and turns its feature answers into the renderer's capabilities.
 * chooseD3D12Adapter walks the candidates in order and lets decideD3D12Adapter compare each usable
 * one with the best so far: an exact name match ends the search, otherwise the most dedicated
 * video memory wins.
 */
#include "d3d12/d3d12_adapter_choice.hpp"

namespace kestra {

D3D12AdapterDecision decideD3D12Adapter(bool anyTaken, std::uint64_t takenMemory, const std::string& name,
                                        std::uint64_t dedicatedVideoMemory, const std::string& preferredName) {
    // An empty preferred name leaves the choice to memory alone.
    if (!preferredName.empty() && name == preferredName) {
        return D3D12AdapterDecision::TAKE_AND_STOP;
    }
    // The anyTaken test lets an adapter with 0 bytes of video memory be the first taken. The
    // strict comparison keeps the earlier adapter on a tie: 4, 8 and 8 GB choose index 1.
    if (!anyTaken || dedicatedVideoMemory > takenMemory) {
        return D3D12AdapterDecision::TAKE;
    }
    return D3D12AdapterDecision::SKIP;
}

int chooseD3D12Adapter(const std::vector<D3D12AdapterCandidate>& adapters, const std::string& preferredName) {
    int taken = -1;
    std::uint64_t takenMemory = 0;
    for (std::size_t i = 0; i < adapters.size(); i++) {
        const D3D12AdapterCandidate& adapter = adapters[i];
        // Checked before the name, so a preferred adapter that is unusable or gave no device is
        // passed over.
        if (!d3d12AdapterUsable(adapter.flags) || !adapter.deviceCreated) {
            continue;
        }
        D3D12AdapterDecision decision =
            decideD3D12Adapter(taken >= 0, takenMemory, adapter.name, adapter.dedicatedVideoMemory, preferredName);
        if (decision == D3D12AdapterDecision::SKIP) {
            continue;
        }
        taken = static_cast<int>(i);
        takenMemory = adapter.dedicatedVideoMemory;
        if (decision == D3D12AdapterDecision::TAKE_AND_STOP) {
            break;
        }
    }
    // Still -1 when no candidate was usable.
    return taken;
}

RenderDeviceCapabilities d3d12DeviceCapabilities(const D3D12FeatureAnswers& answers) {
    RenderDeviceCapabilities capabilities;
    capabilities.geometryShader = true;
    // A tier counts only if its options answer is set. Tiers are compared with >=, so tier 1.1
    // turns on both ray-tracing capabilities and tier 1.0 only the first.
    bool raytracingTier = answers.options5;
    capabilities.raytracing = raytracingTier && answers.raytracingTier >= D3D12RaytracingTier1_0;
    capabilities.raytracingStateUpdate = raytracingTier && answers.raytracingTier >= D3D12RaytracingTier1_1;
    capabilities.sampleLocations =
        answers.options2 && answers.programmableSamplePositionsTier >= D3D12ProgrammableSamplePositionsTier1;
    capabilities.programmableSamplePositions = capabilities.sampleLocations;
    capabilities.resolveModes = answers.options2;
    capabilities.vulkanOnlyFlagA = false;
    capabilities.vulkanOnlyFlagB = false;
    // Upload heaps on the GPU are offered only where memory is known to be unified.
    bool uma = answers.architecture1 && answers.unifiedMemory;
    capabilities.uma = uma;
    capabilities.gpuUploadHeap = uma;
    capabilities.presentWait = true;
    capabilities.alwaysTrueFlag = true;
    capabilities.descriptorIndexing = true;
    capabilities.scalarBlockLayout = true;
    capabilities.bufferDeviceAddress = true;
    capabilities.samplerMirrorClampToEdge = true;
    capabilities.displayTiming = false;
    capabilities.maxTextureSize = 16384;
    capabilities.preferHDR = renderPrefersHDR(answers.dedicatedVideoMemory);
    return capabilities;
}

} // namespace kestra
