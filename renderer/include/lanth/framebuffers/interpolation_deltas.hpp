#pragma once

// The per-vertex, tile-scroll and look-at changes frame matching finds between
// paired elements of two game frames, and their upload.

#include "lanth/workers/buffer_uploader.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Lanth {

struct ProjectionDrawCall;
struct RenderWorker;
struct Workload;
struct WorkloadInterpolation;

// Coordinates in the order uls, ult, lrs, lrt. An output frame at weight w
// uses start + (current - start) * w.
struct TileInterpolation {
    float delta[4] = {};
    float start[4] = {};
    std::uint8_t matched = 0;
};

// Current minus previous look-at directions; an output frame at weight w uses
// current - (1 - w) * delta.
struct LookAtInterpolation {
    float deltaX[4] = {};
    float deltaY[4] = {};
    std::uint8_t matched = 0;
};

// Only ever set.
struct VertexDeltaFlags {
    std::uint8_t positionDeltasProduced = 0;
    std::uint8_t texcoordDeltasProduced = 0;

    void merge(const VertexDeltaFlags& other) {
        positionDeltasProduced |= other.positionDeltasProduced;
        texcoordDeltasProduced |= other.texcoordDeltasProduced;
    }
    bool any() const { return positionDeltasProduced != 0 || texcoordDeltasProduced != 0; }
};

// Workload ring index → what its pairings produced.
using DeltaMap = std::map<std::uint32_t, VertexDeltaFlags>;
// (current, previous) index pairs, each once, in ascending order.
using IndexPairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

// Bits of a draw's match value beyond its member and draw indices.
inline constexpr std::uint64_t DrawMatchOrderedBit = 1ull << 30;
inline constexpr std::uint64_t DrawMatchTileBit = 1ull << 31;
inline constexpr std::uint64_t DrawMatchTileAutomaticBit = 1ull << 32;

// The position and texture-coordinate deltas of the vertices world transform a
// of current draws against those of transform b of previous draws.
void makeVertexDeltas(Workload& current, const Workload& previous, std::uint32_t a, std::uint32_t b,
                      std::uint8_t vertexMode, std::uint8_t texcoordMode, VertexDeltaFlags& flags);

void addTilePairs(const ProjectionDrawCall& current, std::uint64_t currentValue, const Workload& currentWorkload,
                  const ProjectionDrawCall& previous, std::uint64_t previousValue, const Workload& previousWorkload,
                  IndexPairSet& tilePairs);
void addLookAtPair(const ProjectionDrawCall& current, const Workload& currentWorkload,
                   const ProjectionDrawCall& previous, const Workload& previousWorkload, IndexPairSet& lookAtPairs);

void matchTiles(const IndexPairSet& tilePairs, const Workload& current, const Workload& previous,
                WorkloadInterpolation& records, const WorkloadInterpolation* history, std::uint8_t& tileMotion);
void matchLookAts(const IndexPairSet& lookAtPairs, const Workload& current, const Workload& previous,
                  WorkloadInterpolation& records, const WorkloadInterpolation* history, std::uint8_t& lookAtMatched);

// Sends every array a pairing wrote, whole, through the uploader.
void uploadDeltas(const DeltaMap& deltas, std::array<Workload, 4>& workloads, RenderWorker* worker,
                  BufferUploader& uploader, std::uint8_t& uploadsSubmitted);

} // namespace Lanth
