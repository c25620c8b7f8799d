#pragma once

// A file mapped whole and read-only; a failure says which step failed on standard error.

#include "platform/mapped_file.hpp"

#include <cstdint>
#include <filesystem>

namespace Lanth {

class MappedFile {
public:
    bool open(const std::filesystem::path& path);
    void close() { mapping.close(); }
    const std::uint8_t* data() const { return mapping.data(); }
    std::uint64_t size() const { return mapping.size(); }

private:
    platform::MappedFile mapping;
};

} // namespace Lanth
