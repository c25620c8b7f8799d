/*
 * Works out which program names a ray tracing pipeline exposes and writes the shader binding table
 * that refers to its programs. Records are filled from a list of shader identifiers, indexed by
 * program number, with the same root arguments copied into each one.
 */
#include "d3d12/d3d12_raytracing_plan.hpp"

#include "kestra/render_shader_binding_table.hpp"

#include <cstring>

namespace kestra {

std::set<std::string> d3d12RaytracingProgramNames(const RenderRaytracingPipelineDesc& desc) {
    std::set<std::string> names;
    for (std::uint32_t l = 0; l < desc.librariesCount; l++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        for (std::uint32_t e = 0; e < library.exportsCount; e++) {
            names.insert(raytracingPipelineName(library.exports[e]));
        }
    }
    for (std::uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& hitGroup = desc.hitGroups[h];
        for (const char* shader : {hitGroup.closestHitName, hitGroup.anyHitName, hitGroup.intersectionName}) {
            if (shader != nullptr) {
                // Shaders inside a hit group are reached through the group, so their own names
                // give way to its name. Exports rayGen and closest, with closest used by group
                // hitA, end as hitA and rayGen.
                names.erase(shader);
            }
        }
        if (hitGroup.hitGroupName != nullptr) {
            names.insert(hitGroup.hitGroupName);
        }
    }
    return names;
}

void layoutD3D12ShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingPrograms& programs,
                                   const std::vector<D3D12ShaderIdentifier>& identifiers,
                                   const std::uint64_t* rootArguments, std::uint32_t rootArgumentCount) {
    // The layout has to come first, because the record walk below works from the same tableInfo.
    layoutShaderBindingGroups(tableInfo, programs, d3d12ShaderRecordStride(rootArgumentCount));
    forEachShaderBindingRecord(tableInfo, programs, [&](std::uint8_t* record, std::uint32_t program) {
        // A program number without an identifier leaves those bytes of the record as they were.
        if (program < identifiers.size()) {
            std::memcpy(record, identifiers[program].data(), D3D12ShaderIdentifierSize);
        }
        if (rootArgumentCount > 0) {
            // Arguments follow the identifier directly, 8 bytes each, so two of them take 16
            // bytes. rootArguments must hold rootArgumentCount values and is not read when the
            // count is zero.
            std::memcpy(record + D3D12ShaderIdentifierSize, rootArguments, 8 * std::size_t(rootArgumentCount));
        }
    });
}

} // namespace kestra
