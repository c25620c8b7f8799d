// The graphics page: the renderer's settings, held pending until applied, the
// downsampling note, the MSAA choices the GPU allows, the refresh-rate text and
// the fullscreen shortcut.
//
// Threads: the rows edit on the UI thread, F11 arrives on the main thread, the
// MSAA and refresh entries on the renderer's thread. Each Config call takes the
// Config's lock; sending the settings (and F11's read, flip and commit) also
// holds send_mutex, so two senders never hand the renderer their snapshots in
// the opposite order.

#include "zarnui/config_pages.hpp"
#include "zarnui/renderer_context.hpp"

#include "vetrin/renderer_context.hpp"

#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <variant>

namespace zarnui::config {

namespace {

using zarn::config::Config;
using zarn::config::ConfigValue;
using zarn::config::OptionChangeContext;

using namespace vetrin::renderer;

// The slider's limits and the JSON reader's check share these bounds, so a rate accepted from a
// file lies inside what the slider can show.
constexpr double rr_manual_min = 20.0;
constexpr double rr_manual_max = 240.0;
constexpr double rr_manual_default = 60.0;
constexpr std::uint32_t initial_refresh_rate = 60;
// Bounds the retry loop in toggle_fullscreen, which runs with send_mutex held, so that reverts on
// the UI thread cannot keep other senders waiting without end.
constexpr int toggle_attempts = 16;

std::atomic<bool> graphics_created{false};
// Not recursive: a function that already holds it must call send_locked directly, because
// apply_graphics_config would lock it a second time on the same thread.
std::mutex send_mutex;

// Throws std::runtime_error until create_graphics_tab has raised the flag, and again after
// reset_graphics_page has lowered it. The functions below reach the page through here, so a call
// made too early ends in a clear message and not in a lookup of a page that is not there.
Config& graphics_page() {
    if (!graphics_created.load(std::memory_order_acquire)) {
        throw std::runtime_error("Graphics config has not been created yet. Call create_graphics_tab() first.");
    }
    return get_config("graphics");
}

// Reads the applied value, not the pending one. The option must be an enum: std::get throws
// std::bad_variant_access when the variant holds another type.
std::uint32_t enum_value(const Config& config, const char* id) {
    return std::get<std::uint32_t>(config.get_option_value(id));
}

// The caller must hold send_mutex. The settings are gathered from applied values, so an edit still
// waiting for Apply is left out, and the full set is sent even when a single option changed. An
// option that the renderer should see needs a line here as well as a row in create_graphics_tab.
void send_locked(Config& config) {
    vetrin::renderer::GraphicsConfig settings;
    settings.developer_mode = std::get<bool>(config.get_option_value("developer_mode"));
    settings.res_option = enum_value(config, "res_option");
    settings.wm_option = enum_value(config, "wm_option");
    settings.hr_option = enum_value(config, "hr_option");
    settings.api_option = enum_value(config, "api_option");
    settings.ar_option = enum_value(config, "ar_option");
    settings.msaa_option = enum_value(config, "msaa_option");
    settings.rr_option = enum_value(config, "rr_option");
    settings.hpfb_option = enum_value(config, "hpfb_option");
    // The option is stored as a double for the slider, while the renderer's field is filled from a
    // 32-bit integer, hence the conversion here.
    settings.rr_manual_value =
        zarn::config::truncate_to_i32(std::get<double>(config.get_option_value("rr_manual_value")));
    settings.ds_option = enum_value(config, "ds_option");
    vetrin::renderer::set_graphics_config(settings);
}

// The stored factor as a number; anything else (a key, a string, a missing
// member) is the default, Off, so one bad member does not stop the load.
ConfigValue read_downsampling(const nlohmann::json& member) {
    // true becomes 1 and false becomes 0.
    if (member.is_boolean()) {
        return static_cast<std::uint32_t>(member.get<bool>() ? 1 : 0);
    }
    // The range is tested on a signed 64-bit value before narrowing, so -1 and 4294967296 both
    // become 0 and do not wrap into some other factor. An unsigned number too big for 64 signed
    // bits turns negative in the conversion and ends at 0 too. Only the 32-bit range is checked: 7
    // passes through as 7 although no choice has to match it.
    if (member.is_number_unsigned() || member.is_number_integer()) {
        const std::int64_t value = member.get<std::int64_t>();
        return value >= 0 && value <= 0xFFFFFFFF ? ConfigValue(static_cast<std::uint32_t>(value))
                                                 : ConfigValue(std::uint32_t{0});
    }
    if (member.is_number_float()) {
        // The bounds have to come before the cast, because converting a double outside the
        // target's range to an integer is undefined behaviour. A fraction is cut off, so 2.9 is
        // read as 2.
        const double value = member.get<double>();
        return std::isfinite(value) && value >= 0.0 && value <= 4294967295.0
                   ? ConfigValue(static_cast<std::uint32_t>(value))
                   : ConfigValue(std::uint32_t{0});
    }
    return std::uint32_t{0};
}

// A finite number in range, else the default.
ConfigValue read_manual_rate(const nlohmann::json& member) {
    // A rate out of range goes to the default and is not clamped: 144 loads as 144.0, but 10 and
    // 500 both load as 60.0, and so does the string "120".
    if (member.is_number()) {
        const double value = member.get<double>();
        if (std::isfinite(value) && value >= rr_manual_min && value <= rr_manual_max) {
            return value;
        }
    }
    return rr_manual_default;
}

} // namespace

// Builds the page in a fixed order: the flag, the save and load callbacks, the options, then the
// first downsampling note. The options that a callback or dependency names, such as res_option and
// ds_option, have to exist by the time it runs. The returned pointer is to the page itself, not a
// copy.
Config* create_graphics_tab(const std::string& name) {
    // The flag has to be up before the options are finished, because update_downsampling_option at
    // the end of this function goes through graphics_page(), which throws while the flag is down.
    graphics_created.store(true, std::memory_order_release);
    Config& config = create_config_tab(name, "graphics", true);
    // Saving and loading share one handler that sends the full set. The handler locks send_mutex,
    // so code that holds the mutex must not trigger either callback on the same thread.
    config.save_callback = [] { apply_graphics_config(); };
    config.load_callback = [] { apply_graphics_config(); };

    config.add_bool_option("developer_mode", "Dev Mode", "Enables developer features.", false, true);
    config.add_enum_option(
        "res_option", "Resolution",
        "Sets the output resolution of the game. <zarn-color primary>Original</zarn-color> matches the game's "
        "original 240p resolution. <zarn-color primary>Original 2x</zarn-color> will render at 480p. <zarn-color "
        "primary>Auto</zarn-color> will scale based on the game window's resolution.",
        {{res_original, "Original", "Original"},
         {res_original_2x, "Original2x", "Original 2x"},
         {res_auto, "Auto", "Auto"}},
        res_auto);
    // The note depends on both the resolution and the factor, so both options carry a callback
    // that ends in update_downsampling_option. This one passes on the resolution it is given.
    config.add_option_change_callback("res_option", [](ConfigValue value, ConfigValue, OptionChangeContext context) {
        update_downsampling_option(std::get<std::uint32_t>(value), context);
    });
    config.add_enum_option(
        "ds_option", "Downsampling Quality",
        "Renders at a higher resolution and scales it down to the output resolution for increased quality. Only "
        "available in <zarn-color primary>Original</zarn-color> and <zarn-color primary>Original 2x</zarn-color> "
        "resolution.<br /><br />Note: <zarn-color primary>4x</zarn-color> downsampling quality at <zarn-color "
        "primary>Original 2x</zarn-color> resolution may cause performance issues on low end devices, as it will "
        "cause the game to render <zarn-color warning>at almost 4k internal resolution</zarn-color>.",
        {{ds_off, "Off", "Off"}, {ds_2x, "2x", "2x"}, {ds_4x, "4x", "4x"}}, ds_off);
    config.add_option_change_callback("ds_option", [](ConfigValue, ConfigValue, OptionChangeContext context) {
        // The resolution is read from the same side as the change. If the player picks Original
        // and then 4x without applying, both are looked up as pending and the note says 960p
        // scaled to 240p; reading the applied resolution would describe a mix of old and new
        // choices.
        const ConfigValue resolution = get_graphics_option("res_option", context == OptionChangeContext::Pending);
        update_downsampling_option(std::get<std::uint32_t>(resolution), context);
    });
    // Turns the row off at Auto, the resolution for which the note says that downsampling is not
    // available.
    config.add_disable_dependency("ds_option", "res_option", res_auto);
    // Reader and writer are a pair: the file holds the factor as a plain number, not as a key such
    // as "4x", so a change to one needs the same change in the other.
    config.set_option_json_reader("ds_option", read_downsampling);
    config.set_option_json_writer("ds_option", [](const ConfigValue& value) {
        return nlohmann::json(static_cast<std::uint64_t>(std::get<std::uint32_t>(value)));
    });
    config.add_enum_option(
        "ar_option", "Aspect Ratio",
        "Sets the horizontal aspect ratio. <zarn-color primary>Original</zarn-color> uses the game's original 4:3 "
        "aspect ratio. <zarn-color primary>Expand</zarn-color> will adjust to match the game window's aspect ratio.",
        {{ar_original, "Original", "Original"}, {ar_expand, "Expand", "Expand"}}, ar_expand);
    config.add_enum_option(
        "wm_option", "Window Mode",
        "Sets whether the game should display <zarn-color primary>Windowed</zarn-color> or <zarn-color "
        "primary>Fullscreen</zarn-color>. You can also use <zarn-color primary>F11</zarn-color> or <zarn-color "
        "primary>Alt + Enter</zarn-color> to toggle this option.",
        {{wm_windowed, "Windowed", "Windowed"}, {wm_fullscreen, "Fullscreen", "Fullscreen"}}, wm_windowed);
    // Both framerate rows start with a text naming 60hz; set_detected_refresh_rate later replaces
    // it in both.
    const std::string refresh_text = refresh_rate_description(initial_refresh_rate);
    config.add_enum_option(
        "rr_option", "Framerate", refresh_text,
        {{rr_original, "Original", "Original"}, {rr_display, "Display", "Display"}, {rr_manual, "Manual", "Manual"}},
        rr_original);
    // The lock has two halves. Disabling the row stops the player from changing it, and the reader
    // below stops a file from doing so.
    config.set_option_disabled("rr_option", true);
    // Ignores whatever the file holds, so a stored Display or Manual still loads as Original.
    config.set_option_json_reader("rr_option", [](const nlohmann::json&) { return ConfigValue(rr_original); });
    config.add_number_option("rr_manual_value", "", refresh_text, rr_manual_min, rr_manual_max, 1.0, 0, false,
                             rr_manual_default);
    config.set_option_json_reader("rr_manual_value", read_manual_rate);
    // Hidden for two of the three modes, which leaves Manual as the one that shows the slider.
    config.add_hidden_dependency("rr_manual_value", "rr_option", rr_original, rr_display);
    config.add_enum_option(
        "msaa_option", "MS Anti-Aliasing",
        "Sets the multisample anti-aliasing (MSAA) quality level. This reduces jagged edges in the final image at "
        "the expense of rendering performance.<br /><br /><zarn-color primary>Note: This option won't be available "
        "if your GPU does not support programmable MSAA sample positions, as it is currently required to avoid "
        "rendering glitches.</zarn-color>",
        {{msaa_none, "None", "None"}, {msaa_2x, "MSAA2X", "2X"}, {msaa_4x, "MSAA4X", "4X"}}, msaa_2x);
    config.add_enum_option(
        "hr_option", "HUD Placement",
        "Adjusts the placement of HUD elements to fit the selected aspect ratio. <zarn-color "
        "primary>Expand</zarn-color> will use the aspect ratio of the game's output window.",
        {{hr_original, "Original", "Original"}, {hr_clamp_16x9, "Clamp16x9", "16:9"}, {hr_expand, "Expand", "Expand"}},
        hr_clamp_16x9);
    config.add_enum_option(
        "api_option", "Graphics API", "Selects the graphics API to use.",
        {{api_auto, "Auto", "Auto"}, {api_d3d12, "D3D12", "D3D12"}, {api_vulkan, "Vulkan", "Vulkan"}}, api_auto, true);
    config.add_enum_option(
        "hpfb_option", "High Precision Framebuffer", "Sets whether to use a high precision framebuffer.",
        {{hpfb_auto, "Auto", "Auto"}, {hpfb_on, "On", "On"}, {hpfb_off, "Off", "Off"}}, hpfb_off, true);
    // A fresh start loads no file and notifies nothing: the note starts from the defaults.
    update_downsampling_option(res_auto, OptionChangeContext::Load);
    return &config;
}

// Takes the mutex before the first option is read. Locking only around the hand-over would let an
// older snapshot arrive after a newer one.
void apply_graphics_config() {
    Config& config = graphics_page();
    std::lock_guard lock(send_mutex);
    send_locked(config);
}

// With pending set, the result is the value being edited in the page; otherwise it is the one last
// applied. Throws if the page has not been created.
ConfigValue get_graphics_option(const std::string& id, bool pending) {
    Config& config = graphics_page();
    return pending ? config.get_temp_option_value(id) : config.get_option_value(id);
}

// Resolution comes from the caller, while the factor is looked up on the side that the context
// names. The rendered height is the output height times the factor: Original at 2x gives 240 * 2 =
// 480p, and Original 2x at 2x gives 480 * 2 = 960p. With the factor Off the note is empty, and the
// enum row then hides its label.
void update_downsampling_option(std::uint32_t resolution, OptionChangeContext context) {
    Config& config = graphics_page();
    const std::uint32_t factor =
        std::get<std::uint32_t>(get_graphics_option("ds_option", context == OptionChangeContext::Pending));
    std::string note;
    if (resolution == res_original) {
        note = factor == ds_4x   ? "Rendered in 960p and scaled to 240p"
               : factor == ds_2x ? "Rendered in 480p and scaled to 240p"
                                 : "";
    } else if (resolution == res_original_2x) {
        note = factor == ds_4x   ? "Rendered in 4K and scaled to 480p"
               : factor == ds_2x ? "Rendered in 960p and scaled to 480p"
                                 : "";
    } else {
        // Reached for Auto and also for a value that matches none of the listed resolutions.
        note = "Downsampling is not available at auto resolution";
    }
    // The disabled reason doubles as an information line: the enum row shows it whenever it is not
    // empty, even while the option can be changed.
    config.set_option_disabled_reason("ds_option", note);
}

void update_msaa_option(bool sample_positions_supported) {
    update_msaa_choices(sample_positions_supported, renderer::get_msaa_support());
}

// A support level of 0 or less turns off 2X and 4X, 1 turns off 4X alone, and 2 or more leaves the
// choices as they are. The function only disables, so a later call with a higher level does not
// bring a choice back.
void update_msaa_choices(bool sample_positions_supported, std::int32_t msaa_support) {
    Config& config = graphics_page();
    // The whole row goes off here, so the separate choices need no treatment and the function
    // returns. The stored MSAA value is not changed.
    if (!sample_positions_supported) {
        config.set_option_disabled_reason("msaa_option", "Not available (missing sample positions support)");
        config.set_option_disabled("msaa_option", true);
        return;
    }
    if (msaa_support <= 0) {
        config.set_enum_option_disabled("msaa_option", msaa_2x, true);
        config.set_enum_option_disabled("msaa_option", msaa_4x, true);
    } else if (msaa_support == 1) {
        config.set_enum_option_disabled("msaa_option", msaa_4x, true);
    }
}

// Unlike the choices function above, this overload also brings the stored option into line with
// the sample count the setup reports, so the page and the next settings sent agree with it.
void update_msaa_option(const MsaaSetup& setup) {
    Config& config = graphics_page();
    if (!setup.sample_positions) {
        config.set_option_disabled_reason("msaa_option", "Not available (missing sample positions support)");
        config.set_option_disabled("msaa_option", true);
    }
    if (!setup.offers_2x) {
        config.set_enum_option_disabled("msaa_option", msaa_2x, true);
    }
    if (!setup.offers_4x) {
        config.set_enum_option_disabled("msaa_option", msaa_4x, true);
    }
    // 4 samples give 4X and 2 give 2X; any other count, 1 included, is stored as None.
    const std::uint32_t in_force = setup.samples == 4 ? msaa_4x : setup.samples == 2 ? msaa_2x : msaa_none;
    std::lock_guard lock(send_mutex);
    // Compared under send_mutex, so an F11 toggle cannot send in between. When the option already
    // matches, nothing is committed and the renderer is not handed the same settings again.
    if (config.get_option_value("msaa_option") == ConfigValue(in_force)) {
        return;
    }
    // Only this option is committed; other edits stay pending, as with F11.
    config.set_option_value("msaa_option", in_force);
    // The commit must come before the send, because send_locked reads applied values and would
    // otherwise pass on the old level.
    config.commit_option_value("msaa_option");
    send_locked(config);
}

// The text carries markup tags, so it needs a page that shows its descriptions as markup. A rate
// of 144 ends it with "144hz".
std::string refresh_rate_description(std::uint32_t rate) {
    return "Sets the game's output framerate. This option does not affect gameplay.<br /><br /><zarn-color "
           "warning>Locked to Original for this game:</zarn-color> frame interpolation warps geometry with this "
           "engine's display lists (it submits pre-multiplied matrices only, which defeats the renderer's motion "
           "matching).<br /><br /><zarn-color primary>Detected display refresh rate: " +
           std::to_string(rate) + "hz</zarn-color>";
}

// Both rows get the same text, so the player sees the detected rate whichever of the two is in
// focus.
void set_detected_refresh_rate(std::uint32_t rate) {
    Config& config = graphics_page();
    const std::string text = refresh_rate_description(rate);
    config.set_option_description("rr_option", text);
    config.set_option_description("rr_manual_value", text);
}

// Starts from the pending mode, so the key flips what the page shows: with Fullscreen chosen but
// not yet applied, F11 gives Windowed. Only the window mode is committed, and other pending edits
// keep waiting for Apply.
void toggle_fullscreen() {
    Config& config = graphics_page();
    std::lock_guard lock(send_mutex);
    const std::uint32_t mode = std::get<std::uint32_t>(config.get_temp_option_value("wm_option"));
    // Fixed once, before the loop, so a repeated attempt aims at the same mode and does not flip
    // back.
    const ConfigValue target = mode == wm_windowed ? wm_fullscreen : wm_windowed;
    // A revert on the UI thread between the set and the commit would commit the
    // old mode; the toggle then goes again.
    for (int attempt = 0; attempt < toggle_attempts; ++attempt) {
        config.set_option_value("wm_option", target);
        config.commit_option_value("wm_option");
        // Success is judged by the applied value, since that is the one send_locked reads.
        if (config.get_option_value("wm_option") == target) {
            break;
        }
    }
    // The page shows what the key did, also while it is open.
    config.queue_change_notification(config.schema().options_by_id.at("wm_option"),
                                     zarn::config::OptionUpdateType::Value);
    // Also reached when the attempts run out; the renderer then gets whichever mode is applied at
    // that moment.
    send_locked(config);
}

// Lowers the flag and leaves the options alone. Until create_graphics_tab runs again, access
// through graphics_page() throws.
void reset_graphics_page() {
    graphics_created.store(false);
}

} // namespace zarnui::config
