#pragma once

#include "RmlUi/Core/Stream.h"

#include <vector>

namespace Rml {

// A stream over bytes held in memory, readable and writable.
class StreamMemory final : public Stream {
public:
    StreamMemory();
    explicit StreamMemory(std::size_t initial_capacity);
    // A copy of the bytes, positioned at their start.
    StreamMemory(const byte* buffer, std::size_t buffer_size);
    ~StreamMemory() override;

    std::size_t Length() const override { return data.size(); }
    std::size_t Tell() const override { return position; }
    bool Seek(long offset, int origin) override;
    std::size_t Read(void* buffer, std::size_t bytes) override;
    std::size_t Peek(void* buffer, std::size_t bytes) override;
    // Overwrites from the position on and grows as needed.
    std::size_t Write(const void* buffer, std::size_t bytes) override;
    using Stream::Read;
    using Stream::Write;

    const byte* RawStream() const { return data.data(); }

private:
    std::vector<byte> data;
    std::size_t position = 0;
};

} // namespace Rml
