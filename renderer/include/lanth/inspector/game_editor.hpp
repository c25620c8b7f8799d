#pragma once

// What the "Game editor" window of the inspector reaches beyond the renderer
// state's own records, and the editor state of the draw-call preset library
// that its Debugger tab feeds.

#include "lanth/records/presets.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestra {
class RenderDevice;
class RenderSwapChain;
} // namespace kestra

namespace Lanth {

class ApplicationWindow;
class ProfilingTimer;
class RasterShaderCache;
class ShaderLibrary;
class TextureCache;
struct EmulatorConfiguration;
struct EnhancementConfiguration;
struct SharedQueueResources;
struct UserConfiguration;

// Set by the application once its objects exist; any of them may be null
// (tests leave out what they do not exercise), and what needs it is skipped.
struct InspectorContext {
    UserConfiguration* userConfig = nullptr;
    EmulatorConfiguration* emulatorConfig = nullptr;
    EnhancementConfiguration* enhancementConfig = nullptr;
    SharedQueueResources* sharedResources = nullptr;
    kestra::RenderDevice* device = nullptr;
    kestra::RenderSwapChain* swapChain = nullptr;
    ApplicationWindow* window = nullptr;
    TextureCache* textureCache = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    // The application's timers of its display-list and screen-update calls.
    ProfilingTimer* displayListCallTimer = nullptr;
    ProfilingTimer* screenUpdateCallTimer = nullptr;
    // The application's flag that the inspector was just opened.
    bool* inspectorOpened = nullptr;
    // Re-creates the multisampled resources for the user configuration's sample count.
    std::function<void()> updateMultisampling;
};

class PresetLibraryInspector {
public:
    PresetLibraryInspector();

    // Takes the key into the preset being edited, with every bit of its mask
    // set, and asks for the library window to show.
    void selectDrawCall(const DrawCallKey& key);

    std::array<char, 32> newPresetName{};
    std::array<char, 32> deletePresetName{};
    std::string selectedPreset;
    std::string renamedPreset;
    std::array<char, 257> materialName{};
    std::vector<std::string> presetNames;
    std::uint64_t columnCount = 7;
    std::array<char, 32> windowName{};
    PresetDrawCall drawCall;
    bool editorOpen = false;
};

} // namespace Lanth
