#pragma once

// The renderer core's hub on the display-list thread: it owns the emulated RSP
// and RDP, the framebuffer tracking, the pending draw call and the display-list
// return stack, and closes draw calls into the workload at the workload queue's
// write cursor.

#include "lanth/records/draw_attribute.hpp"
#include "lanth/records/draw_call.hpp"
#include "lanth/records/emulator_configuration.hpp"
#include "lanth/records/enhancement_configuration.hpp"
#include "lanth/core/rdp.hpp"
#include "lanth/core/rsp.hpp"
#include "lanth/records/user_configuration.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/framebuffer_operation.hpp"
#include "lanth/framebuffers/pair_run.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"
#include "lanth/framebuffers/vi.hpp"
#include "lanth/framebuffers/workload.hpp"
#include "lanth/inspector/debugger_inspector.hpp"
#include "lanth/inspector/game_editor.hpp"
#include "lanth/records/presets.hpp"
#include "lanth/textures/texture_manager.hpp"
#include "lanth/timer.hpp"

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Lanth {

class BufferUploader;
class FramebufferRenderer;
class FramebufferRendererResources;
class FramebufferStorageCache;
class Interpreter;
class PresentQueue;
class RasterShaderCache;
class ShaderLibrary;
class TextureCache;
class WorkloadQueue;
struct Present;
struct RenderWorker;

// Whether a combine mode (ccL, ccH) under an other mode (omL, omH) reads texel 0
// or texel 1; without the full analysis a one-cycle mode counts any texel as
// texel 0.
bool combinerUsesTexel(const std::uint32_t combiner[2], const std::uint32_t otherMode[2], std::uint32_t texel,
                       bool fullAnalysis);

class State {
public:
    using CheckInterrupts = void (*)(State* state);

    // How deep display lists may call each other; a deeper call is not made.
    // Assumed: the console's microcodes keep a small fixed stack and games stay
    // well inside this.
    static constexpr std::size_t DisplayListStackLimit = 64;

    // The objects the application hands the State; never owned. The services
    // of the raster shader cache and the framebuffer uploads are reached
    // through the callbacks; an empty one does nothing. Without a device the
    // full sync keeps the draw data on the CPU and queues no textures.
    struct Context {
        Interpreter* interpreter = nullptr;
        WorkloadQueue* workloadQueue = nullptr;
        PresentQueue* presentQueue = nullptr;
        kestra::RenderDevice* device = nullptr;
        // "Framebuffer Graphics": the full sync's copies run on it.
        RenderWorker* worker = nullptr;
        // The per-frame uploaders: draw data, transforms, texture bindings.
        BufferUploader* uploaders[3] = {};
        TextureCache* textureCache = nullptr;
        const ShaderLibrary* shaderLibrary = nullptr;
        // The full sync draws with its pipelines when it renders to RAM.
        RasterShaderCache* rasterShaderCache = nullptr;
        const EmulatorConfiguration* emulatorConfig = nullptr;
        const EnhancementConfiguration* enhancementConfig = nullptr;
        const UserConfiguration* userConfig = nullptr;
        // The shader library's high-precision colour flag.
        bool highPrecisionColor = false;
        // Whether the texture cache knows a hash.
        std::function<bool(std::uint64_t hash)> textureKnown;
        // Queues a specialised raster shader for a description.
        std::function<void(const ShaderDescription& description)> submitShader;
        // Returns once the uber raster pipelines exist.
        std::function<void()> waitForUberPipelines;
        // Uploads a framebuffer the CPU drew into from RDRAM, appending the
        // operations the present thread must run.
        std::function<void(Framebuffer& framebuffer, std::vector<FramebufferOperation>& operations)> uploadRAM;
    };

    // rdramSize bounds every guest address a display list names.
    State(std::uint8_t* rdram, std::uint64_t rdramSize, std::uint32_t* miInterrupt, CheckInterrupts checkInterrupts);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // With a device, worker and shader library it also makes what rendering
    // to RAM draws with.
    void setup(const Context& newContext);
    void setupInspector(const InspectorContext& newContext) { inspector = newContext; }
    // One frame of the inspector while the present queue holds its layer:
    // the free camera, picking, the popup of picked calls and the "Game
    // editor" window; changed settings are handed on when it closes.
    void drawInspector();
    // Takes the sample count of the user configuration; the targets the full
    // sync renders to RAM with are made again with it.
    void updateMultisampling();

    // Draw status and draw calls.
    void updateDrawStatusAttribute(std::uint32_t attribute) { drawStatus.changed |= 1u << (attribute & 31u); }
    bool checkDrawStatus();
    void updateDrawCall();
    void flush();
    void beginDrawCallGroup(const void* tag);
    void endDrawCallGroup();

    // Display lists, addresses and interrupts.
    // False when the stack is full; the call is then not made.
    bool pushReturnAddress(std::uint64_t address);
    std::uint64_t popReturnAddress();
    std::uint8_t* fromRDRAM(std::uint32_t address) const { return rdram + address; }
    // [address, address + bytes) lies inside guest memory.
    bool inRDRAM(std::uint64_t address, std::uint64_t bytes) const {
        return address <= rdramSize && bytes <= rdramSize - address;
    }
    // The cursor that makes the interpreter continue at a physical address (the
    // command before it; the interpreter checks it lies in guest memory).
    DisplayList* branchCursor(std::uint32_t address) const;
    void spInterrupt();
    void dpInterrupt();
    void setExtendedOpcode(std::uint32_t opcode);
    void clearExtendedOpcode();

    // Per-workload settings of the extended commands.
    void setRefreshRateOverride(std::uint16_t value) { refreshRateOverride = value; }
    void setRenderToRAMOverride(std::int8_t value) { renderToRAMOverride = value; }
    void setDitherNoiseStrength(float value) { ditherNoiseStrength = value; }
    void setExtendedRDRAM(bool value) { extendedRDRAM = value; }
    void setTexcoordParameters(float x, float y);

    // Framebuffer pairs, full syncs and screen updates.
    void submitFramebufferPair(FramebufferPair::EndReason reason);
    void checkFramebuffers();
    void fullSync();
    void updateScreen(const VI& vi, bool repeat);

    // Replays the TMEM loads of one pair's draw calls in command order and
    // resolves their tiles; the cursors run on over the pairs of one full sync.
    void replayLoadOperations(std::uint32_t pairIndex, std::uint32_t& loadCursor, std::uint32_t& tileCursor);
    // Performs the workload's TMEM loads from the cursor up to loadEnd.
    void replayLoads(std::uint32_t& loadCursor, std::uint32_t loadEnd);
    Workload& currentWorkload() const;
    WorkloadQueue& workloadQueue() const;
    PresentQueue& presentQueue() const;
    const EmulatorConfiguration& emulatorConfig() const { return *context.emulatorConfig; }
    const EnhancementConfiguration& enhancementConfig() const { return *context.enhancementConfig; }
    const UserConfiguration& userConfig() const { return *context.userConfig; }
    bool developerMode() const { return context.userConfig->developerMode; }
    // The shader-description flags of a draw call in a projection of a type.
    std::uint32_t shaderFlags(const DrawCall& call, std::int32_t projectionType) const;

    std::uint8_t* rdram = nullptr;
    std::uint64_t rdramSize = 0;
    std::uint32_t* miInterrupt = nullptr;
    CheckInterrupts checkInterrupts = nullptr;
    std::unique_ptr<RSP> rsp;
    std::unique_ptr<RDP> rdp;
    FramebufferManager framebufferManager;
    // What the full sync renders to RAM with: refills of its targets from
    // RDRAM, the renderer and its resources, native-resolution targets.
    ScratchTexturePool scratchTextures;
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    RenderTargetManager renderTargets;
    std::unique_ptr<FramebufferStorageCache> framebufferStorage;
    std::unique_ptr<FramebufferRendererResources> framebufferRendererResources;
    // The depth target of pairs without a depth image.
    std::unique_ptr<RenderTarget> ownDepthTarget;
    // The pairs of the full sync rendered to RAM, at native scale.
    PairRun pairRun;
    // Readbacks recorded so far; each seeds its dither noise.
    std::uint32_t readbackSequence = 0;
    std::uint64_t frameCounter = 0;
    DrawCall drawCall;
    DrawStatus drawStatus;
    bool lightsActive = false;
    std::vector<FramebufferOperation> pendingFramebufferOperations;
    std::vector<std::uint32_t> pendingFramebufferKeys;
    std::vector<std::uint64_t> displayListStack;
    // The open draw-call group; its tag is null when none is open.
    DrawCallGroup drawCallGroup;
    std::vector<Framebuffer*> changedFramebuffers;
    // Intensity and distance of the light estimated for perspective projections.
    float lightEstimateParameters[2] = {1.5f, 25000.0f};
    bool lightEstimateEnabled = false;
    float rspLightMix = 1.0f;
    bool rspLightMixEnabled = false;
    std::uint32_t displayListAddress = 0;
    std::uint64_t displayListCount = 0;
    bool checkFramebuffersPending = true;
    std::uint32_t presentedWorkloadIndex = 0;
    VI lastVI;
    std::uint64_t lastPresentedHash = 0;
    std::uint32_t viCountSinceWorkload = 0;
    VIHistory viHistory;
    DebuggerInspector debugger;
    // The mouse position the free camera last saw.
    std::int32_t previousMouse[4] = {};
    PresetLibraryInspector presetLibraryInspector;
    InspectorContext inspector;
    // Set when the inspector changed the user configuration; the next
    // display-list task writes the settings file once the workload thread
    // has applied the copy.
    bool saveConfigPending = false;
    TextureManager textureManager;
    // What the texture manager reads of this state.
    TextureSources textureSources() const { return {{rdram, rdramSize}, rdp->tmem, rdp->tmemLoads, textureDumpFolder}; }
    // Textures are dumped here while it is not empty.
    std::filesystem::path textureDumpFolder;
    // Empty until something fills them; read while a workload is closed.
    PresetLibrary presetLibrary;
    std::map<std::string, PresetLights> lightPresets;
    std::map<std::string, PresetMaterial> materialPresets;
    std::map<std::string, PresetScene> scenePresets;
    ProfilingTimer displayListTimer{120};
    ProfilingTimer screenUpdateTimer{120};
    ProfilingTimer viChangedTimer{120};
    std::uint64_t workloadId = 0;
    std::uint64_t presentId = 0;
    Context context;
    float texcoordParameters[2] = {8092.0f, 8092.0f};
    std::uint16_t refreshRateOverride = 0xFFFF;
    // -1 takes the emulator configuration's choice.
    std::int8_t renderToRAMOverride = -1;
    bool vertexZTestActive = false;
    float ditherNoiseStrength = 1.0f;
    bool extendedRDRAM = false;
    // log2 of the multisampling sample count, 0 to 3.
    std::uint32_t msaaLog2 = 0;
    // The words of the two RDP-half commands.
    std::uint32_t rdpHalf1 = 0;
    std::uint32_t rdpHalf2 = 0;

private:
    void resetExtendedSettings();
    void movePendingOperations(FramebufferPair& pair);
    void updateTiles();
    void finishTiles(Workload& workload, bool developer);
    void finishDrawCalls(Workload& workload, bool developer);
    void uploadDrawData(Workload& workload);
    void copyUploadsToGPU();
    // Rendering to RAM: the pairs drawn in runs, each run read back into RDRAM.
    bool canRenderToRAM() const;
    bool pairTargets(std::uint32_t pairIndex, PairSetup& setup);
    void resizeDepthTargets(bool resize);
    void beginRenderRun();
    void renderToRAM(std::uint32_t& loadCursor, std::uint32_t& tileCursor);
    void renderFramebufferPairs(std::uint32_t end);
    void resolveTile(DrawCallTile& tile, TileTextureKey& key, FramebufferPair& pair, const DrawCall& call);
    void evictTextures();
    void applyMaterials(Workload& workload);
    void presentEarly(const Workload& workload);
    void queuePresent(Present& present, const VI& vi);
    bool updateScreenPaused();

    // The rings the State fills until the application hands it the real queues.
    std::unique_ptr<WorkloadQueue> ownWorkloadQueue;
    std::unique_ptr<PresentQueue> ownPresentQueue;

    EmulatorConfiguration defaultEmulatorConfig;
    EnhancementConfiguration defaultEnhancementConfig;
    UserConfiguration defaultUserConfig;
};

} // namespace Lanth
