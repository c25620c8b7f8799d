/*
 * Moves images between CPU memory and GPU textures through pooled buffers. An upload copies raw
 * bytes into an image buffer and has a compute pass decode them into a scratch texture, if asked
 * comparing them with the image before it and returning the count of changes. A readback encodes
 * rows of a render target into the newest image buffer, then copies them to a slot the CPU can
 * map. Readbacks are recorded first and fetched later by copyReadback in the same order, once the
 * GPU has run the command list. The reset call rewinds the pool but keeps the newest image as the
 * base for the next comparison.
 */
#include "lanth/framebuffers/readback_buffer_pool.hpp"

#include "lanth/framebuffers/framebuffer.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/shaders/shader_library.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Lanth {

namespace {

using kestra::RenderBarrierStage;
using kestra::RenderBufferAccess;
using kestra::RenderBufferBarrier;
using kestra::RenderBufferFlags;
using kestra::RenderHeapType;
using kestra::RenderTextureBarrier;
using kestra::RenderTextureLayout;

std::unique_ptr<kestra::RenderBuffer> makeBuffer(kestra::RenderDevice* device, std::uint64_t size, RenderHeapType heap,
                                                 RenderBufferFlags flags) {
    kestra::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    return device->createBuffer(desc);
}

// Image buffers are read and written by compute shaders through typed views, so they need the
// formatted flag besides the storage and unordered access ones.
constexpr RenderBufferFlags ImageFlags =
    RenderBufferFlags::STORAGE | RenderBufferFlags::FORMATTED | RenderBufferFlags::UNORDERED_ACCESS;

// Rounds up to whole groups of 8, so a partly filled last group is still dispatched: 320 gives 40,
// while 237 gives (237 + 7) / 8 = 30.
std::uint32_t groups(std::uint32_t count) {
    return (count + 7) / 8;
}

// A formatted view of the image buffer, re-made when it was made for another pixel size.
void ensureView(RAMImage& image, std::unique_ptr<kestra::RenderBufferFormattedView>& view, std::uint8_t& viewSiz,
                std::uint32_t siz) {
    // The null test has to stay: resizeImage drops the views but leaves the stored siz as it was,
    // so a matching siz alone doesn't prove that a view exists.
    if (view == nullptr || viewSiz != siz) {
        view = image.buffer->createBufferFormattedView(ramViewFormat(siz));
        viewSiz = static_cast<std::uint8_t>(siz);
    }
}

} // namespace

// Sets before the views and buffers they name.
RAMImage::~RAMImage() {
    uploadSet.reset();
    readbackView.reset();
    compareView.reset();
    uploadView.reset();
    uploadBuffer.reset();
    buffer.reset();
}

ReadbackSlot::~ReadbackSlot() {
    set.reset();
    buffer.reset();
}

ReadbackBufferPool::~ReadbackBufferPool() {
    // The framebuffer is built on encodeTexture, so it goes before the texture, just as counterSet
    // goes before the counter it names.
    encodeFramebuffer.reset();
    encodeTexture.reset();
    counterSet.reset();
    changeCounterReadback.reset();
    changeCounter.reset();
}

// Replaces the buffer without keeping its contents. Every set and view that names the old buffer
// is dropped first, and the callers make them again when needed. The upload buffer goes too,
// because uploadRAM sizes it by image.capacity and would otherwise go on using one that is too
// small.
void ReadbackBufferPool::resizeImage(kestra::RenderDevice* device, RAMImage& image, std::uint32_t capacity) {
    image.uploadSet.reset();
    image.readbackView.reset();
    image.compareView.reset();
    image.uploadView.reset();
    image.uploadBuffer.reset();
    image.buffer = makeBuffer(device, capacity, RenderHeapType::DEFAULT, ImageFlags);
    image.capacity = capacity;
}

// Takes the next image in the pool, fills it with the bytes and records the decode into both
// scratch textures. Without a comparison it returns width * rows, counting every pixel as changed,
// and leaves the commands recorded but not run. With one it submits the command list and waits, as
// the count is known only once the GPU has finished. A return of 0 can mean no change or nothing
// to decode.
std::uint32_t ReadbackBufferPool::uploadRAM(RenderWorker* worker, ScratchTexture* scratchTexture, std::uint32_t width,
                                            std::uint32_t rows, std::uint32_t, std::uint32_t siz, std::uint32_t fmt,
                                            const std::uint8_t* bytes, bool skipCompare,
                                            const ShaderLibrary* shaderLibrary) {
    const std::uint64_t size = imageBytes(width, rows, siz);
    // Nothing to decode; a zero-sized buffer cannot be made.
    if (size == 0 || size > UINT32_MAX || scratchTexture == nullptr) {
        return 0;
    }
    const auto n = static_cast<std::uint32_t>(size);
    kestra::RenderDevice* device = worker->device;
    kestra::RenderCommandList* list = worker->commandList.get();
    // The counter, its readback copy and its set are made at the first upload and then shared by
    // all later ones. This works because each comparing upload clears the counter and reads it
    // back before it returns.
    if (changeCounter == nullptr) {
        changeCounter = makeBuffer(device, 4, RenderHeapType::DEFAULT,
                                   RenderBufferFlags::STORAGE | RenderBufferFlags::UNORDERED_ACCESS);
        changeCounterReadback = makeBuffer(device, 4, RenderHeapType::READBACK, RenderBufferFlags::NONE);
        counterSet = std::make_unique<RAMUploadBufferDescriptorSet>(device);
        const kestra::RenderBufferStructuredView view{4, 0};
        counterSet->get()->setBuffer(counterSet->outputCountIndex, changeCounter.get(), 4, &view, nullptr);
    }

    // Must be worked out before imagesUsed goes up, since it asks whether an earlier image exists.
    // The first image of an empty pool has none and is decoded without a comparison.
    const bool compare = !skipCompare && imagesUsed > 0;
    if (imagesUsed >= images.size()) {
        images.emplace_back();
    }
    // The reference is taken after emplace_back, so growing the list can't leave it pointing at a
    // moved element.
    RAMImage& image = images[imagesUsed];
    imagesUsed++;
    if (image.capacity < n) {
        resizeImage(device, image, n);
    }
    // Made on demand, as an image first used by a readback has no upload buffer, and resizeImage
    // drops the old one.
    if (image.uploadBuffer == nullptr) {
        image.uploadBuffer = makeBuffer(device, image.capacity, RenderHeapType::UPLOAD, RenderBufferFlags::NONE);
    }
    ensureView(image, image.uploadView, image.uploadViewSiz, siz);
    if (image.uploadSet == nullptr) {
        image.uploadSet = std::make_unique<RAMUploadTargetDescriptorSet>(device);
    }

    kestra::RenderDescriptorSet* set = image.uploadSet->get();
    const kestra::RenderBufferStructuredView counterView{4, 0};
    // The bindings are written again on every upload. A reused image may have a new view or size,
    // and the image before it may be a different one.
    set->setBuffer(image.uploadSet->newInputIndex, image.buffer.get(), n, nullptr, image.uploadView.get());
    set->setBuffer(image.uploadSet->outputCountIndex, changeCounter.get(), 4, &counterView, nullptr);
    if (compare) {
        // imagesUsed already counts the new image, so that one sits at imagesUsed - 1 and its
        // predecessor at imagesUsed - 2. With imagesUsed at 3, image 2 is compared with image 1.
        RAMImage& previous = images[imagesUsed - 2];
        const kestra::RenderBufferFormattedView* view;
        if (previous.uploadView != nullptr && previous.uploadViewSiz == siz) {
            view = previous.uploadView.get();
        } else {
            // The older image must be read with the pixel size of the new one. Its uploadView is
            // still named by its own uploadSet, so a view for another siz goes in compareView
            // instead of replacing that one.
            ensureView(previous, previous.compareView, previous.compareViewSiz, siz);
            view = previous.compareView.get();
        }
        set->setBuffer(image.uploadSet->curInputIndex, previous.buffer.get(), previous.capacity, nullptr, view);
    }

    void* mapped = image.uploadBuffer->map();
    if (mapped != nullptr) {
        std::memcpy(mapped, bytes, n);
        image.uploadBuffer->unmap();
    }

    if (compare) {
        // The first barrier makes the counter writable for the clear. The second makes the cleared
        // value visible to the comparing pass, which could otherwise add to the count of an
        // earlier upload.
        RenderBufferBarrier counter{changeCounter.get(), RenderBufferAccess::WRITE};
        list->barriers(RenderBarrierStage::COMPUTE, &counter, 1, nullptr, 0);
        list->setPipeline(shaderLibrary->fbChangesClear.pipeline.get());
        list->setComputePipelineLayout(shaderLibrary->fbChangesClear.pipelineLayout.get());
        list->setComputeDescriptorSet(counterSet->get(), 0);
        list->dispatch(1, 1, 1);
        list->barriers(RenderBarrierStage::COMPUTE, &counter, 1, nullptr, 0);
    }
    // The choice must follow the bindings above: curInputIndex is set only when comparing, so the
    // plain decode has to be used otherwise.
    const ShaderRecord& decode = compare ? shaderLibrary->fbChangesUploadCompare : shaderLibrary->fbChangesUpload;

    // The copy into the image buffer has to finish before the decode reads it, hence one barrier
    // on each side. Just n bytes are copied, as a reused buffer may be larger than this upload.
    RenderBufferBarrier toCopy{image.buffer.get(), RenderBufferAccess::WRITE};
    list->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
    list->copyBufferRegion({image.buffer.get()}, {image.uploadBuffer.get()}, n);
    RenderBufferBarrier toShader{image.buffer.get(), RenderBufferAccess::READ};
    list->barriers(RenderBarrierStage::COMPUTE, &toShader, 1, nullptr, 0);

    RenderBufferBarrier counterAccess{changeCounter.get(), RenderBufferAccess::READ | RenderBufferAccess::WRITE};
    RenderTextureBarrier outputs[] = {{scratchTexture->texture.get(), RenderTextureLayout::GENERAL},
                                      {scratchTexture->companionTexture.get(), RenderTextureLayout::GENERAL}};
    list->barriers(RenderBarrierStage::COMPUTE, &counterAccess, 1, outputs, 2);

    list->setPipeline(decode.pipeline.get());
    list->setComputePipelineLayout(decode.pipelineLayout.get());
    list->setComputeDescriptorSet(set, 0);
    list->setComputeDescriptorSet(scratchTexture->descriptorSet->get(), 1);
    // The fields follow the order used in prepareReadback: offset, size, fmt, siz, dither pattern,
    // sequence and the HDR flag. An upload starts at 0, 0 and passes 0 for the dither pattern and
    // sequence.
    const FbCommonCB constants{{0, 0}, {width, rows}, fmt, siz, 0, 0, shaderLibrary->usesHDR ? 1u : 0u};
    list->setComputePushConstants(0, &constants, 0, sizeof constants);
    list->dispatch(groups(width), groups(rows), 1);

    RenderTextureBarrier toRead[] = {{scratchTexture->texture.get(), RenderTextureLayout::SHADER_READ},
                                     {scratchTexture->companionTexture.get(), RenderTextureLayout::SHADER_READ}};
    list->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE | RenderBarrierStage::COPY, nullptr, 0,
                   toRead, 2);

    if (!compare) {
        return width * rows;
    }
    RenderBufferBarrier copies[] = {{changeCounter.get(), RenderBufferAccess::READ},
                                    {changeCounterReadback.get(), RenderBufferAccess::WRITE}};
    list->barriers(RenderBarrierStage::COPY, copies, 2, nullptr, 0);
    list->copyBuffer(changeCounterReadback.get(), changeCounter.get());
    // Submits everything recorded in the worker's list so far, not just this upload, and waits for
    // it. The list is opened again so the caller can go on recording, but it must set its pipeline
    // and bindings anew.
    list->end();
    worker->execute();
    worker->wait();
    list->begin();
    // Stays 0 if the readback buffer can't be mapped, so the caller then sees no changes.
    std::uint32_t changed = 0;
    const kestra::RenderRange range{0, 4};
    const void* counter = changeCounterReadback->map(0, &range);
    if (counter != nullptr) {
        std::memcpy(&changed, counter, 4);
        changeCounterReadback->unmap();
    }
    return changed;
}

// Starts a new round and keeps the buffers for reuse. The newest image moves to index 0: after
// three uploads image 2 swaps with image 0 and imagesUsed becomes 1, so the next upload goes into
// image 1 and is compared with the one just kept. With zero or one image in use there is nothing
// to move. Readbacks not yet copied are forgotten, as both counters return to 0.
void ReadbackBufferPool::reset() {
    if (imagesUsed >= 2) {
        std::swap(images[0], images[imagesUsed - 1]);
        imagesUsed = 1;
    }
    readbacksRecorded = 0;
    readbacksCopied = 0;
}

// Reserves a slot, makes sure that the image and slot buffers are large enough, and works out the
// constants and byte range. It may also record a resolve and a buffer copy, so it needs an open
// command list. A null slot in the result tells recordReadback to record nothing.
ReadbackBufferPool::Prepared ReadbackBufferPool::prepareReadback(RenderWorker* worker, const ReadbackRequest& request,
                                                                 const ShaderLibrary* shaderLibrary) {
    Prepared prepared;
    if (readbacksRecorded >= readbacks.size()) {
        readbacks.emplace_back();
    }
    ReadbackSlot& slot = readbacks[readbacksRecorded];
    readbacksRecorded++;
    // An empty or reversed range reads nothing, but keeps its place in the copy order.
    if (readsNothing(request)) {
        return prepared;
    }
    const std::uint32_t rowBytes = imageRowBytes(request.width, request.siz);
    // At most UINT32_MAX bytes, or the readback would read nothing.
    const auto n = static_cast<std::uint32_t>(std::uint64_t{rowBytes} * request.lastRow);
    kestra::RenderDevice* device = worker->device;
    kestra::RenderCommandList* list = worker->commandList.get();
    RenderTarget* target = request.target;

    // Comes first because the descriptor set here and the barriers recorded later name the
    // resolved texture. The set is kept on the target and reused by its later readbacks.
    target->resolve(worker, shaderLibrary);
    if (target->readbackSet == nullptr) {
        target->readbackSet = std::make_unique<RAMReadbackBufferDescriptorSet>(device);
        target->readbackSet->get()->setTexture(target->readbackSet->inputIndex, target->getResolvedTexture(),
                                               RenderTextureLayout::SHADER_READ, target->getResolvedTextureView());
    }

    // A readback may come before any upload. Image 0 then becomes the newest image, and the next
    // upload can be compared with what the readback wrote there.
    if (images.empty()) {
        images.emplace_back();
        imagesUsed = 1;
    }
    if (imagesUsed == 0) {
        imagesUsed = 1;
    }
    RAMImage* image = &images[imagesUsed - 1];
    RAMImage* old = nullptr;
    std::size_t oldIndex = 0;
    if (image->capacity < n) {
        // A buffer that is too small isn't resized in place, since commands already recorded may
        // still use it and its bytes are needed below. The next image takes over as the newest
        // instead. An image without a buffer has nothing to lose and is filled where it is.
        if (image->buffer != nullptr) {
            oldIndex = imagesUsed - 1;
            if (imagesUsed == images.size()) {
                images.emplace_back();
            }
            image = &images[imagesUsed];
            imagesUsed++;
            // Looked up by index after emplace_back, because growing the list may move its
            // elements.
            old = &images[oldIndex];
        }
        resizeImage(device, *image, n);
    }
    ensureView(*image, image->readbackView, image->readbackViewSiz, request.siz);
    // The slot's set names the image buffer and not this one. It is dropped here along with the
    // buffer and made again just below.
    if (slot.capacity < n) {
        slot.set.reset();
        slot.buffer = makeBuffer(device, n, RenderHeapType::READBACK, RenderBufferFlags::NONE);
        slot.capacity = n;
    }
    if (slot.set == nullptr) {
        slot.set = std::make_unique<RAMReadbackDescriptorSet>(device);
    }
    // Written each time, because the newest image and its view may have changed since this slot
    // was last used.
    slot.set->get()->setBuffer(slot.set->outputIndex, image->buffer.get(), n, nullptr, image->readbackView.get());

    // Carries the old bytes over before the encode is recorded, so rows outside the readback keep
    // their contents and the requested rows are then written on top. The old capacity is below n
    // here, so the whole old buffer fits.
    if (old != nullptr) {
        RenderBufferBarrier copies[] = {{old->buffer.get(), RenderBufferAccess::READ},
                                        {image->buffer.get(), RenderBufferAccess::WRITE}};
        list->barriers(RenderBarrierStage::COPY, copies, 2, nullptr, 0);
        list->copyBufferRegion({image->buffer.get()}, {old->buffer.get()}, old->capacity);
    }

    prepared.slot = &slot;
    prepared.image = image;
    prepared.target = target;
    prepared.constants = {{0, request.firstRow},
                          {request.width, request.lastRow - request.firstRow},
                          request.fmt,
                          request.siz,
                          request.ditherPattern,
                          request.sequence,
                          shaderLibrary->usesHDR ? 1u : 0u};
    prepared.offset = static_cast<std::uint64_t>(request.firstRow) * rowBytes;
    prepared.bytes = static_cast<std::uint64_t>(request.lastRow - request.firstRow) * rowBytes;
    return prepared;
}

// Also guards the narrowing to 32 bits in prepareReadback. The size runs up to lastRow because the
// buffers are laid out from row 0. The null test on the target comes before isEmpty, which needs a
// target to be called on.
bool ReadbackBufferPool::readsNothing(const ReadbackRequest& request) {
    const std::uint64_t size = static_cast<std::uint64_t>(imageRowBytes(request.width, request.siz)) * request.lastRow;
    return size == 0 || size > UINT32_MAX || request.lastRow <= request.firstRow || request.target == nullptr ||
           request.target->isEmpty();
}

void ReadbackBufferPool::recordEncodeBarriers(kestra::RenderCommandList* list, const Prepared* const* prepared,
                                              std::uint32_t count) {
    // There is room for two readbacks, so count must be at most 2.
    RenderBufferBarrier outputs[2];
    RenderTextureBarrier inputs[2];
    for (std::uint32_t i = 0; i < count; i++) {
        outputs[i] = {prepared[i]->image->buffer.get(), RenderBufferAccess::READ | RenderBufferAccess::WRITE};
        inputs[i] = {prepared[i]->target->getResolvedTexture(), RenderTextureLayout::SHADER_READ};
    }
    list->barriers(RenderBarrierStage::COMPUTE, outputs, count, inputs, count);
}

void ReadbackBufferPool::recordSlotCopies(kestra::RenderCommandList* list, const Prepared* const* prepared,
                                          std::uint32_t count) {
    // Two barriers per readback: the image as source at 2 * i and the slot as destination at 2 * i
    // + 1. Four entries thus limit count to 2.
    RenderBufferBarrier copies[4];
    for (std::uint32_t i = 0; i < count; i++) {
        copies[2 * i] = {prepared[i]->image->buffer.get(), RenderBufferAccess::READ};
        copies[2 * i + 1] = {prepared[i]->slot->buffer.get(), RenderBufferAccess::WRITE};
    }
    list->barriers(RenderBarrierStage::COPY, copies, 2 * count, nullptr, 0);
    for (std::uint32_t i = 0; i < count; i++) {
        const Prepared& p = *prepared[i];
        // The same offset is used on both sides, so copyReadback can find a row by its number
        // alone.
        list->copyBufferRegion({p.slot->buffer.get(), p.offset}, {p.image->buffer.get(), p.offset}, p.bytes);
    }
}

// Picks the draw that can replace the compute encode, or null to keep the compute one. Depth has a
// pixel pass only for single-sampled targets with siz 2, and colour has one for siz 1, 2 and 3.
// The request must have a target, which recordReadback makes sure of by calling prepareReadback
// first.
const ShaderRecord* ReadbackBufferPool::pixelPass(const ReadbackRequest& request,
                                                  const ShaderLibrary* shaderLibrary) const {
    if (!shaderLibrary->readbacksByPixels) {
        return nullptr;
    }
    if (request.fmt == Framebuffer::DepthFormat) {
        const bool singleSampled = request.target->multisampling.sampleCount < 2;
        return singleSampled && request.siz == 2 ? &shaderLibrary->fbReadbackDepthPixels : nullptr;
    }
    switch (request.siz) {
    case 1: return &shaderLibrary->fbReadbackColorPixels8;
    case 2: return &shaderLibrary->fbReadbackColorPixels16;
    case 3: return &shaderLibrary->fbReadbackColorPixels32;
    default: return nullptr;
    }
}

// The rows drawn into the integer target at its top, then copied into the
// image's rows: what a compute pass writes there, for what the pixels cost.
void ReadbackBufferPool::encodeByPixels(RenderWorker* worker, const Prepared& prepared, const ReadbackRequest& request,
                                        const ShaderRecord& record) {
    const std::uint32_t rows = request.lastRow - request.firstRow;
    const kestra::RenderFormat format = ramViewFormat(request.siz);
    // One target serves all pixel readbacks and is made again for another format or when either
    // side is too small.
    if (encodeTexture == nullptr || encodeFormat != format || encodeWidth < request.width || encodeHeight < rows) {
        encodeFramebuffer.reset();
        encodeTexture.reset();
        kestra::RenderTextureDesc desc;
        desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
        // Each side keeps the larger of the old and new sizes, so requests of different shapes
        // don't keep replacing it. A 320 by 100 target asked for 200 by 240 becomes 320 by 240.
        desc.width = std::max(encodeWidth, request.width);
        desc.height = std::max(encodeHeight, rows);
        desc.format = format;
        desc.flags = kestra::RenderTextureFlags::RENDER_TARGET;
        encodeTexture = worker->device->createTexture(desc);
        if (encodeTexture == nullptr) {
            // Clears the sizes so that a later attempt is sized from its own request and not from
            // the target that was lost.
            encodeWidth = encodeHeight = 0;
            return;
        }
        encodeTexture->setName("Readback Encode Target");
        const kestra::RenderTexture* attachments[] = {encodeTexture.get()};
        kestra::RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        encodeFramebuffer = worker->device->createFramebuffer(framebufferDesc);
        encodeWidth = desc.width;
        encodeHeight = desc.height;
        encodeFormat = format;
    }
    kestra::RenderCommandList* list = worker->commandList.get();
    RenderTextureBarrier toDraw[] = {{encodeTexture.get(), RenderTextureLayout::RENDER_TARGET},
                                     {prepared.target->getResolvedTexture(), RenderTextureLayout::SHADER_READ}};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 2);
    list->setFramebuffer(encodeFramebuffer.get());
    // Limits the draw to the part in use, as the target may be larger. Its rows begin at 0 here,
    // and the push constants carry firstRow for finding the matching rows of the source.
    const kestra::RenderViewport viewport{0.0f, 0.0f, static_cast<float>(request.width), static_cast<float>(rows),
                                          0.0f, 1.0f};
    list->setViewports(&viewport, 1);
    const kestra::RenderRect scissor{0, 0, static_cast<std::int32_t>(request.width), static_cast<std::int32_t>(rows)};
    list->setScissors(&scissor, 1);
    list->setPipeline(record.pipeline.get());
    list->setGraphicsPipelineLayout(record.pipelineLayout.get());
    list->setGraphicsPushConstants(0, &prepared.constants, 0, sizeof prepared.constants);
    list->setGraphicsDescriptorSet(prepared.target->readbackSet->get(), 0);
    // Three vertices make one triangle, and no vertex buffer is bound.
    list->drawInstanced(3, 1, 0, 0);

    RenderTextureBarrier toCopy{encodeTexture.get(), RenderTextureLayout::COPY_SOURCE};
    RenderBufferBarrier intoImage{prepared.image->buffer.get(), RenderBufferAccess::WRITE};
    list->barriers(RenderBarrierStage::COPY, &intoImage, 1, &toCopy, 1);
    const kestra::RenderBox rowsBox{0, 0, 0, static_cast<std::int32_t>(request.width), static_cast<std::int32_t>(rows),
                                    1};
    // Puts the drawn rows at the byte offset of firstRow. The row width equals the request's
    // width, so the rows lie without gaps, as they do after the compute encode. The box leaves out
    // whatever the target holds beyond this request.
    list->copyTextureRegion(kestra::RenderTextureCopyLocation::PlacedFootprint(prepared.image->buffer.get(), format,
                                                                               request.width, rows, 1, request.width,
                                                                               prepared.offset),
                            kestra::RenderTextureCopyLocation::Subresource(encodeTexture.get()), 0, 0, 0, &rowsBox);
}

// Records the encode and the copy into the slot but doesn't submit them. The caller must run the
// list and wait before calling copyReadback. Both the pixel and the compute route end with the
// rows in the newest image, so the slot copy is the same for each.
void ReadbackBufferPool::recordReadback(RenderWorker* worker, const ReadbackRequest& request,
                                        const ShaderLibrary* shaderLibrary) {
    const Prepared prepared = prepareReadback(worker, request, shaderLibrary);
    if (prepared.slot == nullptr) {
        return;
    }
    kestra::RenderCommandList* list = worker->commandList.get();
    const Prepared* const one[] = {&prepared};
    if (const ShaderRecord* pixels = pixelPass(request, shaderLibrary); pixels != nullptr) {
        encodeByPixels(worker, prepared, request, *pixels);
        recordSlotCopies(list, one, 1);
        return;
    }
    const ShaderRecord* record;
    if (request.fmt == Framebuffer::DepthFormat) {
        // The compute depth shader must match the target's sample count, unlike the colour case,
        // where one shader serves every target.
        record = prepared.target->multisampling.sampleCount < 2 ? &shaderLibrary->fbReadbackDepth
                                                                : &shaderLibrary->fbReadbackDepthMS;
    } else {
        record = &shaderLibrary->fbReadbackColor;
    }
    recordEncodeBarriers(list, one, 1);
    list->setPipeline(record->pipeline.get());
    list->setComputePipelineLayout(record->pipelineLayout.get());
    list->setComputePushConstants(0, &prepared.constants, 0, sizeof prepared.constants);
    // Here set 0 is the output and set 1 the source. The pixel route has no buffer output and
    // binds the source as set 0.
    list->setComputeDescriptorSet(prepared.slot->set->get(), 0);
    list->setComputeDescriptorSet(prepared.target->readbackSet->get(), 1);
    list->dispatch(groups(request.width), groups(request.lastRow - request.firstRow), 1);
    recordSlotCopies(list, one, 1);
}

// The two requests may belong to different pools, each with its own slots and counters. If both
// name the same pool, first must also be fetched first.
void ReadbackBufferPool::recordReadbackPair(RenderWorker* worker, const PooledReadback& first,
                                            const PooledReadback& second, const ShaderLibrary* shaderLibrary) {
    first.pool->recordReadback(worker, first.request, shaderLibrary);
    second.pool->recordReadback(worker, second.request, shaderLibrary);
}

// Fetches the oldest recorded readback that hasn't been taken yet. The arguments should repeat
// those of its request, since the slot doesn't store them. The destination needs room for (lastRow
// - firstRow) rows and receives them from its start.
bool ReadbackBufferPool::copyReadback(std::uint32_t firstRow, std::uint32_t lastRow, std::uint32_t width,
                                      std::uint32_t siz, std::uint8_t* destination) {
    if (readbacksCopied >= readbacksRecorded) {
        return false;
    }
    ReadbackSlot& slot = readbacks[readbacksCopied];
    // Moves on before the checks, so a readback that returns false still uses up its turn and the
    // next call meets the right slot.
    readbacksCopied++;
    const std::uint64_t rowBytes = imageRowBytes(width, siz);
    // rowBytes is 64 bits wide, so these products are too and can't wrap before the test against
    // the slot's capacity.
    const std::uint64_t begin = firstRow * rowBytes;
    const std::uint64_t end = lastRow * rowBytes;
    // Only what the slot holds is copied.
    if (slot.buffer == nullptr || lastRow <= firstRow || end > slot.capacity) {
        return false;
    }
    const kestra::RenderRange range{begin, end};
    const auto* mapped = static_cast<const std::uint8_t*>(slot.buffer->map(0, &range));
    if (mapped == nullptr) {
        return false;
    }
    // The mapped pointer stands for the start of the buffer even though a range was given, so
    // begin is added here.
    std::memcpy(destination, mapped + begin, end - begin);
    slot.buffer->unmap();
    return true;
}

} // namespace Lanth
