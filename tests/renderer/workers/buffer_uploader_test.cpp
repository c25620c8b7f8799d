// The render worker and the buffer uploader on lavapipe, under the validation
// layer: what arrives in the destination buffers is read back from the GPU.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"

#include "lavapipe_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace Lanth {
namespace {

using kestra::RenderBufferFlags;
using kestra::RenderFormat;
using kestra::RenderHeapType;

// The needed size grows by half in whole numbers and is then rounded up to a multiple of 256. For
// 171 that is 171 + 85 = 256, which fits exactly; 172 gives 258 and moves on to 512. A need of 0
// still yields 256, so no buffer is created empty.
TEST(BufferUploaderSize, GrowsByHalfRoundedTo256) {
    struct Case {
        std::uint64_t needed;
        std::uint64_t size;
    };
    const Case cases[] = {
        {0, 256}, {1, 256}, {171, 256}, {172, 512}, {1600, 2560}, {16000, 24064}, {24064, 36096},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BufferUploader::allocationSize(c.needed), c.size) << c.needed;
    }
}

// Gives each test a direct worker on the lavapipe device, plus helpers that run one whole upload
// batch and read a device buffer back into memory.
class WorkerTest : public kestra::test::LavapipeTest {
protected:
    void SetUp() override {
        LavapipeTest::SetUp();
        worker = std::make_unique<RenderWorker>(device.get(), "Test Copy", kestra::RenderCommandListType::DIRECT);
    }
    void TearDown() override {
        // The worker was made from the device, so it has to go before the base class tears down.
        worker.reset();
        LavapipeTest::TearDown();
    }

    // The first bytes of a device-local buffer, copied out through a readback buffer.
    std::vector<std::uint8_t> readBack(kestra::RenderBuffer* buffer, std::size_t size) {
        kestra::RenderBufferDesc desc;
        desc.size = size;
        desc.heapType = RenderHeapType::READBACK;
        std::unique_ptr<kestra::RenderBuffer> readback = device->createBuffer(desc);
        {
            // The inner block has to close before the map below: the end of the execution scope is
            // what finishes the GPU copy, and mapping earlier could read bytes not yet written.
            RenderWorkerExecution execution(worker.get());
            kestra::RenderBufferBarrier barrier{buffer, kestra::RenderBufferAccess::READ};
            worker->commandList->barriers(kestra::RenderBarrierStage::COPY, &barrier, 1, nullptr, 0);
            worker->commandList->copyBufferRegion({readback.get()}, {buffer}, size);
        }
        std::vector<std::uint8_t> bytes(size);
        void* data = readback->map();
        std::memcpy(bytes.data(), data, size);
        readback->unmap();
        return bytes;
    }

    // One batch in the expected order.
    void upload(BufferUploader& uploader, const std::vector<BufferUploader::UploadRequest>& requests) {
        // The request data is read through raw pointers on the uploader's thread, so it must stay
        // unchanged until waitForIdle returns. By then the staging buffers are filled, and the
        // commands recorded next copy from them to the destinations. The execution scope closes
        // with the function, so the GPU copies are finished when upload returns.
        uploader.submit(worker.get(), requests);
        uploader.waitForIdle();
        RenderWorkerExecution execution(worker.get());
        uploader.commandListBeforeBarriers(worker.get());
        uploader.commandListCopies(worker.get());
        uploader.commandListAfterBarriers(worker.get());
    }

    std::unique_ptr<RenderWorker> worker;
};

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; i++) {
        // The factor 7 alone repeats every 256 bytes; adding i >> 8 shifts each block by one, so
        // data landing a whole block off is noticed. With seed 3, byte 0 is 3 and byte 256 is 4.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + seed + (i >> 8));
    }
    return bytes;
}

TEST_F(WorkerTest, ExecutionScopeFinishesTheGPUWork) {
    // The same copy has to work on a direct and on a copy-only command list.
    for (kestra::RenderCommandListType type :
         {kestra::RenderCommandListType::DIRECT, kestra::RenderCommandListType::COPY}) {
        RenderWorker copyWorker(device.get(), "Texture Copy", type);
        EXPECT_EQ(copyWorker.name, "Texture Copy");
        kestra::RenderBufferDesc desc;
        desc.size = 512;
        desc.heapType = RenderHeapType::UPLOAD;
        auto source = device->createBuffer(desc);
        desc.heapType = RenderHeapType::READBACK;
        auto target = device->createBuffer(desc);
        std::vector<std::uint8_t> bytes = pattern(512, static_cast<std::uint8_t>(type));
        std::memcpy(source->map(), bytes.data(), bytes.size());
        source->unmap();
        // Twice on the same list and fence: the fence is re-armed by each wait.
        for (int round = 0; round < 2; round++) {
            RenderWorkerExecution execution(&copyWorker);
            copyWorker.commandList->copyBufferRegion({target.get()}, {source.get()}, 512);
        }
        std::vector<std::uint8_t> read(512);
        std::memcpy(read.data(), target->map(), read.size());
        target->unmap();
        EXPECT_EQ(read, bytes);
    }
}

TEST_F(WorkerTest, GrowingStreamUploadsEverything) {
    BufferUploader uploader(device.get());
    BufferUploader::BufferPair pair;
    std::vector<std::uint8_t> data = pattern(1000 * 16, 3);

    BufferUploader::UploadRequest request;
    request.data = data.data();
    // begin and end count elements, with end excluded, and stride turns them into bytes: 100 * 16
    // = 1600 bytes, for which 2560 are allocated.
    request.begin = 0;
    request.end = 100;
    request.stride = 16;
    request.bufferFlags = RenderBufferFlags::FORMATTED;
    request.formats = {RenderFormat::R32_UINT, RenderFormat::R32G32B32A32_FLOAT};
    request.bufferPair = &pair;
    upload(uploader, {request});
    EXPECT_EQ(pair.allocatedSize, 2560u);
    // Kept only to compare addresses; once the pair has grown, this pointer may no longer refer to
    // a live buffer.
    kestra::RenderBuffer* first = pair.destination.get();

    // The stream grows: only elements 100 to 1000 are new, but the new buffers
    // must receive all of them.
    request.begin = 100;
    request.end = 1000;
    upload(uploader, {request});
    // 1000 * 16 = 16000 bytes exceed the 2560 allocated, so the pair is rebuilt at 24000 rounded
    // up to 24064.
    EXPECT_EQ(pair.allocatedSize, 24064u);
    EXPECT_NE(pair.destination.get(), first);
    // One view for each of the two requested formats, present again after the buffers were
    // replaced.
    EXPECT_EQ(pair.views.size(), 2u);
    EXPECT_EQ(readBack(pair.destination.get(), 16000), data);
}

TEST_F(WorkerTest, OnlyTheDirtyRangeIsCopied) {
    BufferUploader uploader(device.get());
    BufferUploader::BufferPair pair;
    std::vector<std::uint8_t> data = pattern(64 * 8, 11);
    BufferUploader::UploadRequest request{data.data(), 0, 64, 8, RenderBufferFlags::NONE, {}, &pair};
    upload(uploader, {request});
    std::vector<std::uint8_t> expected = data;

    // Bytes change inside and outside the range; only elements 10 to 20 go up.
    for (std::uint8_t& byte : data) {
        // XOR with a nonzero value changes every byte, so a copy reaching outside the range cannot
        // go unnoticed.
        byte = static_cast<std::uint8_t>(byte ^ 0x5A);
    }
    // Elements 10 to 20 are bytes 80 to 160: the expected content takes the new values there and
    // keeps the old ones everywhere else.
    std::memcpy(expected.data() + 10 * 8, data.data() + 10 * 8, 10 * 8);
    request.begin = 10;
    request.end = 20;
    kestra::RenderBuffer* destination = pair.destination.get();
    upload(uploader, {request});
    EXPECT_EQ(pair.destination.get(), destination) << "a large enough pair keeps its buffers";
    // 64 * 8 = 512 bytes plus half is 768, already a multiple of 256.
    EXPECT_EQ(pair.allocatedSize, 768u);
    EXPECT_EQ(readBack(pair.destination.get(), expected.size()), expected);
}

TEST_F(WorkerTest, RequestsWithoutDataOrRange) {
    BufferUploader uploader(device.get());
    BufferUploader::BufferPair empty;
    BufferUploader::BufferPair idle;
    BufferUploader::BufferPair live;
    std::vector<std::uint8_t> data = pattern(32 * 4, 5);
    // Without data the pair still gets its buffers and views; nothing is copied.
    BufferUploader::UploadRequest none{nullptr, 0, 40, 4, RenderBufferFlags::FORMATTED, {RenderFormat::R32_UINT},
                                       &empty};
    BufferUploader::UploadRequest some{data.data(), 0, 32, 4, RenderBufferFlags::NONE, {}, &live};
    // Fills the idle pair once, so that the later empty range has existing content it must leave
    // alone.
    BufferUploader::UploadRequest first{data.data(), 0, 32, 4, RenderBufferFlags::NONE, {}, &idle};
    upload(uploader, {none, some, first});
    ASSERT_NE(empty.destination, nullptr);
    ASSERT_NE(empty.staging, nullptr);
    EXPECT_EQ(empty.views.size(), 1u);
    // 40 elements of 4 bytes need 160; with half added that is 240, rounded up to 256.
    EXPECT_EQ(empty.allocatedSize, 256u);

    // A second null request and an empty range on pairs large enough change nothing.
    kestra::RenderBuffer* emptyDestination = empty.destination.get();
    kestra::RenderBuffer* idleDestination = idle.destination.get();
    BufferUploader::UploadRequest still{data.data(), 32, 32, 4, RenderBufferFlags::NONE, {}, &idle};
    // 4000 * 4 = 16000 bytes would not fit the 256 allocated, yet the pair is expected to keep its
    // buffers: a request without data does not grow a pair that already has them.
    none.end = 4000;
    // The live request shares the batch with two that copy nothing, and its data must still
    // arrive.
    upload(uploader, {none, still, some});
    EXPECT_EQ(empty.destination.get(), emptyDestination);
    EXPECT_EQ(empty.allocatedSize, 256u);
    EXPECT_EQ(idle.destination.get(), idleDestination);
    EXPECT_EQ(readBack(live.destination.get(), data.size()), data);
    EXPECT_EQ(readBack(idle.destination.get(), data.size()), data);
}

TEST_F(WorkerTest, IdleAndImmediateDestruction) {
    { BufferUploader uploader(device.get()); }
    BufferUploader uploader(device.get());
    // Must return at once when nothing was ever submitted, instead of waiting for a batch that
    // never comes.
    uploader.waitForIdle();
    // Recording with nothing submitted records nothing.
    RenderWorkerExecution execution(worker.get());
    // The execution scope is declared after the uploader and so ends first, while the uploader
    // still exists.
    uploader.commandListBeforeBarriers(worker.get());
    uploader.commandListCopies(worker.get());
    uploader.commandListAfterBarriers(worker.get());
}

TEST_F(WorkerTest, BackToBackSubmitsKeepEveryBatch) {
    // A second submit before waiting does not overwrite a batch the thread has not copied.
    BufferUploader uploader(device.get());
    BufferUploader::BufferPair a;
    BufferUploader::BufferPair b;
    std::vector<std::uint8_t> first = pattern(256, 1);
    std::vector<std::uint8_t> second = pattern(256, 2);
    // Each batch has its own source and its own pair, with differently seeded patterns, so a lost
    // or mixed-up batch shows in the comparison.
    uploader.submit(worker.get(), {{first.data(), 0, 64, 4, RenderBufferFlags::NONE, {}, &a}});
    uploader.submit(worker.get(), {{second.data(), 0, 64, 4, RenderBufferFlags::NONE, {}, &b}});
    uploader.waitForIdle();
    // The staging buffers are inspected directly because no copy commands are recorded here, so
    // nothing reaches the destinations. Mapping them has to wait for waitForIdle, when the
    // uploader's thread has finished writing.
    auto* staged = static_cast<std::uint8_t*>(a.staging->map());
    EXPECT_EQ(std::memcmp(staged, first.data(), first.size()), 0);
    a.staging->unmap();
    staged = static_cast<std::uint8_t*>(b.staging->map());
    EXPECT_EQ(std::memcmp(staged, second.data(), second.size()), 0);
    b.staging->unmap();
}

} // namespace
} // namespace Lanth
