/*
 * Builds one frame of the ImGui game editor and passes the settings changed in it on to the
 * resources shared with the queues. State::drawInspector starts the frame, handles the free camera
 * and draw call picking, draws the tabs through the helper functions and ends the frame, all while
 * holding the present queue's inspector mutex. The helpers edit the live configuration objects in
 * place and note in a ChangeFlags value what has to be passed on. Once that mutex is released, the
 * flagged configurations are copied into the shared resources under sharedMutex. The Textures and
 * Render tabs skip this path and act directly on the texture cache, the state and the workload
 * queue.
 */
#include "lanth/core/state.hpp"

#include "lanth/application_window.hpp"
#include "lanth/inspector/game_editor.hpp"
#include "lanth/records/draw_attribute.hpp"
#include "lanth/file_dialog.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/vi_renderer.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/inspector/imgui_layer.hpp"
#include "lanth/inspector/line_plot.hpp"
#include "lanth/inspector/texture_replacement_editor.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"
#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"

#include <imgui.h>

#include <cstring>
#include <mutex>

namespace Lanth {

namespace {

constexpr const char* RestartMessage = "You must restart the application for this change to be applied.";

// Taken from the user configuration the first time the Configuration tab is
// drawn; 3 while it has no value.
std::int32_t firstColorFormat = 3;

// Collects what was edited during one frame. It starts all false, and the widgets only ever set
// flags, so several edits in a frame add up. The resolution flag is set together with user, never
// alone, because it is read only when user is set.
struct ChangeFlags {
    bool user = false;
    bool resolution = false;
    bool emulator = false;
    bool enhancement = false;
};

// Draws a combo for an enum and returns true only in the frame in which an entry is picked. The
// position in the list is cast straight to the enum, so the labels must follow the enumerator
// values from 0 without gaps. Each label ends in \0 and the literal's own terminator adds the
// second one that ImGui needs to find the end of the list.
template <typename Enum>
bool comboOf(const char* label, Enum& value, const char* items) {
    int index = static_cast<int>(value);
    if (!ImGui::Combo(label, &index, items)) {
        return false;
    }
    value = static_cast<Enum>(index);
    return true;
}

// Offers only the sample counts that both the color and the depth format support on this device.
// The whole combo is greyed out when there is no device or it lacks sample locations.
void antialiasingCombo(UserConfiguration& config, kestra::RenderDevice* device, const ShaderLibrary* library,
                       ChangeFlags& changes) {
    static const char* names[] = {"None", "MSAA 2X", "MSAA 4X", "MSAA 8X"};
    const bool sampleLocations = device != nullptr && device->getCapabilities().sampleLocations;
    ImGui::BeginDisabled(!sampleLocations);
    const auto current = static_cast<std::uint32_t>(config.antialiasing);
    // The preview text is bounds-checked, so a value outside the four names shows an empty preview
    // instead of reading past the array. EndCombo may be called only when BeginCombo returned
    // true.
    if (ImGui::BeginCombo("Antialiasing", current < 4 ? names[current] : "")) {
        std::uint32_t supported = 0;
        if (device != nullptr) {
            const bool highPrecision = library != nullptr && library->usesHDR;
            // The two results are bit masks, and a render target needs color and depth with the
            // same sample count, so only the common bits count. The color format queried depends
            // on whether the shader library uses HDR. Without a device the mask stays 0 and no
            // entry is listed.
            supported = static_cast<std::uint32_t>(device->getSampleCountsSupported(targetColorFormat(highPrecision))) &
                        static_cast<std::uint32_t>(device->getSampleCountsSupported(targetDepthFormat()));
        }
        for (std::uint32_t i = 0; i < 4; i++) {
            const auto value = static_cast<UserConfiguration::Antialiasing>(i);
            // The sample count itself serves as the bit to test. With a mask of 5, for instance,
            // counts 1 and 4 are listed, while 2 and 8 are skipped.
            if ((supported & UserConfiguration::msaaSampleCountFor(value)) == 0) {
                continue;
            }
            if (ImGui::Selectable(names[i], i == current)) {
                config.antialiasing = value;
                changes.user = true;
            }
            if (i == current) {
                ImGui::SetItemDefaultFocus();
            }
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
}

// Draws the three groups of settings and edits the passed objects directly; making the edits known
// to other threads is left to the caller, guided by the flags. Emulator and enhancement settings
// may be null, in which case only their headings appear. The library and the device may be null
// too.
void configurationTab(UserConfiguration& config, EmulatorConfiguration* emulator, EnhancementConfiguration* enhancement,
                      kestra::RenderDevice* device, ShaderLibrary* library, std::uint32_t layerAPI,
                      ChangeFlags& changes) {
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::TextUnformatted("User Configuration (persistent)");
    ImGui::Separator();
    using Config = UserConfiguration;
    const char* modes = "Original\0Expand\0Manual\0";
    // The widget call stands on the right of |=, which does not short-circuit, so the combo is
    // drawn even when the flag is already set. Writing this with || would make later widgets
    // vanish in the frame of a change.
    changes.user |= comboOf("Graphics API", config.graphicsAPI, "D3D12\0Vulkan\0Metal\0Automatic\0");
    if (!Config::isGraphicsAPISupported(config.graphicsAPI)) {
        ImGui::TextUnformatted("This API is not available on this platform!");
    } else if (static_cast<std::uint32_t>(Config::resolveGraphicsAPI(config.graphicsAPI)) != layerAPI) {
        ImGui::TextUnformatted(RestartMessage);
    }
    if (comboOf("Resolution Mode", config.resolution, "Original\0Window Integer Scale\0Manual\0")) {
        changes.user = changes.resolution = true;
    }
    // The && is deliberate here: the number field is drawn only in Manual mode, and its result
    // counts only then. An edit also sets the resolution flag, which later requests that
    // framebuffers be discarded.
    if (config.resolution == Config::Resolution::Manual &&
        ImGui::InputDouble("Resolution Multiplier", &config.resolutionMultiplier, 0.0, 0.0, "%.6f")) {
        changes.user = changes.resolution = true;
    }
    changes.user |= ImGui::InputInt("Downsample Multiplier", &config.downsampleMultiplier, 1, 100);
    antialiasingCombo(config, device, library, changes);
    changes.user |= comboOf("Filtering", config.filtering, "Nearest\0Linear\0Pixel Scaling\0");
    if (comboOf("Aspect Ratio Mode", config.aspectRatio, modes)) {
        changes.user = changes.resolution = true;
    }
    if (config.aspectRatio == Config::AspectRatio::Manual &&
        ImGui::InputDouble("Aspect Ratio", &config.aspectTarget, 0.0, 0.0, "%.6f")) {
        changes.user = changes.resolution = true;
    }
    changes.user |= comboOf("Extended GBI Aspect Ratio Mode", config.extAspectRatio, modes);
    if (config.extAspectRatio == Config::AspectRatio::Manual) {
        changes.user |= ImGui::InputDouble("Extended GBI Aspect Ratio", &config.extAspectTarget, 0.0, 0.0, "%.6f");
    }
    changes.user |= comboOf("Upscale 2D Mode", config.upscale2D, "Original\0Scaled Only\0All\0");
    changes.user |= comboOf("Refresh Rate Mode", config.refreshRate, "Original\0Display\0Manual\0");
    if (config.refreshRate == Config::RefreshRate::Manual) {
        changes.user |= ImGui::InputInt("Refresh Rate Target", &config.refreshRateTarget, 1, 100);
    }
    // Has to run before the combo below, or a change made in the very first frame would be taken
    // as the starting value. The sentinel 3 lies just past the three entries, 0 to 2. If the
    // format starts at 0, picking 1 shows the message and going back to 0 removes it.
    if (firstColorFormat == 3) {
        firstColorFormat = static_cast<std::int32_t>(config.internalColorFormat);
    }
    changes.user |= comboOf("Color Format", config.internalColorFormat, "Standard\0High\0Automatic\0");
    if (static_cast<std::int32_t>(config.internalColorFormat) != firstColorFormat) {
        ImGui::TextUnformatted(RestartMessage);
    }
    if (comboOf("Hardware Resolve", config.hardwareResolve, "Disabled\0Enabled\0Automatic\0")) {
        changes.user = true;
        // The library's flag is switched at once, without waiting for the shared copy of the
        // configuration. Automatic sets it to true just as Enabled does.
        if (library != nullptr) {
            library->usesHardwareResolve = config.hardwareResolve != Config::HardwareResolve::Disabled;
        }
    }
    changes.user |= ImGui::Checkbox("Three-Point Filtering", &config.threePointFiltering);
    changes.user |= ImGui::Checkbox("High Performance State", &config.idleWorkActive);

    // Keeps Indent and Unindent paired around the controls, so that a group can't shift the layout
    // of what follows it.
    const auto group = [](const char* title, const std::function<void()>& controls) {
        ImGui::TextUnformatted(title);
        ImGui::Indent();
        controls();
        ImGui::Unindent();
    };
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::TextUnformatted("Emulator Configuration (not persistent)");
    ImGui::Separator();
    if (emulator != nullptr) {
        group("Dither", [&] {
            changes.emulator |= ImGui::Checkbox("Post Blend Noise", &emulator->postBlendNoise);
            changes.emulator |= ImGui::Checkbox("Post Blend Noise Negative", &emulator->postBlendNoiseNegative);
        });
        group("Framebuffer", [&] {
            changes.emulator |= ImGui::Checkbox("Render to RAM", &emulator->renderToRAM);
            changes.emulator |= ImGui::Checkbox("Copy with GPU", &emulator->copyWithGPU);
        });
    }
    ImGui::NewLine();
    ImGui::Separator();
    ImGui::TextUnformatted("Enhancement Configuration (not persistent)");
    ImGui::Separator();
    if (enhancement != nullptr) {
        EnhancementConfiguration& e = *enhancement;
        // Four of these change their setting in place without being copied
        // to the other threads at once.
        group("Framebuffer", [&] { ImGui::Checkbox("Reinterpretation Fix ULS", &e.reinterpretationFixULS); });
        // Setting the enhancement flag leads to a copy of the whole structure, so the next flagged
        // change also carries over any unflagged edits made earlier. The part of the label after
        // ## is not displayed and only keeps the widget's ID distinct.
        group("Presentation", [&] {
            changes.enhancement |=
                comboOf("Mode##Presentation", e.presentationMode, "Console\0Skip Buffering\0Present Early\0");
            changes.enhancement |= ImGui::Checkbox("Remove Black Borders", &e.removeBlackBorders);
        });
        group("Rect", [&] { changes.enhancement |= ImGui::Checkbox("Fix LR with Scissor", &e.fixLRWithScissor); });
        group("F3DEX", [&] { ImGui::Checkbox("Force Branch", &e.forceBranch); });
        group("S2DEX", [&] {
            ImGui::Checkbox("Fix Bilerp Mismatch", &e.fixBilerpMismatch);
            ImGui::Checkbox("Framebuffer Fast Path", &e.framebufferFastPath);
        });
        group("Textures", [&] { changes.enhancement |= ImGui::Checkbox("Scale LOD", &e.scaleLOD); });
    }
}

// Dialogs shown one after another until the first cancel.
std::vector<ReplacementDirectory> chooseSeveral(const std::function<std::filesystem::path()>& dialog) {
    // Paths are gathered in the order they were picked. Cancelling ends the series but keeps what
    // was chosen so far, so cancelling the first dialog gives an empty list.
    std::vector<ReplacementDirectory> chosen;
    for (;;) {
        std::filesystem::path path = dialog();
        if (path.empty()) {
            return chosen;
        }
        chosen.push_back({std::move(path), std::string()});
    }
}

// Shows the loaded replacement directories and runs the actions on them. The cache may be null:
// the buttons are still drawn, but loading and saving then do nothing.
void texturesTab(TextureCache* cache, State& state) {
    const std::vector<FileFilter> packFilter = {{"LTZ Files", "ltz"}};
    std::vector<ReplacementDirectory> loaded;
    bool editable = false;
    ReplacementOperation defaultOperation = ReplacementOperation::Stream;
    ReplacementShift defaultShift = ReplacementShift::Half;
    if (cache != nullptr) {
        // Everything the tab displays is copied in this short locked scope, so the mutex isn't
        // held while widgets are drawn, while a file dialog is open or during the calls to the
        // cache further down.
        std::lock_guard lock(cache->mutex);
        const ReplacementMap& map = cache->textureTable.replacementMap;
        loaded = map.directories;
        editable = map.singleDirectory;
        defaultOperation = map.database.configuration.defaultOperation;
        defaultShift = map.database.configuration.defaultShift;
    }
    for (const ReplacementDirectory& entry : loaded) {
        const std::u8string path = entry.path.u8string();
        ImGui::Text("Texture replacement path: %s", reinterpret_cast<const char*>(path.c_str()));
    }
    // A non-empty list also proves that the cache isn't null, as the list is filled only from it.
    // That is why the setters are called without another check.
    if (!loaded.empty()) {
        ImGui::BeginDisabled(!editable);
        if (comboOf("Default Shift", defaultShift, "None\0Half\0")) {
            cache->setDefaultShift(defaultShift);
        }
        if (comboOf("Default Operation", defaultOperation, "Preload\0Stream\0Stall\0")) {
            cache->setDefaultOperation(defaultOperation);
        }
        {
            // Read again because the setter above may just have changed it; the warning then
            // follows what the cache holds rather than the value picked in the combo.
            std::lock_guard lock(cache->mutex);
            defaultOperation = cache->textureTable.replacementMap.database.configuration.defaultOperation;
        }
        if (defaultOperation != ReplacementOperation::Stream) {
            ImGui::TextUnformatted("Operation modes other than 'Stream' are not good for performance.");
            ImGui::TextUnformatted("Only set this if you know what you're doing!");
        }
        ImGui::EndDisabled();
        if (!editable) {
            ImGui::TextUnformatted("Properties can only be edited when loading a texture pack as a single directory.");
        }
    }
    // This empty child takes up the remaining height except for the last 64 pixels, which pushes
    // the button rows to the bottom of the window. EndChild must be called whatever BeginChild
    // returns.
    ImGui::BeginChild("##textureReplacements", ImVec2(0.0f, -64.0f), false, 0);
    ImGui::EndChild();

    // Button results are stored first and acted on after the row is complete, so a dialog opens
    // only once all the buttons in it have been submitted.
    const bool loadPack = ImGui::Button("Load pack");
    ImGui::SameLine();
    const bool loadDirectory = ImGui::Button("Load directory");
    ImGui::SameLine();
    const bool saveDirectory = ImGui::Button("Save directory");
    ImGui::SameLine();
    // There is no separate on/off flag: a non-empty folder means that dumping is active, and
    // clearing the path stops it.
    const bool dumping = !state.textureDumpFolder.empty();
    const bool dumpButton = ImGui::Button(dumping ? "Stop dumping textures" : "Start dumping textures");
    if (loadPack) {
        std::filesystem::path path = FileDialog::getOpenFilename(packFilter);
        if (!path.empty() && cache != nullptr) {
            cache->loadReplacementDirectory({std::move(path), std::string()});
        }
    } else if (loadDirectory) {
        std::filesystem::path path = FileDialog::getDirectoryPath();
        if (!path.empty() && cache != nullptr) {
            cache->loadReplacementDirectory({std::move(path), std::string()});
        }
    } else if (saveDirectory) {
        if (cache != nullptr) {
            cache->saveReplacementDatabase();
        }
    } else if (dumpButton) {
        if (dumping) {
            state.textureDumpFolder.clear();
        } else {
            // The new folder receives every texture again.
            state.textureDumpFolder = FileDialog::getDirectoryPath();
            // Cancelling the folder dialog yields an empty path, so dumping stays off, though the
            // hashes are cleared all the same.
            state.textureManager.dumpedHashes.clear();
        }
    }
    // Like the list above, editable can be true only if the cache exists, so no null check is
    // needed here.
    if (editable) {
        ImGui::SameLine();
        if (ImGui::Button("Remove unused entries")) {
            cache->removeUnusedEntriesFromDatabase();
        }
    }
    if (!loaded.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Unload textures")) {
            cache->clearReplacements();
        }
    }
    const bool loadPacks = ImGui::Button("Load packs");
    ImGui::SameLine();
    const bool loadDirectories = ImGui::Button("Load directories");
    ImGui::SameLine();
    std::vector<ReplacementDirectory> chosen;
    if (loadPacks) {
        chosen = chooseSeveral([&] { return FileDialog::getOpenFilename(packFilter); });
    } else if (loadDirectories) {
        chosen = chooseSeveral([] { return FileDialog::getDirectoryPath(); });
    }
    // The whole selection goes to the cache in one call, unlike the single-item buttons above,
    // which pass one directory each.
    if (!chosen.empty() && cache != nullptr) {
        cache->loadReplacementDirectories(chosen);
    }
}

// Ties one timer to its two captions, one for the plot and one for the average below it. The timer
// isn't owned and may be null, since two of them come from the inspector context.
struct TimerLine {
    const char* label;
    const char* average;
    const ProfilingTimer* timer;
};

// Shows timings, texture pool usage, shader switches and device details. The timing and pool
// figures are drawn only while the plot is open; the rest appears regardless.
void renderTab(State& state, const InspectorContext& inspector, std::uint32_t layerAPI) {
    WorkloadQueue& workloads = state.workloadQueue();
    PresentQueue& presents = state.presentQueue();
    const TimerLine timers[] = {
        {"Present", "Average Present (OS)", &presents.presentProfiler},
        {"Renderer (CPU)", "Average Renderer (CPU)", &workloads.cpuTimer},
        {"Renderer (GPU)", "Average Renderer (GPU)", &workloads.gpuTimer},
        {"Matching", "Average Matching (CPU)", &workloads.matchTimer},
        {"Workload", "Average Workload", &workloads.workloadTimer},
        {"Display List (API)", "Average Display List (API)", inspector.displayListCallTimer},
        {"Display List (CPU)", "Average Display List (CPU)", &state.displayListTimer},
        {"Update Screen (API)", "Average Update Screen (API)", inspector.screenUpdateCallTimer},
        {"Update Screen (VI Changed)", "Average Update Screen (VI Changed)", &state.viChangedTimer},
        {"Update Screen (CPU)", "Average Update Screen (CPU)", &state.screenUpdateTimer},
    };
    if (LinePlot::begin("Frametimes", ImVec2(-1.0f, 0.0f))) {
        std::vector<float> values;
        for (const TimerLine& line : timers) {
            if (line.timer == nullptr) {
                continue;
            }
            const std::vector<double>& history = line.timer->getHistory();
            // The history holds doubles while the plot is given floats, so each series is
            // converted. One vector is reused for all the timers to spare allocations, which means
            // the data must be consumed before the next pass.
            values.assign(history.begin(), history.end());
            // The hide request applies to the next line, so it must directly precede the line
            // call. As it comes after the null check, a missing timer can't leave the request
            // behind for another series.
            if (std::strcmp(line.label, "Update Screen (API)") == 0) {
                LinePlot::hideNextLine(true);
            }
            LinePlot::line(line.label, values.data(), static_cast<int>(values.size()),
                           static_cast<int>(line.timer->getIndex()));
        }
        LinePlot::end();
        for (const TimerLine& line : timers) {
            const double average = line.timer != nullptr ? line.timer->getAverage() : 0.0;
            // Converts milliseconds per frame to frames per second: an average of 20 ms is shown
            // as 50.0 FPS.
            ImGui::Text("%s: %fms (%.1f FPS)\n", line.average, average, 1000.0 / average);
        }
        ImGui::NewLine();
        std::uint64_t used = 0;
        std::uint64_t cached = 0;
        std::uint64_t limit = 0;
        std::uint64_t streamTime = 0;
        if (inspector.textureCache != nullptr) {
            inspector.textureCache->getPoolStats(used, cached, limit);
            streamTime = inspector.textureCache->averageStreamTime();
        }
        // Byte counts are divided by 1024 * 1024, so 3145728 bytes print as 3.0 MB. All three
        // figures stay 0 without a texture cache.
        ImGui::Text("Texture Pool Used: %.1f MB\n", static_cast<double>(used) / 1048576.0);
        ImGui::Text("Texture Pool Cached: %.1f MB\n", static_cast<double>(cached) / 1048576.0);
        ImGui::Text("Texture Pool Limit: %1.f MB\n", static_cast<double>(limit) / 1048576.0);
        ImGui::Text("Average Texture Stream: %fms\n", static_cast<double>(streamTime) / 1000.0);
    }
    ImGui::NewLine();
    const std::uint32_t shaders =
        inspector.rasterShaderCache != nullptr ? inspector.rasterShaderCache->shaderCount() : 0;
    ImGui::Text("Specialized Shaders: %u", shaders);
    ImGui::NewLine();
    // Checkbox needs a plain bool to write to, so the shared value is loaded into a local and
    // stored back as 0 or 1. The store happens in every frame this tab is drawn, not only after a
    // click. The second switch works the same way.
    bool ubershadersOnly = workloads.ubershadersOnly.load() != 0;
    ImGui::Checkbox("Ubershaders Only", &ubershadersOnly);
    workloads.ubershadersOnly.store(ubershadersOnly ? 1 : 0);
    bool ubershadersVisible = workloads.ubershadersVisible.load() != 0;
    ImGui::Checkbox("Ubershaders Visible", &ubershadersVisible);
    workloads.ubershadersVisible.store(ubershadersVisible ? 1 : 0);
    ImGui::NewLine();
    static const char* apis[] = {"Graphics API: D3D12", "Graphics API: Vulkan", "Graphics API: Metal"};
    ImGui::TextUnformatted(layerAPI < 3 ? apis[layerAPI] : "Graphics API: Unknown");
    if (inspector.window != nullptr) {
        ImGui::Text("Display Refresh Rate (OS): %d\n", static_cast<int>(inspector.window->getRefreshRate()));
    }
    if (inspector.device != nullptr) {
        const kestra::RenderDeviceCapabilities& caps = inspector.device->getCapabilities();
        // The swap chain's own refresh rate is queried only if the device reports display timing;
        // the rate from the window above doesn't depend on it.
        if (caps.displayTiming && inspector.swapChain != nullptr) {
            ImGui::Text("Display Refresh Rate (RHI): %d\n", static_cast<int>(inspector.swapChain->getRefreshRate()));
        }
        const kestra::RenderDeviceDescription& description = inspector.device->getDescription();
        ImGui::Text("Vendor ID: 0x%08x", description.vendor);
        ImGui::Text("Driver Version: 0x%016llx", static_cast<unsigned long long>(description.driverVersion));
        ImGui::Text("Raytracing: %d", caps.raytracing ? 1 : 0);
        ImGui::Text("Raytracing State Update: %d", caps.raytracingStateUpdate ? 1 : 0);
        ImGui::Text("Sample Locations: %d", caps.sampleLocations ? 1 : 0);
        ImGui::Text("Descriptor Indexing: %d", caps.descriptorIndexing ? 1 : 0);
        ImGui::Text("Scalar Block Layout: %d", caps.scalarBlockLayout ? 1 : 0);
        ImGui::Text("Sampler Mirror Clamp To Edge: %d", caps.samplerMirrorClampToEdge ? 1 : 0);
        ImGui::Text("Present Wait: %d", caps.presentWait ? 1 : 0);
        ImGui::Text("Display Timing: %d", caps.displayTiming ? 1 : 0);
        ImGui::Text("Prefer HDR: %d", caps.preferHDR ? 1 : 0);
    }
}

} // namespace

// Runs the whole inspector frame and then publishes the changes. It does nothing if the present
// queue has no inspector layer.
void State::drawInspector() {
    PresentQueue& presents = presentQueue();
    // Taken before the layer pointer is read and kept until endFrame has returned, so no other
    // holder of this mutex can replace the layer in the middle of a frame.
    std::unique_lock inspectorLock(presents.inspectorMutex);
    ImGuiLayer* layer = presents.inspector.get();
    if (layer == nullptr) {
        return;
    }
    UserConfiguration* config = inspector.userConfig;
    // Remembered before any widget runs, because the Configuration tab changes the same object in
    // place and the comparison after the frame needs the old count.
    const std::uint32_t sampleCount = config != nullptr ? config->msaaSampleCount() : 1;
    Workload& workload = workloadQueue().workloads[presentedWorkloadIndex];
    std::uint32_t displayWidth = 0;
    std::uint32_t displayHeight = 0;
    if (inspector.sharedResources != nullptr) {
        // Width and height are read under one lock so that they belong together. Without shared
        // resources the frame starts with a size of 0 by 0.
        std::lock_guard lock(inspector.sharedResources->sharedMutex);
        displayWidth = inspector.sharedResources->swapChainWidth;
        displayHeight = inspector.sharedResources->swapChainHeight;
    }
    layer->newFrame(displayWidth, displayHeight);
    // The opened flag works once: it turns the free camera off and is then reset, so the camera
    // can be enabled again while the inspector stays open.
    if (inspector.inspectorOpened != nullptr && *inspector.inspectorOpened) {
        debugger.freeCamera.enabled = 0;
        *inspector.inspectorOpened = false;
    }
    const ImGuiIO& io = ImGui::GetIO();
    if (debugger.freeCamera.enabled != 0) {
        const std::int32_t mouse[4] = {static_cast<std::int32_t>(io.MousePos.x),
                                       static_cast<std::int32_t>(io.MousePos.y), 0, 0};
        const std::int32_t display[4] = {static_cast<std::int32_t>(io.DisplaySize.x),
                                         static_cast<std::int32_t>(io.DisplaySize.y), 0, 0};
        DebuggerInspector::controlFreeCamera(previousMouse, debugger.freeCamera, mouse, display);
    }
    // A right click picks draw calls only when ImGui doesn't claim the mouse, so clicks on the
    // editor's own windows don't select anything in the game behind them.
    if (ImGui::IsMouseClicked(1, false) && !io.WantCaptureMouse && inspector.swapChain != nullptr &&
        inspector.sharedResources != nullptr) {
        float scale[2] = {1.0f, 1.0f};
        bool removeBlackBorders = false;
        {
            // The scale and the border setting are copied together so that the rectangle below is
            // computed from one consistent set.
            std::lock_guard lock(inspector.sharedResources->sharedMutex);
            scale[0] = inspector.sharedResources->resolutionScale[0];
            scale[1] = inspector.sharedResources->resolutionScale[1];
            removeBlackBorders = inspector.sharedResources->enhancementConfig.removeBlackBorders;
        }
        const std::int32_t downsample = config != nullptr ? config->downsampleMultiplier : 1;
        kestra::RenderViewport viewport;
        kestra::RenderRect scissor;
        VIRenderer::computeOutputRect(*inspector.swapChain, lastVI, scale,
                                      static_cast<std::uint32_t>(std::max(downsample, 1)), removeBlackBorders, viewport,
                                      scissor);
        std::int32_t view[4] = {};
        lastVI.viewRectangle(view);
        const float halfWidth = viewport.width / 2.0f;
        const float halfHeight = viewport.height / 2.0f;
        // Maps the mouse to -1..1 across the viewport, then to the view's own pixels. With a
        // viewport 1920 wide at x = 0, an equal scale on both axes and a view 320 wide, a mouse x
        // of 1440 gives (1440 - 960) / 960 = 0.5 and then 0.5 * 160 + 160 = 240. If the horizontal
        // scale is larger, as with 4 to 3, the right edge gives 1.333 and lands at about 373,
        // beyond the view's nominal width.
        const float nx = (io.MousePos.x - (viewport.x + halfWidth)) / halfWidth * (scale[0] / scale[1]);
        const float ny = (io.MousePos.y - (viewport.y + halfHeight)) / halfHeight;
        const float w = static_cast<float>(view[0]) / 2.0f;
        const float h = static_cast<float>(view[1]) / 2.0f;
        debugger.pickDrawCalls(workload, {nx * w + w, ny * h + h, 0.0f, 0.0f});
    }
    // Must come before the tab bar, since a draw call chosen in the popup brings the Debugger tab
    // to the front in this same frame.
    const bool chosen = debugger.drawCallPopup(workload);

    ChangeFlags changes;
    if (ImGui::Begin("Game editor", nullptr, 0) && ImGui::BeginTabBar("##tabs", 0)) {
        if (ImGui::BeginTabItem("Configuration")) {
            if (config != nullptr) {
                configurationTab(*config, inspector.emulatorConfig, inspector.enhancementConfig, inspector.device,
                                 inspector.shaderLibrary, layer->graphicsAPI, changes);
            }
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Textures")) {
            texturesTab(inspector.textureCache, *this);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Debugger", nullptr, chosen ? ImGuiTabItemFlags_SetSelected : 0)) {
            // Built anew for each frame the tab is drawn and passed as a raw pointer, so it must
            // not be kept after drawDebugger returns. It is null without a texture cache.
            std::unique_ptr<TextureCacheReplacementEditor> editor;
            if (inspector.textureCache != nullptr) {
                editor = std::make_unique<TextureCacheReplacementEditor>(*inspector.textureCache);
            }
            DrawCallKey key;
            bool keyReady = false;
            debugger.drawDebugger(lastVI, workload, framebufferManager, editor.get(), key, keyReady);
            // The key is filled in by drawDebugger and means something only when it reports it as
            // ready.
            if (keyReady) {
                presetLibraryInspector.selectDrawCall(key);
            }
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Render")) {
            renderTab(*this, inspector, layer->graphicsAPI);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // End is needed even when Begin returns false, whereas EndTabBar and EndTabItem belong only to
    // a begin call that returned true.
    ImGui::End();
    layer->endFrame();
    // Released before the multisampling callback and the shared copies, so that this mutex is
    // never held while waiting for either.
    inspectorLock.unlock();

    // Leaving here loses no emulator or enhancement change, because the flags are set only in the
    // Configuration tab, which isn't drawn without a user configuration.
    if (config == nullptr) {
        return;
    }
    // Compares sample counts rather than the settings themselves and calls back only if a callback
    // is set.
    if (config->msaaSampleCount() != sampleCount && inspector.updateMultisampling) {
        inspector.updateMultisampling();
    }
    SharedQueueResources* shared = inspector.sharedResources;
    if (changes.user) {
        saveConfigPending = true;
        // Validation comes before the copy so that the shared configuration receives the adjusted
        // values and not the raw input from the number fields.
        config->validate();
        if (shared != nullptr) {
            // The configuration and its flags are written under one lock, so a reader that takes
            // the same mutex sees them change together. Framebuffers are marked for discarding
            // only if a resolution or aspect setting was among the edits.
            std::lock_guard lock(shared->sharedMutex);
            shared->userConfig = *config;
            shared->userConfigChanged = true;
            shared->discardFramebuffers = changes.resolution;
            shared->userConfigApplied = false;
        }
    }
    if (changes.enhancement && shared != nullptr && inspector.enhancementConfig != nullptr) {
        std::lock_guard lock(shared->sharedMutex);
        shared->enhancementConfig = *inspector.enhancementConfig;
    }
    if (changes.emulator && shared != nullptr && inspector.emulatorConfig != nullptr) {
        std::lock_guard lock(shared->sharedMutex);
        shared->emulatorConfig = *inspector.emulatorConfig;
    }
}

} // namespace Lanth
