#pragma once

// The native open dialogs used to pick a ROM and to install mods. They block the
// calling thread until they close and call back on it before returning. The
// dialogs come from the renderer's one file-dialog provider (tests replace it).

#include <filesystem>
#include <functional>
#include <vector>

namespace zarnui {

using FileDialogCallback = std::function<void(bool success, const std::filesystem::path& path)>;
using FileDialogMultipleCallback =
    std::function<void(bool success, const std::vector<std::filesystem::path>& paths)>;

// No filters, no default folder. success is false, and the path empty, when the
// dialog was cancelled or failed.
void open_file_dialog(const FileDialogCallback& callback);
// The chosen paths in the dialog's order; an empty list on cancel or failure.
void open_file_dialog_multiple(const FileDialogMultipleCallback& callback);

} // namespace zarnui
