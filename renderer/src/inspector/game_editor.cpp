/*
 * Prepares the draw call library's edit state and loads it with a draw call chosen in the
 * inspector.
 */
#include "lanth/inspector/game_editor.hpp"

#include <imgui.h>

#include <cstring>

namespace Lanth {

PresetLibraryInspector::PresetLibraryInspector() {
    std::strncpy(newPresetName.data(), "New preset name", newPresetName.size() - 1);
    std::strncpy(deletePresetName.data(), "Delete preset", deletePresetName.size() - 1);
    std::strncpy(windowName.data(), "Draw call library", windowName.size() - 1);
    drawCall.enabled = true;
}

void PresetLibraryInspector::selectDrawCall(const DrawCallKey& key) {
    drawCall.key = key;
    // Full masks make each mode and attribute bit count in the match.
    drawCall.mask.otherModeL = 0xFFFFFFFFu;
    drawCall.mask.otherModeH = 0xFFFFFFFFu;
    drawCall.mask.geometryMode = 0xFFFFFFFFu;
    drawCall.mask.attribute = ~0ull;
    editorOpen = true;
    // A condition of 0 applies the change on each call.
    ImGui::SetWindowCollapsed(windowName.data(), false, 0);
    ImGui::SetWindowFocus(windowName.data());
}

} // namespace Lanth
