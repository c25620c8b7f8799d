/*
 * Draws RmlUi geometry through a RenderDevice, either directly or from a recording. A direct frame
 * runs start(), then RenderGeometry() calls that pass to draw(), then end(). A recorded frame runs
 * start_recording(), RenderGeometry() calls that are only copied, and end_recording();
 * recorded_change() then compares the copy with the last replayed one, and replay() draws it
 * through the same start(), draw() and end(). Textures are uploaded on a separate copy queue and
 * looked up by handle at draw time. Buffers and textures that a frame may still use are parked
 * until the next start(). The outer class forwards to an implementation that exists between
 * create() and reset().
 */
#include "zarnui/rml_render_interface.hpp"

#include "lanth/textures/texture_index_table.hpp"

#include "ui_shaders.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zarnui {

namespace {

using namespace kestra;

constexpr RenderFormat target_format = RenderFormat::B8G8R8A8_UNORM;
// Sixteen matrix floats and two translation floats: 18 * 4 = 72 bytes. The pipeline layout
// declares this size, so it has to change together with PushConstants.
constexpr std::uint32_t push_constant_size = 72;
// Rows in the staging buffer start at multiples of this many bytes; create_texture() pads each row
// to reach it.
constexpr std::uint32_t row_alignment = 256;

const RenderInputSlot vertex_slot{0, RmlRenderInterface_Lanth_impl::vertex_size,
                                  RenderInputSlotClassification::PER_VERTEX_DATA};

struct PushConstants {
    float matrix[16];
    float translation[2];
};
static_assert(sizeof(PushConstants) == push_constant_size);

RenderTextureDesc texture_2d(std::uint32_t width, std::uint32_t height, RenderFormat format, std::uint32_t samples,
                             RenderTextureFlags flags) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.multisampling.sampleCount = samples;
    desc.format = format;
    desc.flags = flags;
    return desc;
}

std::unique_ptr<RenderPipeline> create_pipeline(RenderDevice& device, const RenderPipelineLayout* layout,
                                                const RenderShader* vertex_shader, const RenderShader* pixel_shader,
                                                std::uint32_t samples) {
    // The last number in each row is a byte offset into Rml::Vertex: position takes 8 bytes,
    // colour 4, and the texture coordinate starts at 12. A change to the vertex layout must be
    // repeated here.
    static const RenderInputElement elements[] = {
        {"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0},
        {"COLOR", 0, 1, RenderFormat::R8G8B8A8_UNORM, 0, 8},
        {"TEXCOORD", 0, 2, RenderFormat::R32G32_FLOAT, 0, 12},
    };
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout;
    desc.vertexShader = vertex_shader;
    desc.pixelShader = pixel_shader;
    desc.depthEnabled = false;
    desc.depthWriteEnabled = false;
    desc.stencilEnabled = false;
    desc.multisampling.sampleCount = samples;
    desc.alphaToCoverageEnabled = false;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.cullMode = RenderCullMode::NONE;
    desc.renderTargetFormat[0] = target_format;
    // Colour is weighted by source alpha, while alpha itself accumulates as coverage: 0.5 drawn
    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. The multisampled target starts at alpha 0 and relies
    // on this to end up with the alpha of everything drawn into it.
    RenderBlendDesc& blend = desc.renderTargetBlend[0];
    blend.blendEnabled = true;
    blend.srcBlend = RenderBlend::SRC_ALPHA;
    blend.dstBlend = RenderBlend::INV_SRC_ALPHA;
    blend.blendOp = RenderBlendOperation::ADD;
    blend.srcBlendAlpha = RenderBlend::ONE;
    blend.dstBlendAlpha = RenderBlend::INV_SRC_ALPHA;
    blend.blendOpAlpha = RenderBlendOperation::ADD;
    blend.renderTargetWriteMask = 0xF;
    desc.renderTargetCount = 1;
    desc.logicOpEnabled = false;
    desc.depthTargetFormat = RenderFormat::UNKNOWN;
    desc.inputSlots = &vertex_slot;
    desc.inputSlotsCount = 1;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    return device.createGraphicsPipeline(desc);
}

// Rectangles that do not overlap would give inverted edges: spans 0..10 and 20..30 yield left 20
// and right 10. Such results are replaced by a default rectangle, so callers get one form of
// empty.
RenderRect intersect_rects(const RenderRect& a, const RenderRect& b) {
    RenderRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) {
        return RenderRect{};
    }
    return r;
}

// The smallest rectangle around both; an empty one adds nothing.
RenderRect union_rects(const RenderRect& a, const RenderRect& b) {
    const auto empty = [](const RenderRect& r) { return r.right <= r.left || r.bottom <= r.top; };
    // Without these tests an empty default rectangle would pull the union towards its own corner
    // and enlarge the damage area.
    if (empty(a)) {
        return b;
    }
    if (empty(b)) {
        return a;
    }
    return RenderRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

// Pixels to clip space, y down.
Rml::Matrix4f projection_for(std::uint32_t width, std::uint32_t height) {
    // With a width of 800, x = 0 maps to -1, 400 to 0 and 800 to 1. The y scale is negative, so
    // pixel row 0 lands at clip +1, the top. Depth is shrunk so that a transform giving z = 100
    // becomes only 0.01.
    Rml::Matrix4f projection = Rml::Matrix4f::Identity();
    projection(0, 0) = 2.0f / static_cast<float>(width);
    projection(1, 1) = -2.0f / static_cast<float>(height);
    projection(2, 2) = 0.0001f;
    projection(0, 3) = -1.0f;
    projection(1, 3) = 1.0f;
    return projection;
}

// Blocks the calling thread until the GPU has finished the list. The callers depend on this: they
// reuse or free the staging memory and record into the same list again right afterwards.
void run_and_wait(RenderCommandQueue& queue, RenderCommandList& list, RenderCommandFence& fence) {
    const RenderCommandList* lists[] = {&list};
    queue.executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, &fence);
    queue.waitForCommandFence(&fence);
}

} // namespace

// The answer is 8 or 1 and nothing between; a device offering at most 4 samples gets 1. The rest
// of the code tests for exactly 8 to choose the multisampled path, so another count would need
// changes there too.
std::uint32_t ui_sample_count(RenderSampleCounts supported) {
    return any(supported & RenderSampleCounts::COUNT_8) ? 8 : 1;
}

// The sample count is settled first because it decides which pipelines and buffers are made below.
RmlRenderInterface_Lanth_impl::RmlRenderInterface_Lanth_impl(RenderInterface* in_interface, RenderDevice* in_device)
    : render_interface(in_interface), device(in_device) {
    sample_count = ui_sample_count(device->getSampleCountsSupported(target_format));

    vertex_ring.usage = RenderBufferFlags::VERTEX;
    index_ring.usage = RenderBufferFlags::INDEX;
    // Left unmapped here, since start() maps both rings at the beginning of each frame.
    resize_upload_buffer(vertex_ring, initial_vertex_capacity, false);
    resize_upload_buffer(index_ring, initial_index_capacity, false);

    RenderSamplerDesc sampler_desc;
    sampler_desc.minFilter = RenderFilter::LINEAR;
    sampler_desc.magFilter = RenderFilter::LINEAR;
    sampler_desc.mipmapMode = RenderMipmapMode::LINEAR;
    sampler_desc.addressU = RenderTextureAddressMode::CLAMP;
    sampler_desc.addressV = RenderTextureAddressMode::CLAMP;
    sampler_desc.addressW = RenderTextureAddressMode::CLAMP;
    sampler_desc.mipLODBias = -0.5f;
    sampler_desc.maxAnisotropy = 16;
    sampler_desc.anisotropyEnabled = false;
    sampler_desc.comparisonEnabled = false;
    sampler_desc.borderColor = RenderBorderColor::OPAQUE_BLACK;
    sampler_desc.minLOD = 0.0f;
    sampler_desc.maxLOD = std::numeric_limits<float>::max();
    sampler = device->createSampler(sampler_desc);

    const RenderShaderFormat format = render_interface->getCapabilities().shaderFormat;
    const ShaderForm vs = ui_vertex_shader(format);
    const ShaderForm ps = ui_pixel_shader(format);
    vertex_shader = device->createShader(vs.data, vs.size, "VSMain", format);
    pixel_shader = device->createShader(ps.data, ps.size, "PSMain", format);

    const RenderSampler* immutable[] = {sampler.get()};
    const RenderDescriptorRange sampler_range{RenderDescriptorRangeType::SAMPLER, 1, 1, immutable};
    RenderDescriptorSetDesc sampler_set_desc;
    sampler_set_desc.descriptorRanges = &sampler_range;
    sampler_set_desc.descriptorRangesCount = 1;
    sampler_set = device->createDescriptorSet(sampler_set_desc);
    // The range is kept in a member because texture_set_desc points at it and is used again for
    // each texture created later. A local range would leave that pointer dangling once the
    // constructor returns.
    texture_range = {RenderDescriptorRangeType::TEXTURE, 1, 2, nullptr};
    texture_set_desc.descriptorRanges = &texture_range;
    texture_set_desc.descriptorRangesCount = 1;

    const RenderPushConstantRange push_range{0, 0, 0, push_constant_size, RenderShaderStageFlags::VERTEX};
    // The order sets the set indices: the sampler is set 0, bound once per frame in start(), and
    // the texture is set 1, bound for each draw.
    const RenderDescriptorSetDesc set_descs[] = {sampler_set_desc, texture_set_desc};
    RenderPipelineLayoutDesc layout_desc;
    layout_desc.pushConstantRanges = &push_range;
    layout_desc.pushConstantRangesCount = 1;
    layout_desc.descriptorSetDescs = set_descs;
    layout_desc.descriptorSetDescsCount = 2;
    layout_desc.allowInputLayout = true;
    pipeline_layout = device->createPipelineLayout(layout_desc);
    // Needed even when multisampling is on, because end() uses it to put the resolved image into
    // the caller's single-sample framebuffer.
    pipeline = create_pipeline(*device, pipeline_layout.get(), vertex_shader.get(), pixel_shader.get(), 1);

    if (sample_count == 8) {
        pipeline_ms = create_pipeline(*device, pipeline_layout.get(), vertex_shader.get(), pixel_shader.get(), 8);
        resolve_set = device->createDescriptorSet(texture_set_desc);
        RenderBufferDesc triangle_desc;
        triangle_desc.size = 3 * vertex_size;
        triangle_desc.heapType = RenderHeapType::UPLOAD;
        triangle_desc.flags = RenderBufferFlags::VERTEX;
        screen_triangle = device->createBuffer(triangle_desc);
        // One oversized triangle covers the whole clip square. Its long edge passes through (1,
        // -1), where the texture coordinate is (1, 1), so the visible part samples exactly 0 to 1
        // on both axes.
        const Rml::Vertex triangle[3] = {
            {{-1.0f, 1.0f}, {255, 255, 255, 255}, {0.0f, 0.0f}},
            {{-1.0f, -3.0f}, {255, 255, 255, 255}, {0.0f, 2.0f}},
            {{3.0f, 1.0f}, {255, 255, 255, 255}, {2.0f, 0.0f}},
        };
        static_assert(sizeof(triangle) == 3 * vertex_size);
        std::memcpy(screen_triangle->map(), triangle, sizeof(triangle));
    }

    // Texture uploads have their own queue and list, so a texture can be created in the middle of
    // a frame without touching the list that frame is being recorded into.
    copy_queue = device->createCommandQueue(RenderCommandListType::COPY);
    copy_list = copy_queue->createCommandList();
    copy_fence = device->createCommandFence();
}

RmlRenderInterface_Lanth_impl::~RmlRenderInterface_Lanth_impl() {
    images.clear();
    textures.clear();
    retired_textures.clear();
    stale_buffers.clear();
}

// The cached product has to be refreshed whenever projection or transform changes. The transform
// stands on the right, so it acts on pixel positions before they are projected.
void RmlRenderInterface_Lanth_impl::update_combined() {
    combined = projection * transform;
}

// A null pointer means no transform and goes back to identity, not to the previous matrix.
void RmlRenderInterface_Lanth_impl::SetTransform(const Rml::Matrix4f* new_transform) {
    transform = new_transform != nullptr ? *new_transform : Rml::Matrix4f::Identity();
    update_combined();
}

// Only stores the region. current_scissor() reads it when geometry arrives, so a change affects
// later geometry and not draws already recorded.
void RmlRenderInterface_Lanth_impl::SetScissorRegion(int x, int y, int width, int height) {
    scissor_x = x;
    scissor_y = y;
    scissor_width = width;
    scissor_height = height;
}

// Replaces the ring's buffer without copying its contents, and rewinds it to offset 0. Offsets
// taken earlier belong to the old buffer, which stays alive in stale_buffers until the next
// start().
void RmlRenderInterface_Lanth_impl::resize_upload_buffer(UploadRing& ring, std::uint32_t size, bool map) {
    if (ring.mapped != nullptr) {
        ring.buffer->unmap();
        ring.mapped = nullptr;
    }
    if (ring.buffer) {
        // Draws recorded earlier in this frame still read it.
        stale_buffers.push_back(std::move(ring.buffer));
    }
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = RenderHeapType::UPLOAD;
    desc.flags = ring.usage;
    ring.buffer = device->createBuffer(desc);
    ring.capacity = size;
    ring.used = 0;
    if (map) {
        ring.mapped = static_cast<std::uint8_t*>(ring.buffer->map());
    }
}

// Begins a frame on the given list. With one sample no framebuffer is bound here, so draws go to
// the one the caller has already bound; with eight they go to the internal multisampled target.
void RmlRenderInterface_Lanth_impl::start(RenderCommandList* in_list, std::uint32_t width, std::uint32_t height) {
    list = in_list;
    if (sample_count == 8) {
        // Compares with the size of the previous frame, so this has to run before target_width and
        // target_height are updated below.
        if (static_cast<std::int32_t>(width) != target_width || static_cast<std::int32_t>(height) != target_height) {
            // The previous frame has finished (the present loop waits for it).
            multisample_framebuffer.reset();
            resolve_texture =
                device->createTexture(texture_2d(width, height, target_format, 1, RenderTextureFlags::RENDER_TARGET));
            multisample_target =
                device->createTexture(texture_2d(width, height, target_format, 8, RenderTextureFlags::RENDER_TARGET));
            const RenderTexture* attachments[] = {multisample_target.get()};
            RenderFramebufferDesc framebuffer_desc;
            framebuffer_desc.colorAttachments = attachments;
            framebuffer_desc.colorAttachmentsCount = 1;
            multisample_framebuffer = device->createFramebuffer(framebuffer_desc);
            // The descriptor set outlives the texture it points at, so it must be written again
            // each time the resolve texture is replaced.
            resolve_set->setTexture(0, resolve_texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
        }
        list->setPipeline(pipeline_ms.get());
    } else {
        list->setPipeline(pipeline.get());
    }
    list->setGraphicsPipelineLayout(pipeline_layout.get());
    list->setGraphicsDescriptorSet(sampler_set.get(), 0);

    target_width = static_cast<std::int32_t>(width);
    target_height = static_cast<std::int32_t>(height);
    projection = projection_for(width, height);
    update_combined();

    // Frees what the previous frame still needed. This depends on the GPU being done with that
    // frame by the time start() is called.
    stale_buffers.clear();
    retired_textures.clear();
    // Both rings are refilled from the beginning each frame. The mapping lasts until end(), and
    // draw() writes through it.
    for (UploadRing* ring : {&vertex_ring, &index_ring}) {
        ring->used = 0;
        ring->mapped = static_cast<std::uint8_t*>(ring->buffer->map());
    }

    if (sample_count == 8) {
        const RenderTextureBarrier to_target{multisample_target.get(), RenderTextureLayout::RENDER_TARGET};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &to_target, 1);
        list->setFramebuffer(multisample_framebuffer.get());
        // Cleared to fully transparent, so pixels that no geometry covers leave the caller's image
        // as it was when end() blends the result over it.
        list->clearColor(0, RenderColor{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0);
    }
}

// Turns position and size into edges: x = 10 with width 100 gives left 10 and right 110. With
// scissoring off, the full width and height passed in are used.
RenderRect RmlRenderInterface_Lanth_impl::current_scissor(std::int32_t width, std::int32_t height) const {
    return scissor_enabled ? RenderRect{scissor_x, scissor_y, scissor_x + scissor_width, scissor_y + scissor_height}
                           : RenderRect{0, 0, width, height};
}

// Recording takes precedence over direct drawing. Outside both a recording and a start()/end()
// pair, the geometry is dropped.
void RmlRenderInterface_Lanth_impl::RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices,
                                                   int num_indices, Rml::TextureHandle texture_handle,
                                                   const Rml::Vector2f& translation) {
    if (num_vertices <= 0 || num_indices <= 0) {
        return;
    }
    if (recording) {
        // The vertex and index arrays are copied because the draw is replayed, and later compared,
        // after this call has returned. The matrix and scissor are captured too, since both may
        // change before the next draw.
        RecordedDraw& kept = recorded.emplace_back();
        kept.vertices.assign(vertices, vertices + num_vertices);
        kept.indices.assign(indices, indices + num_indices);
        kept.texture = texture_handle;
        kept.translation = translation;
        kept.combined = combined;
        // Uses the recorded size, because the target size is not updated until replay() calls
        // start().
        kept.scissor =
            current_scissor(static_cast<std::int32_t>(recorded_width), static_cast<std::int32_t>(recorded_height));
        return;
    }
    if (list == nullptr) {
        return;
    }
    draw(vertices, num_vertices, indices, num_indices, texture_handle, translation, combined,
         current_scissor(target_width, target_height));
}

// Appends the geometry to the upload rings and records one indexed draw. It needs a list and
// mapped rings, so it must run between start() and end().
void RmlRenderInterface_Lanth_impl::draw(const Rml::Vertex* vertices, int num_vertices, const int* indices,
                                         int num_indices, Rml::TextureHandle texture_handle,
                                         const Rml::Vector2f& translation, const Rml::Matrix4f& matrix,
                                         const RenderRect& scissor) {
    // Handles 0 and 1 get a one-pixel texture the first time they are drawn; after that the map
    // already holds them and this is skipped.
    if (textures.count(texture_handle) == 0 && (texture_handle == 0 || texture_handle == 1)) {
        // Untextured geometry samples opaque white; handle 1 draws nothing visible.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        create_texture(texture_handle, texture_handle == 0 ? white : clear, 1, 1);
    }
    const auto found = textures.find(texture_handle);
    if (found == textures.end()) {
        // Released, or never made: the draw is left out.
        return;
    }

    const std::uint32_t vertex_bytes = static_cast<std::uint32_t>(num_vertices) * vertex_size;
    const std::uint32_t index_bytes = static_cast<std::uint32_t>(num_indices) * 4;
    std::uint32_t offsets[2] = {};
    const void* sources[2] = {vertices, indices};
    const std::uint32_t sizes[2] = {vertex_bytes, index_bytes};
    UploadRing* rings[2] = {&vertex_ring, &index_ring};
    for (int i = 0; i < 2; i++) {
        UploadRing& ring = *rings[i];
        // With capacity 1000, 900 used and 200 to add, need is 1100, so a buffer of 1650 bytes
        // replaces the old one. The half extra keeps a growing frame from reallocating at each
        // draw.
        const std::uint32_t need = ring.used + sizes[i];
        if (need > ring.capacity) {
            resize_upload_buffer(ring, need + need / 2, true);
        }
        // Read after the possible resize, which sets used back to 0; an offset taken earlier would
        // point into the old buffer.
        offsets[i] = ring.used;
        ring.used += sizes[i];
        std::memcpy(ring.mapped + offsets[i], sources[i], sizes[i]);
    }

    const RenderViewport viewport{0.0f, 0.0f, static_cast<float>(target_width), static_cast<float>(target_height),
                                  0.0f, 1.0f};
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);

    // The views are built after the loop because either buffer may just have been replaced. Each
    // view starts at this draw's own data, so the indices count from its first vertex and the draw
    // call needs no base offset.
    const RenderIndexBufferView index_view{RenderBufferReference(index_ring.buffer.get(), offsets[1]), index_bytes,
                                           RenderFormat::R32_UINT};
    list->setIndexBuffer(&index_view);
    const RenderVertexBufferView vertex_view{RenderBufferReference(vertex_ring.buffer.get(), offsets[0]), vertex_bytes};
    list->setVertexBuffers(0, &vertex_view, 1, &vertex_slot);

    TextureEntry& entry = found->second;
    // An upload by create_texture() leaves the texture in the copy layout. The first draw that
    // uses it records the change to a readable one, and the flag spares later draws the barrier.
    if (!entry.shader_read) {
        const RenderTextureBarrier to_read{entry.texture.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &to_read, 1);
        entry.shader_read = true;
    }
    list->setGraphicsDescriptorSet(entry.set.get(), 1);

    PushConstants push;
    std::memcpy(push.matrix, matrix.data(), sizeof(push.matrix));
    push.translation[0] = translation.x;
    push.translation[1] = translation.y;
    list->setGraphicsPushConstants(0, &push, 0, sizeof(push));
    list->drawIndexedInstanced(static_cast<std::uint32_t>(num_indices), 1, 0, 0, 0);
}

// Discards the unfinished or older recording but keeps drawn, which recorded_change() needs for
// comparison. Only the projection is set for the new size; the current transform stays in force.
void RmlRenderInterface_Lanth_impl::start_recording(std::uint32_t width, std::uint32_t height) {
    recorded.clear();
    recording = true;
    recorded_width = width;
    recorded_height = height;
    projection = projection_for(width, height);
    update_combined();
}

void RmlRenderInterface_Lanth_impl::end_recording() {
    recording = false;
}

// Finds the pixel area a draw can touch by projecting each vertex on the CPU. RenderGeometry()
// never records a draw without vertices, so the extreme starting values are always replaced.
RenderRect RmlRenderInterface_Lanth_impl::bounds_of(const RecordedDraw& kept) const {
    float low[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float high[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    const Rml::Matrix4f& m = kept.combined;
    for (const Rml::Vertex& vertex : kept.vertices) {
        const float x = vertex.position.x + kept.translation.x;
        const float y = vertex.position.y + kept.translation.y;
        const float w = m(3, 0) * x + m(3, 1) * y + m(3, 3);
        // Written as a negated test so that a NaN also takes this branch. The whole window is
        // returned, which may redraw too much but never too little.
        if (!(w > 0.0f)) {
            // Behind the eye: where it lands is not worth working out.
            return RenderRect{0, 0, static_cast<std::int32_t>(recorded_width),
                              static_cast<std::int32_t>(recorded_height)};
        }
        // Divides by w and then undoes the projection's mapping. In an 800 by 600 window, the
        // untransformed point (100, 50) becomes about (-0.75, 0.833) and comes back as pixel (100,
        // 50).
        const float ndc[2] = {(m(0, 0) * x + m(0, 1) * y + m(0, 3)) / w, (m(1, 0) * x + m(1, 1) * y + m(1, 3)) / w};
        const float pixel[2] = {(ndc[0] + 1.0f) * 0.5f * static_cast<float>(recorded_width),
                                (1.0f - ndc[1]) * 0.5f * static_cast<float>(recorded_height)};
        for (int axis = 0; axis < 2; axis++) {
            low[axis] = std::min(low[axis], pixel[axis]);
            high[axis] = std::max(high[axis], pixel[axis]);
        }
    }
    // A pixel more on each side for the edges' rounding.
    const RenderRect box{
        static_cast<std::int32_t>(std::floor(low[0])) - 1, static_cast<std::int32_t>(std::floor(low[1])) - 1,
        static_cast<std::int32_t>(std::ceil(high[0])) + 1, static_cast<std::int32_t>(std::ceil(high[1])) + 1};
    // Nothing outside the draw's scissor reaches the screen, so the box is cut down to it.
    return intersect_rects(box, kept.scissor);
}

// The vertex counts are compared before memcmp, which would otherwise read past the shorter array.
// Textures are compared by handle alone: generated and loaded ones take a fresh number from
// next_handle, so new pixels arrive under a new handle.
bool RmlRenderInterface_Lanth_impl::same_draw(const RecordedDraw& a, const RecordedDraw& b) {
    return a.texture == b.texture && a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Rml::Vertex)) == 0 &&
           a.translation.x == b.translation.x && a.translation.y == b.translation.y && a.combined == b.combined &&
           std::memcmp(&a.scissor, &b.scissor, sizeof(RenderRect)) == 0;
}

// Compares the new recording with the last replayed one, draw by draw. Call it after recording and
// before replay(), which swaps the two lists. A different draw count or window size, or nothing
// valid to compare with, damages the whole window.
bool RmlRenderInterface_Lanth_impl::recorded_change(RenderRect& damage) const {
    const RenderRect whole{0, 0, static_cast<std::int32_t>(recorded_width), static_cast<std::int32_t>(recorded_height)};
    if (!drawn_valid || drawn_width != recorded_width || drawn_height != recorded_height ||
        drawn.size() != recorded.size()) {
        damage = whole;
        return true;
    }
    damage = RenderRect{};
    bool changed = false;
    for (std::size_t i = 0; i < recorded.size(); i++) {
        if (same_draw(recorded[i], drawn[i])) {
            continue;
        }
        changed = true;
        // Both the old and the new place must be repainted. A box that moves from x 10..20 to x
        // 50..60 damages 9..61, including the spare pixel on each side. bounds_of() scales by the
        // recorded size, which fits the old draw too because the sizes were found equal above.
        damage = union_rects(damage, union_rects(bounds_of(recorded[i]), bounds_of(drawn[i])));
    }
    damage = intersect_rects(damage, whole);
    // This can be true with an empty damage area, for example when the draw that changed lies
    // wholly outside its scissor.
    return changed;
}

// Draws the recording, limited to clip, and makes it the new basis for recorded_change(). Each
// draw uses its captured matrix, so the current transform has no influence.
void RmlRenderInterface_Lanth_impl::replay(RenderCommandList* in_list, RenderFramebuffer* framebuffer,
                                           const RenderRect& clip) {
    // An empty recording leaves the command list untouched, but it still becomes the last shown
    // state, so that geometry appearing later is seen as a change.
    if (recorded.empty()) {
        // Nothing shown: nothing to draw.
        drawn.swap(recorded);
        drawn_width = recorded_width;
        drawn_height = recorded_height;
        drawn_valid = true;
        return;
    }
    start(in_list, recorded_width, recorded_height);
    // Set before end(), which reads it for the final composite, and cleared afterwards so that a
    // direct frame covers the full target again.
    composite_clip = clip;
    for (const RecordedDraw& kept : recorded) {
        const RenderRect scissor = intersect_rects(kept.scissor, clip);
        if (scissor.right <= scissor.left || scissor.bottom <= scissor.top) {
            continue;
        }
        draw(kept.vertices.data(), static_cast<int>(kept.vertices.size()), kept.indices.data(),
             static_cast<int>(kept.indices.size()), kept.texture, kept.translation, kept.combined, scissor);
    }
    end(in_list, framebuffer);
    composite_clip.reset();
    // What the window shows now.
    drawn.swap(recorded);
    drawn_width = recorded_width;
    drawn_height = recorded_height;
    drawn_valid = true;
}

// Uploads tightly packed RGBA pixels and waits for the copy to finish. The texture is stored under
// the handle, replacing any entry already there.
bool RmlRenderInterface_Lanth_impl::create_texture(Rml::TextureHandle handle, const std::uint8_t* rgba,
                                                   std::uint32_t width, std::uint32_t height) {
    std::unique_ptr<RenderTexture> texture =
        device->createTexture(texture_2d(width, height, RenderFormat::R8G8B8A8_UNORM, 1, RenderTextureFlags::NONE));
    if (!texture) {
        return false;
    }
    const std::uint32_t row_bytes = width * 4;
    // Rounds the row up to the alignment: 100 pixels are 400 bytes and take a pitch of 512, while
    // 64 pixels are exactly 256 and need no padding.
    const std::uint32_t pitch = (row_bytes + row_alignment - 1) / row_alignment * row_alignment;
    const std::uint64_t needed = static_cast<std::uint64_t>(pitch) * height;
    // The staging buffer only grows, by half more than needed, and is shared by all calls. Reuse
    // works because each upload has finished before this method returns.
    if (staging_capacity < needed) {
        staging_capacity = needed * 3 / 2;
        RenderBufferDesc desc;
        desc.size = staging_capacity;
        desc.heapType = RenderHeapType::UPLOAD;
        desc.flags = RenderBufferFlags::NONE;
        staging_buffer = device->createBuffer(desc);
    }
    auto* staging = static_cast<std::uint8_t*>(staging_buffer->map());
    // Without padding the image is one continuous block; otherwise each row is copied to its
    // padded start.
    if (pitch == row_bytes) {
        std::memcpy(staging, rgba, needed);
    } else {
        for (std::uint32_t y = 0; y < height; y++) {
            std::memcpy(staging + static_cast<std::size_t>(y) * pitch, rgba + static_cast<std::size_t>(y) * row_bytes,
                        row_bytes);
        }
    }
    staging_buffer->unmap();

    copy_list->begin();
    const RenderTextureBarrier to_copy{texture.get(), RenderTextureLayout::COPY_DEST};
    copy_list->barriers(RenderBarrierStage::COPY, nullptr, 0, &to_copy, 1);
    // The footprint takes its row length in pixels, hence the division by 4: a pitch of 512 bytes
    // is 128 pixels.
    copy_list->copyTextureRegion(RenderTextureCopyLocation::Subresource(texture.get()),
                                 RenderTextureCopyLocation::PlacedFootprint(staging_buffer.get(),
                                                                            RenderFormat::R8G8B8A8_UNORM, width, height,
                                                                            1, pitch / 4, 0),
                                 0, 0, 0, nullptr);
    copy_list->end();
    run_and_wait(*copy_queue, *copy_list, *copy_fence);

    TextureEntry entry;
    entry.set = device->createDescriptorSet(texture_set_desc);
    entry.set->setTexture(0, texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    // Moving the owning pointer does not move the texture itself, so the descriptor written just
    // above stays correct.
    entry.texture = std::move(texture);
    textures[handle] = std::move(entry);
    return true;
}

bool RmlRenderInterface_Lanth_impl::GenerateTexture(Rml::TextureHandle& texture_handle, const Rml::byte* source,
                                                    const Rml::Vector2i& source_dimensions) {
    // An image without area is reported as a success with handle 0, which draw() treats as plain
    // white.
    if (source_dimensions.x <= 0 || source_dimensions.y <= 0) {
        texture_handle = 0;
        return true;
    }
    texture_handle = next_handle++;
    return create_texture(texture_handle, source, static_cast<std::uint32_t>(source_dimensions.x),
                          static_cast<std::uint32_t>(source_dimensions.y));
}

// Only queues the bytes; the images map is left alone until LoadTexture() empties the queue.
void RmlRenderInterface_Lanth_impl::queue_image_from_bytes(const std::string& name, const std::vector<char>& bytes) {
    image_queue.enqueue(ImageFromBytes{name, bytes});
}

// Goes through the same queue as new images, so releases and additions take effect in the order
// they were queued. It drops the stored bytes, not textures already made from them.
void RmlRenderInterface_Lanth_impl::release_image(const std::string& name) {
    image_queue.enqueue(ImageFromBytes{name, {}, true});
}

void RmlRenderInterface_Lanth_impl::take_queued_images() {
    ImageFromBytes image;
    while (image_queue.try_dequeue(image)) {
        if (image.release) {
            images.erase(image.name);
            continue;
        }
        // The first image handed in under a name wins.
        std::string name = image.name;
        // The key is a separate copy because the image, including its own name, is moved in the
        // same call. To replace an image under an existing name, a release must be queued before
        // the new bytes.
        images.try_emplace(std::move(name), std::move(image));
    }
}

// Decodes an image that was queued under the source name. An unknown name still succeeds, with the
// invisible handle 1 and a size of 1 by 1; only a failed decode returns false.
bool RmlRenderInterface_Lanth_impl::LoadTexture(Rml::TextureHandle& texture_handle, Rml::Vector2i& texture_dimensions,
                                                const Rml::String& source) {
    take_queued_images();
    const auto found = images.find(source);
    if (found == images.end()) {
        texture_handle = 1;
        texture_dimensions = {1, 1};
        return true;
    }
    // Declared outside the recording step so that it lives until run_and_wait() returns, as the
    // GPU may read from it while the list runs.
    std::unique_ptr<RenderBuffer> upload_buffer;
    copy_list->begin();
    std::unique_ptr<Lanth::Texture> decoded(
        load_texture_from_bytes(device, copy_list.get(), found->second.bytes, upload_buffer));
    copy_list->end();
    run_and_wait(*copy_queue, *copy_list, *copy_fence);
    if (!decoded || !decoded->texture) {
        return false;
    }
    texture_handle = next_handle++;
    texture_dimensions = {static_cast<int>(decoded->width), static_cast<int>(decoded->height)};
    TextureEntry entry;
    entry.set = device->createDescriptorSet(texture_set_desc);
    entry.set->setTexture(0, decoded->texture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    entry.texture = std::move(decoded->texture);
    textures[texture_handle] = std::move(entry);
    return true;
}

// Handles 0 and 1 are shared by all geometry that uses them and are never released. Others leave
// the map at once, so later draws with that handle are skipped, while the texture itself lives on
// until the next start().
void RmlRenderInterface_Lanth_impl::ReleaseTexture(Rml::TextureHandle texture_handle) {
    if (texture_handle == 0 || texture_handle == 1) {
        return;
    }
    const auto found = textures.find(texture_handle);
    if (found == textures.end()) {
        return;
    }
    // A frame recorded or in flight may still sample it.
    retired_textures.push_back(std::move(found->second));
    textures.erase(found);
}

// Finishes the frame. With eight samples the target is resolved and then blended over the caller's
// framebuffer; with one the draws are already in place and the framebuffer argument is not used.
void RmlRenderInterface_Lanth_impl::end(RenderCommandList* in_list, RenderFramebuffer* framebuffer) {
    if (sample_count == 8) {
        const RenderTextureBarrier to_resolve[] = {
            {multisample_target.get(), RenderTextureLayout::RESOLVE_SOURCE},
            {resolve_texture.get(), RenderTextureLayout::RESOLVE_DEST},
        };
        // The resolve needs both textures in their resolve layouts, and the result must then
        // become readable before the composite samples it.
        in_list->barriers(RenderBarrierStage::COPY, nullptr, 0, to_resolve, 2);
        in_list->resolveTexture(resolve_texture.get(), multisample_target.get());
        const RenderTextureBarrier to_read{resolve_texture.get(), RenderTextureLayout::SHADER_READ};
        in_list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &to_read, 1);

        in_list->setFramebuffer(framebuffer);
        in_list->setPipeline(pipeline.get());
        in_list->setGraphicsPipelineLayout(pipeline_layout.get());
        in_list->setGraphicsDescriptorSet(sampler_set.get(), 0);
        in_list->setGraphicsDescriptorSet(resolve_set.get(), 1);
        // Its own viewport: a frame without geometry set none.
        const RenderViewport viewport{0.0f, 0.0f, static_cast<float>(target_width), static_cast<float>(target_height),
                                      0.0f, 1.0f};
        in_list->setViewports(&viewport, 1);
        const RenderRect whole{0, 0, target_width, target_height};
        // Keeps the composite inside the area that replay() was asked to repaint; without a clip
        // the whole target is covered.
        const RenderRect scissor = composite_clip ? intersect_rects(*composite_clip, whole) : whole;
        in_list->setScissors(&scissor, 1);
        const RenderVertexBufferView view{RenderBufferReference(screen_triangle.get(), 0), 3 * vertex_size};
        in_list->setVertexBuffers(0, &view, 1, &vertex_slot);
        // The triangle is already in clip space, so it needs an identity matrix and the zero
        // translation that the empty braces provide.
        PushConstants push{};
        const Rml::Matrix4f identity = Rml::Matrix4f::Identity();
        std::memcpy(push.matrix, identity.data(), sizeof(push.matrix));
        in_list->setGraphicsPushConstants(0, &push, 0, sizeof(push));
        in_list->drawInstanced(3, 1, 0, 0);
    }
    for (UploadRing* ring : {&vertex_ring, &index_ring}) {
        if (ring->mapped != nullptr) {
            ring->buffer->unmap();
            ring->mapped = nullptr;
        }
    }
    // From here on, RenderGeometry() drops geometry that is not being recorded instead of adding
    // it to a finished frame.
    list = nullptr;
}

RmlRenderInterface_Lanth::~RmlRenderInterface_Lanth() {
    reset();
}

void RmlRenderInterface_Lanth::create(RenderInterface* render_interface, RenderDevice* device) {
    // The old implementation is destroyed first; assigning alone would build the new one while the
    // old one still held its GPU resources.
    impl.reset();
    impl = std::make_unique<RmlRenderInterface_Lanth_impl>(render_interface, device);
}

// Null before create() and after reset(). The interface belongs to the current implementation, so
// fetch it again after either call.
Rml::RenderInterface* RmlRenderInterface_Lanth::get() {
    return impl ? impl->GetAdaptedInterface() : nullptr;
}

void RmlRenderInterface_Lanth::start(RenderCommandList* list, std::uint32_t width, std::uint32_t height) {
    if (impl) {
        impl->start(list, width, height);
    }
}

void RmlRenderInterface_Lanth::end(RenderCommandList* list, RenderFramebuffer* framebuffer) {
    if (impl) {
        impl->end(list, framebuffer);
    }
}

void RmlRenderInterface_Lanth::start_recording(std::uint32_t width, std::uint32_t height) {
    if (impl) {
        impl->start_recording(width, height);
    }
}

void RmlRenderInterface_Lanth::end_recording() {
    if (impl) {
        impl->end_recording();
    }
}

bool RmlRenderInterface_Lanth::recorded_change(RenderRect& damage) const {
    // Without an implementation nothing can have changed, and damage is still written so the
    // caller does not read an old value.
    if (!impl) {
        damage = RenderRect{};
        return false;
    }
    return impl->recorded_change(damage);
}

void RmlRenderInterface_Lanth::replay(RenderCommandList* list, RenderFramebuffer* framebuffer, const RenderRect& clip) {
    if (impl) {
        impl->replay(list, framebuffer, clip);
    }
}

// Images handed in before create() are dropped, not kept for later.
void RmlRenderInterface_Lanth::queue_image_from_bytes(const std::string& name, const std::vector<char>& bytes) {
    if (impl) {
        impl->queue_image_from_bytes(name, bytes);
    }
}

void RmlRenderInterface_Lanth::release_image(const std::string& name) {
    if (impl) {
        impl->release_image(name);
    }
}

void RmlRenderInterface_Lanth::reset() {
    impl.reset();
}

} // namespace zarnui
