/*
 * Plans a D3D12 root signature from a pipeline layout description, as flat lists of parameters,
 * descriptor ranges and static samplers. Parameters are appended in a fixed order: push constants,
 * then a view table and a sampler table for each set, then root descriptors. Tables refer to their
 * ranges by first index and count, and the index lists record where each set's tables and each
 * root descriptor ended up.
 */
#include "d3d12/d3d12_root_signature_plan.hpp"

namespace kestra {

D3D12RangeClass d3d12RangeClass(RenderDescriptorRangeType type) {
    switch (type) {
    case RenderDescriptorRangeType::CONSTANT_BUFFER: return D3D12RangeClass::CBV;
    case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_TEXTURE:
    case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER: return D3D12RangeClass::UAV;
    case RenderDescriptorRangeType::SAMPLER: return D3D12RangeClass::SAMPLER;
    // Types not listed above are treated as read-only views.
    default: return D3D12RangeClass::SRV;
    }
}

void planD3D12RootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignaturePlan& plan) {
    // The lists are emptied rather than replaced, so a reused plan carries nothing over from an
    // earlier layout.
    plan.parameters.clear();
    plan.ranges.clear();
    plan.staticSamplers.clear();
    plan.viewTableIndices.clear();
    plan.samplerTableIndices.clear();
    plan.rootDescriptors.clear();
    plan.isLocal = desc.isLocal;
    plan.allowInputLayout = desc.allowInputLayout;

    // Push-constant range i is root parameter i.
    for (std::uint32_t i = 0; i < desc.pushConstantRangesCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        D3D12RootParameterPlan parameter;
        parameter.kind = D3D12RootParameterKind::CONSTANTS;
        parameter.shaderRegister = range.binding;
        parameter.registerSpace = range.set;
        // Root constants are counted in 32-bit values, so the byte size rounds up: 10 bytes need
        // (10 + 3) / 4 = 3 constants.
        parameter.constantCount = (range.size + 3) / 4;
        plan.parameters.push_back(parameter);
    }

    // D3D12 does not allow samplers in the same table as other views, so a set's sampler ranges
    // wait here until its view ranges are complete. Being thread_local, the buffer keeps its
    // memory between calls and must be cleared for each set.
    thread_local std::vector<D3D12RangePlan> samplerRanges;
    for (std::uint32_t set = 0; set < desc.descriptorSetDescsCount; set++) {
        const RenderDescriptorSetDesc& setDesc = desc.descriptorSetDescs[set];
        std::uint32_t firstView = static_cast<std::uint32_t>(plan.ranges.size());
        samplerRanges.clear();
        std::uint32_t viewOffset = 0;
        std::uint32_t samplerOffset = 0;
        for (std::uint32_t r = 0; r < setDesc.descriptorRangesCount; r++) {
            const RenderDescriptorRange& range = setDesc.descriptorRanges[r];
            if (range.immutableSampler != nullptr) {
                for (std::uint32_t k = 0; k < range.count; k++) {
                    // Each immutable sampler takes its own register, counting up from the binding,
                    // in the space numbered after the set. The continue below keeps it out of the
                    // tables, so it uses up no table offset.
                    plan.staticSamplers.push_back({range.immutableSampler[k], range.binding + k, set});
                }
                continue;
            }
            bool boundless = setDesc.lastRangeIsBoundless && r + 1 == setDesc.descriptorRangesCount;
            bool sampler = range.type == RenderDescriptorRangeType::SAMPLER;
            // Each table has its own running offset. Two textures, one sampler and three more
            // textures give view offsets 0 and 2 and sampler offset 0.
            std::uint32_t& offset = sampler ? samplerOffset : viewOffset;
            D3D12RangePlan planned;
            planned.rangeClass = d3d12RangeClass(range.type);
            planned.count = boundless ? D3D12UnboundedRange : range.count;
            planned.baseRegister = range.binding;
            planned.registerSpace = set;
            planned.offsetInTable = offset;
            offset += range.count;
            (sampler ? samplerRanges : plan.ranges).push_back(planned);
        }

        std::uint32_t viewCount = static_cast<std::uint32_t>(plan.ranges.size()) - firstView;
        // Recorded even for a set without views, so that the list can be indexed by set number. In
        // that case the value is simply the index of the next parameter and names no view table.
        // The sampler list below works the same way.
        plan.viewTableIndices.push_back(static_cast<std::uint32_t>(plan.parameters.size()));
        if (viewCount > 0) {
            D3D12RootParameterPlan table;
            table.kind = D3D12RootParameterKind::VIEW_TABLE;
            table.firstRange = firstView;
            table.rangeCount = viewCount;
            table.stages = setDesc.stages;
            plan.parameters.push_back(table);
        }
        plan.samplerTableIndices.push_back(static_cast<std::uint32_t>(plan.parameters.size()));
        if (!samplerRanges.empty()) {
            D3D12RootParameterPlan table;
            table.kind = D3D12RootParameterKind::SAMPLER_TABLE;
            // Taken before the insert, while the size of plan.ranges is still the index where the
            // first sampler range will land.
            table.firstRange = static_cast<std::uint32_t>(plan.ranges.size());
            table.rangeCount = static_cast<std::uint32_t>(samplerRanges.size());
            table.stages = setDesc.stages;
            plan.ranges.insert(plan.ranges.end(), samplerRanges.begin(), samplerRanges.end());
            plan.parameters.push_back(table);
        }
    }

    for (std::uint32_t i = 0; i < desc.rootDescriptorDescsCount; i++) {
        const RenderRootDescriptorDesc& root = desc.rootDescriptorDescs[i];
        // The index must be read before the parameter is pushed, as the size then equals its
        // future position.
        plan.rootDescriptors.push_back({static_cast<std::uint32_t>(plan.parameters.size()), root.type});
        D3D12RootParameterPlan parameter;
        parameter.kind = D3D12RootParameterKind::ROOT_DESCRIPTOR;
        parameter.shaderRegister = root.shaderRegister;
        parameter.registerSpace = root.registerSpace;
        parameter.rootDescriptorType = root.type;
        plan.parameters.push_back(parameter);
    }
}

} // namespace kestra
