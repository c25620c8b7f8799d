/*
 * Connects the game runtime to the Lanth renderer: it builds the application on the window, guest
 * memory and video registers, then feeds it display lists, screen updates and settings. Settings
 * pass through map_graphics_config, both at start-up and when apply_config_change finds a
 * difference. Texture pack changes are queued from elsewhere and take effect at the start of the
 * next display list. A list of frame buffers known to hold the placeholder picture lets repeated
 * placeholder draws and screen updates be skipped. After a failed setup there is no application,
 * so valid() must be asked before the methods that use it.
 */
#include "zarnui/renderer_context.hpp"

#include "zarnui/config_pages.hpp"
#include "zarnui/context.hpp"
#include "zarnui/ui_state.hpp"

#include "sdl_window_display.hpp"

#include "lanth/core/application.hpp"
#include "lanth/core/interpreter.hpp"
#include "lanth/core/rdp.hpp"
#include "lanth/core/rsp.hpp"
#include "lanth/core/state.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/framebuffers/vi.hpp"
#include "lanth/textures/replacement_database.hpp"
#include "lanth/textures/texture_cache.hpp"

#include "vetrin/events.hpp"

#include "zarn/mods/mods.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <tuple>

namespace zarnui::renderer {

// A texture pack the mod system recognises is one the renderer reads.
static_assert(zarn::mods::texture_pack_database_file == Lanth::ReplacementDatabaseFilename);

namespace {

using Lanth::UserConfiguration;
using namespace vetrin::renderer;

// These options carry the renderer's own numbers, so their values pass as they are.
static_assert(static_cast<std::uint32_t>(UserConfiguration::AspectRatio::Original) == ar_original &&
              static_cast<std::uint32_t>(UserConfiguration::AspectRatio::Expand) == ar_expand);
static_assert(static_cast<std::uint32_t>(UserConfiguration::Antialiasing::None) == msaa_none &&
              static_cast<std::uint32_t>(UserConfiguration::Antialiasing::MSAA2X) == msaa_2x &&
              static_cast<std::uint32_t>(UserConfiguration::Antialiasing::MSAA4X) == msaa_4x);
static_assert(static_cast<std::uint32_t>(UserConfiguration::RefreshRate::Original) == rr_original &&
              static_cast<std::uint32_t>(UserConfiguration::RefreshRate::Display) == rr_display &&
              static_cast<std::uint32_t>(UserConfiguration::RefreshRate::Manual) == rr_manual);

// Keeps the low 26 bits, which turns a task's pointer into an offset in guest memory: 0x80200000
// becomes 0x00200000.
constexpr std::uint32_t segment_mask = 0x3FFFFFF;
// How the renderer addresses a colour image in guest memory.
constexpr std::uint32_t color_image_mask = 0xFFFFFF;
constexpr std::uint64_t hud_aspect_target_bits = 0x3FFC71C71C71C71Cull; // 16/9
constexpr std::uint32_t fill_cycle_other_mode_high = 0x382C30;

// What the renderer's host-core description points at besides guest memory; the
// renderer needs nothing in them from here, so they stay zero.
struct CoreBlocks {
    std::array<std::uint8_t, 64> header{};
    std::array<std::uint8_t, 4096> dmem{};
    std::array<std::uint8_t, 4096> imem{};
    // One word for each of the nine pointers in the constructor's other_registers; a longer list
    // there needs a larger array here.
    std::array<std::uint32_t, 9> registers{};
};
// Static storage, shared by every context, so the pointers handed to the renderer stay valid for
// as long as it runs.
CoreBlocks core_blocks;

// The level msaa_level returns, from 0 to 3. It belongs to the program rather than to a context,
// and is atomic so that get_msaa_support can read it from another thread.
std::atomic<std::int32_t> msaa_support{0};

bool has_samples(kestra::RenderSampleCounts counts, kestra::RenderSampleCounts bit) {
    return (static_cast<std::uint32_t>(counts) & static_cast<std::uint32_t>(bit)) != 0;
}

// Lets apply_config_change work through the ConfigTarget interface instead of on the application
// itself. It only borrows the application, so it must not outlive it; update_config makes one for
// the length of a call.
class ApplicationTarget : public ConfigTarget {
public:
    explicit ApplicationTarget(Lanth::Application& in_app) : app(in_app) {}
    UserConfiguration& user_config() override { return app.userConfig; }
    void set_full_screen(bool full_screen) override { app.setFullScreen(full_screen); }
    void update_user_config(bool discard_framebuffers) override { app.updateUserConfig(discard_framebuffers); }
    void update_multisampling() override { app.updateMultisampling(); }

private:
    Lanth::Application& app;
};

} // namespace

// The index is the place of the alternative in the variant, so the order of TexturePackAction's
// types and these cases must change together. The two sets are independent: a secondary disable is
// remembered even for a pack that is not enabled, and still holds once it is. Repeating an action
// changes nothing.
void TexturePackSets::apply(const TexturePackAction& action) {
    switch (action.index()) {
    case 0: enabled_texture_packs.insert(std::get<0>(action).mod_id); break;
    case 1: enabled_texture_packs.erase(std::get<1>(action).mod_id); break;
    case 2: disabled_secondary_texture_packs.erase(std::get<2>(action).mod_id); break;
    case 3: disabled_secondary_texture_packs.insert(std::get<3>(action).mod_id); break;
    default: break;
    }
}

// A pack is active if it is enabled and not switched off by its secondary option. With b, a and c
// enabled and c switched off, the result is a, b. Sorting makes the load order depend on the ids
// alone, not on the order in which packs were enabled.
std::vector<std::string> TexturePackSets::active_ids() const {
    std::vector<std::string> ids;
    for (const std::string& id : enabled_texture_packs) {
        if (disabled_secondary_texture_packs.count(id) == 0) {
            ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Empties the queue in one go, so that a burst of actions costs a single reload. The result says
// whether an action was taken, not whether the sets differ: enabling a pack twice still returns
// true.
bool drain_texture_pack_queue(TexturePackSets& sets) {
    bool taken = false;
    TexturePackAction action;
    while (texture_pack_action_queue().try_dequeue(action)) {
        sets.apply(action);
        taken = true;
    }
    return taken;
}

std::vector<Lanth::ReplacementDirectory> build_texture_pack_list(const TexturePackSets& sets, ModPathLookup mod_path) {
    std::vector<Lanth::ReplacementDirectory> list;
    for (const std::string& id : sets.active_ids()) {
        std::filesystem::path path = mod_path(id);
        // A mod that is not opened has no file: loading "" would fail the whole list.
        if (path.empty()) {
            // The pack stays in the sets, so it is looked up again the next time an action
            // arrives.
            continue;
        }
        // An installed pack holds its database at the archive's root.
        list.push_back(Lanth::ReplacementDirectory{std::move(path), {}});
    }
    return list;
}

void map_graphics_config(const vetrin::renderer::GraphicsConfig& config, UserConfiguration& user) {
    // Options from ds_2x up are used as the factor itself; anything lower means no downsampling.
    const std::uint32_t downsample = config.ds_option < ds_2x ? 1 : config.ds_option;
    switch (config.res_option) {
    case res_original:
        user.resolution = UserConfiguration::Resolution::Manual;
        user.resolutionMultiplier = downsample;
        user.downsampleMultiplier = static_cast<std::int32_t>(downsample);
        break;
    case res_original_2x:
        user.resolution = UserConfiguration::Resolution::Manual;
        // The picture is drawn larger by the downsample factor and then reduced by it, so the
        // result keeps the chosen size: with a factor of 4 it is drawn at 2.0 * 4 = 8 times and
        // reduced by 4, which leaves 2 times.
        user.resolutionMultiplier = 2.0 * downsample;
        user.downsampleMultiplier = static_cast<std::int32_t>(downsample);
        break;
    // Every other choice follows the window's size, and the downsampling option has no effect.
    default:
        user.resolution = UserConfiguration::Resolution::WindowIntegerScale;
        user.downsampleMultiplier = 1;
        break;
    }
    switch (config.hr_option) {
    case hr_clamp_16x9:
        user.extAspectRatio = UserConfiguration::AspectRatio::Manual;
        user.extAspectTarget = std::bit_cast<double>(hud_aspect_target_bits);
        break;
    case hr_expand: user.extAspectRatio = UserConfiguration::AspectRatio::Expand; break;
    default: user.extAspectRatio = UserConfiguration::AspectRatio::Original; break;
    }
    // These casts hold only because the assertions at the top tie both sets of numbers together.
    user.aspectRatio = static_cast<UserConfiguration::AspectRatio>(config.ar_option);
    user.antialiasing = static_cast<UserConfiguration::Antialiasing>(config.msaa_option);
    user.refreshRate = static_cast<UserConfiguration::RefreshRate>(config.rr_option);
    user.refreshRateTarget = config.rr_manual_value;
    // Rows hpfb_auto, hpfb_on, hpfb_off, then one past the choices.
    static constexpr UserConfiguration::InternalColorFormat color_formats[] = {
        UserConfiguration::InternalColorFormat::Automatic,
        UserConfiguration::InternalColorFormat::High,
        UserConfiguration::InternalColorFormat::Standard,
        UserConfiguration::InternalColorFormat{3},
    };
    static_assert(hpfb_auto == 0 && hpfb_on == 1 && hpfb_off == 2);
    // The table has four rows; a value past them reads as its last one.
    user.internalColorFormat = color_formats[std::min<std::uint32_t>(config.hpfb_option, 3)];
    user.displayBuffering = UserConfiguration::DisplayBuffering{1};
}

// Relies on the runtime's API options being consecutive and in the renderer's order, so that
// subtracting the first gives the renderer's number: api_d3d12 becomes 0. Anything outside the
// range, unknown values included, becomes Automatic. runtime_api goes the other way.
UserConfiguration::GraphicsAPI map_graphics_api(std::uint32_t api_option) {
    if (api_option >= api_d3d12 && api_option <= api_metal) {
        return static_cast<UserConfiguration::GraphicsAPI>(api_option - api_d3d12);
    }
    return UserConfiguration::GraphicsAPI::Automatic;
}

// Passes 0 to 4 through, where 0 is success. A higher number ends the process at once, without
// running destructors or exit handlers.
std::uint32_t checked_setup_result(std::uint32_t result) {
    if (result > 4) {
        std::fputs("Unhandled `Lanth::Application::SetupResult` ?\n", stderr);
        std::_Exit(1);
    }
    return result;
}

std::uint32_t runtime_api(UserConfiguration::GraphicsAPI api) {
    // By the renderer's order: D3D12, Vulkan, Metal, Automatic.
    static constexpr std::uint32_t table[] = {api_d3d12, api_vulkan, api_metal, api_auto};
    const auto index = static_cast<std::uint32_t>(api);
    if (index >= 4) {
        std::fputs("Unhandled `Lanth::UserConfiguration::GraphicsAPI` ?\n", stderr);
        std::_Exit(1);
    }
    return table[index];
}

// A sample count is usable only if colour and depth targets both offer it, hence the common bits.
// The steps go upwards and stop at the first gap: colour with 2, 4 and 8 and depth with 2 and 4
// gives level 2, while 2 and 8 without 4 gives only level 1. Without programmable sample positions
// the level is 0 whatever the counts are.
std::int32_t msaa_level(bool programmable_sample_positions, kestra::RenderSampleCounts colour,
                        kestra::RenderSampleCounts depth) {
    if (!programmable_sample_positions) {
        return 0;
    }
    const auto both =
        static_cast<kestra::RenderSampleCounts>(static_cast<std::uint32_t>(colour) & static_cast<std::uint32_t>(depth));
    if (!has_samples(both, kestra::RenderSampleCounts::COUNT_2)) {
        return 0;
    }
    if (!has_samples(both, kestra::RenderSampleCounts::COUNT_4)) {
        return 1;
    }
    return has_samples(both, kestra::RenderSampleCounts::COUNT_8) ? 3 : 2;
}

// A Manual multiplier is returned as map_graphics_config stored it, so it includes the downsample
// factor.
float resolution_scale(const UserConfiguration& user, std::uint32_t swap_chain_height) {
    switch (user.resolution) {
    case UserConfiguration::Resolution::Manual: return static_cast<float>(user.resolutionMultiplier);
    case UserConfiguration::Resolution::WindowIntegerScale:
        if (swap_chain_height == 0) {
            return 1.0f;
        }
        // Rounds up to whole multiples of 240 lines: a height of 1080 gives 1319 / 240 = 5, and
        // 720 gives 959 / 240 = 3.
        return std::max(1.0f, static_cast<float>((swap_chain_height + 239) / 240));
    default: return 1.0f;
    }
}

// Returns false and leaves the target alone if no listed field differs. A change of only the API
// or developer mode still counts as applied, but map_graphics_config writes neither: the
// constructor sets them, so they stay as they were for a running renderer.
bool apply_config_change(const vetrin::renderer::GraphicsConfig& previous, const vetrin::renderer::GraphicsConfig& next,
                         ConfigTarget& target) {
    const auto fields = [](const vetrin::renderer::GraphicsConfig& c) {
        // A new option must be added to this list, or changing it alone goes unnoticed.
        return std::make_tuple(c.developer_mode, c.res_option, c.wm_option, c.hr_option, c.api_option, c.ar_option,
                               c.msaa_option, c.rr_option, c.hpfb_option, c.rr_manual_value, c.ds_option);
    };
    if (fields(previous) == fields(next)) {
        return false;
    }
    if (previous.wm_option != next.wm_option) {
        target.set_full_screen(next.wm_option == wm_fullscreen);
    }
    // Must come before the updates below, which make the application act on the values written
    // here.
    map_graphics_config(next, target.user_config());
    // Only a change of resolution, aspect ratio, downsampling or antialiasing discards the frame
    // buffers; a new refresh rate, for instance, keeps them.
    const bool discard = previous.res_option != next.res_option || previous.ar_option != next.ar_option ||
                         previous.ds_option != next.ds_option || previous.msaa_option != next.msaa_option;
    target.update_user_config(discard);
    if (previous.msaa_option != next.msaa_option) {
        target.update_multisampling();
    }
    return true;
}

// Describes the host machine to the renderer, copies the settings in, and only then runs setup. It
// does not throw for a failed setup: the result is stored and valid() returns false.
LanthContext::LanthContext(std::uint8_t* rdram, vetrin::NativeWindow window, std::uint32_t presentation_mode,
                           bool developer_mode) {
    install_renderer_hooks();

    Lanth::Application::Core core;
    core.window.window = reinterpret_cast<std::uintptr_t>(window.window);
    // A window handle alone makes no surface here: the display is the SDL window's.
    own_display = window.window != nullptr ? open_window_display() : nullptr;
    // The window's shared display is the fallback if no own one could be opened. Only own_display
    // is ever closed here, since the other belongs to SDL.
    core.window.display =
        own_display != nullptr ? own_display : (window.window != nullptr ? sdl_window_display() : nullptr);
    core.header = core_blocks.header.data();
    core.rdram = rdram;
    core.dmem = core_blocks.dmem.data();
    core.imem = core_blocks.imem.data();
    std::uint32_t** const other_registers[] = {&core.miInterrupt,   &core.dpcStart,    &core.dpcEnd,
                                               &core.dpcCurrent,    &core.dpcStatus,   &core.dpcClock,
                                               &core.dpcBufferBusy, &core.dpcPipeBusy, &core.dpcTMEM};
    for (std::size_t i = 0; i < std::size(other_registers); i++) {
        *other_registers[i] = &core_blocks.registers[i];
    }
    // Unlike the blocks above, these are the runtime's live registers. They are consecutive words,
    // so the list must keep the hardware's order: viWidth is third and points at vi + 2.
    auto* vi = reinterpret_cast<std::uint32_t*>(vetrin::renderer::get_vi_registers());
    std::uint32_t** const vi_registers[] = {&core.viStatus,      &core.viOrigin, &core.viWidth,  &core.viIntr,
                                            &core.viCurrentLine, &core.viBurst,  &core.viVSync,  &core.viHSync,
                                            &core.viLeap,        &core.viHStart, &core.viVStart, &core.viVBurst,
                                            &core.viXScale,      &core.viYScale};
    for (std::size_t i = 0; i < std::size(vi_registers); i++) {
        *vi_registers[i] = vi + i;
    }
    core.checkInterrupts = [](Lanth::State*) {};

    Lanth::ApplicationConfiguration app_config;
    app_config.appId = L"lanth";
    app_config.dataPath = L"";
    app_config.detectDataPath = true;
    app_config.useConfigurationFile = false;
    app = std::make_unique<Lanth::Application>(core, app_config);

    const vetrin::renderer::GraphicsConfig config = vetrin::renderer::get_graphics_config();
    map_graphics_config(config, app->userConfig);
    app->userConfig.developerMode = developer_mode;
    app->enhancementConfig.forceBranch = true;
    app->enhancementConfig.scaleLOD = true;
    app->enhancementConfig.presentationMode =
        static_cast<Lanth::EnhancementConfiguration::PresentationMode>(presentation_mode);
    // Set before setup, which is where the API is chosen; the API in use is read back afterwards,
    // as it need not be the one asked for.
    app->userConfig.graphicsAPI = map_graphics_api(config.api_option);

    setup_result = checked_setup_result(static_cast<std::uint32_t>(app->setup(window.thread_id)));
    // Read before the failure branch destroys the application, so get_chosen_api still answers
    // after a failed setup.
    chosen_api = runtime_api(app->chosenGraphicsAPI);

    if (setup_result != 0) {
        // The application goes first because it was given this display. Clearing own_display
        // afterwards keeps the destructor from closing it a second time.
        app.reset();
        close_window_display(own_display);
        own_display = nullptr;
        return;
    }
    app->setFullScreen(config.wm_option == wm_fullscreen);
    const bool programmable = app->device->getCapabilities().sampleLocations;
    if (programmable) {
        // The published level is measured on two fixed formats, whereas the settings page below is
        // given the formats the targets really use, which depend on usesHDR. The two can therefore
        // differ.
        msaa_support.store(msaa_level(true, app->device->getSampleCountsSupported(kestra::RenderFormat::R8G8B8A8_UNORM),
                                      app->device->getSampleCountsSupported(kestra::RenderFormat::D32_FLOAT)));
    } else {
        msaa_support.store(0);
    }
    // The page follows what the renderer's targets offer and what it set them up with.
    const auto both = static_cast<kestra::RenderSampleCounts>(
        static_cast<std::uint32_t>(app->device->getSampleCountsSupported(Lanth::targetColorFormat(app->usesHDR))) &
        static_cast<std::uint32_t>(app->device->getSampleCountsSupported(Lanth::targetDepthFormat())));
    config::MsaaSetup setup;
    setup.sample_positions = programmable;
    setup.offers_2x = has_samples(both, kestra::RenderSampleCounts::COUNT_2);
    setup.offers_4x = has_samples(both, kestra::RenderSampleCounts::COUNT_4);
    // The count in use after setup, which need not match the option that was asked for.
    setup.samples = app->multisampling.sampleCount;
    config::update_msaa_option(setup);
}

LanthContext::~LanthContext() {
    texture_packs = TexturePackSets{};
    // The renderer must be gone before the display it draws to is closed.
    app.reset();
    close_window_display(own_display);
}

bool LanthContext::valid() {
    return app != nullptr;
}
std::int32_t LanthContext::get_setup_result() {
    return static_cast<std::int32_t>(setup_result);
}
std::int32_t LanthContext::get_chosen_api() {
    return static_cast<std::int32_t>(chosen_api);
}

bool LanthContext::update_config(const vetrin::renderer::GraphicsConfig& old_config,
                                 const vetrin::renderer::GraphicsConfig& new_config) {
    ApplicationTarget target(*app);
    const bool applied = apply_config_change(old_config, new_config, target);
    if (applied) {
        // The frame buffers may be dropped or drawn anew.
        placeholder_frames.clear();
    }
    return applied;
}

// Compares addresses as send_dummy_workload stores them, reduced by color_image_mask. That method
// checks here before it adds one, so the list holds no duplicates.
bool LanthContext::holds_placeholder(std::uint32_t address) const {
    return std::find(placeholder_frames.begin(), placeholder_frames.end(), address) != placeholder_frames.end();
}

// Replaces the presentation mode given to the constructor; nothing here switches it back.
void LanthContext::enable_instant_present() {
    app->enhancementConfig.presentationMode = Lanth::EnhancementConfiguration::PresentationMode::PresentEarly;
    app->updateEnhancementConfig();
}

// Without queued actions this costs one look at the queue. Otherwise the full list of active packs
// is rebuilt and loaded, not just the one that changed.
void LanthContext::process_texture_pack_actions() {
    if (!drain_texture_pack_queue(texture_packs)) {
        return;
    }
    const std::vector<Lanth::ReplacementDirectory> list =
        build_texture_pack_list(texture_packs, zarn::mods::mod_path_for_id);
    // A pack comes from outside: whatever loading it throws (memory it cannot
    // have, a file system error) leaves no pack loaded and the Gfx Thread running.
    try {
        if (list.empty()) {
            app->textureCache->clearReplacements();
        } else {
            app->textureCache->loadReplacementDirectories(list);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Failed to load the texture packs: %s\n", error.what());
        app->textureCache->clearReplacements();
    }
}

void LanthContext::send_dl(const OSTask* task) {
    // The game may draw into any frame buffer.
    placeholder_frames.clear();
    // Done before the list is processed, so one list is not drawn with two different sets of
    // packs.
    process_texture_pack_actions();
    app->state->rsp->reset();
    app->interpreter->loadUCodeGBI(task->ucode & segment_mask, task->ucode_data & segment_mask, true);
    app->processDisplayLists(app->core.rdram, task->data_ptr & segment_mask, 0, true);
}

// Fills a 320 by 240 frame buffer with a plain picture, without a display list from the game. The
// address is remembered until the game draws or the settings change, and until then further
// requests for it return early.
void LanthContext::send_dummy_workload(std::uint32_t framebuffer) {
    const std::uint32_t address = framebuffer & color_image_mask;
    if (holds_placeholder(address)) {
        // It holds this very picture already.
        return;
    }
    placeholder_frames.push_back(address);
    app->state->displayListTimer.start();
    app->state->rdp->setColorImage(0, 2, 320, framebuffer);
    app->state->rdp->setOtherMode(fill_cycle_other_mode_high, 0);
    // Rectangle corners are in quarter pixels, hence the shifts: 320 becomes 1280 and 240 becomes
    // 960.
    app->state->rdp->fillRect(0, 0, 320 << 2, 240 << 2);
    app->state->fullSync();
    app->state->displayListTimer.end();
}

void LanthContext::update_screen() {
    const std::uint32_t rate = get_display_framerate();
    if (rate != last_refresh_rate) {
        if (rate != 0) {
            config::set_detected_refresh_rate(rate);
        }
        // A rate of 0 is remembered but not reported. If the rate goes from 60 to 0 and back to
        // 60, the second 60 is reported again.
        last_refresh_rate = rate;
    }
    // Every placeholder frame holds the same picture: a screen update that
    // shows another one in the same way changes nothing on screen.
    const Lanth::VI vi = app->currentVI();
    const bool placeholder = holds_placeholder(vi.fbAddress());
    Lanth::VI elsewhere = vi;
    // With the origin made equal, the comparison below covers everything except which buffer is
    // shown. Two placeholder buffers shown in turn thus count as the same picture, but a change of
    // size or scale still draws.
    elsewhere.origin = shown_vi.origin;
    if (placeholder && showing_placeholder && elsewhere == shown_vi) {
        return;
    }
    // Updated only when the screen really is, so the next call compares with what was last shown,
    // not with a skipped update.
    shown_vi = vi;
    showing_placeholder = placeholder;
    app->updateScreen();
}

// Also valid after a failed setup, when there is nothing to end. The application object itself
// lives on until the destructor.
void LanthContext::shutdown() {
    if (app != nullptr) {
        app->end();
    }
}

std::uint32_t LanthContext::get_display_framerate() {
    // The swap chain's values are shared with the renderer's own threads and are read only under
    // their mutex.
    std::lock_guard lock(app->sharedQueueResources->sharedMutex);
    return app->sharedQueueResources->swapChainRate;
}

float LanthContext::get_resolution_scale() {
    std::lock_guard lock(app->sharedQueueResources->sharedMutex);
    return resolution_scale(app->userConfig, app->sharedQueueResources->swapChainHeight);
}

std::unique_ptr<vetrin::renderer::RendererContext> create_render_context(std::uint8_t* rdram,
                                                                         vetrin::NativeWindow window,
                                                                         std::uint32_t presentation_mode,
                                                                         bool developer_mode) {
    return std::make_unique<LanthContext>(rdram, window, presentation_mode, developer_mode);
}

std::unique_ptr<vetrin::renderer::RendererContext>
create_render_context_callback(std::uint8_t* rdram, vetrin::NativeWindow window, bool developer_mode) {
    return create_render_context(rdram, window, 0, developer_mode);
}

std::int32_t get_msaa_support() {
    return msaa_support.load();
}

// Decides whether an option is the mod's own switch for its texture pack: it needs the special id
// and a type with two states. A different id is an ordinary option and gives false without a
// message, even if report is set; messages are for the right id with an unsuitable type.
bool is_texture_pack_config_option(const zarn::config::ConfigOption& option, bool report) {
    if (option.id != texture_pack_option_id) {
        return false;
    }
    const std::string lead = "Mod has the special config option id for enabling an HD texture pack (\"" + option.id +
                             "\"), but the config option ";
    switch (option.type) {
    case zarn::config::ConfigOptionType::Bool: return true;
    case zarn::config::ConfigOptionType::Enum: {
        const auto* data = std::get_if<zarn::config::EnumOptionData>(&option.data);
        // Data that does not match the Enum type is treated like a wrong number of values.
        if (data != nullptr && data->options.size() == 2) {
            return true;
        }
        if (report) {
            message_box((lead + "doesn't have exactly 2 values.").c_str());
        }
        return false;
    }
    default:
        if (report) {
            message_box((lead + "is not an enum.").c_str());
        }
        return false;
    }
}

// Only queues the request, so it needs no renderer. The pack appears at the next display list,
// provided it is also in the enabled set. If both calls are queued for one mod, the later one
// decides.
void enable_texture_pack(const std::string& mod_id) {
    texture_pack_action_queue().enqueue(TexturePackSecondaryEnableAction{mod_id});
}

void disable_texture_pack(const std::string& mod_id) {
    texture_pack_action_queue().enqueue(TexturePackSecondaryDisableAction{mod_id});
}

} // namespace zarnui::renderer
