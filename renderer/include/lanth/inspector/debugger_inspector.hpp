#pragma once

// The frame debugger's state: pause, the framebuffer and draw-call views, the
// free camera, the draw calls picked under the mouse and the selection the
// debugger window reveals. The renderer state copies the view settings into
// every workload it submits.

#include "lanth/framebuffers/vi.hpp"
#include "lanth/framebuffers/workload.hpp"
#include "lanth/records/presets.hpp"
#include "lanth/math.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Lanth {

struct DrawCallIndices {
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    std::uint32_t framebufferPairIndex = 0;
    std::uint32_t projectionIndex = 0;
    std::uint32_t drawCallIndex = 0;

    bool operator==(const DrawCallIndices& other) const = default;
    static DrawCallIndices none() { return {None, None, None}; }
};

struct PickedDrawCall {
    DrawCallIndices indices;
    float depth = 0.0f;
};

// The highlight of a draw call whose popup entry is under the mouse:
// (1, 0, 1, 0.5) packed.
std::uint32_t drawCallHoverColor();

inline constexpr const char* PickedCallsPopupName = "##popupCallindices";

class FramebufferManager;
class TextureReplacementEditor;

// The texture cache as the hash line of a texture sees it, and the names of
// its three modal popups.
struct ReplacementPopupContext {
    TextureReplacementEditor* textureCache = nullptr;
    const char* directoryOnlyPopup = "Replace directory only";
    const char* outdatedPopup = "Replace outdated";
    const char* errorPopup = "Replace error";
};

class DebuggerInspector {
public:
    std::int32_t selectedLoadOperation = -1;
    std::int32_t selectedTextureTile = -1;
    DrawCallIndices selectedCall;
    DrawCallIndices hoveredCall = DrawCallIndices::none();
    bool selectionPending = false;
    std::vector<DrawCallIndices> pickedCalls;
    bool paused = false;
    bool viewDepthBuffer = false;
    std::int32_t viewFramebufferIndex = -1;
    std::uint32_t viewedImageAddress = 0;
    std::int32_t viewDrawCallIndex = -1;
    float interpolationWeight = 1.0f;
    FreeCamera freeCamera;
    bool viewTransformGroups = false;
    bool viewNativeSamplers = false;

    bool framebufferSelected() const { return viewFramebufferIndex >= 0; }

    // Moves the camera with the middle mouse button: pan, Ctrl dolly, Alt
    // rotate. previousMouse always follows mouse.
    static void controlFreeCamera(std::int32_t previousMouse[4], FreeCamera& camera, const std::int32_t mouse[4],
                                  const std::int32_t displaySize[4]);
    void initFreeCamera(const Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex);
    // position in native framebuffer pixels (x, y used).
    void pickDrawCalls(Workload& workload, const float4& position);

    // The popup of picked calls; returns selectionPending.
    bool drawCallPopup(Workload& workload);
    // The hash line of a texture with its replacement controls.
    static void drawReplacementPopup(const ReplacementPopupContext& context, std::uint64_t hash, std::uint32_t shift);

    // The "Debugger" tab: controls, frame statistics, frame-wide lists and the
    // tree of pairs, projections and calls. keyReady comes back true when
    // "Create draw call mod" filled drawCallKey.
    void drawDebugger(const VI& vi, Workload& workload, FramebufferManager& framebufferManager,
                      TextureReplacementEditor* textureCache, DrawCallKey& drawCallKey, bool& keyReady);

private:
    void selectFromMessage(const Workload& workload, const WorkloadMessage& message);
    void drawDrawCallDetails(Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex,
                             std::uint32_t callIndex, FramebufferManager& framebufferManager,
                             const ReplacementPopupContext& popups, DrawCallKey& drawCallKey, bool& keyReady);
};

// How the renderer emulates a draw call's blender (other mode low and high).
struct BlenderAnalysis {
    struct Cycle {
        std::uint32_t p = 0;
        std::uint32_t a = 0;
        std::uint32_t m = 0;
        std::uint32_t b = 0;
        // All false for a cycle that is not computed.
        bool passthrough = false;
        bool numeratorOverflow = false;
        bool usesFramebuffer = false;
    };

    std::int32_t cyclesUsed = 0;
    std::int32_t cyclesComputed = 0;
    bool simpleEmulation = true;
    std::int32_t approximation = 0;
    Cycle cycles[2];

    static BlenderAnalysis analyze(std::uint32_t otherModeL, std::uint32_t otherModeH);
};

// Names the debugger prints for RDP values; an unnamed value is "Unknown (n)".
std::string imageFormatName(std::uint32_t format);
std::string pixelSizeName(std::uint32_t size);
std::string addressingName(std::uint32_t mode);
std::string flushReasonText(FramebufferPair::EndReason reason);
// The id and the twelve interpolation flags of a transform group, as one line.
void transformGroupLine(const MatrixGroup& group);
// "Create draw call mod": the key of a call (tile-copy ids left out, as the
// presets' own lookup does, so the key can match its call).
DrawCallKey drawCallModKey(const Workload& workload, const DrawCall& call);

float4& zeroFloat4(float4& vector);
std::string framebufferPairLabel(std::uint32_t index);
std::string projectionLabel(const Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex);
// "Framebuffers #0 - Perspective #2 - Call #17"
std::string pickedCallLabel(const Workload& workload, const DrawCallIndices& indices);
// "Hash: 0x" and 16 lowercase hexadecimal digits.
std::string replacementHashLabel(std::uint64_t hash);

// Picks without touching ImGui: the hits nearest first, repeats removed.
std::vector<DrawCallIndices> pickDrawCallsAt(const Workload& workload, float x, float y);

std::string combinerColorInputName(std::uint32_t index);
std::string combinerColorFormula(const std::uint32_t words[2], std::uint32_t cycle);
std::string combinerAlphaFormula(const std::uint32_t words[2], std::uint32_t cycle);

} // namespace Lanth
