/*
 * Checks that the static file dialog calls go through an installed provider and return its
 * answers. The provider gives prepared paths in order and writes each request to a log owned by
 * the test, which is compared once all dialogs have run. The provider is static state, so the
 * fixture removes it after each test.
 */
#include "lanth/file_dialog.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers with the paths a test hands it and notes what it was asked.
class InjectedPaths final : public Lanth::FileDialogProvider {
public:
    // Held outside the provider because ownership of the provider passes to FileDialog, while the
    // test still has to read the log.
    struct Log {
        std::vector<std::string> calls;
        std::vector<std::vector<Lanth::FileFilter>> filters;
        std::vector<bool> openDuringCall;
    };

    InjectedPaths(Log& in_log, std::vector<std::filesystem::path> in_answers)
        : log(in_log), answers(std::move(in_answers)) {}

    void initialize() override { log.calls.push_back("initialize"); }
    void finish() override { log.calls.push_back("finish"); }
    // Logs an empty filter list, which keeps the entries of filters in step with the dialog calls.
    std::filesystem::path pickFolder() override { return answer("folder", {}); }
    std::filesystem::path openFile(const std::vector<Lanth::FileFilter>& filters) override {
        return answer("open", filters);
    }
    std::filesystem::path saveFile(const std::vector<Lanth::FileFilter>& filters) override {
        return answer("save", filters);
    }

private:
    std::filesystem::path answer(const char* call, const std::vector<Lanth::FileFilter>& filters) {
        log.calls.push_back(call);
        log.filters.push_back(filters);
        // Sampled inside the call, since the flag is expected to be down again once the dialogs
        // are over.
        log.openDuringCall.push_back(Lanth::FileDialog::isOpen);
        // With no answers left, a dialog returns an empty path, the same result as a cancelled
        // one.
        std::filesystem::path next = answers.empty() ? std::filesystem::path() : answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        return next;
    }

    Log& log;
    std::vector<std::filesystem::path> answers;
};

class FileDialogTest : public testing::Test {
protected:
    void TearDown() override { Lanth::FileDialog::setProvider(nullptr); }
};

TEST_F(FileDialogTest, DialogsAnswerThroughTheProviderWhileTheFlagIsSet) {
    InjectedPaths::Log log;
    Lanth::FileDialog::setProvider(std::make_unique<InjectedPaths>(
        log, std::vector<std::filesystem::path>{"/packs", "/packs/a.ltz", "", "/out/inspector.json"}));
    const std::vector<Lanth::FileFilter> packs = {{"Texture packs", "ltz,zip"}};

    Lanth::FileDialog::initialize();
    EXPECT_EQ(Lanth::FileDialog::getDirectoryPath(), std::filesystem::path("/packs"));
    EXPECT_EQ(Lanth::FileDialog::getOpenFilename(packs), std::filesystem::path("/packs/a.ltz"));
    EXPECT_TRUE(Lanth::FileDialog::getOpenFilename(packs).empty()) << "cancelled";
    EXPECT_EQ(Lanth::FileDialog::getSaveFilename({{"JSON", "json"}}), std::filesystem::path("/out/inspector.json"));
    Lanth::FileDialog::finish();
    EXPECT_FALSE(Lanth::FileDialog::isOpen);

    EXPECT_EQ(log.calls, (std::vector<std::string>{"initialize", "folder", "open", "open", "save", "finish"}));
    // Four entries against six calls: initialize and finish do not sample the flag. For the same
    // reason filters[1] is the first open and filters[3] the save.
    EXPECT_EQ(log.openDuringCall, (std::vector<bool>{true, true, true, true}));
    ASSERT_EQ(log.filters[1].size(), 1u);
    EXPECT_EQ(log.filters[1][0].description, "Texture packs");
    EXPECT_EQ(log.filters[1][0].extensions, "ltz,zip");
    EXPECT_EQ(log.filters[3][0].extensions, "json");
}

} // namespace
