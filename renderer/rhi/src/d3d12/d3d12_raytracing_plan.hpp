#pragma once

// What a Direct3D 12 ray-tracing pipeline and its shader binding table are
// made of, without a device: the program names of a description, and the
// table of shader identifiers with their local root arguments.

#include "kestra/render_pipeline_types.hpp"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kestra {

inline constexpr std::uint32_t D3D12ShaderIdentifierSize = 32;
inline constexpr std::uint32_t D3D12ShaderRecordAlignment = 64;
using D3D12ShaderIdentifier = std::array<std::uint8_t, D3D12ShaderIdentifierSize>;

// Every library export's pipeline name and every hit group's name; the
// shaders a hit group names are not programs of their own.
std::set<std::string> d3d12RaytracingProgramNames(const RenderRaytracingPipelineDesc& desc);

// An identifier and rootArgumentCount 8-byte root arguments, aligned to 64.
constexpr std::uint32_t d3d12ShaderRecordStride(std::uint32_t rootArgumentCount) {
    std::uint32_t bytes = D3D12ShaderIdentifierSize + 8 * rootArgumentCount;
    return (bytes + D3D12ShaderRecordAlignment - 1) / D3D12ShaderRecordAlignment * D3D12ShaderRecordAlignment;
}

// Lays the table out and writes, for every entry, the identifier of its
// program (zeros for an index past the list) and then the argument block of
// rootArgumentCount 8-byte entries.
void layoutD3D12ShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingPrograms& programs,
                                   const std::vector<D3D12ShaderIdentifier>& identifiers,
                                   const std::uint64_t* rootArguments, std::uint32_t rootArgumentCount);

} // namespace kestra
