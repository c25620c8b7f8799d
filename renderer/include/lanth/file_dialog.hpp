#pragma once

// Native open, save and folder dialogs behind one interface; the desktop's
// file chooser stands behind it unless a provider is put in its place (tests do).

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Lanth {

// A description and a comma-separated list of extensions without dots ("png,jpg").
struct FileFilter {
    std::string description;
    std::string extensions;
};

class FileDialogProvider {
public:
    virtual ~FileDialogProvider() = default;
    virtual void initialize() = 0;
    virtual void finish() = 0;
    // An empty path when the dialog was cancelled or failed.
    virtual std::filesystem::path pickFolder() = 0;
    virtual std::filesystem::path openFile(const std::vector<FileFilter>& filters) = 0;
    virtual std::filesystem::path saveFile(const std::vector<FileFilter>& filters) = 0;
    // Several files in the order the dialog lists them; empty when cancelled or
    // failed. A provider without a multiple choice offers its single one.
    virtual std::vector<std::filesystem::path> openFiles(const std::vector<FileFilter>& filters);
};

// The GTK 3 file chooser.
std::unique_ptr<FileDialogProvider> createGtkFileDialogProvider();

struct FileDialog {
    // Set while a dialog is open; the window's input filters leave the inspector alone meanwhile.
    static std::atomic<bool> isOpen;

    static void initialize();
    static void finish();
    static std::filesystem::path getDirectoryPath();
    static std::filesystem::path getOpenFilename(const std::vector<FileFilter>& filters);
    static std::vector<std::filesystem::path> getOpenFilenames(const std::vector<FileFilter>& filters);
    static std::filesystem::path getSaveFilename(const std::vector<FileFilter>& filters);

    // Replaces the provider for the whole process; null brings back the desktop's chooser.
    static void setProvider(std::unique_ptr<FileDialogProvider> provider);
};

} // namespace Lanth
