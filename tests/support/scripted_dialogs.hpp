#pragma once

// A file-dialog provider whose every dialog returns what the test's answer
// gives (an empty path is a cancelled dialog).

#include "lanth/file_dialog.hpp"

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace zarn::test {

class ScriptedDialogs : public Lanth::FileDialogProvider {
public:
    explicit ScriptedDialogs(std::function<std::filesystem::path()> in_answer) : answer(std::move(in_answer)) {}
    void initialize() override {}
    void finish() override {}
    std::filesystem::path pickFolder() override { return answer(); }
    std::filesystem::path openFile(const std::vector<Lanth::FileFilter>&) override { return answer(); }
    std::filesystem::path saveFile(const std::vector<Lanth::FileFilter>&) override { return answer(); }

private:
    std::function<std::filesystem::path()> answer;
};

} // namespace zarn::test
