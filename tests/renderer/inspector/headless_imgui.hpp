#pragma once

// A library context with no window and no GPU: a built font atlas, a fixed
// display, the clipboard captured, and frames driven by hand.

#include "lanth/inspector/line_plot.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

namespace Lanth::test {

// The current context drawn without a window: no settings file, a fixed
// display and frame time, and a built font atlas.
inline void prepareDisplay() {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800.0f, 600.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

class HeadlessImGui {
public:
    HeadlessImGui() {
        context = ImGui::CreateContext();
        plots = LinePlot::createContext();
        prepareDisplay();
        ImGuiIO& io = ImGui::GetIO();
        io.SetClipboardTextFn = [](void*, const char* text) { clipboard() = text; };
        io.GetClipboardTextFn = [](void*) { return clipboard().c_str(); };
        clipboard().clear();
    }
    ~HeadlessImGui() {
        LinePlot::destroyContext(plots);
        ImGui::DestroyContext(context);
    }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    static std::string& clipboard() {
        static std::string text;
        return text;
    }

    ImGuiIO& io() { return ImGui::GetIO(); }

    // One frame; body runs inside a fixed undecorated window at (0, 0).
    void frame(const std::function<void()>& body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(700.0f, 500.0f));
        ImGui::Begin("host", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        body();
        ImGui::End();
        ImGui::Render();
    }
    // A frame with nothing in it but the window.
    void idle() {
        frame([] {});
    }
    // Moves the mouse there, then presses and releases the left button over
    // three frames, running body in each.
    void click(ImVec2 at, const std::function<void()>& body) {
        io().MousePos = at;
        frame(body);
        io().MouseDown[0] = true;
        frame(body);
        io().MouseDown[0] = false;
        frame(body);
    }

    ImGuiContext* context = nullptr;
    LinePlot::Context* plots = nullptr;
};

} // namespace Lanth::test
