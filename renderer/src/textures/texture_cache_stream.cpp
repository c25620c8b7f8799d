// The "Lanth Stream" threads: replacement images read from their pack and
// uploaded on a copy queue of each thread's own, most recent request first,
// then handed to the upload thread to publish.

#include "lanth/textures/texture_cache.hpp"
#include "lanth/thread.hpp"
#include "lanth/timer.hpp"

namespace Lanth {

// The flag and the worker have to be in place before the thread is created: the loop tests the
// flag first and uses the worker's command list without a null check.
TextureCache::StreamThread::StreamThread(TextureCache* cache) : textureCache(cache) {
    threadRunning.exchange(true);
    worker = std::make_unique<RenderWorker>(cache->directWorker->device, "Lanth Stream Worker",
                                            kestra::RenderCommandListType::COPY);
    thread = std::make_unique<std::thread>(&TextureCache::streamThreadLoop, cache, this);
}

TextureCache::StreamThread::~StreamThread() {
    {
        // Under the stream lock, so the thread cannot miss the wake-up between
        // testing the flag and waiting.
        std::lock_guard<std::mutex> lock(textureCache->streamMutex);
        threadRunning.exchange(false);
    }
    // All stream threads share this condition, so each is woken and tests its own flag. The join
    // comes before the resets because the loop may still be using the worker and the upload
    // buffer.
    textureCache->streamCondition.notify_all();
    thread->join();
    uploadBuffer.reset();
    thread.reset();
    worker.reset();
}

void TextureCache::streamThreadLoop(StreamThread* streamThread) {
    Thread::setCurrentThreadName("Lanth Stream");
    Thread::setCurrentThreadPriority(Thread::Priority::Low);
    std::vector<std::uint8_t> buffer;
    RenderWorker& worker = *streamThread->worker;
    while (streamThread->threadRunning) {
        StreamRequest request;
        bool taken = false;
        {
            std::unique_lock<std::mutex> lock(streamMutex);
            // A waiting thread is not busy. The first pass also subtracts one, so the count must
            // already include this thread when it starts.
            busyStreamThreads--;
            streamCondition.wait(lock, [&] { return !streamThread->threadRunning || !streamQueue.empty(); });
            busyStreamThreads++;
            // A stop with requests still queued lets the thread take and finish one more before
            // the loop tests the flag.
            if (!streamQueue.empty()) {
                request = std::move(streamQueue.back());
                streamQueue.pop_back();
                taken = true;
            }
        }
        if (!taken || request.relativePath.empty()) {
            continue;
        }

        const std::int64_t start = Timer::current();
        bool read = false;
        FileSystem* fileSystem = request.fsIndex < textureTable.replacementMap.fileSystems.size()
                                     ? textureTable.replacementMap.fileSystems[request.fsIndex].get()
                                     : nullptr;
        if (fileSystem != nullptr) {
            const PackFileResult result =
                readPackFile(*fileSystem, request.relativePath, PackFileLimits::Image, buffer);
            packFileReports.report(request.fsIndex, request.relativePath, result);
            read = result.status == PackFileStatus::Read;
        }
        const std::int64_t elapsed = Timer::deltaMicroseconds(start);
        {
            std::lock_guard<std::mutex> lock(streamStatsMutex);
            // Failed reads are timed and counted too, and a negative interval counts as zero.
            streamTimeTotal += static_cast<std::uint64_t>(elapsed > 0 ? elapsed : 0);
            streamCount++;
        }
        if (!read) {
            continue;
        }

        worker.commandList->begin();
        Texture* texture =
            loadTextureFromBytes(worker.device, worker.commandList.get(), buffer, streamThread->uploadBuffer);
        // The list is closed even when nothing was loaded, so the next request can begin it again.
        worker.commandList->end();
        if (texture == nullptr) {
            continue;
        }
        worker.execute();
        // The next request replaces uploadBuffer, so the GPU must have finished copying from it
        // first.
        worker.wait();
        {
            std::lock_guard<std::mutex> lock(uploadMutex);
            // The upload thread takes over the raw pointer. The texture is still in the COPY_DEST
            // layout, and that thread records the change to SHADER_READ.
            streamResults.push_back({texture, request.fsIndex, request.relativePath, request.fromPreload});
        }
        uploadCondition.notify_all();
    }
}

} // namespace Lanth
