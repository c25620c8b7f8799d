// Animation streams: the double-buffered cartridge reads behind start, seek and advance.
#include "animation_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "vetrin/message_queue.hpp"

#include <gtest/gtest.h>

namespace animation_test {
namespace {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;

constexpr s32 walk = 5650;
constexpr s32 other = 5651;
constexpr u32 short_piece = 50;

// Six frames in four key frames, the last one short: 4 + 3 x 98 + 50 bytes.
class Streams : public ::testing::Test {
protected:
    void SetUp() override {
        for (u32 k = 0; k < 4; k++) {
            pieces.push_back(simple_key_frame(10 * (k + 1)));
        }
        m.add_file(walk, animation_file(0, 6, pieces, short_piece));
        m.add_file(other, animation_file(0, 6, pieces));
        m.set_up();
        rom = m.rom_start(walk);
    }

    std::vector<u8> piece_bytes(u32 k, u32 size = anim::piece_size) const {
        std::vector<u8> bytes = encode_key_frame(pieces[k]);
        bytes.resize(size, 0);
        return bytes;
    }
    u32 piece_at(u32 k) const { return rom + anim::file_head_size + anim::piece_size * k; }
    u32 buffer(u32 b) const { return m.u32_at(slots::buffer_word(1, b)); }
    const std::vector<Dma>& dmas() const { return neighbours().dmas; }
    void advance() { m.call(func_80012064, {1}); }

    AnimationWorld m;
    std::vector<KeyFrame> pieces;
    u32 rom = 0;
};

// The waits a stream made: each a blocking receive on one of the slot's queues.
std::vector<kernel_test::Call> stream_waits() {
    std::vector<kernel_test::Call> waits;
    for (const kernel_test::Call& c : kernel_test::neighbours().receives) {
        if (c.args[0] >= slots::queue(0, 0) && c.args[0] < slots::queue(slots::count, 0)) {
            waits.push_back(c);
        }
    }
    return waits;
}

kernel_test::Call blocking_wait(u32 queue) {
    return {"receive", {queue, 0, static_cast<u32>(vetrin::mesg_block)}};
}

TEST_F(Streams, FirstStartReadsWithoutWaitingAndLaterAdvancesWaitForTheirRead) {
    m.call(func_80011E20, {1, walk});
    // The start issued its read without waiting; the advance blocked on it.
    EXPECT_EQ(stream_waits(), (std::vector<kernel_test::Call>{blocking_wait(slots::queue(1, 0))}));

    ASSERT_EQ(dmas().size(), 2u);
    const Dma& first = dmas()[0];
    EXPECT_EQ(first.handle, 0x80800000u);
    EXPECT_EQ(first.direction, 0u);
    EXPECT_EQ(first.priority, 1u);
    EXPECT_EQ(first.queue, slots::queue(1, 0));
    EXPECT_EQ(first.ram, buffer(0));
    EXPECT_EQ(first.device, piece_at(0));
    EXPECT_EQ(first.length, anim::piece_size);
    // The second read started while the first one's completion was still unread.
    const Dma& second = dmas()[1];
    EXPECT_EQ(second.held, (std::array<s32, 2>{1, 0}));
    EXPECT_EQ(second.priority, 0u);
    EXPECT_EQ(second.ram, buffer(1));
    EXPECT_EQ(second.device, piece_at(1));
    // The advance took the first read; the second is in flight.
    EXPECT_EQ(m.held(1, 0), 0);
    EXPECT_EQ(m.held(1, 1), 1);
    EXPECT_EQ(m.u8_at(AnimationWorld::slot(1) + slots::read_outstanding), 1);
    EXPECT_EQ(m.u16_at(AnimationWorld::slot(1) + slots::animation), walk);
    EXPECT_EQ(m.current_buffer(1), buffer(0));
    EXPECT_EQ(m.bytes_at(buffer(0), anim::piece_size), piece_bytes(0));

    advance();
    EXPECT_EQ(stream_waits(),
              (std::vector<kernel_test::Call>{blocking_wait(slots::queue(1, 0)), blocking_wait(slots::queue(1, 1))}));
    ASSERT_EQ(dmas().size(), 3u);
    EXPECT_EQ(dmas()[2].held, (std::array<s32, 2>{0, 1}));
    EXPECT_EQ(dmas()[2].ram, buffer(0));
    EXPECT_EQ(dmas()[2].device, piece_at(2));
    EXPECT_EQ(m.held(1, 0), 1);
    EXPECT_EQ(m.held(1, 1), 0);
    EXPECT_EQ(m.current_buffer(1), buffer(1));
    EXPECT_EQ(m.bytes_at(buffer(1), anim::piece_size), piece_bytes(1));
}

TEST_F(Streams, ShortLastPieceThenTheEndOnlyTakesTheLastReadAndFlips) {
    m.call(func_80011E20, {1, walk});
    advance();
    advance();
    ASSERT_EQ(dmas().size(), 4u);
    EXPECT_EQ(dmas()[3].device, piece_at(3));
    EXPECT_EQ(dmas()[3].length, short_piece);
    EXPECT_EQ(m.u32_at(AnimationWorld::slot(1) + slots::bytes_left), 0u);
    EXPECT_EQ(m.u32_at(AnimationWorld::slot(1) + slots::rom_offset), piece_at(3) + short_piece);
    EXPECT_EQ(m.bytes_at(m.current_buffer(1), anim::piece_size), piece_bytes(2));

    const std::size_t waits = stream_waits().size();
    advance();
    EXPECT_EQ(dmas().size(), 4u);
    // The end only takes the last read, blocking until it is there.
    ASSERT_EQ(stream_waits().size(), waits + 1);
    EXPECT_EQ(stream_waits().back().args[2], static_cast<u32>(vetrin::mesg_block));
    EXPECT_EQ(m.bytes_at(m.current_buffer(1), short_piece), piece_bytes(3, short_piece));
    EXPECT_EQ(m.u8_at(AnimationWorld::slot(1) + slots::read_outstanding), 0);
    EXPECT_EQ(m.held(1, 0) + m.held(1, 1), 0);

    // Nothing in flight: a further advance neither reads nor waits, only flips.
    const u32 before = m.current_buffer(1);
    advance();
    EXPECT_EQ(dmas().size(), 4u);
    EXPECT_EQ(stream_waits().size(), waits + 1);
    EXPECT_NE(m.current_buffer(1), before);
}

TEST_F(Streams, SeekReadsTheKeyFrameOfTheEvenFrameAtOrBefore) {
    const struct {
        s32 frame;
        u32 piece;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {5, 2}};
    for (const auto& c : cases) {
        neighbours().dmas.clear();
        m.call(func_80011B88, {1, walk, static_cast<u32>(c.frame)});
        ASSERT_EQ(dmas().size(), 2u) << c.frame;
        EXPECT_EQ(dmas()[0].device, piece_at(c.piece)) << c.frame;
        EXPECT_EQ(dmas()[0].priority, 1u) << c.frame;
        EXPECT_EQ(dmas()[1].device, piece_at(c.piece + 1)) << c.frame;
        EXPECT_EQ(m.bytes_at(m.current_buffer(1), anim::piece_size), piece_bytes(c.piece)) << c.frame;
        EXPECT_EQ(m.u16_at(AnimationWorld::slot(1) + slots::last_frame), 0xFFFF) << c.frame;
        // One read stays in flight whatever the stream did before.
        EXPECT_EQ(m.held(1, 0) + m.held(1, 1), 1) << c.frame;
    }
}

TEST_F(Streams, ASeekPastTheEndReadsNothingAndEndsTheStream) {
    // Frames 8 and up lie past the four key frames; 6 is the short last one.
    const s32 frames[] = {8, 9, 20, 0x7FFE};
    for (s32 frame : frames) {
        SCOPED_TRACE(frame);
        m.call(func_80011E20, {1, walk});
        advance();
        neighbours().dmas.clear();
        m.call(func_80011B88, {1, walk, static_cast<u32>(frame)});
        const u32 s = AnimationWorld::slot(1);
        // The read it asks for is empty and sits at the file's end, not beyond.
        ASSERT_EQ(dmas().size(), 1u);
        EXPECT_EQ(dmas()[0].length, 0u);
        EXPECT_EQ(dmas()[0].device, piece_at(3) + short_piece);
        EXPECT_EQ(static_cast<s32>(m.u32_at(s + slots::bytes_left)), 0);
        // The stream has ended: nothing in flight, and advancing reads nothing more.
        EXPECT_EQ(m.u8_at(s + slots::read_outstanding), 0);
        EXPECT_EQ(m.held(1, 0) + m.held(1, 1), 0);
        advance();
        advance();
        EXPECT_EQ(dmas().size(), 1u);
        EXPECT_EQ(m.u8_at(s + slots::read_outstanding), 0);
        EXPECT_EQ(static_cast<s32>(m.u32_at(s + slots::bytes_left)), 0);
    }
    // Within the file a seek still reads the short last piece.
    neighbours().dmas.clear();
    m.call(func_80011B88, {1, walk, 7});
    ASSERT_FALSE(dmas().empty());
    EXPECT_EQ(dmas()[0].length, short_piece);
}

TEST_F(Streams, SeekToAnotherAnimationReleasesTheAttachments) {
    m.call(func_80011E20, {1, walk});
    m.put_u8(anim::attachment_columns + 8 * 1, 0xFF); // entry 0 is not the set-up's to clear
    const u32 entry = anim::attachment_columns + 8 * 1 + 3;
    m.put_u8(entry, 2);
    m.put_u8(anim::attachment_rows + 8 * 1 + 3, 1);
    m.call(func_80011B88, {1, walk, 2});
    EXPECT_TRUE(m.calls_named("cell").empty());
    m.call(func_80011B88, {1, other, 2});
    EXPECT_EQ(m.calls_named("cell"), (std::vector<Call>{{"cell", {1, 0, 1, 2}}}));
    EXPECT_EQ(m.u8_at(entry), 0xFF);
    EXPECT_EQ(m.u16_at(AnimationWorld::slot(1) + slots::animation), other);
    EXPECT_EQ(dmas().back().device, m.rom_start(other) + anim::file_head_size + 2 * anim::piece_size);
}

TEST_F(Streams, RestartsAndSeeksMidStreamStayInStepWithTheirReads) {
    // After each step: the piece in the current buffer and the reads in flight.
    const struct {
        const char* step;
        s32 id;
        s32 frame; // -1: start, -2: advance
        u32 piece;
        s32 in_flight;
    } steps[] = {
        {"start", walk, -1, 0, 1},    {"advance", walk, -2, 1, 1},    {"start again", walk, -1, 0, 1},
        {"seek", walk, 4, 2, 1},      {"to the end", walk, -2, 3, 0}, {"start other", other, -1, 0, 1},
        {"advance", other, -2, 1, 1},
    };
    for (const auto& s : steps) {
        if (s.frame == -1) {
            m.call(func_80011E20, {1, static_cast<u32>(s.id)});
        } else if (s.frame == -2) {
            advance();
        } else {
            m.call(func_80011B88, {1, static_cast<u32>(s.id), static_cast<u32>(s.frame)});
        }
        EXPECT_EQ(m.held(1, 0) + m.held(1, 1), s.in_flight) << s.step;
        EXPECT_EQ(m.u8_at(AnimationWorld::slot(1) + slots::read_outstanding), s.in_flight) << s.step;
        const u32 size = s.id == walk && s.piece == 3 ? short_piece : anim::piece_size;
        EXPECT_EQ(m.bytes_at(m.current_buffer(1), size), piece_bytes(s.piece, size)) << s.step;
    }
}

TEST_F(Streams, BusyCartridgeStartsAreRetried) {
    neighbours().busy_answers = 2;
    m.call(func_80011E20, {1, walk});
    EXPECT_EQ(dmas().size(), 2u);
    EXPECT_EQ(neighbours().attempts, 6);
    EXPECT_EQ(m.bytes_at(m.current_buffer(1), anim::piece_size), piece_bytes(0));
}

} // namespace
} // namespace animation_test
