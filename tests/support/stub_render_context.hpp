/*
 * Answers each query with a fixed value that describes a context set up successfully on Vulkan,
 * and drops display lists, workloads and screen updates, so code that needs a renderer context can
 * run without drawing.
 */
#pragma once

// A renderer context that is valid and does nothing; tests override what they watch.

#include "vetrin/renderer_context.hpp"

namespace zarn::test {

class StubRenderContext : public vetrin::renderer::RendererContext {
public:
    bool valid() override { return true; }
    std::int32_t get_setup_result() override { return vetrin::renderer::setup_success; }
    std::int32_t get_chosen_api() override { return vetrin::renderer::api_vulkan; }
    // False whatever the two configurations hold, even when they differ.
    bool update_config(const vetrin::renderer::GraphicsConfig&, const vetrin::renderer::GraphicsConfig&) override {
        return false;
    }
    void enable_instant_present() override {}
    void send_dl(const OSTask*) override {}
    void send_dummy_workload(std::uint32_t) override {}
    void update_screen() override {}
    void shutdown() override {}
    std::uint32_t get_display_framerate() override { return 60; }
    float get_resolution_scale() override { return 1.0f; }
};

} // namespace zarn::test
