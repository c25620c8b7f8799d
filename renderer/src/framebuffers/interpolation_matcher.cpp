/*
 * Pairs the transforms, draws, tiles and look-ats of the current workloads with those of an
 * earlier matcher, so that the motion between them can be interpolated. groupTransforms comes
 * first and sorts projections into groups that share a camera and target; matchWorkloads needs
 * both matchers grouped. It pairs workloads by position and world transforms by group id, then
 * matchGroupLists pairs the groups by camera and matchGroupPair pairs what is left through draws
 * with equal keys. Results gather in workloadInterpolations, whose matched and used marks stop a
 * later pass from pairing a world transform, tile or look-at again.
 */
#include "lanth/framebuffers/interpolation_matcher.hpp"

#include "lanth/framebuffers/workload_queue.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace Lanth {

namespace {

// Groups with this id are left out of matrixIdMap, so their world transforms can pair only through
// draws with equal keys.
constexpr std::uint32_t AutomaticId = 0xFFFFFFFFu;
constexpr float Largest = 3.4028235e38f;

// Scratch of the matching thread, kept between workloads so that a warm
// matching allocates nothing.
struct MatchScratch {
    // Lives through a whole matchWorkloads call: the id pass and each group pair merge into it,
    // and the upload reads it at the end.
    DeltaMap deltas;
    // matchGroupLists is still walking this list and the two used lists while matchGroupPair runs
    // on the same scratch, so matchGroupPair must leave those three alone.
    std::vector<std::pair<float, std::pair<std::uint32_t, std::uint32_t>>> groupPairs;
    std::vector<bool> currentUsed;
    std::vector<bool> previousUsed;
    // The draw tables and the pair sets serve one group pair at a time; matchGroupPair clears them
    // before filling them.
    std::multimap<std::uint64_t, std::uint64_t> currentDraws;
    std::multimap<std::uint64_t, std::uint64_t> previousDraws;
    IndexPairSet worldPairs;
    IndexPairSet tilePairs;
    IndexPairSet lookAtPairs;
    std::vector<std::pair<float, std::pair<std::uint32_t, std::uint32_t>>> candidates;
};

MatchScratch& scratch() {
    thread_local MatchScratch shared;
    return shared;
}

// A ref holds indices, not a pointer, and the workload may have changed since it was taken, so
// each level is checked again. Both the stated count and the vector size must cover the index. The
// result is null when the ref no longer fits.
const Projection* findProjection(const WorkloadRing& workloads, const ProjectionRef& ref) {
    if (ref.workloadIndex >= workloads.size()) {
        return nullptr;
    }
    const Workload& w = workloads[ref.workloadIndex];
    if (ref.fbPairIndex >= w.framebufferPairCount || ref.fbPairIndex >= w.framebufferPairs.size()) {
        return nullptr;
    }
    const FramebufferPair& pair = w.framebufferPairs[ref.fbPairIndex];
    if (ref.projectionIndex >= pair.projectionCount || ref.projectionIndex >= pair.projections.size()) {
        return nullptr;
    }
    return &pair.projections[ref.projectionIndex];
}

// A negative index would become a huge one here, so hasTransform must have accepted the projection
// beforehand.
std::uint32_t transformOf(const Projection& projection) {
    return static_cast<std::uint32_t>(projection.transformIndex);
}

// Whether a projection's view-projection transform has every record grouping reads.
bool hasTransform(const DrawData& d, std::int32_t index) {
    if (index < 0) {
        return false;
    }
    const auto i = static_cast<std::size_t>(index);
    // The last test follows the group index one step further, because matchGroupPair reads
    // matrixGroups through it without a check of its own.
    return i < d.viewTransforms.size() && i < d.projTransforms.size() && i < d.viewProjTransforms.size() &&
           i < d.viewProjGroupIndices.size() && d.viewProjGroupIndices[i] < d.matrixGroups.size();
}

// Null when either the transform or the group it names is out of range; callers treat such a
// transform as having no group and pass over it.
const MatrixGroup* worldGroup(const DrawData& d, std::uint32_t transform) {
    if (transform >= d.worldGroupIndices.size() || d.worldGroupIndices[transform] >= d.matrixGroups.size()) {
        return nullptr;
    }
    return &d.matrixGroups[d.worldGroupIndices[transform]];
}

bool usesDepth(const FramebufferPair& pair) {
    return pair.usesDepthCompare != 0 || pair.usesDepthUpdate != 0;
}

float dot3(const float4& a, const float4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float4 matcherCross3(const float4& a, const float4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Computed as the triple product of the rows. Only the sign matters to transformDistance: the
// identity gives 1, and the same matrix with its first row negated gives -1, which means mirrored.
float determinant3x3(const float4x4& m) {
    const float3x4 p = toPaddedMatrix3x3(m);
    return dot3(matcherCross3(p[1], p[2]), p[0]);
}

float distance3(const float4& a, const float4& b) {
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

float4 projected(const float4& point, const float4x4& m) {
    float4 p = point * m;
    // A point with w close to zero stays undivided, which avoids infinities and NaNs in the screen
    // distance.
    if (std::abs(p.w) >= 1e-6f) {
        p = {p.x / p.w, p.y / p.w, p.z / p.w, 1.0f};
    }
    return p;
}

// Keys every draw of one projection by its render state and its transforms' ids.
void addDrawKeys(std::uint32_t member, const Workload& workload, const Projection& projection,
                 std::multimap<std::uint64_t, std::uint64_t>& draws) {
    // The member number must fit the low ten bits of the packed value, so members past the limit
    // contribute no keys at all. The cap on draws does the same for the twenty bits above.
    if (member >= InterpolationMatcher::MaxGroupMembers) {
        return;
    }
    const DrawData& d = workload.drawData;
    const std::uint32_t count =
        std::min({projection.drawCallCount, static_cast<std::uint32_t>(projection.drawCalls.size()),
                  InterpolationMatcher::MaxProjectionDraws});
    for (std::uint32_t k = 0; k < count; k++) {
        const DrawCall& call = projection.drawCalls[k].call;
        std::uint32_t idHash = 0;
        bool ordered = false;
        bool tile = false;
        bool tileAutomatic = false;
        if (call.rangeMax >= call.rangeMin) {
            for (std::uint32_t t = call.rangeMin; t <= call.rangeMax; t++) {
                const MatrixGroup* g = worldGroup(d, t);
                if (g == nullptr) {
                    continue;
                }
                // The order of the ids counts, not just the set: ids 1 then 2 give 1 * 33 ^ 2 =
                // 35, while 2 then 1 give 2 * 33 ^ 1 = 67. Transforms without a group leave the
                // hash as it was.
                idHash = idHash * 33u ^ g->id;
                // One qualifying transform is enough to set a bit for the whole draw, so
                // matchGroupPair has to test the groups again for each transform.
                ordered = ordered || g->id == AutomaticId || (g->id != 0 && g->order == 1);
                tile = tile || g->tile != 0;
                tileAutomatic = tileAutomatic || g->tile == 2;
            }
        }
        std::uint8_t record[28];
        const std::uint32_t words[7] = {call.colorCombiner[0],
                                        call.colorCombiner[1],
                                        call.otherMode[0],
                                        call.otherMode[1],
                                        call.geometryMode,
                                        call.triangleCount,
                                        idHash};
        // The words are laid out byte by byte, lowest first, so the hashed record has no padding
        // and does not depend on the byte order of the machine.
        for (int i = 0; i < 7; i++) {
            for (int j = 0; j < 4; j++) {
                record[4 * i + j] = static_cast<std::uint8_t>(words[i] >> (8 * j));
            }
        }
        const std::uint64_t key = XXH3_64bits(record, sizeof record);
        // Bits 0 to 9 hold the member and bits 10 to 29 the draw: member 2, draw 5 gives 2 + 5 *
        // 1024 = 5122 before the flags. The flag bits must stay clear of these thirty.
        const std::uint64_t value = (static_cast<std::uint64_t>(member) & 0x3FF) |
                                    ((static_cast<std::uint64_t>(k) & 0xFFFFF) << 10) |
                                    (ordered ? DrawMatchOrderedBit : 0) | (tile ? DrawMatchTileBit : 0) |
                                    (tileAutomatic ? DrawMatchTileAutomaticBit : 0);
        draws.emplace(key, value);
    }
}

// Undoes the packing of addDrawKeys: 5122 gives member 5122 & 0x3FF = 2 and draw 5122 >> 10 = 5.
// Nothing is checked, so the value must come from keys built for this same group, with its
// projections unchanged since.
const ProjectionDrawCall& drawOf(const WorkloadRing& workloads, const ProjectionGroup& group, std::uint64_t value) {
    const Projection& projection = *findProjection(workloads, group[value & 0x3FF]);
    return projection.drawCalls[(value >> 10) & 0xFFFFF];
}

void freshRecords(std::vector<TransformInterpolation>& records, std::size_t count) {
    records.assign(count, TransformInterpolation{});
    for (TransformInterpolation& r : records) {
        r.reset();
    }
}

} // namespace

// Three separate measures of how far a transform is from its supposed predecessor; matchGroupPair
// adds them up, and lower is better. The caller must look at valid before using them.
TransformDistance transformDistance(const float4x4& currentWorld, const float4x4& currentViewProj,
                                    const float4x4& previousWorld, const float4x4& previousViewProj,
                                    const TransformInterpolation* history) {
    TransformDistance result;
    // Determinants of opposite sign mean that one transform mirrors and the other does not. Such a
    // pair returns before valid is set and is dropped by the caller. A zero determinant does not
    // exclude a pair.
    if (determinant3x3(currentWorld) * determinant3x3(previousWorld) < 0.0f) {
        return result;
    }
    float4 predicted = previousWorld[3];
    // With history the object is expected to repeat its last movement: from x = 10 with a former
    // step of 3, a current x of 13 counts as distance 0.
    if (history != nullptr) {
        predicted = {predicted.x + history->translationDelta.x, predicted.y + history->translationDelta.y,
                     predicted.z + history->translationDelta.z, predicted.w};
    }
    result.position = distance3(currentWorld[3], predicted);
    const float3x4 a = normalizeRows3x3(toPaddedMatrix3x3(currentWorld));
    const float3x4 b = normalizeRows3x3(toPaddedMatrix3x3(previousWorld));
    result.orientation = 0.0f;
    for (int i = 0; i < 3; i++) {
        // Each row adds 0 when the directions agree, 1 at a right angle and 2 when opposite. A
        // quarter turn about one axis therefore adds up to 2. The rows are normalized first, so
        // scale has no part in it.
        result.orientation += 1.0f - dot3(a[i], b[i]);
    }
    // The screen term starts from the actual previous position, not the predicted one, and sees
    // each position through its own frame's camera.
    result.screen =
        distance3(projected(currentWorld[3], currentViewProj), projected(previousWorld[3], previousViewProj));
    result.valid = true;
    return result;
}

// Rebuilds both lists from scratch for one workload. The merge in matchWorkloads walks two such
// maps side by side and needs them in ascending order of id.
void buildMatrixIdMap(Workload& workload) {
    workload.matrixIdMap.clear();
    workload.unnamedWorldTransforms.clear();
    const DrawData& d = workload.drawData;
    for (std::uint32_t t = 0; t < d.worldTransforms.size(); t++) {
        const MatrixGroup* g = worldGroup(d, t);
        if (g == nullptr || g->id == AutomaticId) {
            continue;
        }
        // Id 0 means no name: such transforms are listed apart and never enter the map, where they
        // would all seem to be the same object.
        if (g->id == 0) {
            workload.unnamedWorldTransforms.push_back(t);
        } else if (g->order == 0) {
            // Ordered groups pair only through their draws.
            workload.matrixIdMap.emplace(g->id, t);
        }
    }
}

// Compares the candidate with the first member only, so the group must not be empty and its first
// member sets the standard for the rest. Both refs must already have passed hasTransform, since
// the matrices are read without checks.
bool InterpolationMatcher::belongsToGroup(const WorkloadRing& workloads, const ProjectionGroup& group,
                                          const ProjectionRef& candidate) const {
    const ProjectionRef& first = group.front();
    const Workload& fw = workloads[first.workloadIndex];
    const Workload& cw = workloads[candidate.workloadIndex];
    if (first.workloadIndex != candidate.workloadIndex || first.fbPairIndex != candidate.fbPairIndex) {
        const FramebufferPair& a = fw.framebufferPairs[first.fbPairIndex];
        const FramebufferPair& b = cw.framebufferPairs[candidate.fbPairIndex];
        // Depth addresses count only when both framebuffer pairs use depth; otherwise the color
        // image alone decides. Projections of the same framebuffer pair skip these tests.
        if (usesDepth(a) && usesDepth(b) && a.depthAddress != b.depthAddress) {
            return false;
        }
        if (!(a.colorImage == b.colorImage)) {
            return false;
        }
    }
    const std::uint32_t ft = transformOf(*findProjection(workloads, first));
    const std::uint32_t ct = transformOf(*findProjection(workloads, candidate));
    // View and projection must each agree within the tolerance, so a difference in one cannot be
    // offset by the other.
    return matrixDistance(fw.drawData.viewTransforms[ft], cw.drawData.viewTransforms[ct]) <= 1e-6f &&
           matrixDistance(fw.drawData.projTransforms[ft], cw.drawData.projTransforms[ct]) <= 1e-6f;
}

void InterpolationMatcher::groupTransforms(WorkloadRing& workloads, const std::uint32_t* indices, std::uint32_t count) {
    // Stays 0 until matchWorkloads has run. A later matcher takes records from this one as history
    // only when it is set.
    matched = 0;
    perspectiveGroups.clear();
    orthographicGroups.clear();
    // Indices are kept exactly as given, even those out of range, because matchWorkloads pairs two
    // matchers by position in this list.
    workloadIndices.assign(indices, indices + count);
    for (std::uint32_t index : workloadIndices) {
        if (index >= workloads.size()) {
            continue;
        }
        const Workload& w = workloads[index];
        const std::uint32_t pairs =
            std::min(w.framebufferPairCount, static_cast<std::uint32_t>(w.framebufferPairs.size()));
        for (std::uint32_t p = 0; p < pairs; p++) {
            const FramebufferPair& pair = w.framebufferPairs[p];
            const std::uint32_t projections =
                std::min(pair.projectionCount, static_cast<std::uint32_t>(pair.projections.size()));
            for (std::uint32_t j = 0; j < projections; j++) {
                const Projection& projection = pair.projections[j];
                std::vector<ProjectionGroup>* groups;
                if (projection.type == ProjectionType::Perspective) {
                    groups = &perspectiveGroups;
                } else if (projection.type == ProjectionType::Orthographic) {
                    groups = &orthographicGroups;
                } else {
                    continue;
                }
                // Has to come before belongsToGroup, which indexes the matrices unchecked. It also
                // lets matchGroupLists trust the current groups without testing them again.
                if (!hasTransform(w.drawData, projection.transformIndex)) {
                    continue;
                }
                const ProjectionRef ref{index, p, j};
                bool placed = false;
                // The first group that accepts the projection takes it; a new group is opened only
                // when none does. Groups are therefore never empty, and front() can be called on
                // them freely.
                for (ProjectionGroup& group : *groups) {
                    if (belongsToGroup(workloads, group, ref)) {
                        group.push_back(ref);
                        placed = true;
                        break;
                    }
                }
                if (!placed) {
                    groups->push_back(ProjectionGroup{ref});
                }
            }
        }
    }

    presetScene = PresetScene();
    for (const ProjectionGroup& group : perspectiveGroups) {
        for (const ProjectionRef& ref : group) {
            Workload& w = workloads[ref.workloadIndex];
            Projection& projection = w.framebufferPairs[ref.fbPairIndex].projections[ref.projectionIndex];
            // Each perspective projection receives all lights of its own workload; orthographic
            // projections get none here.
            for (const PresetLight& light : w.lights) {
                projection.addLight(light);
            }
        }
    }

    static_assert(std::tuple_size_v<WorkloadRing> == WorkloadQueue::Size);
    // Swapping with an empty vector gives the old storage back, and the resize then builds new
    // records, so no hasPrevious mark from an earlier use survives.
    std::vector<WorkloadInterpolation>().swap(workloadInterpolations);
    workloadInterpolations.resize(WorkloadQueue::Size);
}

bool InterpolationMatcher::usesFreeCamera(const WorkloadRing& workloads) const {
    for (std::uint32_t index : workloadIndices) {
        if (index < workloads.size() && workloads[index].freeCamera.enabled != 0) {
            return true;
        }
    }
    return false;
}

// Fills the record of current transform a from previous transform b. If an index or the group is
// out of range it returns without marking anything, which leaves both ends open for another
// pairing. The interpolation modes come from the current transform's group, not from the previous
// one.
void InterpolationMatcher::makeInterpolation(Workload& current, const Workload& previous,
                                             WorkloadInterpolation& records, const WorkloadInterpolation* history,
                                             std::uint32_t a, std::uint32_t b, VertexDeltaFlags& flags) {
    const MatrixGroup* g = worldGroup(current.drawData, a);
    if (g == nullptr || a >= records.worldTransforms.size() || b >= records.previousWorldUsed.size() ||
        a >= current.drawData.worldTransforms.size() || b >= previous.drawData.worldTransforms.size()) {
        return;
    }
    TransformInterpolation& r = records.worldTransforms[a];
    // The history record describes how b itself moved in the step before, so a continues from b's
    // motion.
    if (history != nullptr && b < history->worldTransforms.size()) {
        // The copied record brings along a previousIndex and a matched mark that belong to the
        // older pairing, so this record's own values are put back.
        const std::uint32_t keptIndex = r.previousIndex;
        const std::uint8_t keptMatched = r.matched;
        r = history->worldTransforms[b];
        r.previousIndex = keptIndex;
        r.matched = keptMatched;
    }
    const float4x4& before = previous.drawData.worldTransforms[b];
    const float4x4& now = current.drawData.worldTransforms[a];
    r.updatePosition(before, now, g->position);
    r.updateRotation(before, now, g->rotation, g->scale, g->skew);
    r.updatePerspective(g->perspective);
    r.pushDecomposition(now, g->decompose);
    r.previousIndex = b;
    r.matched = 1;
    // Together with matched this closes both ends: the candidate loop in matchGroupPair tests the
    // two marks before it pairs.
    records.previousWorldUsed[b] = true;
    makeVertexDeltas(current, previous, a, b, g->vertex, g->texcoord, flags);
}

// Expects groupTransforms to have run on this matcher and on previous. The three output flags are
// cleared here and only raised further down, so they describe the whole call. A null uploader
// skips the upload and leaves uploadsSubmitted at 0.
void InterpolationMatcher::matchWorkloads(RenderWorker* worker, WorkloadQueue& queue,
                                          const InterpolationMatcher& previous, BufferUploader* uploader,
                                          std::uint8_t& uploadsSubmitted, std::uint8_t& tileMotion,
                                          std::uint8_t& lookAtMatched) {
    WorkloadRing& workloads = queue.workloads;
    MatchScratch& s = scratch();
    matched = 1;
    uploadsSubmitted = 0;
    tileMotion = 0;
    lookAtMatched = 0;
    s.deltas.clear();
    if (workloadInterpolations.size() < WorkloadQueue::Size) {
        workloadInterpolations.resize(WorkloadQueue::Size);
    }

    // Workloads pair by place in the two lists: {2, 3} against {0, 1} pairs 2 with 0 and 3 with 1.
    // Surplus workloads of the longer list get no partner.
    const std::size_t positions = std::min(workloadIndices.size(), previous.workloadIndices.size());
    for (std::size_t i = 0; i < positions; i++) {
        const std::uint32_t ci = workloadIndices[i] & 3u;
        const std::uint32_t vi = previous.workloadIndices[i] & 3u;
        Workload& c = workloads[ci];
        const Workload& v = workloads[vi];
        WorkloadInterpolation& w = workloadInterpolations[ci];
        w.previousWorkloadIndex = vi;
        w.hasPrevious = 1;
        // Interpolation records are sized after the current workload and the used marks after the
        // previous one. matchGroupPair relies on these sizes when it indexes them.
        freshRecords(w.viewProjTransforms, c.drawData.viewProjTransforms.size());
        freshRecords(w.worldTransforms, c.drawData.worldTransforms.size());
        w.tiles.assign(c.drawData.tiles.size(), TileInterpolation{});
        w.lookAts.assign(c.drawData.lookAts.size(), LookAtInterpolation{});
        w.previousWorldUsed.assign(v.drawData.worldTransforms.size(), false);
        w.previousTileUsed.assign(v.drawData.tiles.size(), false);
        w.previousLookAtUsed.assign(v.drawData.lookAts.size(), false);
        buildMatrixIdMap(c);

        const WorkloadInterpolation* history = nullptr;
        // History needs two steps. When C is matched against B, it is the record of B against A,
        // and it exists only if the previous matcher was matched and gave B a partner.
        if (previous.matched != 0 && vi < previous.workloadInterpolations.size() &&
            previous.workloadInterpolations[vi].hasPrevious != 0) {
            history = &previous.workloadInterpolations[vi];
        }

        VertexDeltaFlags flags;
        auto ic = c.matrixIdMap.begin();
        auto iv = v.matrixIdMap.begin();
        // A merge over two sorted maps: the smaller id advances alone, and equal ids pair and
        // advance together. If an id occurs twice on one side and once on the other, the second
        // occurrence finds no partner and is stepped over.
        while (ic != c.matrixIdMap.end() && iv != v.matrixIdMap.end()) {
            if (ic->first < iv->first) {
                ++ic;
            } else if (iv->first < ic->first) {
                ++iv;
            } else {
                makeInterpolation(c, v, w, history, ic->second, iv->second, flags);
                ++ic;
                ++iv;
            }
        }
        if (flags.any()) {
            s.deltas[ci].merge(flags);
        }
    }

    // Runs after the loop has prepared every workload, since the group passes need the sized
    // records. It also gives pairs found by id priority over those found through draws.
    matchGroupLists(workloads, previous, perspectiveGroups, previous.perspectiveGroups, tileMotion, lookAtMatched);
    matchGroupLists(workloads, previous, orthographicGroups, previous.orthographicGroups, tileMotion, lookAtMatched);
    if (uploader != nullptr) {
        uploadDeltas(s.deltas, workloads, worker, *uploader, uploadsSubmitted);
    }
}

// Pairs groups greedily by how close their first members' cameras are. Each group is used at most
// once, so with lists of different length some stay without a partner.
void InterpolationMatcher::matchGroupLists(WorkloadRing& workloads, const InterpolationMatcher& previous,
                                           const std::vector<ProjectionGroup>& currentGroups,
                                           const std::vector<ProjectionGroup>& previousGroups, std::uint8_t& tileMotion,
                                           std::uint8_t& lookAtMatched) {
    MatchScratch& s = scratch();
    s.groupPairs.clear();
    for (std::uint32_t i = 0; i < currentGroups.size(); i++) {
        const ProjectionRef& ci = currentGroups[i].front();
        const DrawData& cd = workloads[ci.workloadIndex].drawData;
        const std::uint32_t ct = transformOf(*findProjection(workloads, ci));
        for (std::uint32_t j = 0; j < previousGroups.size(); j++) {
            const ProjectionRef& pj = previousGroups[j].front();
            const Projection* pp = findProjection(workloads, pj);
            const DrawData& pd = workloads[pj.workloadIndex].drawData;
            // The previous workload may have been begun again since it was grouped.
            if (pp == nullptr || !hasTransform(pd, pp->transformIndex)) {
                continue;
            }
            const std::uint32_t pt = transformOf(*pp);
            const float cost = matrixDistance(cd.viewTransforms[ct], pd.viewTransforms[pt]) +
                               matrixDistance(cd.projTransforms[ct], pd.projTransforms[pt]);
            s.groupPairs.push_back({cost, {i, j}});
        }
    }
    // The stable sort keeps ties in the order they were built, lower current index first, so equal
    // cameras pair the same way each time. With costs (0,1) = 0.0, (0,0) = 0.1, (1,1) = 0.2 and
    // (1,0) = 0.3, group 0 takes 1, the next two are passed over and group 1 takes 0.
    std::stable_sort(s.groupPairs.begin(), s.groupPairs.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    s.currentUsed.assign(currentGroups.size(), false);
    s.previousUsed.assign(previousGroups.size(), false);
    for (std::size_t k = 0; k < s.groupPairs.size(); k++) {
        const auto [i, j] = s.groupPairs[k].second;
        if (s.currentUsed[i] || s.previousUsed[j]) {
            continue;
        }
        // Marked before the call and not undone, so a pair that matchGroupPair turns down does not
        // fall back to a second choice.
        s.currentUsed[i] = true;
        s.previousUsed[j] = true;
        matchGroupPair(workloads, previous, currentGroups[i], previousGroups[j], tileMotion, lookAtMatched);
    }
}

// Works in three steps: the camera records, then candidate pairs from draws with equal keys, and
// last the choice among those candidates by score. It does nothing when the two groups' workloads
// were not paired with each other in matchWorkloads.
void InterpolationMatcher::matchGroupPair(WorkloadRing& workloads, const InterpolationMatcher& previous,
                                          const ProjectionGroup& group, const ProjectionGroup& previousGroup,
                                          std::uint8_t& tileMotion, std::uint8_t& lookAtMatched) {
    MatchScratch& s = scratch();
    const std::uint32_t ci = group.front().workloadIndex;
    const std::uint32_t vi = previousGroup.front().workloadIndex;
    WorkloadInterpolation& w = workloadInterpolations[ci];
    // Records are sized against the workload the position pairing gave this one.
    if (w.hasPrevious == 0 || w.previousWorkloadIndex != vi) {
        return;
    }
    const Projection* previousFirst = findProjection(workloads, previousGroup.front());
    if (previousFirst == nullptr || !hasTransform(workloads[vi].drawData, previousFirst->transformIndex)) {
        return;
    }
    Workload& c = workloads[ci];
    const Workload& v = workloads[vi];
    const WorkloadInterpolation* history = nullptr;
    if (previous.matched != 0 && vi < previous.workloadInterpolations.size() &&
        previous.workloadInterpolations[vi].hasPrevious != 0) {
        history = &previous.workloadInterpolations[vi];
    }
    s.currentDraws.clear();
    s.previousDraws.clear();
    s.worldPairs.clear();
    s.tilePairs.clear();
    s.lookAtPairs.clear();

    // View-projection records: one camera, so the first paired record serves all.
    std::int64_t supplied = -1;
    for (std::uint32_t g = 0; g < group.size(); g++) {
        const Projection& projection = *findProjection(workloads, group[g]);
        addDrawKeys(g, c, projection, s.currentDraws);
        const std::uint32_t t = transformOf(projection);
        if (t >= w.viewProjTransforms.size()) {
            continue;
        }
        TransformInterpolation& r = w.viewProjTransforms[t];
        if (supplied >= 0) {
            r = w.viewProjTransforms[static_cast<std::size_t>(supplied)];
            continue;
        }
        if (g >= previousGroup.size()) {
            continue;
        }
        // Another group pair may already have filled this record; it is then kept and becomes the
        // source for the members that follow.
        if (r.matched != 0) {
            supplied = t;
            continue;
        }
        const Projection* pp = findProjection(workloads, previousGroup[g]);
        if (pp == nullptr || !hasTransform(v.drawData, pp->transformIndex)) {
            continue;
        }
        const std::uint32_t pt = transformOf(*pp);
        const MatrixGroup& mg = c.drawData.matrixGroups[c.drawData.viewProjGroupIndices[t]];
        // These modes apply to automatic groups. A named group replaces them with its own and
        // pairs only if the previous group has the same id; id 0 does not pair at all.
        std::uint8_t position = 1;
        std::uint8_t rotation = 1;
        std::uint8_t scale = 1;
        std::uint8_t skew = 1;
        std::uint8_t decompose = 0;
        bool pair = false;
        if (mg.id == AutomaticId) {
            pair = true;
        } else if (mg.id != 0) {
            const MatrixGroup& pg = v.drawData.matrixGroups[v.drawData.viewProjGroupIndices[pt]];
            pair = pg.id == mg.id;
            position = mg.position;
            rotation = mg.rotation;
            scale = mg.scale;
            skew = mg.skew;
            decompose = mg.decompose;
        }
        if (!pair) {
            // Leaves a clean unmatched record and does not set supplied, so the next member may
            // still find a partner.
            r = TransformInterpolation{};
            r.reset();
            continue;
        }
        if (history != nullptr && pt < history->viewProjTransforms.size()) {
            r = history->viewProjTransforms[pt];
        }
        const float4x4& before = v.drawData.viewTransforms[pt];
        const float4x4& now = c.drawData.viewTransforms[t];
        r.updatePosition(before, now, position);
        r.updateRotation(before, now, rotation, scale, skew);
        r.pushDecomposition(now, decompose);
        r.previousIndex = pt;
        r.matched = 1;
        supplied = t;
    }
    for (std::uint32_t g = 0; g < previousGroup.size(); g++) {
        const Projection* pp = findProjection(workloads, previousGroup[g]);
        if (pp != nullptr) {
            addDrawKeys(g, v, *pp, s.previousDraws);
        }
    }

    // Draws with equal keys pair in order; their transforms, tiles and look-ats become candidates.
    for (auto it = s.currentDraws.begin(); it != s.currentDraws.end();) {
        // Both tables are sorted by key, so a whole run of equal keys is handled against one range
        // of previous draws. An empty range simply produces no candidates.
        const auto range = s.previousDraws.equal_range(it->first);
        const auto keyEnd = s.currentDraws.upper_bound(it->first);
        for (; it != keyEnd; ++it) {
            const std::uint64_t cv = it->second;
            const ProjectionDrawCall& dc = drawOf(workloads, group, cv);
            // Every current draw meets every previous draw with its key: two against three gives
            // six combinations. Which of them wins is settled later, by score for transforms and
            // by set order for tiles and look-ats.
            for (auto jt = range.first; jt != range.second; ++jt) {
                const std::uint64_t pv = jt->second;
                const ProjectionDrawCall& dp = drawOf(workloads, previousGroup, pv);
                // Transforms pair by offset within the two ranges, so the ranges must be equally
                // long: 4..6 against 9..11 gives (4, 9), (5, 10) and (6, 11).
                if ((cv & DrawMatchOrderedBit) != 0 && (pv & DrawMatchOrderedBit) != 0 &&
                    dc.call.rangeMax - dc.call.rangeMin == dp.call.rangeMax - dp.call.rangeMin) {
                    const std::uint32_t length = static_cast<std::uint32_t>(dc.call.rangeMax - dc.call.rangeMin) + 1;
                    for (std::uint32_t k = 0; k < length; k++) {
                        const std::uint32_t a = dc.call.rangeMin + k;
                        const std::uint32_t b = dp.call.rangeMin + k;
                        const MatrixGroup* ga = worldGroup(c.drawData, a);
                        const MatrixGroup* gb = worldGroup(v.drawData, b);
                        // The ordered bit speaks for the draw as a whole, so each transform is
                        // tested again. Transforms with an order of 0 and an id of their own are
                        // left to the id pass.
                        if (ga != nullptr && gb != nullptr && ga->id == gb->id &&
                            (ga->id == AutomaticId || (ga->id != 0 && ga->order == 1))) {
                            s.worldPairs.emplace(a, b);
                        }
                    }
                }
                addTilePairs(dc, cv, c, dp, pv, v, s.tilePairs);
                addLookAtPair(dc, c, dp, v, s.lookAtPairs);
            }
        }
    }

    // The cameras of the two first members serve all candidates, and they enter only the screen
    // part of the score.
    const float4x4& vpG = c.drawData.viewProjTransforms[transformOf(*findProjection(workloads, group.front()))];
    const float4x4& vpQ = v.drawData.viewProjTransforms[transformOf(*previousFirst)];
    s.candidates.clear();
    for (const auto& [a, b] : s.worldPairs) {
        // Also protects the candidate loop below, which indexes the matched and used marks without
        // a check.
        if (a >= c.drawData.worldTransforms.size() || b >= v.drawData.worldTransforms.size()) {
            continue;
        }
        const TransformInterpolation* h =
            history != nullptr && b < history->worldTransforms.size() ? &history->worldTransforms[b] : nullptr;
        const TransformDistance d =
            transformDistance(c.drawData.worldTransforms[a], vpG, v.drawData.worldTransforms[b], vpQ, h);
        if (!d.valid) {
            continue;
        }
        float score = 0.0f;
        for (float component : {d.position, d.orientation, d.screen}) {
            // Infinity and NaN both fail this comparison and add nothing, so the score cannot
            // become NaN and upset the ordering of the sort. Position 2, orientation 0.5 and an
            // infinite screen distance give 2.5.
            if (component < Largest) {
                score += component;
            }
        }
        s.candidates.push_back({score, {a, b}});
    }
    std::stable_sort(s.candidates.begin(), s.candidates.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    VertexDeltaFlags flags;
    for (const auto& candidate : s.candidates) {
        const auto [a, b] = candidate.second;
        // The best score wins and closes both ends. With (5, 9) at 0.1, (5, 8) at 0.2 and (6, 9)
        // at 0.3, only 5 with 9 is made, and 6 stays unmatched. Transforms already paired by id
        // are passed over here too.
        if (w.worldTransforms[a].matched != 0 || w.previousWorldUsed[b]) {
            continue;
        }
        makeInterpolation(c, v, w, history, a, b, flags);
    }
    // Merged rather than assigned, because the id pass or another group pair may already have
    // noted deltas for this workload.
    if (flags.any()) {
        s.deltas[ci].merge(flags);
    }
    matchTiles(s.tilePairs, c, v, w, history, tileMotion);
    matchLookAts(s.lookAtPairs, c, v, w, history, lookAtMatched);
}

} // namespace Lanth
