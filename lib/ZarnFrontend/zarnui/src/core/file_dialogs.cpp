#include "zarnui/file_dialogs.hpp"

#include "lanth/file_dialog.hpp"

namespace zarnui {

void open_file_dialog(const FileDialogCallback& callback) {
    const std::filesystem::path chosen = Lanth::FileDialog::getOpenFilename({});
    callback(!chosen.empty(), chosen);
}

void open_file_dialog_multiple(const FileDialogMultipleCallback& callback) {
    const std::vector<std::filesystem::path> chosen = Lanth::FileDialog::getOpenFilenames({});
    callback(!chosen.empty(), chosen);
}

} // namespace zarnui
