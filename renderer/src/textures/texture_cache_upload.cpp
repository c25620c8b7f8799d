// The "Lanth Texture" thread: every queued upload of a batch becomes a
// texture with its TMEM bytes on the GPU, decoded to RGBA32 where asked, and
// the batch is published in one locked step once the GPU has finished it.

#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/thread.hpp"

#include <atomic>
#include <cstring>
#include <string>
#include <utility>

namespace Lanth {

namespace {

using kestra::RenderTextureLayout;

// Debug names count on for the life of the process.
std::atomic<std::uint32_t> tmemTextureCounter{0};
std::atomic<std::uint32_t> rgba32TextureCounter{0};

// A texture created in this batch. There is one entry for each upload, in the same order, so
// newTextures[i] always belongs to uploads[i]; the later loops rely on this.
struct NewTexture {
    std::uint64_t hash = 0;
    Texture* texture = nullptr;
};

// A replacement chosen while the commands are recorded, but applied only after the GPU has
// finished. The pooled flag goes to setReplacement, which counts a reference to the texture only
// when it is true.
struct Assignment {
    std::uint64_t hash = 0;
    Texture* texture = nullptr;
    std::uint32_t shift = 0;
    bool pooled = false;
};

// Push constants of the decode shader, eight 32-bit values or 32 bytes. They are filled by
// position further down, so the order of the fields must agree with both that initializer and the
// shader.
struct TextureDecodeCB {
    std::uint32_t resolution[2];
    std::uint32_t fmt;
    std::uint32_t siz;
    std::uint32_t address;
    std::uint32_t stride;
    std::uint32_t tlut;
    std::uint32_t palette;
};

// Does nothing for an empty list, which is common: a batch made only of stream results has no copy
// barriers, for example.
void recordBarriers(kestra::RenderCommandList& list, kestra::RenderBarrierStage stages,
                    const std::vector<kestra::RenderTextureBarrier>& barriers) {
    if (!barriers.empty()) {
        list.barriers(stages, nullptr, 0, barriers.data(), static_cast<std::uint32_t>(barriers.size()));
    }
}

} // namespace

// Each pass takes a batch, records copies on the copy worker's list and decoding on the direct
// worker's list, waits for the GPU, then publishes. The uploadMutex guards the queues and the busy
// flag, while mutex guards the texture table and its replacement map. The loop releases each mutex
// before it locks another, and a new step should keep to that so no lock order arises.
void TextureCache::uploadThreadLoop() {
    // The running flag was set by the constructor: set here, it could undo a
    // stop requested before the thread got this far.
    Thread::setCurrentThreadName("Lanth Texture");

    // Declared outside the loop so that their storage can be reused from batch to batch; every
    // pass therefore has to clear them first.
    std::vector<TextureUpload> uploads;
    std::vector<ResolvedReplacement> candidates;
    std::vector<StreamResult> results;
    std::vector<NewTexture> newTextures;
    std::vector<Assignment> assignments;
    std::vector<kestra::RenderTextureBarrier> copyBarriers;
    std::vector<kestra::RenderTextureBarrier> decodeBarriers;
    std::vector<kestra::RenderTextureBarrier> finalBarriers;
    std::vector<std::uint8_t> fileBytes;

    while (uploadThreadRunning) {
        uploads.clear();
        candidates.clear();
        results.clear();
        newTextures.clear();
        assignments.clear();
        copyBarriers.clear();
        decodeBarriers.clear();
        finalBarriers.clear();

        {
            std::unique_lock<std::mutex> lock(uploadMutex);
            uploadCondition.wait(lock, [this] {
                return !uploadThreadRunning || !uploadQueue.empty() || !replacementChecks.empty() ||
                       !streamResults.empty();
            });
            // The uploads are copied, not moved, so they stay in uploadQueue until they are
            // published. The end of the pass erases exactly this many from the front, which means
            // that other code may only append to the queue in the meantime.
            uploads = uploadQueue;
            candidates = std::move(replacementChecks);
            replacementChecks.clear();
            results = std::move(streamResults);
            streamResults.clear();
            // Checks and stream results have already left their queues here, so this flag is what
            // still shows them as unfinished work. It is set under the same lock that emptied the
            // queues, leaving no moment in which both look idle.
            uploadBatchBusy = !uploads.empty() || !candidates.empty() || !results.empty();
        }

        ReplacementMap& map = textureTable.replacementMap;
        if (!results.empty()) {
            std::lock_guard<std::mutex> lock(mutex);
            // All results are registered before any waiting candidate is released, so the
            // candidate loop below finds the textures through getFromRelativePath.
            for (const StreamResult& result : results) {
                map.addLoadedTexture(result.texture, result.fsIndex, result.relativePath, !result.fromPreload);
                if (result.fromPreload) {
                    map.used += result.texture->memorySize;
                    map.cached += result.texture->memorySize;
                }
            }
            for (const StreamResult& result : results) {
                // The stream thread left the texture in COPY_DEST. The barrier is needed even if
                // no candidate waits for the path, and for that reason the test for an empty batch
                // looks at finalBarriers too.
                finalBarriers.push_back({result.texture->texture.get(), RenderTextureLayout::SHADER_READ});
                if (result.fsIndex < map.pendingStreamChecks.size()) {
                    auto& pending = map.pendingStreamChecks[result.fsIndex];
                    // Several hashes can wait for one file. If three do, all three go back into
                    // candidates and their entries are erased together, so none is handled twice.
                    const auto range = pending.equal_range(result.relativePath);
                    for (auto waiting = range.first; waiting != range.second; ++waiting) {
                        candidates.push_back(waiting->second);
                    }
                    pending.erase(range.first, range.second);
                }
            }
        }

        // Reached with nothing to do after a stop, for example. The flag is still cleared and the
        // waiters are notified before the loop condition is tested again.
        if (uploads.empty() && candidates.empty() && finalBarriers.empty()) {
            {
                std::lock_guard<std::mutex> lock(uploadMutex);
                uploadBatchBusy = false;
            }
            uploadsDoneCondition.notify_all();
            continue;
        }

        const std::size_t count = uploads.size();
        {
            std::lock_guard<std::mutex> lock(uploadPoolMutex);
            // Upload i uses buffer i. The buffers are kept and reused by later batches, which is
            // possible because each batch waits for the GPU before it ends.
            while (tmemUploadBuffers.size() < count) {
                kestra::RenderBufferDesc desc;
                desc.size = TMEMBytes;
                desc.heapType = kestra::RenderHeapType::UPLOAD;
                tmemUploadBuffers.push_back(uploadPool->createBuffer(desc));
            }
        }
        // One set for each upload: all dispatches are recorded before the first one runs, so
        // rewriting a shared set would change the textures seen by dispatches already recorded.
        while (decodeDescriptorSets.size() < count) {
            decodeDescriptorSets.push_back(std::make_unique<TextureDecodeDescriptorSet>(directWorker->device));
        }

        kestra::RenderCommandList& copyList = *copyWorker->commandList;
        copyList.begin();
        for (std::size_t i = 0; i < count; i++) {
            const TextureUpload& upload = uploads[i];
            auto* texture = new Texture();
            texture->creationFrame = upload.creationFrame;
            texture->format = kestra::RenderFormat::R8_UINT;
            texture->width = upload.width;
            texture->height = upload.height;
            // Added before anything can fail, so that the indices keep matching the uploads. The
            // table takes the raw pointer over when the batch is published.
            newTextures.push_back({upload.hash, texture});

            const std::uint32_t byteCount = static_cast<std::uint32_t>(upload.bytesTMEM.size());
            kestra::RenderTextureDesc desc;
            desc.dimension = kestra::RenderTextureDimension::TEXTURE_1D;
            // The TMEM bytes become a one-dimensional texture with one texel per byte. A texture
            // cannot be zero texels wide, so an empty upload gets a width of one.
            desc.width = byteCount == 0 ? 1u : byteCount;
            desc.height = 1;
            desc.format = kestra::RenderFormat::R8_UINT;
            texture->tmem = copyWorker->device->createTexture(desc);
            if (texture->tmem != nullptr) {
                texture->tmem->setName("Texture Cache TMEM #" + std::to_string(tmemTextureCounter++));
            }
            texture->bytesTMEM = upload.bytesTMEM;
            texture->loadTile = upload.loadTile;
            texture->tlut = upload.tlut;
            texture->decodeTMEM = upload.decodeTMEM;
            if (texture->tmem == nullptr) {
                continue;
            }
            if (byteCount > 0) {
                kestra::RenderBuffer* buffer = tmemUploadBuffers[i].get();
                void* mapped = buffer != nullptr ? buffer->map() : nullptr;
                if (mapped != nullptr) {
                    // The staging buffer holds TMEMBytes, so the write is cut to that size. The
                    // copy below is recorded only for uploads that fit in full.
                    std::memcpy(mapped, upload.bytesTMEM.data(), std::min<std::uint32_t>(byteCount, TMEMBytes));
                    buffer->unmap();
                }
                copyBarriers.push_back({texture->tmem.get(), RenderTextureLayout::COPY_DEST});
            }
        }
        // One call moves every destination to COPY_DEST before the first copy is recorded.
        recordBarriers(copyList, kestra::RenderBarrierStage::COPY, copyBarriers);

        for (std::size_t i = 0; i < count; i++) {
            const TextureUpload& upload = uploads[i];
            Texture* texture = newTextures[i].texture;
            const std::uint32_t byteCount = static_cast<std::uint32_t>(upload.bytesTMEM.size());
            if (texture->tmem != nullptr) {
                if (byteCount > 0 && byteCount <= TMEMBytes && tmemUploadBuffers[i] != nullptr) {
                    copyList.copyTextureRegion(
                        kestra::RenderTextureCopyLocation::Subresource(texture->tmem.get()),
                        kestra::RenderTextureCopyLocation::PlacedFootprint(
                            tmemUploadBuffers[i].get(), kestra::RenderFormat::R8_UINT, byteCount, 1, 1, byteCount),
                        0, 0, 0, nullptr);
                }
                // A texture without bytes is not written, but it is made
                // readable so that binding it is valid.
                decodeBarriers.push_back({texture->tmem.get(), RenderTextureLayout::SHADER_READ});
            }
            // Decoding adds a second, two-dimensional texture and leaves the TMEM texture in
            // place. The shader reads the first as SHADER_READ and writes the second as GENERAL,
            // and both barriers have to come before the dispatch.
            if (upload.decodeTMEM && texture->tmem != nullptr) {
                texture->format = kestra::RenderFormat::R8G8B8A8_UNORM;
                kestra::RenderTextureDesc desc;
                desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
                desc.width = upload.width;
                desc.height = upload.height;
                desc.format = kestra::RenderFormat::R8G8B8A8_UNORM;
                desc.flags = kestra::RenderTextureFlags::STORAGE | kestra::RenderTextureFlags::UNORDERED_ACCESS;
                texture->texture = directWorker->device->createTexture(desc);
                if (texture->texture != nullptr) {
                    texture->texture->setName("Texture Cache RGBA32 #" + std::to_string(rgba32TextureCounter++));
                    TextureDecodeDescriptorSet& set = *decodeDescriptorSets[i];
                    set.get()->setTexture(set.tmemIndex, texture->tmem.get(), RenderTextureLayout::SHADER_READ,
                                          nullptr);
                    set.get()->setTexture(set.rgba32Index, texture->texture.get(), RenderTextureLayout::GENERAL,
                                          nullptr);
                    decodeBarriers.push_back({texture->texture.get(), RenderTextureLayout::GENERAL});
                }
            }
        }
        {
            // The packs may be edited meanwhile: they are read under the cache lock.
            std::lock_guard<std::mutex> lock(mutex);
            // Matches are appended to candidates, which by now may also hold queued checks and
            // those released by stream results. All of them go through the same loop below.
            for (const TextureUpload& upload : uploads) {
                findReplacements(upload.hash, upload.width, upload.height, upload.tlut, upload.loadTile,
                                 upload.bytesTMEM, upload.decodeTMEM, candidates, 0);
            }
        }

        // A candidate can end in three ways: its texture is already loaded, it is loaded now, or
        // it is left to the stream threads. Assignments are applied in this order, so for a
        // repeated hash the last one stays.
        for (const ResolvedReplacement& candidate : candidates) {
            const std::uint32_t shift = static_cast<std::uint32_t>(candidate.shift);
            std::unique_lock<std::mutex> lock(mutex);
            // Also finds a file loaded earlier in this same loop, so two candidates with the same
            // path need only one read.
            Texture* loaded = map.getFromRelativePath(candidate.fsIndex, candidate.relativePath);
            if (loaded != nullptr) {
                assignments.push_back(
                    {candidate.hash, loaded, shift, candidate.operation != ReplacementOperation::Preload});
                continue;
            }
            // The index is checked against each of the three tables used below, because their
            // sizes are separate.
            if (candidate.fsIndex >= map.fileSystems.size() || candidate.fsIndex >= map.pendingStreamChecks.size() ||
                candidate.fsIndex >= map.streamedPaths.size()) {
                continue;
            }
            if (candidate.operation != ReplacementOperation::Stream) {
                // Loaded here and now; the file is read without the lock (only
                // a clear, which waits for this batch, changes the packs).
                FileSystem& fileSystem = *map.fileSystems[candidate.fsIndex];
                lock.unlock();
                const PackFileResult read =
                    readPackFile(fileSystem, candidate.relativePath, PackFileLimits::Image, fileBytes);
                packFileReports.report(candidate.fsIndex, candidate.relativePath, read);
                if (read.status != PackFileStatus::Read) {
                    continue;
                }
                // Every load gets its own buffer, since the copy is only recorded here and runs
                // after the list is submitted. A failed load leaves an entry behind that is
                // cleared with the others after the wait.
                replacementUploadBuffers.emplace_back();
                Texture* texture =
                    loadTextureFromBytes(copyWorker->device, &copyList, fileBytes, replacementUploadBuffers.back());
                if (texture == nullptr) {
                    continue;
                }
                // The lock is taken again just for the registration, so other threads are not held
                // up by the file read and the image decoding.
                lock.lock();
                map.addLoadedTexture(texture, candidate.fsIndex, candidate.relativePath, true);
                lock.unlock();
                finalBarriers.push_back({texture->texture.get(), RenderTextureLayout::SHADER_READ});
                assignments.push_back({candidate.hash, texture, shift, true});
                continue;
            }
            // A low mip stands in until the full image has been streamed. The barrierDone flag
            // makes sure its change to SHADER_READ is recorded only once, by the first batch that
            // uses it.
            Texture* lowMip = nullptr;
            const auto lowMipEntry = map.lowMipTextures.find(candidate.relativePath);
            if (lowMipEntry != map.lowMipTextures.end()) {
                lowMip = lowMipEntry->second.texture;
                if (!lowMipEntry->second.barrierDone) {
                    finalBarriers.push_back({lowMip->texture.get(), RenderTextureLayout::SHADER_READ});
                    lowMipEntry->second.barrierDone = true;
                }
            }
            // The insertion succeeds only for a path not in the set yet. If two hashes need the
            // same file, the first queues the request and the second just adds its pending entry;
            // one result then serves both.
            const bool request = map.streamedPaths[candidate.fsIndex].insert(candidate.relativePath).second;
            map.pendingStreamChecks[candidate.fsIndex].emplace(candidate.relativePath, candidate);
            lock.unlock();
            if (request) {
                {
                    std::lock_guard<std::mutex> streamLock(streamMutex);
                    streamQueue.push_back({candidate.fsIndex, candidate.relativePath, false});
                }
                streamCondition.notify_all();
            }
            if (lowMip != nullptr) {
                // Assigned without a reference, so setReplacement will not try to release one when
                // the full image takes its place.
                assignments.push_back({candidate.hash, lowMip, shift, false});
            }
        }

        copyList.end();
        {
            const kestra::RenderCommandList* lists[] = {&copyList};
            // The semaphore orders the two queues: the direct list must not change layouts or
            // decode before the copies are complete. The copy list is submitted even if it is
            // empty, because the direct list always waits for this signal.
            kestra::RenderCommandSemaphore* signal[] = {copySemaphore.get()};
            copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, signal, 1, nullptr);
        }

        kestra::RenderCommandList& directList = *directWorker->commandList;
        directList.begin();
        recordBarriers(directList, kestra::RenderBarrierStage::GRAPHICS | kestra::RenderBarrierStage::COMPUTE,
                       decodeBarriers);
        const ShaderRecord& decode = shaderLibrary->textureDecode;
        for (std::size_t i = 0; i < count; i++) {
            const TextureUpload& upload = uploads[i];
            Texture* texture = newTextures[i].texture;
            if (!upload.decodeTMEM || texture->texture == nullptr) {
                continue;
            }
            directList.setPipeline(decode.pipeline.get());
            directList.setComputePipelineLayout(decode.pipelineLayout.get());
            // The tile's tmem and line count in units of eight bytes, while the TMEM texture has
            // one texel per byte. A tmem of 256 and a line of 4 give an address of 2048 and a
            // stride of 32.
            const TextureDecodeCB constants = {
                {upload.width, upload.height},
                upload.loadTile.fmt,
                upload.loadTile.siz,
                static_cast<std::uint32_t>(upload.loadTile.tmem) * 8u,
                static_cast<std::uint32_t>(upload.loadTile.line) * 8u,
                upload.tlut,
                upload.loadTile.palette,
            };
            directList.setComputePushConstants(0, &constants, 0, sizeof constants);
            directList.setComputeDescriptorSet(decodeDescriptorSets[i]->get(), 0);
            // Rounded up to whole groups of 8 by 8 so that the right and bottom edges are covered:
            // 33 by 20 pixels need 5 by 3 groups.
            directList.dispatch((upload.width + 7) / 8, (upload.height + 7) / 8, 1);
            finalBarriers.push_back({texture->texture.get(), RenderTextureLayout::SHADER_READ});
        }
        // Recorded after the dispatches, so decoded textures leave GENERAL only once they are
        // written. Loaded, streamed and low mip textures change layout in the same call.
        recordBarriers(directList, kestra::RenderBarrierStage::GRAPHICS | kestra::RenderBarrierStage::COMPUTE,
                       finalBarriers);
        directList.end();
        {
            const kestra::RenderCommandList* lists[] = {&directList};
            kestra::RenderCommandSemaphore* wait[] = {copySemaphore.get()};
            directWorker->commandQueue->executeCommandLists(lists, 1, wait, 1, nullptr, 0,
                                                            directWorker->commandFence.get());
        }
        // The direct list waited for the copy list, so this one fence covers both. From here on
        // the staging buffers and descriptor sets may be reused and the replacement buffers freed.
        directWorker->wait();
        replacementUploadBuffers.clear();

        {
            std::lock_guard<std::mutex> lock(mutex);
            // New textures are added first because setReplacement ignores a hash that is not in
            // the table, and an assignment may belong to a texture of this very batch.
            for (const NewTexture& created : newTextures) {
                textureTable.add(created.hash, created.texture->creationFrame, created.texture);
            }
            for (const Assignment& assignment : assignments) {
                textureTable.setReplacement(assignment.hash, assignment.texture, assignment.shift == 1,
                                            assignment.pooled);
            }
            // Runs after the assignments, so the references they add and drop are already counted.
            map.evictUnused(textureTable.evictedTextures);
        }

        {
            std::lock_guard<std::mutex> lock(uploadMutex);
            // Only the entries of this batch are removed; uploads queued while it ran stay for the
            // next pass, which then does not wait.
            uploadQueue.erase(uploadQueue.begin(), uploadQueue.begin() + static_cast<std::ptrdiff_t>(count));
            uploads.clear();
            uploadBatchBusy = false;
        }
        uploadsDoneCondition.notify_all();
    }
}

} // namespace Lanth
