// Memory streams.
#include "RmlUi/Core/StreamMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Reading and peeking share one position but use it differently: Peek copies bytes and leaves Tell
// at 0, while Read moves on.
TEST(StreamMemory, ReadsWhatItWasGivenAndKeepsItsSource) {
    const std::string text = "body { color: Text; }";
    Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(text.data()), text.size());
    stream.SetSourceURL("zarnui base styles");
    EXPECT_EQ(stream.GetSourceURL(), "zarnui base styles");
    EXPECT_EQ(stream.Length(), text.size());

    char peeked[4] = {};
    EXPECT_EQ(stream.Peek(peeked, 4), 4u);
    EXPECT_EQ(stream.Tell(), 0u);
    std::string read;
    EXPECT_EQ(stream.Read(read, 4), 4u);
    EXPECT_EQ(read, "body");
    // Read appends to the string and does not replace it. The text is 21 bytes, so after "body" a
    // request for 1000 gives the remaining 17, and the string then holds the whole text.
    EXPECT_EQ(stream.Read(read, 1000), text.size() - 4);
    EXPECT_EQ(read, text);
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(stream.Read(read, 10), 0u);
}

TEST(StreamMemory, SeeksOnlyInsideItself) {
    const Rml::byte bytes[] = {1, 2, 3, 4};
    Rml::StreamMemory stream(bytes, sizeof(bytes));
    EXPECT_TRUE(stream.Seek(-1, SEEK_END));
    EXPECT_EQ(stream.Tell(), 3u);
    // From 3, two more would be 5, past the length of 4. A refused seek leaves the position where
    // it was.
    EXPECT_FALSE(stream.Seek(2, SEEK_CUR));
    EXPECT_EQ(stream.Tell(), 3u);
    EXPECT_FALSE(stream.Seek(-1, SEEK_SET));
    EXPECT_FALSE(stream.Seek(0, 42));
    // The length itself is a valid position; it is the end of the stream.
    EXPECT_TRUE(stream.Seek(4, SEEK_SET));
    EXPECT_TRUE(stream.IsEOF());
}

TEST(StreamMemory, WritesOverAndPastTheEnd) {
    Rml::StreamMemory stream(4);
    // The 4 given to the constructor does not count as content.
    EXPECT_EQ(stream.Length(), 0u);
    stream.Write(std::string("abcd"));
    stream.Seek(2, SEEK_SET);
    // Writing starts at offset 2, so X and Y replace c and d, and Z makes the stream grow to 5
    // bytes.
    stream.Write(std::string("XYZ"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.RawStream()), stream.Length()), "abXYZ");
    EXPECT_EQ(stream.Write(nullptr, 0), 0u);
}

} // namespace
