/*
 * Serves a mod's files from a map of names to bytes, so that code reading through the mod file
 * interface runs without a disk.
 */
#pragma once

// A mod's files held in memory, read through the mod file interface.

#include "zarn/mods/mod_file_handle.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zarn::test {

class MemoryModFiles final : public mods::ModFileHandle {
public:
    explicit MemoryModFiles(std::map<std::string, std::vector<std::uint8_t>> files) : files_(std::move(files)) {}
    using mods::ModFileHandle::read_file;
    // The size is reported even when the file is refused, and is 0 for an absent one. The limit is
    // inclusive: with a limit of 4, a 4-byte file is read, while a 5-byte one gives TooLarge and
    // no bytes.
    std::vector<std::uint8_t> read_file(const std::string& name, mods::ModFileRead& status, std::uint64_t size_limit,
                                        std::uint64_t& size) override {
        auto found = files_.find(name);
        size = found != files_.end() ? found->second.size() : 0;
        if (found != files_.end() && size > size_limit) {
            status = mods::ModFileRead::TooLarge;
            return {};
        }
        status = found != files_.end() ? mods::ModFileRead::Read : mods::ModFileRead::Absent;
        return found != files_.end() ? found->second : std::vector<std::uint8_t>{};
    }
    bool file_exists(const std::string& name) override { return files_.contains(name); }
    bool file_exists_any_case(const std::string& name) override { return files_.contains(name); }

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

} // namespace zarn::test
