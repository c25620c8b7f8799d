/*
 * Provides sequential reading and writing over a growable block of bytes, plus generic stream
 * helpers built on Tell, Length, Read and Seek. In the memory stream, reads, writes and seeks
 * share one position, and peeking leaves it where it is.
 */
#include "RmlUi/Core/StreamMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Rml {

Stream::Stream() = default;
Stream::~Stream() = default;

bool Stream::IsEOF() const {
    return Tell() >= Length();
}

// Appends to buffer instead of replacing it. The text first grows by no more than the stream still
// holds, then shrinks to what Read really delivered.
std::size_t Stream::Read(String& buffer, std::size_t bytes) {
    const std::size_t available = Length() - std::min(Tell(), Length());
    const std::size_t count = std::min(bytes, available);
    const std::size_t start = buffer.size();
    buffer.resize(start + count);
    const std::size_t read = Read(buffer.data() + start, count);
    buffer.resize(start + read);
    return read;
}

std::size_t Stream::Peek(void* buffer, std::size_t bytes) {
    const std::size_t start = Tell();
    const std::size_t read = Read(buffer, bytes);
    Seek(static_cast<long>(start), SEEK_SET);
    return read;
}

void Stream::SetStreamDetails(const String& url, int mode) {
    source_url = url;
    stream_mode = mode;
}

StreamMemory::StreamMemory() {
    SetStreamDetails("", MODE_READ | MODE_WRITE);
}

StreamMemory::StreamMemory(std::size_t initial_capacity) : StreamMemory() {
    data.reserve(initial_capacity);
}

StreamMemory::StreamMemory(const byte* buffer, std::size_t buffer_size) : StreamMemory() {
    if (buffer != nullptr) {
        data.assign(buffer, buffer + buffer_size);
    }
}

StreamMemory::~StreamMemory() = default;

bool StreamMemory::Seek(long offset, int origin) {
    long long base = 0;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<long long>(position); break;
    case SEEK_END: base = static_cast<long long>(data.size()); break;
    default: return false;
    }
    const long long target = base + offset;
    // The end itself is a valid target, so that writing can append. With 10 bytes and position 4,
    // a SEEK_CUR offset of -5 gives -1 and is refused, leaving the position as it was.
    if (target < 0 || target > static_cast<long long>(data.size())) {
        return false;
    }
    position = static_cast<std::size_t>(target);
    return true;
}

std::size_t StreamMemory::Read(void* buffer, std::size_t bytes) {
    const std::size_t count = Peek(buffer, bytes);
    position += count;
    return count;
}

std::size_t StreamMemory::Peek(void* buffer, std::size_t bytes) {
    const std::size_t count = std::min(bytes, data.size() - std::min(position, data.size()));
    // With nothing to copy, either pointer may be null, which memcpy does not allow.
    if (count > 0) {
        std::memcpy(buffer, data.data() + position, count);
    }
    return count;
}

std::size_t StreamMemory::Write(const void* buffer, std::size_t bytes) {
    if (bytes == 0) {
        return 0;
    }
    // Existing bytes are overwritten and only the overhang grows the data: 5 bytes written at
    // position 8 of 10 leave 13.
    if (position + bytes > data.size()) {
        data.resize(position + bytes);
    }
    std::memcpy(data.data() + position, buffer, bytes);
    position += bytes;
    return bytes;
}

} // namespace Rml
