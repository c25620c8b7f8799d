#pragma once

// An immediate-mode context of 3D debug primitives (triangles, lines, points,
// optionally depth-sorted) and text, kept per frame in layers. The ImGui layer
// opens and closes its frame around every inspector frame.

#include "lanth/math.hpp"

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace Lanth {

// A contiguous list with 32-bit size and capacity that grows to
// max(size + size / 2, 8) when an append finds it full.
template <typename T>
class DebugDrawList32 {
public:
    DebugDrawList32() = default;
    ~DebugDrawList32() { std::free(items); }
    DebugDrawList32(const DebugDrawList32&) = delete;
    DebugDrawList32& operator=(const DebugDrawList32&) = delete;

    void push_back(const T& value) {
        if (count == capacity) {
            std::uint32_t grown = count + count / 2;
            reserve(grown < 8 ? 8 : grown);
        }
        items[count++] = value;
    }
    void reserve(std::uint32_t wanted) {
        if (wanted <= capacity) {
            return;
        }
        T* storage = static_cast<T*>(std::malloc(sizeof(T) * wanted));
        if (storage == nullptr) {
            throw std::bad_alloc();
        }
        if (count > 0) {
            std::memcpy(static_cast<void*>(storage), items, sizeof(T) * count);
        }
        std::free(items);
        items = storage;
        capacity = wanted;
    }
    // Takes the other list's storage; the other is left empty.
    void adopt(DebugDrawList32& other) {
        std::free(items);
        items = std::exchange(other.items, nullptr);
        count = std::exchange(other.count, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    void clear() { count = 0; }
    T& back() { return items[count - 1]; }
    T& operator[](std::uint32_t i) { return items[i]; }
    const T& operator[](std::uint32_t i) const { return items[i]; }
    T* data() { return items; }
    std::uint32_t size() const { return count; }
    std::uint32_t allocated() const { return capacity; }
    bool empty() const { return count == 0; }

private:
    T* items = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
};

struct DebugDrawVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float size = 0.0f;
    std::uint32_t color = 0;
};

enum DebugDrawPrimitive : std::uint32_t { Triangles = 0, Lines = 1, Points = 2, NoPrimitive = 3 };
inline constexpr std::uint32_t DebugDrawVerticesPerPrimitive[3] = {3, 2, 1};

struct DebugDrawList {
    std::uint32_t layerId = 0;
    std::uint32_t primitive = NoPrimitive;
    DebugDrawVertex* vertices = nullptr;
    std::uint32_t vertexCount = 0;
};

struct DebugDrawText {
    float position[3] = {};
    std::uint32_t color = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct DebugDrawTextList {
    std::uint32_t layerId = 0;
    DebugDrawText* texts = nullptr;
    std::uint32_t textCount = 0;
    const char* buffer = nullptr;
};

// Normal (x, y, z) and distance (w).
using DebugDrawPlane = float4;

class DebugDraw {
public:
    using VertexList = DebugDrawList32<DebugDrawVertex>;
    using TextList = DebugDrawList32<DebugDrawText>;

    static DebugDraw defaultContext;
    static DebugDraw* currentContext;

    DebugDraw();
    ~DebugDraw();
    DebugDraw(const DebugDraw&) = delete;
    DebugDraw& operator=(const DebugDraw&) = delete;

    void pushLayerId(std::uint32_t id);
    void pushSortingEnabled(bool enabled);
    // Appends one primitive to the current layer: in submission order, or to
    // the depth-sorted set while sorting is enabled.
    void addPrimitive(DebugDrawPrimitive primitive, const DebugDrawVertex* vertices);
    void beginFrame();
    void endFrame();
    void sort();

    // Gizmo state.
    bool gizmoLocal = false;
    std::uint32_t gizmoMode = 0;
    std::uint32_t activeId = 0;
    std::uint32_t hotId = 0;
    float hotDepth = FLT_MAX;
    std::uint32_t gizmoValue = 0;
    std::uint32_t appActiveId = 0;
    std::uint32_t appHotId = 0;
    float gizmoSizePixels[2] = {64.0f, 5.0f};

    // State stacks; the last entry is the current value.
    DebugDrawList32<std::uint32_t> colorStack;
    DebugDrawList32<float> alphaStack;
    DebugDrawList32<float> sizeStack;
    DebugDrawList32<bool> sortingStack;
    DebugDrawList32<float4x4> matrixStack;
    DebugDrawList32<std::uint32_t> idStack;
    DebugDrawList32<std::uint32_t> layerIdStack;

    // Set 0 in submission order, set 1 depth-sorted; three lists per layer
    // (triangles, lines, points of layer i at 3i, 3i + 1, 3i + 2).
    DebugDrawList32<VertexList*> vertexLists[2];
    std::uint32_t currentSet = 0;
    DebugDrawList32<std::uint32_t> layerIds;
    std::uint32_t currentLayer = 0;
    DebugDrawList32<DebugDrawList> drawLists;
    bool sortDone = false;
    bool frameEnded = false;
    DebugDrawList32<TextList*> textLists;
    DebugDrawList32<char> textBuffer;
    DebugDrawList32<DebugDrawTextList> textDrawLists;
    std::uint32_t primitiveMode = 0;
    std::uint32_t primitiveKind = NoPrimitive;
    std::uint32_t primitiveVertexCounters[2] = {};

    // What the application sets before a frame.
    bool keyDown[5] = {};
    DebugDrawPlane cullPlanes[6];
    bool excludePlane0 = false;
    float3 sortOrigin;
    float3 viewDirection;

    bool keyDownCurrent[5] = {};
    bool keyDownPrevious[5] = {};
    DebugDrawPlane activePlanes[6];
    std::uint32_t activePlaneCount = 0;
};

} // namespace Lanth
