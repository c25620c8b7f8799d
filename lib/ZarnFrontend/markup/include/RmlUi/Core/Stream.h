#pragma once

// A readable and writable sequence of bytes with a source URL that names it in
// messages and resolves relative paths.

#include "RmlUi/Core/Types.h"

#include <cstddef>

namespace Rml {

class Stream : public NonCopyMoveable {
public:
    enum StreamMode {
        MODE_WRITE = 1 << 0,
        MODE_APPEND = 1 << 1,
        MODE_READ = 1 << 2,
    };

    Stream();
    virtual ~Stream();

    int GetStreamMode() const { return stream_mode; }
    const String& GetSourceURL() const { return source_url; }
    void SetSourceURL(const String& url) { source_url = url; }

    virtual std::size_t Length() const = 0;
    virtual std::size_t Tell() const = 0;
    // origin: SEEK_SET, SEEK_CUR or SEEK_END; false (position unchanged) outside the stream.
    virtual bool Seek(long offset, int origin) = 0;
    virtual bool IsEOF() const;

    // Up to bytes from the position on; returns how many were read.
    virtual std::size_t Read(void* buffer, std::size_t bytes) = 0;
    // Appends up to bytes to buffer.
    std::size_t Read(String& buffer, std::size_t bytes);
    // As Read, without moving the position.
    virtual std::size_t Peek(void* buffer, std::size_t bytes);
    virtual std::size_t Write(const void* buffer, std::size_t bytes) = 0;
    std::size_t Write(const String& text) { return Write(text.data(), text.size()); }

protected:
    void SetStreamDetails(const String& url, int mode);

private:
    String source_url;
    int stream_mode = 0;
};

} // namespace Rml
