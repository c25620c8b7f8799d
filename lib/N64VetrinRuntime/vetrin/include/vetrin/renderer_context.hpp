#pragma once

// The renderer as the OS layer drives it, the host's factory for it, and the
// graphics settings it runs with. Every call into a context is made on the
// "Gfx Thread".

#include "vetrin/callbacks.hpp"
#include "vetrin/os_task.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace vetrin::renderer {

// Set-up results of a renderer context.
inline constexpr std::int32_t setup_success = 0;
inline constexpr std::int32_t setup_dynamic_library_error = 1;
inline constexpr std::int32_t setup_api_not_supported = 2;
inline constexpr std::int32_t setup_api_init_failed = 3;
inline constexpr std::int32_t setup_no_compatible_device = 4;

// Graphics APIs, as the settings and the set-up report them.
inline constexpr std::int32_t api_auto = 0;
inline constexpr std::int32_t api_d3d12 = 1;
inline constexpr std::int32_t api_vulkan = 2;
inline constexpr std::int32_t api_metal = 3;

// The graphics settings page's applied choices.
struct GraphicsConfig {
    GraphicsConfig() = default;
    GraphicsConfig(const GraphicsConfig&) = default;
    GraphicsConfig& operator=(const GraphicsConfig&) = default;
    virtual ~GraphicsConfig() = default;

    bool operator==(const GraphicsConfig&) const = default;

    bool developer_mode = false;
    std::uint32_t res_option = 0;  // 0 original, 1 original 2x, 2 auto
    std::uint32_t wm_option = 0;   // 1 fullscreen
    std::uint32_t hr_option = 0;   // HUD ratio
    std::uint32_t api_option = 0;  // api_auto .. api_metal
    std::uint32_t ar_option = 0;   // aspect ratio
    std::uint32_t msaa_option = 0;
    std::uint32_t rr_option = 0;   // refresh-rate mode
    std::uint32_t hpfb_option = 0; // high-precision framebuffer
    std::int32_t rr_manual_value = 0;
    std::uint32_t ds_option = 0;   // downsampling factor
};

// The renderer context. The order of the virtual operations is part of the
// interface: contexts built elsewhere fill the same slots.
class RendererContext {
public:
    virtual ~RendererContext() = default;
    // Whether the renderer exists (its set-up succeeded).
    virtual bool valid() = 0;
    virtual std::int32_t get_setup_result() = 0;
    virtual std::int32_t get_chosen_api() = 0;
    // Applies what differs; true when anything changed.
    virtual bool update_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) = 0;
    virtual void enable_instant_present() = 0;
    // Reads the task's display list to its end.
    virtual void send_dl(const OSTask* task) = 0;
    // Records a frame that clears a 320 x 240 16-bit image at the guest address.
    virtual void send_dummy_workload(std::uint32_t framebuffer) = 0;
    // Presents from the VI register block of get_vi_registers.
    virtual void update_screen() = 0;
    virtual void shutdown() = 0;
    virtual std::uint32_t get_display_framerate() = 0;
    virtual float get_resolution_scale() = 0;
};

// Stores a copy of the host's table; null clears it.
void set_callbacks(const RendererCallbacks* callbacks);

// The host's factory; without one the process ends with a message.
std::unique_ptr<RendererContext> create_render_context(std::uint8_t* rdram, NativeWindow window,
                                                       bool developer_mode);

// A display name of a graphics API, the host's when it gives one.
std::string get_graphics_api_name(std::int32_t api);

// Stores the settings and asks the gfx thread to apply them.
void set_graphics_config(const GraphicsConfig& config);
// A copy of the stored settings, taken under their lock.
GraphicsConfig get_graphics_config();

} // namespace vetrin::renderer
