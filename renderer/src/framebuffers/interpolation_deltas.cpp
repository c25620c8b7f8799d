/*
 * Turns pairings of current and previous transforms, tiles and look-ats into the differences that
 * interpolation needs. addTilePairs and addLookAtPair only gather candidate index pairs from two
 * draws; matchTiles and matchLookAts later walk those sets, accept a pair when neither end is
 * taken, and mark both ends in the shared WorkloadInterpolation records. makeVertexDeltas writes
 * position and texture-coordinate differences into the current workload's arrays and notes in
 * VertexDeltaFlags which kinds were produced. uploadDeltas reads the flags collected from those
 * calls, so it has to run last.
 */
#include "lanth/framebuffers/interpolation_deltas.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/interpolation_matcher.hpp"
#include "lanth/framebuffers/workload.hpp"

#include <xxhash.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Lanth {

namespace {

// Vertices [first, end) of a world transform; empty when the records disagree.
struct VertexRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// A range ends where the next transform's vertices begin, and the last one ends at the vertex
// count. With starts {0, 4, 4, 10} and 12 vertices, transform 1 is empty, transform 2 holds
// vertices 4 to 9 and transform 3 holds 10 and 11.
VertexRange vertexRange(const DrawData& d, std::uint32_t transform) {
    const std::uint32_t vertices = d.vertexCount();
    if (transform >= d.worldFirstVertices.size()) {
        return {};
    }
    const std::uint32_t first = d.worldFirstVertices[transform];
    const std::uint32_t end =
        transform + 1 < d.worldFirstVertices.size() ? d.worldFirstVertices[transform + 1] : vertices;
    if (end <= first || end > vertices) {
        return {first, 0};
    }
    return {first, end - first};
}

// The product is formed in 64 bits, so large values of first and count cannot wrap round and pass.
// hashFloats and the delta loops check no bounds themselves and depend on this test.
bool covers(const std::vector<float>& values, VertexRange range, std::uint32_t perVertex) {
    return (static_cast<std::uint64_t>(range.first) + range.count) * perVertex <= values.size();
}

// Equality of these hashes is equality of bits, not of values: 0.0 and -0.0 differ, while
// identical NaNs agree.
std::uint64_t hashFloats(const std::vector<float>& values, VertexRange range, std::uint32_t perVertex) {
    return XXH3_64bits(values.data() + static_cast<std::size_t>(range.first) * perVertex,
                       static_cast<std::size_t>(range.count) * perVertex * sizeof(float));
}

// Removes whole wrap periods from a texture-coordinate step beyond half a period.
float unwrapTexcoord(float d, float period) {
    // A period that is not positive would turn the step into NaN: leave it.
    if (!(period > 0.0f) || !(std::abs(d) > 0.5f * period)) {
        return d;
    }
    // Taking off the nearest whole number of periods leaves at most half a period. With period 64
    // a step of 60 becomes 60 - 1 * 64 = -4, the short way round the wrap.
    return d - std::round(d / period) * period;
}

float tileFloat(const GPUTile& tile, std::uint32_t word) {
    return std::bit_cast<float>(tile.words[word]);
}

// Whole texels of a 10.2 coordinate, halves away from zero; saturated so an
// absurd value stays comparable.
std::int64_t nearestInteger(float v) {
    // The negated comparison also catches NaN, which becomes 0. The bound lies just below 2^63,
    // because llround gives no dependable result for a value its return type cannot hold.
    if (!(std::abs(v) < 9.0e18f)) {
        return std::isnan(v) ? 0 : (v < 0.0f ? INT64_MIN / 2 : INT64_MAX / 2);
    }
    return std::llround(v);
}

// The C++ remainder keeps the sign of v, so a negative one is lifted by one period: -6 with period
// 256 gives 250. The period must be positive; matchTiles calls this only for a nonzero mask.
std::int64_t wrapped(std::int64_t v, std::int64_t period) {
    const std::int64_t r = v % period;
    return r < 0 ? r + period : r;
}

// The order is S, T, S, T. matchTiles takes the axis from the lowest bit of the index, so even
// entries must stay S coordinates.
constexpr std::uint32_t TileCoordinates[4] = {GPUTile::ULS, GPUTile::ULT, GPUTile::LRS, GPUTile::LRT};

} // namespace

// Transform a of current is compared with transform b of previous. Mode 0 switches a kind of delta
// off, and texcoordMode 2 drops the texture-coordinate deltas once the positions are found to
// differ. Ranges of different length produce neither kind, as their vertices cannot be paired one
// to one. The flags are only raised, so one object can gather several calls.
void makeVertexDeltas(Workload& current, const Workload& previous, std::uint32_t a, std::uint32_t b,
                      std::uint8_t vertexMode, std::uint8_t texcoordMode, VertexDeltaFlags& flags) {
    DrawData& c = current.drawData;
    const DrawData& v = previous.drawData;
    const VertexRange range = vertexRange(c, a);
    const VertexRange previousRange = vertexRange(v, b);
    const bool sameLength = range.count == previousRange.count;
    const bool positionsPresent = covers(c.positions, range, 3) && covers(v.positions, previousRange, 3);

    bool unchanged = true;
    // unchanged can turn false only here, behind the length and coverage tests. The position loop
    // relies on that for its source bounds and tests only the destination array.
    if (sameLength && positionsPresent && (vertexMode != 0 || texcoordMode == 2)) {
        unchanged = hashFloats(c.positions, range, 3) == hashFloats(v.positions, previousRange, 3);
    }
    if (vertexMode != 0 && !unchanged && covers(c.positionDeltas, range, 3)) {
        for (std::uint32_t i = 0; i < range.count * 3; i++) {
            const std::size_t k = static_cast<std::size_t>(range.first) * 3 + i;
            c.positionDeltas[k] = c.positions[k] - v.positions[static_cast<std::size_t>(previousRange.first) * 3 + i];
        }
        flags.positionDeltasProduced = 1;
    }

    if (!sameLength || texcoordMode == 0) {
        return;
    }
    // Raised before the content tests, so uploadDeltas sends the array even when this pair writes
    // nothing to it.
    flags.texcoordDeltasProduced = 1;
    if ((texcoordMode == 2 && !unchanged) || range.count == 0 || !covers(c.texcoords, range, 2) ||
        !covers(v.texcoords, previousRange, 2) || !covers(c.texcoordDeltas, range, 2) ||
        hashFloats(c.texcoords, range, 2) == hashFloats(v.texcoords, previousRange, 2)) {
        return;
    }
    for (std::uint32_t i = 0; i < range.count * 2; i++) {
        const std::size_t k = static_cast<std::size_t>(range.first) * 2 + i;
        const float d = c.texcoords[k] - v.texcoords[static_cast<std::size_t>(previousRange.first) * 2 + i];
        // Coordinates lie in twos, so i & 1 picks the wrap period of the axis at hand.
        c.texcoordDeltas[k] = unwrapTexcoord(d, current.texcoordParameters[i & 1]);
    }
}

void addTilePairs(const ProjectionDrawCall& current, std::uint64_t currentValue, const Workload& currentWorkload,
                  const ProjectionDrawCall& previous, std::uint64_t previousValue, const Workload& previousWorkload,
                  IndexPairSet& tilePairs) {
    const DrawCall& dc = current.call;
    const DrawCall& dp = previous.call;
    // Tiles pair by their position inside the draw, so both draws need the same nonzero count, and
    // both must carry the tile bit.
    if (dc.tileCount == 0 || dc.tileCount != dp.tileCount || (currentValue & DrawMatchTileBit) == 0 ||
        (previousValue & DrawMatchTileBit) == 0) {
        return;
    }
    const bool automatic =
        (currentValue & DrawMatchTileAutomaticBit) != 0 && (previousValue & DrawMatchTileAutomaticBit) != 0;
    const auto& currentKeys = currentWorkload.drawData.tileTextureKeys;
    const auto& previousKeys = previousWorkload.drawData.tileTextureKeys;
    for (std::uint32_t i = 0; i < dc.tileCount; i++) {
        const std::uint32_t c = dc.tileIndex + i;
        const std::uint32_t p = dp.tileIndex + i;
        // When both draws are automatic, position is not enough: the texture hashes must agree
        // too, and an index without a key is passed over. Otherwise first tiles 10 and 4 with a
        // count of 2 give the pairs (10, 4) and (11, 5).
        if (automatic &&
            (c >= currentKeys.size() || p >= previousKeys.size() || currentKeys[c].hash != previousKeys[p].hash)) {
            continue;
        }
        tilePairs.emplace(c, p);
    }
}

void addLookAtPair(const ProjectionDrawCall& current, const Workload& currentWorkload,
                   const ProjectionDrawCall& previous, const Workload& previousWorkload, IndexPairSet& lookAtPairs) {
    constexpr std::uint32_t LightingAndTexgen = 0x60000;
    // Both bits of the mask must be set in both draws; one of the two is not enough.
    if ((current.call.geometryMode & LightingAndTexgen) != LightingAndTexgen ||
        (previous.call.geometryMode & LightingAndTexgen) != LightingAndTexgen) {
        return;
    }
    // The look-at of the vertex the draw's first index names, without its flag bits.
    auto lookAtOf = [](const ProjectionDrawCall& draw, const DrawData& d, std::uint32_t& index) {
        if (draw.triIndexStart >= d.triIndices.size()) {
            return false;
        }
        const std::uint32_t vertex = d.triIndices[draw.triIndexStart];
        if (vertex >= d.lookAtIndices.size()) {
            return false;
        }
        // The index sits above the two low bits: a stored 13 gives 13 >> 2 = 3.
        index = d.lookAtIndices[vertex] >> 2;
        return true;
    };
    std::uint32_t c = 0;
    std::uint32_t p = 0;
    if (lookAtOf(current, currentWorkload.drawData, c) && lookAtOf(previous, previousWorkload.drawData, p)) {
        lookAtPairs.emplace(c, p);
    }
}

// Pairs are taken in set order, first come first served: a tile that already has a partner on
// either side is passed over. tileMotion is only raised here; matchWorkloads clears it beforehand.
void matchTiles(const IndexPairSet& tilePairs, const Workload& current, const Workload& previous,
                WorkloadInterpolation& records, const WorkloadInterpolation* history, std::uint8_t& tileMotion) {
    const auto& currentTiles = current.drawData.tiles;
    const auto& previousTiles = previous.drawData.tiles;
    for (const auto& [c, p] : tilePairs) {
        if (c >= currentTiles.size() || c >= records.tiles.size() || p >= previousTiles.size() ||
            p >= records.previousTileUsed.size() || records.tiles[c].matched != 0 || records.previousTileUsed[p]) {
            continue;
        }
        const GPUTile& n = currentTiles[c];
        const GPUTile& o = previousTiles[p];
        bool same = true;
        for (std::uint32_t word :
             {GPUTile::Fmt, GPUTile::Siz, GPUTile::Line, GPUTile::MaskS, GPUTile::MaskT, GPUTile::CMS, GPUTile::CMT}) {
            same = same && n.words[word] == o.words[word];
        }
        // The shifts are compared as floats rather than as words, so 0.0 equals -0.0 and a NaN
        // shift never matches.
        same = same && tileFloat(n, GPUTile::ShiftS) == tileFloat(o, GPUTile::ShiftS) &&
               tileFloat(n, GPUTile::ShiftT) == tileFloat(o, GPUTile::ShiftT);
        if (!same) {
            continue;
        }
        TileInterpolation& r = records.tiles[c];
        // Starting from the record of previous tile p makes r.delta hold that tile's last known
        // step while the new coordinates are judged against it.
        if (history != nullptr && p < history->tiles.size()) {
            r = history->tiles[p];
        }
        bool moved = false;
        for (int x = 0; x < 4; x++) {
            const float now = tileFloat(n, TileCoordinates[x]);
            const float before = tileFloat(o, TileCoordinates[x]);
            const bool sAxis = (x & 1) == 0;
            const std::uint32_t clamp = n.words[sAxis ? GPUTile::CMS : GPUTile::CMT];
            const std::uint32_t mask = n.words[sAxis ? GPUTile::MaskS : GPUTile::MaskT];
            const std::int64_t cur = nearestInteger(now);
            // A coordinate that lands where the last step predicted keeps that step, even across a
            // wrap. With clamp 0 and mask 64 the period is 256: from 250 with delta 10 the
            // prediction 260 wraps to 4, so a current value of 4 keeps delta 10 although the plain
            // difference is -246.
            const std::int64_t predicted = nearestInteger(before + r.delta[x]);
            bool wrapEqual;
            if (clamp != 0) {
                wrapEqual = false;
            } else if (mask != 0) {
                const std::int64_t period = 4 * static_cast<std::int64_t>(mask);
                wrapEqual = wrapped(cur, period) == wrapped(predicted, period);
            } else {
                wrapEqual = cur == predicted;
            }
            r.start[x] = now - r.delta[x];
            const float d = now - before;
            // 2 * mask is half the wrap period, so with mask 64 a step of 128 or more is not
            // stored and the earlier delta remains.
            if (!wrapEqual && std::abs(d) < 2.0f * static_cast<float>(mask)) {
                r.delta[x] = d;
            }
            moved = moved || d != 0.0f;
        }
        r.matched = 1;
        records.previousTileUsed[p] = true;
        if (moved) {
            tileMotion = 1;
        }
    }
}

void matchLookAts(const IndexPairSet& lookAtPairs, const Workload& current, const Workload& previous,
                  WorkloadInterpolation& records, const WorkloadInterpolation* history, std::uint8_t& lookAtMatched) {
    const auto& currentLookAts = current.drawData.lookAts;
    const auto& previousLookAts = previous.drawData.lookAts;
    for (const auto& [c, p] : lookAtPairs) {
        if (c >= currentLookAts.size() || c >= records.lookAts.size() || p >= previousLookAts.size() ||
            p >= records.previousLookAtUsed.size() || records.lookAts[c].matched != 0 ||
            records.previousLookAtUsed[p]) {
            continue;
        }
        LookAtInterpolation& r = records.lookAts[c];
        if (history != nullptr && p < history->lookAts.size()) {
            r = history->lookAts[p];
        }
        const RSPLookAt& n = currentLookAts[c];
        const RSPLookAt& o = previousLookAts[p];
        r.deltaX[0] = n.x.x - o.x.x;
        r.deltaX[1] = n.x.y - o.x.y;
        r.deltaX[2] = n.x.z - o.x.z;
        // The fourth entry is cleared so that nothing from a copied history record stays in it.
        r.deltaX[3] = 0.0f;
        r.deltaY[0] = n.y.x - o.y.x;
        r.deltaY[1] = n.y.y - o.y.y;
        r.deltaY[2] = n.y.z - o.y.z;
        r.deltaY[3] = 0.0f;
        r.matched = 1;
        records.previousLookAtUsed[p] = true;
        lookAtMatched = 1;
    }
}

void uploadDeltas(const DeltaMap& deltas, std::array<Workload, 4>& workloads, RenderWorker* worker,
                  BufferUploader& uploader, std::uint8_t& uploadsSubmitted) {
    if (deltas.empty()) {
        return;
    }
    // The storage is reused between calls on the same thread. Thread storage duration is also what
    // lets add use the vector without capturing it.
    thread_local std::vector<BufferUploader::UploadRequest> requests;
    requests.clear();
    auto add = [](std::vector<float>& values, DrawBuffer& destination) {
        BufferUploader::UploadRequest& request = requests.emplace_back();
        // The request points into the workload's own array instead of copying it, so the array
        // must not be resized while the uploader still reads it. begin and end count floats, not
        // bytes.
        request.data = reinterpret_cast<const std::uint8_t*>(values.data());
        request.begin = 0;
        request.end = values.size();
        request.stride = sizeof(float);
        request.bufferFlags = kestra::RenderBufferFlags::FORMATTED;
        request.formats.assign({kestra::RenderFormat::R32_FLOAT});
        request.bufferPair = &destination;
    };
    // There is one entry per workload, with the flags of its transforms merged, so each array is
    // requested at most once however many transforms wrote to it.
    for (const auto& [index, flags] : deltas) {
        Workload& workload = workloads[index & 3u];
        if (flags.positionDeltasProduced != 0) {
            add(workload.drawData.positionDeltas, workload.drawBuffers.positionDeltas);
        }
        if (flags.texcoordDeltasProduced != 0) {
            add(workload.drawData.texcoordDeltas, workload.drawBuffers.texcoordDeltas);
        }
    }
    uploader.submit(worker, requests);
    uploadsSubmitted = 1;
}

} // namespace Lanth
