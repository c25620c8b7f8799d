/*
 * Collects debug vertices and text per layer during a frame and turns them into draw lists.
 * Vertices go into one of two sets, unsorted or sorted, chosen by the sorting state at the time
 * they are added. beginFrame empties the lists and updates input and culling state, primitives are
 * then added, and endFrame publishes the unsorted runs, the depth-sorted runs and the text. Draw
 * lists point straight into the vertex storage, so they hold good only until that storage changes
 * or the next beginFrame.
 */
#include "lanth/inspector/debug_draw.hpp"

#include <cmath>
#include <limits>

namespace Lanth {

DebugDraw DebugDraw::defaultContext;
DebugDraw* DebugDraw::currentContext = &DebugDraw::defaultContext;

namespace {

constexpr std::uint32_t FNVOffsetBasis = 2166136261u;

// The key is a mean squared distance from sortOrigin, and first points at the primitive's leading
// vertex.
struct SortEntry {
    float key = 0.0f;
    DebugDrawVertex* first = nullptr;
};

// One per primitive kind, shared by every context.
DebugDrawList32<SortEntry>& sortList(std::uint32_t kind) {
    static DebugDrawList32<SortEntry> lists[3];
    return lists[kind];
}

// The signs are reversed from the usual qsort order so that larger distances come first. The order
// of equal keys is unspecified.
int compareFarthestFirst(const void* a, const void* b) {
    const float ka = static_cast<const SortEntry*>(a)->key;
    const float kb = static_cast<const SortEntry*>(b)->key;
    if (ka < kb) {
        return 1;
    }
    if (ka > kb) {
        return -1;
    }
    return 0;
}

} // namespace

DebugDraw::DebugDraw() {
    // An infinite w marks a cull plane as unset, and beginFrame leaves such planes out.
    const float infinity = std::numeric_limits<float>::infinity();
    for (DebugDrawPlane& plane : cullPlanes) {
        plane = {infinity, infinity, infinity, infinity};
    }
    matrixStack.push_back(float4x4::identity());
    colorStack.push_back(0xFFFFFFFFu);
    alphaStack.push_back(1.0f);
    sizeStack.push_back(1.0f);
    currentSet = 0;
    sortingStack.push_back(false);
    // Layer 0 must be registered here so that currentLayer refers to real lists before the first
    // primitive is added.
    pushLayerId(0);
    idStack.push_back(FNVOffsetBasis);
}

// The lists are held as raw pointers created in pushLayerId, and this is where they are freed.
DebugDraw::~DebugDraw() {
    for (auto& set : vertexLists) {
        for (std::uint32_t i = 0; i < set.size(); i++) {
            delete set[i];
        }
    }
    for (std::uint32_t i = 0; i < textLists.size(); i++) {
        delete textLists[i];
    }
}

// Reuses the index of a known id, or appends the id with its lists. A layer takes three
// consecutive slots in both sets, so slot = layer index * 3 + kind: kind 1 of the layer at index 2
// is slot 7. Other methods rely on that layout to get back to the layer id.
void DebugDraw::pushLayerId(std::uint32_t id) {
    std::uint32_t index = layerIds.size();
    for (std::uint32_t i = 0; i < layerIds.size(); i++) {
        if (layerIds[i] == id) {
            index = i;
            break;
        }
    }
    if (index == layerIds.size()) {
        layerIds.push_back(id);
        for (std::uint32_t kind = 0; kind < 3; kind++) {
            vertexLists[0].push_back(new VertexList());
            vertexLists[1].push_back(new VertexList());
        }
        textLists.push_back(new TextList());
    }
    layerIdStack.push_back(id);
    currentLayer = index;
}

void DebugDraw::pushSortingEnabled(bool enabled) {
    sortingStack.push_back(enabled);
    currentSet = enabled ? 1 : 0;
}

// The caller must supply as many vertices as the primitive kind needs; the count comes from the
// table, not from an argument.
void DebugDraw::addPrimitive(DebugDrawPrimitive primitive, const DebugDrawVertex* vertices) {
    VertexList& list = *vertexLists[currentSet][currentLayer * 3 + primitive];
    for (std::uint32_t i = 0; i < DebugDrawVerticesPerPrimitive[primitive]; i++) {
        list.push_back(vertices[i]);
    }
}

void DebugDraw::beginFrame() {
    primitiveMode = 0;
    primitiveKind = NoPrimitive;
    for (std::uint32_t i = 0; i < vertexLists[0].size(); i++) {
        vertexLists[0][i]->clear();
        vertexLists[1][i]->clear();
    }
    drawLists.clear();
    for (std::uint32_t i = 0; i < textLists.size(); i++) {
        textLists[i]->clear();
    }
    textDrawLists.clear();
    textBuffer.clear();
    sortDone = false;
    frameEnded = false;

    // A zero direction (nothing sets it) stays zero rather than turning NaN.
    const float length = std::sqrt(viewDirection.x * viewDirection.x + viewDirection.y * viewDirection.y +
                                   viewDirection.z * viewDirection.z);
    if (length > 0.0f) {
        viewDirection = {viewDirection.x / length, viewDirection.y / length, viewDirection.z / length};
    }

    // The key state is latched once per frame, so pressed() below is true only in the frame where
    // a key goes from up to down, however long it is held.
    for (int k = 0; k < 5; k++) {
        keyDownPrevious[k] = keyDownCurrent[k];
        keyDownCurrent[k] = keyDown[k];
    }

    // Packs the planes that are set to the front of activePlanes, leaving out plane 0 when it is
    // excluded.
    activePlaneCount = 0;
    for (int p = 0; p < 6; p++) {
        if (p == 0 && excludePlane0) {
            continue;
        }
        if (!std::isinf(cullPlanes[p].w)) {
            activePlanes[activePlaneCount++] = cullPlanes[p];
        }
    }

    auto pressed = [this](int k) { return keyDownCurrent[k] && !keyDownPrevious[k]; };
    // A changed gizmo mode or space invalidates the current interaction, so active and hot ids are
    // dropped and the depth goes back to its maximum.
    auto resetIds = [this] {
        activeId = 0;
        hotId = 0;
        appActiveId = 0;
        appHotId = 0;
        hotDepth = FLT_MAX;
    };
    bool modeSet = true;
    // When several mode keys go down in one frame, key 4 wins over 2, and 2 over 3.
    if (pressed(4)) {
        gizmoMode = 0;
    } else if (pressed(2)) {
        gizmoMode = 1;
    } else if (pressed(3)) {
        gizmoMode = 2;
    } else {
        modeSet = false;
    }
    if (modeSet) {
        resetIds();
    }
    if (pressed(1)) {
        gizmoLocal = !gizmoLocal;
        resetIds();
    }
}

void DebugDraw::endFrame() {
    frameEnded = true;
    for (std::uint32_t i = 0; i < vertexLists[0].size(); i++) {
        VertexList& list = *vertexLists[0][i];
        if (!list.empty()) {
            drawLists.push_back({layerIds[i / 3], i % 3, list.data(), list.size()});
        }
    }
    // sort() appends to drawLists, so a second run in the same frame would list the sorted
    // primitives twice.
    if (!sortDone) {
        sort();
    }
    for (std::uint32_t i = 0; i < textLists.size(); i++) {
        TextList& list = *textLists[i];
        if (!list.empty()) {
            textDrawLists.push_back({layerIds[i], list.data(), list.size(), textBuffer.data()});
        }
    }
}

// Works layer by layer: orders the primitives of each kind by distance, rewrites their vertices in
// that order, then merges the kinds. Layers themselves keep their registration order and are not
// mixed by depth.
void DebugDraw::sort() {
    for (std::uint32_t layer = 0; layer < layerIds.size(); layer++) {
        for (std::uint32_t kind = 0; kind < 3; kind++) {
            const std::uint32_t n = DebugDrawVerticesPerPrimitive[kind];
            VertexList& list = *vertexLists[1][layer * 3 + kind];
            DebugDrawList32<SortEntry>& entries = sortList(kind);
            // Cleared even when the layer has nothing of this kind, because the merge below would
            // otherwise read entries left by the previous layer.
            entries.clear();
            if (list.empty()) {
                continue;
            }
            const std::uint32_t primitives = list.size() / n;
            entries.reserve(primitives < 8 ? 8 : primitives);
            for (std::uint32_t p = 0; p < primitives; p++) {
                DebugDrawVertex* first = &list[p * n];
                float sum = 0.0f;
                for (std::uint32_t v = 0; v < n; v++) {
                    const float dx = first[v].x - sortOrigin.x;
                    const float dy = first[v].y - sortOrigin.y;
                    const float dz = first[v].z - sortOrigin.z;
                    sum += dx * dx + dy * dy + dz * dz;
                }
                // Dividing by the vertex count makes keys of different kinds comparable, which the
                // merge needs.
                entries.push_back({sum / static_cast<float>(n), first});
            }
            std::qsort(entries.data(), entries.size(), sizeof(SortEntry), compareFarthestFirst);
            // Copied into a second list because the entries still point into the old one;
            // reordering in place would overwrite vertices not yet read.
            VertexList rebuilt;
            rebuilt.reserve(list.size() < 8 ? 8 : list.size());
            for (std::uint32_t e = 0; e < entries.size(); e++) {
                for (std::uint32_t v = 0; v < n; v++) {
                    rebuilt.push_back(entries[e].first[v]);
                }
                entries[e].first = &rebuilt[e * n];
            }
            list.adopt(rebuilt);
        }

        // Merge the three sorted kinds back to front into runs of one kind.
        std::uint32_t cursor[3] = {};
        auto live = [&](std::uint32_t k) { return cursor[k] < sortList(k).size(); };
        std::uint32_t c = 0;
        bool first = true;
        while (live(0) || live(1) || live(2)) {
            // Ends because the outer condition guarantees at least one kind with entries left.
            while (!live(c)) {
                c = (c + 1) % 3;
            }
            std::uint32_t m = c;
            for (std::uint32_t step = 1; step < 3; step++) {
                const std::uint32_t k = (c + step) % 3;
                // The strict comparison lets a tie stay with the current kind, which avoids
                // splitting a run. With keys 9 and 4 in kind 0 and 6 in kind 1, the output is
                // three runs: kind 0, kind 1, kind 0.
                if (live(k) && sortList(k)[cursor[k]].key > sortList(m)[cursor[m]].key) {
                    m = k;
                }
            }
            // first is tested before drawLists.back(), which would be invalid on an empty list.
            if (first || drawLists.back().layerId != layerIds[layer] || drawLists.back().primitive != m) {
                VertexList& list = *vertexLists[1][layer * 3 + m];
                // Starts with zero vertices and grows below. A run can be a pointer and a count
                // because the vertices were already rewritten in sorted order.
                drawLists.push_back({layerIds[layer], m, &list[cursor[m] * DebugDrawVerticesPerPrimitive[m]], 0});
                c = m;
                first = false;
            }
            drawLists.back().vertexCount += DebugDrawVerticesPerPrimitive[c];
            cursor[c]++;
        }
    }
    sortDone = true;
}

} // namespace Lanth
