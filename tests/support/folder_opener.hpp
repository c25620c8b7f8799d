#pragma once

// A stand-in for the desktop's folder opener ("xdg-open") in a folder the test
// puts on PATH: it writes what it was given (the number of arguments, then each
// on a line) to a record file, whole once it shows, then waits until a release
// file exists (a minute at most, so none outlives a failed test) and ends with
// the shell lines given.

#include "scratch_files.hpp"

#include <filesystem>
#include <string>

namespace zarn::test {

inline void write_folder_opener(const std::filesystem::path& folder, const std::filesystem::path& record,
                                const std::filesystem::path& release, const std::string& ending) {
    const std::string part = "'" + record.string() + ".part'";
    std::filesystem::create_directories(folder);
    write_text(folder / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " + part + "\n/bin/mv " + part + " '" +
                                        record.string() + "'\ni=0\nwhile [ ! -e '" + release.string() +
                                        "' ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n" + ending +
                                        "\n");
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
}

// No opener in the folder, and nothing left of an earlier one's run.
inline void clear_folder_opener(const std::filesystem::path& folder, const std::filesystem::path& record,
                                const std::filesystem::path& release) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::remove(record);
    std::filesystem::remove(release);
}

} // namespace zarn::test
