#pragma once

// The shader binding table layout both back ends share: groups in the order
// ray generation, miss, hit group, callable, each entry one record of the
// same stride, the table zero-filled to a multiple of 256 bytes.

#include "kestra/render_pipeline_types.hpp"

#include <cstdint>

namespace kestra {

inline constexpr std::uint64_t RenderShaderBindingTableAlignment = 256;

// Sets the four groups (an empty one all 0, every startIndex 0) and sizes
// tableBufferData, zero-filled.
void layoutShaderBindingGroups(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingPrograms& programs,
                               std::uint32_t stride);

// Calls write(record, programIndex) for every entry of every group, after
// layoutShaderBindingGroups.
template <typename Write>
void forEachShaderBindingRecord(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingPrograms& programs,
                                Write write) {
    const RenderProgramList* lists[] = {&programs.rayGen, &programs.miss, &programs.hitGroup, &programs.callable};
    const RenderShaderBindingGroupInfo* groups[] = {&tableInfo.groups.rayGen, &tableInfo.groups.miss,
                                                    &tableInfo.groups.hitGroup, &tableInfo.groups.callable};
    for (int i = 0; i < 4; i++) {
        for (std::uint64_t entry = 0; entry < lists[i]->count; entry++) {
            write(tableInfo.tableBufferData.data() + groups[i]->offset + groups[i]->stride * entry,
                  lists[i]->programs[entry]);
        }
    }
}

// The pipeline name of a library export: its export name, or its import name without one.
const char* raytracingPipelineName(const RenderRaytracingPipelineLibraryExport& libraryExport);

} // namespace kestra
