// The "Game editor" window as the renderer state builds it: settings edited
// in place and handed on when the frame closes, the antialiasing choices of
// the device, texture dumping and right-click picking.

#include "lanth/core/state.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/inspector/imgui_layer.hpp"
#include "lanth/shaders/shader_library.hpp"

#include "headless_imgui.hpp"
#include "recording_device.hpp"
#include "ui_driver.hpp"
#include "../framebuffers/vi_fixture.hpp"
#include "workload_builder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Lanth {
namespace {

// A window of a fixed size; nothing is ever presented.
class FixedSwapChain : public kestra::RenderSwapChain {
public:
    // These stubs report success without doing any work: the size is constant and there are no
    // textures, so there is nothing to present or to resize.
    bool present(std::uint32_t, kestra::RenderCommandSemaphore**, std::uint32_t) override { return true; }
    void wait() override {}
    bool resize() override { return true; }
    bool needsResize() const override { return false; }
    void setVsyncEnabled(bool) override {}
    bool isVsyncEnabled() const override { return true; }
    // 800 by 600 is also the display size that prepareDisplay() gives ImGui, so mouse positions
    // and window rectangles in the tests use the same coordinates as the swap chain.
    std::uint32_t getWidth() const override { return 800; }
    std::uint32_t getHeight() const override { return 600; }
    // The null texture agrees with the count of 0 and with acquireTexture() returning false.
    kestra::RenderTexture* getTexture(std::uint32_t) override { return nullptr; }
    std::uint32_t getTextureCount() const override { return 0; }
    bool acquireTexture(kestra::RenderCommandSemaphore*, std::uint32_t*) override { return false; }
    kestra::RenderWindow getWindow() const override { return {}; }
    bool isEmpty() const override { return false; }
    std::uint32_t getRefreshRate() const override { return 0; }
};

// Connects a State to plain configuration objects which the tests read and write directly. A test
// changes a setting by assignment or through click(), lets frame() draw the editor, and then
// checks the local object, the copy in shared or the text captured from the frame. The constructor
// draws the first frame, so a test body starts with the editor already open.
class GameEditorTest : public ::testing::Test {
protected:
    GameEditorTest() : rdram(0x100000, 0), state(rdram.data(), rdram.size(), &miInterrupt, nullptr) {
        State::Context context;
        context.emulatorConfig = &emulator;
        context.enhancementConfig = &enhancement;
        context.userConfig = &user;
        state.setup(context);
        user.developerMode = true;
        device.capabilities.sampleLocations = true;
        // The mask holds 1 and 4 samples but not 2 or 8; the antialiasing test relies on that gap.
        device.sampleCounts = kestra::RenderSampleCounts::COUNT_1 | kestra::RenderSampleCounts::COUNT_4;
        // The inspector gets pointers to the fixture's members, so a click in the editor changes
        // user, emulator or enhancement in place, and the handled open request can be seen in
        // opened.
        InspectorContext inspector;
        inspector.userConfig = &user;
        inspector.emulatorConfig = &emulator;
        inspector.enhancementConfig = &enhancement;
        inspector.sharedResources = &shared;
        inspector.device = &device;
        inspector.swapChain = &swapChain;
        inspector.shaderLibrary = &library;
        inspector.inspectorOpened = &opened;
        inspector.updateMultisampling = [this] { multisamplingUpdates++; };
        state.setupInspector(inspector);
        // The swap chain's size as set-up records it: the display of a layer without a window.
        shared.recordSwapChainSize(swapChain.getWidth(), swapChain.getHeight());

        // A layer with no back ends, standing for one made for Direct3D 12.
        auto layer = std::make_unique<ImGuiLayer>(nullptr, nullptr, 99, nullptr);
        // The chosen API is measured against this one: with D3D12 here, choosing Vulkan brings up
        // the restart message and Automatic does not.
        layer->graphicsAPI = ImGuiLayer::GraphicsAPID3D12;
        state.presentQueue().inspector = std::move(layer);
        // Must follow the layer's construction, because ImGui::GetIO() needs a current context and
        // the fixture creates none itself.
        test::prepareDisplay();
        text = std::make_unique<test::TextCapture>();
        {
            // Clears what set-up may have left in the flags, so that a later true or false comes
            // from the frames drawn afterwards.
            std::lock_guard lock(shared.sharedMutex);
            shared.userConfigChanged = false;
            shared.discardFramebuffers = false;
            shared.userConfigApplied = true;
        }
        // opened is still true from its initialiser, so this frame opens the editor and sets it
        // back to false.
        frame();
    }
    ~GameEditorTest() override {
        // The capture goes first, while the layer it was created under still exists.
        text.reset();
        state.presentQueue().inspector.reset();
    }

    void frame() { state.drawInspector(); }
    static ImGuiID tab(const char* label) { return test::itemId({"Game editor", "##tabs", label}); }
    // ImGui ids are hashes seeded with the parent's id, so an item in a tab is hashed from the
    // tab's id, which in turn hangs from the window and its tab bar.
    static ImGuiID inTab(const char* tabLabel, std::initializer_list<test::IdPart> path) {
        return test::itemIdFrom(tab(tabLabel), path);
    }
    // Clicks an item of a tab: queued, then acting in the next frame.
    void click(ImGuiID id) {
        test::activate(id);
        frame();
    }
    // The click's frame switches the tab; the second frame gives the text capture the contents of
    // the newly selected tab.
    void openTab(const char* label) {
        click(tab(label));
        frame();
    }
    // Opens a combo of the Configuration tab and picks entry index of its list.
    void choose(const char* label, int index, const char* entry) {
        click(inTab("Configuration", {label}));
        click(test::itemId({test::comboPopupName(), index, entry}));
    }
    // The lock ends on return, so a test can call this and then take the mutex itself or draw
    // another frame.
    bool sharedChanged() {
        std::lock_guard lock(shared.sharedMutex);
        return shared.userConfigChanged;
    }

    // State is given raw pointers to rdram and miInterrupt. Declaring both before state means that
    // they are built before it and destroyed after it.
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    UserConfiguration user;
    State state;
    SharedQueueResources shared;
    test::RecordingDevice device;
    FixedSwapChain swapChain;
    ShaderLibrary library{false, true};
    bool opened = true;
    int multisamplingUpdates = 0;
    std::unique_ptr<test::TextCapture> text;
};

// opened is a one-time request: the set-up frame has already reset it, so a plain frame leaves the
// camera at 1, and only a new request switches it to 0.
TEST_F(GameEditorTest, OpeningSwitchesTheFreeCameraOff) {
    EXPECT_FALSE(opened);
    state.debugger.freeCamera.enabled = 1;
    frame();
    EXPECT_EQ(state.debugger.freeCamera.enabled, 1);
    opened = true;
    frame();
    EXPECT_EQ(state.debugger.freeCamera.enabled, 0);
}

TEST_F(GameEditorTest, NothingIsDrawnWithoutALayer) {
    text->lastFrame.clear();
    auto layer = std::move(state.presentQueue().inspector);
    state.debugger.freeCamera.enabled = 1;
    opened = true;
    frame();
    // Still true: without a layer the request is kept and not used up.
    EXPECT_TRUE(opened);
    // Puts the layer back, so that the destructor releases the text capture with a layer in place.
    state.presentQueue().inspector = std::move(layer);
}

// The message depends on the value at drawing time, so values assigned directly show up in the
// next frame. Metal chosen through the combo behaves differently, because an edit also triggers
// validation.
TEST_F(GameEditorTest, MetalIsNotAvailableAndBecomesAutomatic) {
    user.graphicsAPI = UserConfiguration::GraphicsAPI::Metal;
    frame();
    EXPECT_TRUE(text->shows("This API is not available on this platform!")) << text->lastFrame;
    user.graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    frame();
    EXPECT_TRUE(text->shows("You must restart the application for this change to be applied."));
    EXPECT_FALSE(text->shows("not available"));

    // Chosen in the combo, the value is validated when the frame closes.
    choose("Graphics API", 2, "Metal");
    // The frame that takes the click also validates the choice, so Metal is already replaced when
    // choose() returns.
    EXPECT_EQ(user.graphicsAPI, UserConfiguration::GraphicsAPI::Automatic);
    EXPECT_TRUE(state.saveConfigPending);
    // The combo's text was drawn before the value was corrected; another frame is needed to show
    // Automatic.
    frame();
    EXPECT_TRUE(text->shows("Automatic"));
    // Automatic is Direct3D 12 outside Wine: the layer's own API, no message.
    EXPECT_FALSE(text->shows("You must restart"));
}

TEST_F(GameEditorTest, TypedValuesAreClampedWhenTheFrameCloses) {
    ASSERT_EQ(user.downsampleMultiplier, 1);
    // Stepping down from 1 goes below the minimum and is clamped back to 1. The edit still counts
    // as a change, so the configuration is handed on although the value is the same as before.
    click(inTab("Configuration", {"Downsample Multiplier", "-"}));
    EXPECT_EQ(user.downsampleMultiplier, 1);
    EXPECT_TRUE(sharedChanged());

    user.refreshRate = UserConfiguration::RefreshRate::Manual;
    user.refreshRateTarget = 4999;
    // Draws the tab once with the manual rate in effect before its target field is clicked.
    frame();
    click(inTab("Configuration", {"Refresh Rate Target", "+"}));
    // 4999 is already above the limit of 1000, so the result does not depend on the step that the
    // button adds.
    EXPECT_EQ(user.refreshRateTarget, 1000);
    std::lock_guard lock(shared.sharedMutex);
    // The shared copy holds 1000 as well, which shows that clamping comes before the copy.
    EXPECT_EQ(shared.userConfig.refreshRateTarget, 1000);
}

// Force Branch changes the local block without copying it. Scale LOD then copies the enhancement
// block as a whole, so the earlier forceBranch arrives in shared along with scaleLOD.
TEST_F(GameEditorTest, ForceBranchAloneCopiesNothingAndScaleLODCopiesTheBlock) {
    click(inTab("Configuration", {"Force Branch"}));
    EXPECT_TRUE(enhancement.forceBranch);
    {
        // The scope releases the mutex before the next click, whose frame writes to the shared
        // block.
        std::lock_guard lock(shared.sharedMutex);
        EXPECT_FALSE(shared.enhancementConfig.forceBranch);
    }
    click(inTab("Configuration", {"Scale LOD"}));
    std::lock_guard lock(shared.sharedMutex);
    EXPECT_TRUE(shared.enhancementConfig.forceBranch);
    EXPECT_EQ(shared.enhancementConfig.scaleLOD, enhancement.scaleLOD);
    // Enhancement settings travel without raising the flag of the user configuration.
    EXPECT_FALSE(shared.userConfigChanged);
}

TEST_F(GameEditorTest, EmulatorCheckboxesCopyTheirBlock) {
    click(inTab("Configuration", {"Copy with GPU"}));
    std::lock_guard lock(shared.sharedMutex);
    EXPECT_EQ(shared.emulatorConfig.copyWithGPU, emulator.copyWithGPU);
    // Equality alone would also hold if the click had done nothing; differing from the default
    // proves that the checkbox was toggled.
    EXPECT_NE(shared.emulatorConfig.copyWithGPU, EmulatorConfiguration().copyWithGPU);
}

TEST_F(GameEditorTest, AntialiasingListsTheSupportedCounts) {
    click(inTab("Configuration", {"Antialiasing"}));
    EXPECT_TRUE(text->shows("MSAA 4X")) << text->lastFrame;
    EXPECT_FALSE(text->shows("MSAA 2X"));
    EXPECT_FALSE(text->shows("MSAA 8X"));
    // The entries of this combo are hashed directly from the popup's id with no index level
    // between, so choose() would compute a different id here.
    click(ImHashStr("MSAA 4X", 0, ImHashStr(test::comboPopupName().c_str())));
    EXPECT_EQ(user.antialiasing, UserConfiguration::Antialiasing::MSAA4X);
    // One choice runs the callback exactly once.
    EXPECT_EQ(multisamplingUpdates, 1);
}

TEST_F(GameEditorTest, AntialiasingIsDisabledWithoutSampleLocations) {
    device.capabilities.sampleLocations = false;
    ImVec2 at;
    bool disabled = false;
    // locate() draws through the callback until it finds the item, and also reports whether the
    // item is disabled.
    ASSERT_TRUE(test::locate(
        inTab("Configuration", {"Antialiasing"}), [&] { frame(); }, at, &disabled, ImVec2(800, 600), 6.0f));
    EXPECT_TRUE(disabled);
    // Restoring the capability enables the combo again, so the editor reads it while drawing and
    // does not keep the value from set-up.
    device.capabilities.sampleLocations = true;
    ASSERT_TRUE(test::locate(
        inTab("Configuration", {"Antialiasing"}), [&] { frame(); }, at, &disabled, ImVec2(800, 600), 6.0f));
    EXPECT_FALSE(disabled);
}

// The library's atomic flag is read straight after the choice, with no step in which shared is
// consumed. Testing both values rules out a flag that merely kept its initial state.
TEST_F(GameEditorTest, HardwareResolveSetsTheLibraryFlagAtOnce) {
    choose("Hardware Resolve", 0, "Disabled");
    EXPECT_FALSE(library.usesHardwareResolve.load());
    choose("Hardware Resolve", 1, "Enabled");
    EXPECT_TRUE(library.usesHardwareResolve.load());
}

// Follows an edit into shared: the changed flag is raised, userConfigApplied is lowered, and
// framebuffers are discarded only when the resolution setting has changed.
TEST_F(GameEditorTest, ClosingHandsTheConfigurationOn) {
    choose("Resolution Mode", 2, "Manual");
    EXPECT_EQ(user.resolution, UserConfiguration::Resolution::Manual);
    EXPECT_TRUE(state.saveConfigPending);
    {
        std::lock_guard lock(shared.sharedMutex);
        EXPECT_TRUE(shared.userConfigChanged);
        EXPECT_TRUE(shared.discardFramebuffers);
        EXPECT_FALSE(shared.userConfigApplied);
        EXPECT_EQ(shared.userConfig.resolution, UserConfiguration::Resolution::Manual);
        // Only this flag is reset. discardFramebuffers stays true, so finding it false after the
        // next click shows that each hand-over assigns it anew.
        shared.userConfigChanged = false;
    }
    // A setting that keeps the resolution keeps the framebuffers.
    click(inTab("Configuration", {"Three-Point Filtering"}));
    std::lock_guard lock(shared.sharedMutex);
    EXPECT_TRUE(shared.userConfigChanged);
    EXPECT_FALSE(shared.discardFramebuffers);
    EXPECT_EQ(shared.userConfig.threePointFiltering, user.threePointFiltering);
}

// An empty path stands for a cancelled dialog. The recorded hashes are emptied by the click even
// then, while the dump folder stays empty, and an empty folder means that dumping is off.
TEST_F(GameEditorTest, CancellingTheDumpFolderLeavesDumpingOffAndEmptiesTheHashes) {
    test::ScriptedDialogs dialogs;
    openTab("Textures");
    EXPECT_TRUE(text->shows("Start dumping textures")) << text->lastFrame;
    state.textureManager.dumpedHashes = {1, 2, 3};
    dialogs.answers = {std::filesystem::path()};
    click(inTab("Textures", {"Start dumping textures"}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "folder");
    EXPECT_TRUE(state.textureDumpFolder.empty());
    EXPECT_TRUE(state.textureManager.dumpedHashes.empty());
    // The button's label was drawn before its click took effect, so the new state can be read only
    // from a further frame.
    frame();
    EXPECT_TRUE(text->shows("Start dumping textures"));

    dialogs.answers = {std::filesystem::path("/tmp/dump-here")};
    click(inTab("Textures", {"Start dumping textures"}));
    EXPECT_EQ(state.textureDumpFolder, std::filesystem::path("/tmp/dump-here"));
    frame();
    EXPECT_TRUE(text->shows("Stop dumping textures"));
    click(inTab("Textures", {"Stop dumping textures"}));
    EXPECT_TRUE(state.textureDumpFolder.empty());
    // Still two dialogs: stopping clears the folder without asking for one.
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

// The six buttons need no loaded pack; the texts checked after them must be absent without one.
TEST_F(GameEditorTest, WithoutPacksTheTexturesTabShowsOnlyItsButtons) {
    openTab("Textures");
    for (const char* label : {"Load pack", "Load directory", "Save directory", "Start dumping textures", "Load packs",
                              "Load directories"}) {
        EXPECT_TRUE(text->shows(label)) << label;
    }
    EXPECT_FALSE(text->shows("Unload textures"));
    EXPECT_FALSE(text->shows("Remove unused entries"));
    EXPECT_FALSE(text->shows("Texture replacement path"));
}

// The only draw call is one rectangle, so a successful pick can give just the indices 0, 0, 0. The
// same click is made over the editor and then beside it, with only the position differing.
TEST_F(GameEditorTest, ARightClickOverAWindowPicksNothing) {
    state.lastVI = test::ntsc16Picture(0x100000);
    Workload& workload = state.workloadQueue().workloads[state.presentedWorkloadIndex];
    test::WorkloadBuilder build(workload);
    Projection& rectangles = build.projection(ProjectionType::Rectangle);
    build.rectangle(rectangles, 0, 0, 320, 240);
    const ImGuiWindow* editor = ImGui::FindWindowByName("Game editor");
    ASSERT_NE(editor, nullptr);
    const ImRect over = editor->Rect();
    ImVec2 outside(790.0f, 590.0f);
    // The point lies near the corner of the 800 by 600 display; a larger editor window could cover
    // it and make the second half of the test meaningless.
    ASSERT_FALSE(over.Contains(outside));

    // ImGui detects clicks by comparing button state between frames, so moving, pressing and
    // releasing each need their own frame.
    const auto rightClick = [&](ImVec2 at) {
        ImGui::GetIO().MousePos = at;
        frame();
        ImGui::GetIO().MouseDown[1] = true;
        frame();
        ImGui::GetIO().MouseDown[1] = false;
        frame();
    };
    rightClick(over.GetCenter());
    EXPECT_TRUE(state.debugger.pickedCalls.empty());
    // The click over the window must not open a modal popup either.
    EXPECT_EQ(ImGui::GetTopMostPopupModal(), nullptr);

    rightClick(outside);
    ASSERT_EQ(state.debugger.pickedCalls.size(), 1u);
    EXPECT_EQ(state.debugger.pickedCalls[0], (DrawCallIndices{0, 0, 0}));
}

TEST_F(GameEditorTest, TheRenderTabShowsTimersAndDevice) {
    // Both values are set before the tab is opened, so the captured text already reflects them.
    device.capabilities.raytracing = true;
    state.workloadQueue().ubershadersOnly.store(0);
    openTab("Render");
    EXPECT_TRUE(text->shows("Graphics API: D3D12")) << text->lastFrame;
    EXPECT_TRUE(text->shows("Raytracing: 1"));
    EXPECT_TRUE(text->shows("Sample Locations: 1"));
    EXPECT_TRUE(text->shows("Specialized Shaders: 0"));
    click(inTab("Render", {"Ubershaders Only"}));
    // The checkbox writes the queue's atomic integer, going from the 0 stored above to 1.
    EXPECT_EQ(state.workloadQueue().ubershadersOnly.load(), 1);
}

} // namespace
} // namespace Lanth
