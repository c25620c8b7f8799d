/*
 * Places the four program groups of a shader binding table one after another in a zeroed byte
 * buffer, and picks the name that a pipeline library export goes by.
 */
#include "kestra/render_shader_binding_table.hpp"

#include "kestra/render_pipeline_types.hpp"

namespace kestra {

void layoutShaderBindingGroups(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingPrograms& programs,
                               std::uint32_t stride) {
    const RenderProgramList* lists[] = {&programs.rayGen, &programs.miss, &programs.hitGroup, &programs.callable};
    RenderShaderBindingGroupInfo* groups[] = {&tableInfo.groups.rayGen, &tableInfo.groups.miss,
                                              &tableInfo.groups.hitGroup, &tableInfo.groups.callable};
    std::uint64_t used = 0;
    for (int i = 0; i < 4; i++) {
        RenderShaderBindingGroupInfo& group = *groups[i];
        group = {};
        // An empty group stays all zero and takes no room. With stride 32 and counts 1, 2, 0 and
        // 1, the offsets are 0, 32, 0 and 96, and 128 bytes are used.
        if (lists[i]->count > 0) {
            group.offset = used;
            group.size = std::uint64_t(stride) * lists[i]->count;
            group.stride = stride;
            used += group.size;
        }
    }
    // Rounds up to a multiple of the alignment; with no programs the buffer ends up empty.
    std::uint64_t total = (used + RenderShaderBindingTableAlignment - 1) / RenderShaderBindingTableAlignment *
                          RenderShaderBindingTableAlignment;
    tableInfo.tableBufferData.assign(total, 0);
}

const char* raytracingPipelineName(const RenderRaytracingPipelineLibraryExport& libraryExport) {
    return libraryExport.exportName != nullptr ? libraryExport.exportName : libraryExport.importName;
}

} // namespace kestra
