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

// The choice values of the graphics page's options, one enumeration an option:
// the page offers them, GraphicsConfig carries them and the renderer context
// maps them to the renderer's settings. The settings file stores each by the
// key the page gives it.
enum ResolutionOption : std::uint32_t { res_original = 0, res_original_2x = 1, res_auto = 2 };
enum WindowModeOption : std::uint32_t { wm_windowed = 0, wm_fullscreen = 1 };
enum HudRatioOption : std::uint32_t { hr_original = 0, hr_clamp_16x9 = 1, hr_expand = 2 };
enum AspectRatioOption : std::uint32_t { ar_original = 0, ar_expand = 1 };
enum MsaaOption : std::uint32_t { msaa_none = 0, msaa_2x = 1, msaa_4x = 2 };
enum RefreshRateOption : std::uint32_t { rr_original = 0, rr_display = 1, rr_manual = 2 };
enum HighPrecisionFramebufferOption : std::uint32_t { hpfb_auto = 0, hpfb_on = 1, hpfb_off = 2 };
// The factor itself.
enum DownsamplingOption : std::uint32_t { ds_off = 0, ds_2x = 2, ds_4x = 4 };

// The graphics settings page's applied choices; a field may hold a value past
// its enumeration (a stored file's), which each user reads as it documents.
struct GraphicsConfig {
    GraphicsConfig() = default;
    GraphicsConfig(const GraphicsConfig&) = default;
    GraphicsConfig& operator=(const GraphicsConfig&) = default;
    virtual ~GraphicsConfig() = default;

    bool operator==(const GraphicsConfig&) const = default;

    bool developer_mode = false;
    std::uint32_t res_option = res_original; // ResolutionOption
    std::uint32_t wm_option = wm_windowed;   // WindowModeOption
    std::uint32_t hr_option = hr_original;   // HudRatioOption
    std::uint32_t api_option = api_auto;     // api_auto .. api_metal
    std::uint32_t ar_option = ar_original;   // AspectRatioOption
    std::uint32_t msaa_option = msaa_none;   // MsaaOption
    std::uint32_t rr_option = rr_original;   // RefreshRateOption
    std::uint32_t hpfb_option = hpfb_auto;   // HighPrecisionFramebufferOption
    std::int32_t rr_manual_value = 0;        // frames a second, with rr_manual
    std::uint32_t ds_option = ds_off;        // DownsamplingOption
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
std::unique_ptr<RendererContext> create_render_context(std::uint8_t* rdram, NativeWindow window, bool developer_mode);

// A display name of a graphics API, the host's when it gives one.
std::string get_graphics_api_name(std::int32_t api);

// Stores the settings and asks the gfx thread to apply them.
void set_graphics_config(const GraphicsConfig& config);
// A copy of the stored settings, taken under their lock.
GraphicsConfig get_graphics_config();

} // namespace vetrin::renderer
