#pragma once

// The native open dialogs used to pick a ROM and to install mods. A dialog runs
// on a thread of its own, so the window goes on drawing while it is open; its
// answer comes back as a UI task (post_ui_task), on the UI thread, at the start
// of a frame after it closed. The dialogs come from the renderer's one
// file-dialog provider (tests replace it).

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace zarnui {

using FileDialogCallback = std::function<void(bool success, const std::filesystem::path& path)>;
using FileDialogMultipleCallback = std::function<void(bool success, const std::vector<std::filesystem::path>& paths)>;

// No filters, no default folder. Return at once. success is false, and the path
// empty, when the dialog was cancelled or failed, and when another one is open
// still (only one is open at a time).
void open_file_dialog(const FileDialogCallback& callback);
// The chosen paths in the dialog's order; an empty list on cancel or failure.
void open_file_dialog_multiple(const FileDialogMultipleCallback& callback);

// From the moment a dialog is asked for until it closed, its answer posted.
bool is_file_dialog_open();
// Input meant for the dialog, which the UI drops: keys, text, mouse and
// controller events while one is open, and those SDL stamped before it closed.
bool is_file_dialog_input(const SDL_Event& event);

} // namespace zarnui
