/*
 * Sends each file dialog request to a single replaceable provider, by default the GTK one. The
 * requests for paths go through showDialog, which keeps isOpen raised while the provider's call
 * runs. The slot that holds the provider is reached under providerMutex, both for lookup and for
 * replacement.
 */
#include "lanth/file_dialog.hpp"

#include <mutex>

namespace Lanth {

std::atomic<bool> FileDialog::isOpen{false};

namespace {

std::mutex providerMutex;

// The static is built on the first call, so even a setProvider that comes first creates the GTK
// provider before replacing it.
std::unique_ptr<FileDialogProvider>& providerSlot() {
    static std::unique_ptr<FileDialogProvider> provider = createGtkFileDialogProvider();
    return provider;
}

FileDialogProvider& provider() {
    std::lock_guard lock(providerMutex);
    return *providerSlot();
}

template <typename Show>
auto showDialog(Show show) {
    FileDialog::isOpen = true;
    auto chosen = show(provider());
    FileDialog::isOpen = false;
    return chosen;
}

} // namespace

// Builds on openFile and so yields at most one path. An empty path means nothing was chosen and
// becomes an empty list, not a list holding an empty path.
std::vector<std::filesystem::path> FileDialogProvider::openFiles(const std::vector<FileFilter>& filters) {
    std::filesystem::path chosen = openFile(filters);
    if (chosen.empty()) {
        return {};
    }
    return {chosen};
}

void FileDialog::initialize() {
    provider().initialize();
}

void FileDialog::finish() {
    provider().finish();
}

std::filesystem::path FileDialog::getDirectoryPath() {
    return showDialog([](FileDialogProvider& p) { return p.pickFolder(); });
}

std::filesystem::path FileDialog::getOpenFilename(const std::vector<FileFilter>& filters) {
    return showDialog([&filters](FileDialogProvider& p) { return p.openFile(filters); });
}

std::vector<std::filesystem::path> FileDialog::getOpenFilenames(const std::vector<FileFilter>& filters) {
    return showDialog([&filters](FileDialogProvider& p) { return p.openFiles(filters); });
}

std::filesystem::path FileDialog::getSaveFilename(const std::vector<FileFilter>& filters) {
    return showDialog([&filters](FileDialogProvider& p) { return p.saveFile(filters); });
}

void FileDialog::setProvider(std::unique_ptr<FileDialogProvider> replacement) {
    std::lock_guard lock(providerMutex);
    // Null brings back a new GTK provider, since provider() dereferences the slot. The swap itself
    // calls neither initialize nor finish.
    providerSlot() = replacement ? std::move(replacement) : createGtkFileDialogProvider();
}

} // namespace Lanth
