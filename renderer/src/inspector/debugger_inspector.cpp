/*
 * Lets the user steer a free camera with the mouse and find the draw calls under a point of the
 * frame. The camera starts as a copy of one projection's transforms and is then moved by
 * middle-button drags. Picking walks framebuffer pairs, projections and draw calls, tests
 * rectangles and triangles against the point and returns the hits front to back. A successful pick
 * stores its hits in the inspector and opens the popup that lists them.
 */
#include "lanth/inspector/debugger_inspector.hpp"

#include "lanth/inspector/imgui_keys.hpp"
#include "lanth/pixel_conversions.hpp"

#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace Lanth {

// Key values go to ImGui unchanged, so they have to equal the SDL scancodes. If one of these
// samples drifts, the build stops.
static_assert(static_cast<int>(ImGuiKeys::LeftCtrl) == static_cast<int>(SDL_SCANCODE_LCTRL));
static_assert(static_cast<int>(ImGuiKeys::LeftAlt) == static_cast<int>(SDL_SCANCODE_LALT));
static_assert(static_cast<int>(ImGuiKeys::F4) == static_cast<int>(SDL_SCANCODE_F4));

bool ImGuiKeys::isKeyDown(Key key) {
    return ImGui::IsKeyDown(key);
}

bool ImGuiKeys::isKeyPressed(Key key, bool repeat) {
    return ImGui::IsKeyPressed(key, repeat);
}

std::uint32_t drawCallHoverColor() {
    return float4ToRGBA32({1.0f, 0.0f, 1.0f, 0.5f});
}

float4& zeroFloat4(float4& vector) {
    vector = {};
    return vector;
}

std::string framebufferPairLabel(std::uint32_t index) {
    return "Framebuffers #" + std::to_string(index);
}

// Both indices must be in range, as nothing is checked here. A type outside the listed cases is
// still labelled, for example "Unknown #2".
std::string projectionLabel(const Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex) {
    const char* name = "Unknown";
    switch (workload.framebufferPairs[pairIndex].projections[projectionIndex].type) {
    case ProjectionType::Perspective: name = "Perspective"; break;
    case ProjectionType::Orthographic: name = "Orthographic"; break;
    case ProjectionType::Rectangle: name = "Rectangle"; break;
    case ProjectionType::Triangle: name = "Triangle"; break;
    default: break;
    }
    return std::string(name) + " #" + std::to_string(projectionIndex);
}

// A middle-button drag pans, with Alt it rotates, and with Ctrl it moves along z; Ctrl wins if
// both are held. Both matrices are updated together, so view and invView stay inverses of each
// other.
void DebuggerInspector::controlFreeCamera(std::int32_t previousMouse[4], FreeCamera& camera,
                                          const std::int32_t mouse[4], const std::int32_t displaySize[4]) {
    const bool middleDown = ImGui::IsMouseDown(2);
    // A display of no size gives no finite drag: nothing moves.
    const bool sized = displaySize[0] != 0 && displaySize[1] != 0;
    if (camera.enabled != 0 && !ImGui::GetIO().WantCaptureMouse && middleDown && sized) {
        // Movement scales with the depth range, so large and small scenes feel alike: planes at 10
        // and 1010 give s = 200, and a drag over a tenth of the display width pans by 20 units.
        const float s = (camera.farPlane - camera.nearPlane) / 5.0f;
        const float dx = static_cast<float>(mouse[0] - previousMouse[0]) / static_cast<float>(displaySize[0]);
        const float dy = static_cast<float>(mouse[1] - previousMouse[1]) / static_cast<float>(displaySize[1]);
        const bool dolly = ImGuiKeys::isKeyDown(ImGuiKeys::LeftCtrl);
        if (!dolly && ImGuiKeys::isKeyDown(ImGuiKeys::LeftAlt)) {
            const float3x4 ry = rotationMatrixY(5.0f * dx);
            const float3x4 rx = rotationMatrixX(5.0f * dy);
            // The rotation is built as rx * c * ry from the 3x3 part of invView. Only that part is
            // written back, so the remaining elements of invView are kept.
            const float3x4 c = toPaddedMatrix3x3(camera.invView);
            float rotated[3][3] = {};
            float rxc[3][3] = {};
            for (int r = 0; r < 3; r++) {
                for (int k = 0; k < 3; k++) {
                    for (int j = 0; j < 3; j++) {
                        rxc[r][k] += rx[r][j] * c[j][k];
                    }
                }
            }
            for (int r = 0; r < 3; r++) {
                for (int k = 0; k < 3; k++) {
                    for (int j = 0; j < 3; j++) {
                        rotated[r][k] += rxc[r][j] * ry[j][k];
                    }
                }
            }
            for (int r = 0; r < 3; r++) {
                for (int k = 0; k < 3; k++) {
                    camera.invView[r][k] = rotated[r][k];
                }
            }
            // Here invView was edited and view follows from it; the pan and dolly branch does the
            // reverse.
            camera.view = inverse(camera.invView);
        } else {
            const float3 t = dolly ? float3{0.0f, 0.0f, s * (dx + dy)} : float3{s * dx, -s * dy, 0.0f};
            camera.view = camera.view * translationMatrix(t);
            camera.invView = inverse(camera.view);
        }
    }
    // Stored on every call, even when no drag is active, so that a new drag starts from the
    // current position instead of jumping.
    for (int i = 0; i < 4; i++) {
        previousMouse[i] = mouse[i];
    }
}

// The indices must refer to an existing projection. The transforms are copied, so moving the
// camera leaves the workload untouched.
void DebuggerInspector::initFreeCamera(const Workload& workload, std::uint32_t pairIndex,
                                       std::uint32_t projectionIndex) {
    const std::size_t t =
        static_cast<std::size_t>(workload.framebufferPairs[pairIndex].projections[projectionIndex].transformIndex);
    freeCamera.enabled = 1;
    freeCamera.projectionIndex = 0;
    freeCamera.view = workload.drawData.viewTransforms[t];
    freeCamera.invView = inverse(freeCamera.view);
    freeCamera.projection = workload.drawData.projTransforms[t];
    // The planes and field of view are derived from the projection matrix; controlFreeCamera needs
    // the planes for its speed.
    freeCamera.nearPlane = projectionNearPlane(freeCamera.projection);
    freeCamera.farPlane = projectionFarPlane(freeCamera.projection);
    freeCamera.fieldOfView = projectionFieldOfView(freeCamera.projection);
}

namespace {

// The depth of the point in the triangle, or false when it misses.
bool hitTriangle(float px, float py, const float4& a, const float4& b, const float4& c, float& depth) {
    const float4 weights = barycentricWeights({px, py}, {a.x, a.y}, {b.x, b.y}, {c.x, c.y});
    const float u = weights.x;
    const float v = weights.y;
    // A zero-area triangle gives NaN or infinite weights, which fail these.
    if (!(u >= 0.0f && v >= 0.0f && u + v <= 1.0f)) {
        return false;
    }
    const float z = a.z + (b.z - a.z) * u + (c.z - a.z) * v;
    // Points outside the 0 to 1 depth range count as misses, and the negated form also rejects
    // NaN.
    if (!(z >= 0.0f && z <= 1.0f)) {
        return false;
    }
    depth = z;
    return true;
}

// Positions are packed four floats to a vertex. The caller must check that the vertex lies within
// the array.
float4 rawVertex(const DrawData& data, std::size_t vertex) {
    const float* p = &data.rdpPositions[vertex * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

std::vector<DrawCallIndices> pickDrawCallsAt(const Workload& workload, float x, float y) {
    // Rectangles are tested in whole quarter pixels, so x = 10.3 becomes 41. Triangles use the
    // unscaled floats.
    const std::int32_t px = static_cast<std::int32_t>(std::lround(x * 4.0f));
    const std::int32_t py = static_cast<std::int32_t>(std::lround(y * 4.0f));
    const DrawData& data = workload.drawData;
    std::vector<PickedDrawCall> hits;
    std::uint32_t n = 0;
    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        const FramebufferPair& pair = workload.framebufferPairs[f];
        for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
            const Projection& projection = pair.projections[p];
            // n runs on across projections and pairs, giving each call its position in the whole
            // frame.
            for (std::uint32_t d = 0; d < projection.drawCallCount; d++, n++) {
                const ProjectionDrawCall& entry = projection.drawCalls[d];
                bool hit = false;
                float depth = 0.0f;
                if (projection.type == ProjectionType::Rectangle) {
                    hit = entry.call.rect.containsPoint(px, py);
                    // Rectangles get a depth from their draw order, so later ones sort in front:
                    // with a counter of 4, call 0 gets 1.0 and call 3 gets 0.25.
                    depth = 1.0f - static_cast<float>(n) / static_cast<float>(workload.drawCallCounter);
                } else {
                    // Stops at the first triangle hit, which supplies the depth, so a call yields
                    // at most one hit.
                    for (std::uint32_t j = 0; j < entry.call.triangleCount && !hit; j++) {
                        float4 v[3];
                        for (std::uint32_t k = 0; k < 3; k++) {
                            if (projection.is3D()) {
                                const std::size_t face = entry.triIndexStart + 3 * j + k;
                                // Both the index and the vertex it names are checked. A corner
                                // that fails either check becomes zero instead of reading past the
                                // arrays.
                                if (face >= data.triIndices.size() ||
                                    data.triIndices[face] >= data.screenPositions.size()) {
                                    v[k] = {};
                                    continue;
                                }
                                v[k] = data.screenPositions[data.triIndices[face]];
                            } else {
                                const std::size_t vertex = entry.rdpIndexStart + 3 * j + k;
                                v[k] = vertex * 4 + 3 < data.rdpPositions.size() ? rawVertex(data, vertex) : float4{};
                            }
                        }
                        hit = hitTriangle(x, y, v[0], v[1], v[2], depth);
                    }
                }
                if (hit) {
                    hits.push_back({{f, p, d}, depth});
                }
            }
        }
    }
    // Smallest depth first; the stable sort keeps calls of equal depth in submission order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PickedDrawCall& a, const PickedDrawCall& b) { return a.depth < b.depth; });
    std::vector<DrawCallIndices> picked;
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> taken;
    for (const PickedDrawCall& hit : hits) {
        const auto key =
            std::make_tuple(hit.indices.framebufferPairIndex, hit.indices.projectionIndex, hit.indices.drawCallIndex);
        if (taken.insert(key).second) {
            picked.push_back(hit.indices);
        }
    }
    return picked;
}

// When nothing is hit, the earlier picks stay and no popup opens. OpenPopup has to run at the same
// ImGui ID level as the BeginPopup in drawCallPopup, since popup names are resolved against the ID
// stack.
void DebuggerInspector::pickDrawCalls(Workload& workload, const float4& position) {
    std::vector<DrawCallIndices> picked = pickDrawCallsAt(workload, position.x, position.y);
    if (picked.empty()) {
        return;
    }
    pickedCalls = std::move(picked);
    ImGui::OpenPopup(PickedCallsPopupName);
}

} // namespace Lanth
