#pragma once

// Drives inspector frames as a person would, without a window: the text a
// frame shows, read back through the library's logging, and widgets clicked
// by the path of labels that names them.

#include <imgui.h>
#include <imgui_internal.h>

#include "lanth/file_dialog.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Lanth::test {

// One step of an item's id path: a label or id text, or an index pushed with
// PushID(int) (the library's combo entries are pushed so too).
using IdPart = std::variant<std::string, int>;

// The id of the item that the path names below an id already known.
inline ImGuiID itemIdFrom(ImGuiID seed, std::initializer_list<IdPart> path) {
    ImGuiID id = seed;
    for (const IdPart& part : path) {
        if (const std::string* text = std::get_if<std::string>(&part)) {
            id = ImHashStr(text->c_str(), 0, id);
        } else {
            const int index = std::get<int>(part);
            id = ImHashData(&index, sizeof(int), id);
        }
    }
    return id;
}

// The id of the item that the path names: a window name, then what was
// pushed inside it, then the item's label.
inline ImGuiID itemId(std::initializer_list<IdPart> path) {
    return itemIdFrom(0, path);
}

// The name the library gives a child window begun with an id inside a parent.
inline std::string childWindowName(const std::string& parent, const std::string& childId) {
    const ImGuiID id = itemId({parent, childId});
    char name[256];
    ImFormatString(name, sizeof(name), "%s/%s_%08X", parent.c_str(), childId.c_str(), id);
    return name;
}

// The name of the popup window of the first combo opened at the top level.
inline std::string comboPopupName() {
    return "##Combo_00";
}

// Captures what every frame of the current context shows while it is
// installed. The library ends a log when a top-level window ends and hands
// the text to the clipboard; each piece is kept, and logging starts again
// only at the next frame, so a frame's text runs to the end of its first
// top-level window or popup.
class TextCapture {
public:
    TextCapture() {
        ImGuiIO& io = ImGui::GetIO();
        io.SetClipboardTextFn = [](void* user, const char* piece) {
            static_cast<TextCapture*>(user)->lastFrame += piece;
        };
        io.ClipboardUserData = this;
        ImGuiContextHook start;
        start.Type = ImGuiContextHookType_NewFramePost;
        start.UserData = this;
        start.Callback = [](ImGuiContext*, ImGuiContextHook* hook) {
            static_cast<TextCapture*>(hook->UserData)->lastFrame.clear();
            ImGui::LogToClipboard(0);
        };
        ImGuiContextHook finish;
        finish.Type = ImGuiContextHookType_EndFramePre;
        finish.Callback = [](ImGuiContext*, ImGuiContextHook*) { ImGui::LogFinish(); };
        startHook = ImGui::AddContextHook(ImGui::GetCurrentContext(), &start);
        finishHook = ImGui::AddContextHook(ImGui::GetCurrentContext(), &finish);
    }
    ~TextCapture() {
        if (ImGui::GetCurrentContext() == nullptr) {
            return;
        }
        ImGui::RemoveContextHook(ImGui::GetCurrentContext(), startHook);
        ImGui::RemoveContextHook(ImGui::GetCurrentContext(), finishHook);
        ImGui::GetIO().ClipboardUserData = nullptr;
        ImGui::GetIO().SetClipboardTextFn = nullptr;
    }
    TextCapture(const TextCapture&) = delete;
    TextCapture& operator=(const TextCapture&) = delete;

    bool shows(const std::string& text) const { return lastFrame.find(text) != std::string::npos; }

    std::string lastFrame;

private:
    ImGuiID startHook = 0;
    ImGuiID finishHook = 0;
};

// Moves the mouse over a grid until a frame reports the item hovered; false
// when none does. The library notes a disabled item under the mouse as such.
inline bool locate(ImGuiID id, const std::function<void()>& frame, ImVec2& at, bool* disabled = nullptr,
                   ImVec2 to = ImVec2(700, 300), float step = 4.0f) {
    for (float y = 2.0f; y < to.y; y += step) {
        for (float x = 2.0f; x < to.x; x += 8.0f * step) {
            ImGui::GetIO().MousePos = ImVec2(x, y);
            frame();
            if (ImGui::GetCurrentContext()->HoveredId == id) {
                at = ImVec2(x, y);
                if (disabled != nullptr) {
                    *disabled = ImGui::GetCurrentContext()->HoveredIdDisabled;
                }
                return true;
            }
        }
    }
    return false;
}

// Queues a click on the item; it acts in the next frame that draws it.
inline void activate(ImGuiID id) {
    ImGui::ActivateItem(id);
}

// Answers the dialogs from a script, in order (an empty path is a cancel),
// and notes the filters each was shown with. Installed for the process while
// it lives.
class ScriptedDialogs {
public:
    struct Shown {
        std::string kind;
        std::vector<FileFilter> filters;
    };

    ScriptedDialogs() {
        auto provider = std::make_unique<Provider>(*this);
        FileDialog::setProvider(std::move(provider));
    }
    ~ScriptedDialogs() { FileDialog::setProvider(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    std::deque<std::filesystem::path> answers;
    std::vector<Shown> shown;

private:
    class Provider : public FileDialogProvider {
    public:
        explicit Provider(ScriptedDialogs& owner) : script(owner) {}
        void initialize() override {}
        void finish() override {}
        std::filesystem::path pickFolder() override { return answer("folder", {}); }
        std::filesystem::path openFile(const std::vector<FileFilter>& filters) override {
            return answer("open", filters);
        }
        std::filesystem::path saveFile(const std::vector<FileFilter>& filters) override {
            return answer("save", filters);
        }

    private:
        std::filesystem::path answer(const std::string& kind, const std::vector<FileFilter>& filters) {
            script.shown.push_back({kind, filters});
            if (script.answers.empty()) {
                return {};
            }
            std::filesystem::path next = script.answers.front();
            script.answers.pop_front();
            return next;
        }
        ScriptedDialogs& script;
    };
};

} // namespace Lanth::test
