/*
 * Empties and reseeds a workload's draw arrays and tracks which of their elements are new. A Range
 * value names one array, and workload.drawRanges holds a start and an end for it, counted in
 * elements. updateCounts moves the ends to the current array sizes, and resetRanges then moves the
 * starts to the ends, so a range spans what was appended since the last reset. clear does not
 * touch drawRanges, so the ends keep the old sizes until updateCounts runs again.
 */
#include "lanth/framebuffers/draw_data.hpp"

#include "lanth/framebuffers/workload.hpp"

namespace Lanth {

void DrawData::clear(Workload& workload) {
    DrawData& d = workload.drawData;
    d.positions.clear();
    d.positionDeltas.clear();
    d.texcoords.clear();
    d.texcoordDeltas.clear();
    d.colorsNormals.clear();
    d.viewProjIndices.clear();
    d.worldIndices.clear();
    d.fogIndices.clear();
    d.lightIndices.clear();
    d.lightCounts.clear();
    d.lookAtIndices.clear();
    d.triIndices.clear();
    d.vertexModifications.clear();
    d.clipPositions.clear();
    d.screenPositions.clear();
    d.drawParams.clear();
    d.extraRecords.clear();
    d.drawTexRects.clear();
    d.shaderDescriptions.clear();
    d.viewTransforms.clear();
    d.projTransforms.clear();
    d.viewProjTransforms.clear();
    d.worldTransforms.clear();
    d.interpolatedViewTransforms.clear();
    d.interpolatedProjTransforms.clear();
    d.interpolatedViewProjTransforms.clear();
    d.prevViewTransforms.clear();
    d.prevProjTransforms.clear();
    d.prevViewProjTransforms.clear();
    d.interpolatedWorldTransforms.clear();
    d.prevWorldTransforms.clear();
    d.invTWorldTransforms.clear();
    d.interpolatedTiles.clear();
    d.interpolatedLookAts.clear();
    d.tiles.clear();
    d.tileTextures.clear();
    d.tileTextureKeys.clear();
    d.callTiles.clear();
    d.viewports.clear();
    d.viewportClipRatios.clear();
    d.viewportOrigins.clear();
    d.fogs.clear();
    d.lights.clear();
    d.lookAts.clear();
    d.rdpRecords.clear();
    d.rdpPositions.clear();
    d.rdpTexcoords.clear();
    d.rdpColors.clear();
    d.matrixGroups.clear();
    d.worldGroupIndices.clear();
    d.viewProjGroupIndices.clear();
    d.worldSegmentedAddresses.clear();
    d.worldPhysicalAddresses.clear();
    d.worldFirstVertices.clear();
    d.loadOperations.clear();
    d.loadMark = 0;

    // Entry 0 of the per-change arrays is a default draws may refer to.
    ClipRatios ratios;
    ratios.values[0] = 1;
    ratios.values[1] = 1;
    ratios.values[2] = -1;
    ratios.values[3] = -1;
    // Viewports, clip ratios and viewport origins get one entry each here, so an index into one
    // still matches the others. The next viewport appended lands at index 1.
    d.viewportClipRatios.push_back(ratios);
    d.viewports.push_back(RSPViewport{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
    d.viewTransforms.push_back(float4x4::identity());
    d.projTransforms.push_back(float4x4::identity());
    d.viewProjTransforms.push_back(float4x4::identity());
    d.worldTransforms.push_back(float4x4::identity());
    // The world and view-projection group indices pushed next are 0, the position of this default
    // group. Without it they would point into an empty array.
    d.matrixGroups.push_back(MatrixGroup{});
    d.worldGroupIndices.push_back(0);
    d.viewProjGroupIndices.push_back(0);
    d.worldSegmentedAddresses.push_back(0);
    d.worldPhysicalAddresses.push_back(0);
    d.worldFirstVertices.push_back(0);
    d.viewportOrigins.push_back(0);
}

// Only the used count is rewound; nothing is released here, so the buffers can be filled again
// from their beginning.
void DrawData::resetVertexOutputs(Workload& workload) {
    for (OutputBuffer& output : workload.vertexOutputs) {
        output.used = 0;
    }
}

void DrawData::resetSecondaryOutputs(Workload& workload) {
    for (OutputBuffer& output : workload.secondaryOutputs) {
        output.used = 0;
    }
}

// The frame number is stored after the reset, so that whatever reset does to the workload's fields
// cannot overwrite it.
void DrawData::begin(Workload& workload, std::uint64_t frameNumber) {
    workload.reset();
    workload.frameNumber = frameNumber;
}

// Gives a size in elements, not bytes. Some arrays, such as clipPositions and screenPositions,
// have no Range value and so cannot be counted here. The switch has no default label, which lets a
// compiler warn when a new enumerator lacks a case.
std::uint64_t DrawData::count(Range range) const {
    switch (range) {
    case PositionsRange: return positions.size();
    case PositionDeltasRange: return positionDeltas.size();
    case TexcoordsRange: return texcoords.size();
    case TexcoordDeltasRange: return texcoordDeltas.size();
    case ColorsNormalsRange: return colorsNormals.size();
    case ViewProjIndicesRange: return viewProjIndices.size();
    case WorldIndicesRange: return worldIndices.size();
    case FogIndicesRange: return fogIndices.size();
    case LightIndicesRange: return lightIndices.size();
    case LightCountsRange: return lightCounts.size();
    case LookAtIndicesRange: return lookAtIndices.size();
    case TriIndicesRange: return triIndices.size();
    case VertexModificationsRange: return vertexModifications.size();
    case DrawParamsRange: return drawParams.size();
    case ExtraRecordsRange: return extraRecords.size();
    case DrawTexRectsRange: return drawTexRects.size();
    case ViewProjTransformsRange: return viewProjTransforms.size();
    case WorldTransformsRange: return worldTransforms.size();
    case TilesRange: return tiles.size();
    case TileTexturesRange: return tileTextures.size();
    case TileTextureKeysRange: return tileTextureKeys.size();
    case ViewportsRange: return viewports.size();
    case FogsRange: return fogs.size();
    case LightsRange: return lights.size();
    case LookAtsRange: return lookAts.size();
    case RDPRecordsRange: return rdpRecords.size();
    case RDPPositionsRange: return rdpPositions.size();
    case RDPTexcoordsRange: return rdpTexcoords.size();
    case RDPColorsRange: return rdpColors.size();
    case RangeCount: break;
    }
    // Reached for RangeCount, which names no array.
    return 0;
}

// The loop casts plain integers to Range, so the enumerators must run from 0 to RangeCount - 1
// without gaps.
void DrawData::updateCounts(Workload& workload) {
    for (std::uint32_t i = 0; i < RangeCount; i++) {
        workload.drawRanges[i].end = workload.drawData.count(static_cast<Range>(i));
    }
}

// The start takes the recorded end and not the current array size. With an end of 300 and 340
// elements in the array, the start becomes 300, and the next updateCounts makes the range 300 to
// 340, so the 40 late elements are not lost.
void DrawData::resetRanges(Workload& workload) {
    for (DrawRange& range : workload.drawRanges) {
        range.start = range.end;
    }
}

} // namespace Lanth
