#pragma once

// The renderer context the UI layer hands to the runtime: it owns the renderer
// application, maps the graphics settings into the renderer's user
// configuration, installs the UI's hooks before the renderer is set up, reports
// the multisample levels the GPU can use, and applies the texture-pack requests
// the mod menu queues. Placeholder frames are drawn once per frame buffer, and
// a screen update that would show the same placeholder picture again is not
// passed on. Driven only from the "Gfx Thread".

#include "vetrin/callbacks.hpp"
#include "vetrin/renderer_context.hpp"

#include "lanth/records/user_configuration.hpp"
#include "lanth/framebuffers/vi.hpp"
#include "lanth/textures/replacement_map.hpp"

#include "kestra/render_types.hpp"

#include "zarn/config/config.hpp"
#include "zarn/mods/texture_pack_actions.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Lanth {
class Application;
} // namespace Lanth

namespace zarnui::renderer {

// The requests (zarn/texture_pack_actions.hpp) come from the mod context and the mod menu.
inline constexpr const char* texture_pack_option_id = "zarn_texture_pack_enabled";

// Which mods' packs are on. Touched only by the "Gfx Thread".
struct TexturePackSets {
    std::unordered_set<std::string> enabled_texture_packs;
    std::unordered_set<std::string> disabled_secondary_texture_packs;

    void apply(const TexturePackAction& action);
    // The ids enabled and not disabled as secondary, in byte order.
    std::vector<std::string> active_ids() const;
};

// Takes every queued action in order into the sets; true when any was taken.
bool drain_texture_pack_queue(TexturePackSets& sets);

using ModPathLookup = std::filesystem::path (*)(const std::string& mod_id);
// One record {mod's path, id} per active id; a mod without a path (not opened)
// gets no record.
std::vector<Lanth::ReplacementDirectory> build_texture_pack_list(const TexturePackSets& sets, ModPathLookup mod_path);

// The graphics settings as the renderer's user configuration has them.
void map_graphics_config(const vetrin::renderer::GraphicsConfig& config, Lanth::UserConfiguration& user);
Lanth::UserConfiguration::GraphicsAPI map_graphics_api(std::uint32_t api_option);
// The set-up result; one above 4 ends the process with status 1.
std::uint32_t checked_setup_result(std::uint32_t result);
// The application's API in the runtime's numbering; a value above Automatic ends
// the process with status 1.
std::uint32_t runtime_api(Lanth::UserConfiguration::GraphicsAPI api);
// 0 none, 1 up to 2 samples, 2 up to 4, 3 up to 8, from the sample counts the
// colour and depth formats both support.
std::int32_t msaa_level(bool programmable_sample_positions, kestra::RenderSampleCounts colour,
                        kestra::RenderSampleCounts depth);
float resolution_scale(const Lanth::UserConfiguration& user, std::uint32_t swap_chain_height);

// What applying a changed configuration asks of the renderer.
class ConfigTarget {
public:
    virtual ~ConfigTarget() = default;
    virtual Lanth::UserConfiguration& user_config() = 0;
    virtual void set_full_screen(bool full_screen) = 0;
    virtual void update_user_config(bool discard_framebuffers) = 0;
    virtual void update_multisampling() = 0;
};

// True when anything was applied. The API and developer mode are never re-applied.
bool apply_config_change(const vetrin::renderer::GraphicsConfig& previous, const vetrin::renderer::GraphicsConfig& next,
                         ConfigTarget& target);

class LanthContext : public vetrin::renderer::RendererContext {
public:
    LanthContext(std::uint8_t* rdram, vetrin::NativeWindow window, std::uint32_t presentation_mode,
                 bool developer_mode);
    ~LanthContext() override;

    bool valid() override;
    std::int32_t get_setup_result() override;
    std::int32_t get_chosen_api() override;
    bool update_config(const vetrin::renderer::GraphicsConfig& old_config,
                       const vetrin::renderer::GraphicsConfig& new_config) override;
    void enable_instant_present() override;
    void send_dl(const OSTask* task) override;
    void send_dummy_workload(std::uint32_t framebuffer) override;
    void update_screen() override;
    void shutdown() override;
    std::uint32_t get_display_framerate() override;
    float get_resolution_scale() override;

    // Tests look at the renderer through it.
    Lanth::Application* get_app() { return app.get(); }

private:
    void process_texture_pack_actions();
    bool holds_placeholder(std::uint32_t address) const;

    std::uint32_t setup_result = 0;
    std::uint32_t chosen_api = 0;
    std::unique_ptr<Lanth::Application> app;
    TexturePackSets texture_packs;
    std::uint32_t last_refresh_rate = 0;
    // The frame buffers (as the renderer addresses them) that hold the
    // placeholder picture drawn here, with nothing drawn into them since: a
    // placeholder frame for one of them costs nothing.
    std::vector<std::uint32_t> placeholder_frames;
    // The VI of the last screen update handed on, and whether it showed one of them.
    Lanth::VI shown_vi;
    bool showing_placeholder = false;
    // The renderer's own connection to the window's display.
    void* own_display = nullptr;
};

std::unique_ptr<vetrin::renderer::RendererContext> create_render_context(std::uint8_t* rdram,
                                                                         vetrin::NativeWindow window,
                                                                         std::uint32_t presentation_mode,
                                                                         bool developer_mode);
// The host's factory: presentation mode 0.
std::unique_ptr<vetrin::renderer::RendererContext>
create_render_context_callback(std::uint8_t* rdram, vetrin::NativeWindow window, bool developer_mode);

std::int32_t get_msaa_support();
bool is_texture_pack_config_option(const zarn::config::ConfigOption& option, bool report);
void enable_texture_pack(const std::string& mod_id);
void disable_texture_pack(const std::string& mod_id);

} // namespace zarnui::renderer
