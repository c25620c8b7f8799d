#pragma once

// Draws the markup layer through the render hardware interface: geometry goes
// into two per-frame upload rings and is drawn into the frame's command list,
// either at once or from a frame recorded before, which tells where it would
// draw anything else than the frame drawn before it and can be drawn there only;
// UI textures (font atlases, SVG renders, images handed in by name) are
// uploaded on a private copy queue. With 8-sample support the UI is drawn
// multisampled, resolved and blended over the frame.
//
// Built on the renderer's set-up thread, used by the UI thread; only the image
// queue takes input from other threads.

#include "RmlUi/Core/Matrix4.h"
#include "RmlUi/Core/RenderInterfaceCompatibility.h"

#include "kestra/render_interface.hpp"

#include <concurrentqueue/concurrentqueue.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Lanth {
struct Texture;
} // namespace Lanth

namespace zarnui {

// Encoded image bytes under a source name (a mod or game thumbnail).
struct ImageFromBytes {
    std::string name;
    std::vector<char> bytes;
    // Set: forget the bytes of that name instead.
    bool release = false;
};

// Decodes an encoded image into a new texture record (the caller owns it),
// recording the upload of its pixels on the list, which is recording; the
// upload buffer must live until the list has run. Null when the bytes cannot
// be decoded.
Lanth::Texture* load_texture_from_bytes(kestra::RenderDevice* device, kestra::RenderCommandList* list,
                                        const std::vector<char>& bytes,
                                        std::unique_ptr<kestra::RenderBuffer>& upload_buffer);

// 8 when the device supports 8 samples for the UI's target format, else 1.
std::uint32_t ui_sample_count(kestra::RenderSampleCounts supported);

class RmlRenderInterface_Lanth_impl : public Rml::RenderInterfaceCompatibility {
public:
    static constexpr std::uint32_t vertex_size = 20;
    static constexpr std::uint32_t initial_vertex_capacity = 10240;
    static constexpr std::uint32_t initial_index_capacity = 4096;
    static constexpr std::size_t image_queue_capacity = 1024;

    struct UploadRing {
        std::unique_ptr<kestra::RenderBuffer> buffer;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
        std::uint8_t* mapped = nullptr;
        kestra::RenderBufferFlags usage = kestra::RenderBufferFlags::NONE;
    };

    struct TextureEntry {
        std::unique_ptr<kestra::RenderTexture> texture;
        std::unique_ptr<kestra::RenderDescriptorSet> set;
        bool shader_read = false;
    };

    RmlRenderInterface_Lanth_impl(kestra::RenderInterface* in_interface, kestra::RenderDevice* in_device);
    ~RmlRenderInterface_Lanth_impl() override;

    void RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                        Rml::TextureHandle texture, const Rml::Vector2f& translation) override;
    void EnableScissorRegion(bool enable) override { scissor_enabled = enable; }
    void SetScissorRegion(int x, int y, int width, int height) override;
    bool LoadTexture(Rml::TextureHandle& texture_handle, Rml::Vector2i& texture_dimensions,
                     const Rml::String& source) override;
    bool GenerateTexture(Rml::TextureHandle& texture_handle, const Rml::byte* source,
                         const Rml::Vector2i& source_dimensions) override;
    void ReleaseTexture(Rml::TextureHandle texture_handle) override;
    void SetTransform(const Rml::Matrix4f* new_transform) override;

    void start(kestra::RenderCommandList* list, std::uint32_t width, std::uint32_t height);
    void end(kestra::RenderCommandList* list, kestra::RenderFramebuffer* framebuffer);
    // Between these two the geometry is kept instead of drawn (textures are
    // still made and released at once).
    void start_recording(std::uint32_t width, std::uint32_t height);
    void end_recording();
    // Whether the recorded frame draws anything else than the frame drawn last
    // (its size and every draw's geometry, texture, transform, translation and
    // scissor), and the window's rectangle where their pixels may differ.
    bool recorded_change(kestra::RenderRect& damage) const;
    // Draws the recorded frame into the list, as start, the draws and end
    // would, inside the clip only; it is then the frame drawn last.
    void replay(kestra::RenderCommandList* list, kestra::RenderFramebuffer* framebuffer,
                const kestra::RenderRect& clip);
    std::size_t recorded_draws() const { return recorded.size(); }
    void queue_image_from_bytes(const std::string& name, const std::vector<char>& bytes);
    void release_image(const std::string& name);
    void take_queued_images();
    bool create_texture(Rml::TextureHandle handle, const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height);
    void resize_upload_buffer(UploadRing& ring, std::uint32_t size, bool map);

    // What tests look at.
    std::uint32_t get_sample_count() const { return sample_count; }
    const UploadRing& get_vertex_ring() const { return vertex_ring; }
    const UploadRing& get_index_ring() const { return index_ring; }
    bool has_texture(Rml::TextureHandle handle) const { return textures.count(handle) != 0; }
    std::size_t retired_count() const { return retired_textures.size() + stale_buffers.size(); }

private:
    struct RecordedDraw {
        std::vector<Rml::Vertex> vertices;
        std::vector<int> indices;
        Rml::TextureHandle texture = 0;
        Rml::Vector2f translation;
        Rml::Matrix4f combined;
        kestra::RenderRect scissor;
    };

    void update_combined();
    kestra::RenderRect current_scissor(std::int32_t width, std::int32_t height) const;
    // The window pixels a recorded draw covers, inside its scissor.
    kestra::RenderRect bounds_of(const RecordedDraw& kept) const;
    static bool same_draw(const RecordedDraw& a, const RecordedDraw& b);
    void draw(const Rml::Vertex* vertices, int num_vertices, const int* indices, int num_indices,
              Rml::TextureHandle texture_handle, const Rml::Vector2f& translation, const Rml::Matrix4f& matrix,
              const kestra::RenderRect& scissor);

    kestra::RenderInterface* render_interface;
    kestra::RenderDevice* device;
    int scissor_x = 0, scissor_y = 0, scissor_width = 0, scissor_height = 0;
    bool scissor_enabled = false;
    std::int32_t target_width = 0;
    std::int32_t target_height = 0;
    std::uint32_t sample_count = 1;
    Rml::Matrix4f projection = Rml::Matrix4f::Identity();
    Rml::Matrix4f transform = Rml::Matrix4f::Identity();
    Rml::Matrix4f combined = Rml::Matrix4f::Identity();
    std::unordered_map<Rml::TextureHandle, TextureEntry> textures;
    Rml::TextureHandle next_handle = 2;
    UploadRing vertex_ring;
    UploadRing index_ring;
    // Buffers and textures the frame being recorded (or the one before it) may
    // still read; destroyed at the next start, when that frame has finished.
    std::vector<std::unique_ptr<kestra::RenderBuffer>> stale_buffers;
    std::vector<TextureEntry> retired_textures;
    std::unique_ptr<kestra::RenderSampler> sampler;
    std::unique_ptr<kestra::RenderShader> vertex_shader;
    std::unique_ptr<kestra::RenderShader> pixel_shader;
    std::unique_ptr<kestra::RenderDescriptorSet> sampler_set;
    kestra::RenderDescriptorRange texture_range;
    kestra::RenderDescriptorSetDesc texture_set_desc;
    std::unique_ptr<kestra::RenderPipelineLayout> pipeline_layout;
    std::unique_ptr<kestra::RenderPipeline> pipeline;
    std::unique_ptr<kestra::RenderPipeline> pipeline_ms;
    std::unique_ptr<kestra::RenderTexture> multisample_target;
    std::unique_ptr<kestra::RenderTexture> resolve_texture;
    std::unique_ptr<kestra::RenderFramebuffer> multisample_framebuffer;
    std::unique_ptr<kestra::RenderDescriptorSet> resolve_set;
    std::unique_ptr<kestra::RenderBuffer> screen_triangle;
    std::unique_ptr<kestra::RenderCommandQueue> copy_queue;
    std::unique_ptr<kestra::RenderCommandList> copy_list;
    std::unique_ptr<kestra::RenderCommandFence> copy_fence;
    std::unique_ptr<kestra::RenderBuffer> staging_buffer;
    std::uint64_t staging_capacity = 0;
    kestra::RenderCommandList* list = nullptr;
    bool recording = false;
    std::uint32_t recorded_width = 0;
    std::uint32_t recorded_height = 0;
    std::vector<RecordedDraw> recorded;
    // The frame drawn last, against which a recording is compared.
    std::vector<RecordedDraw> drawn;
    std::uint32_t drawn_width = 0;
    std::uint32_t drawn_height = 0;
    bool drawn_valid = false;
    // While a replay runs: the clip of the multisampled UI's composite.
    std::optional<kestra::RenderRect> composite_clip;
    moodycamel::ConcurrentQueue<ImageFromBytes> image_queue{image_queue_capacity};
    std::unordered_map<std::string, ImageFromBytes> images;
};

// The owner the UI state keeps.
class RmlRenderInterface_Lanth {
public:
    RmlRenderInterface_Lanth() = default;
    ~RmlRenderInterface_Lanth();
    RmlRenderInterface_Lanth(const RmlRenderInterface_Lanth&) = delete;
    RmlRenderInterface_Lanth& operator=(const RmlRenderInterface_Lanth&) = delete;

    void create(kestra::RenderInterface* render_interface, kestra::RenderDevice* device);
    // The interface to hand the markup layer; null before create.
    Rml::RenderInterface* get();
    RmlRenderInterface_Lanth_impl* get_impl() { return impl.get(); }
    void start(kestra::RenderCommandList* list, std::uint32_t width, std::uint32_t height);
    void end(kestra::RenderCommandList* list, kestra::RenderFramebuffer* framebuffer);
    void start_recording(std::uint32_t width, std::uint32_t height);
    void end_recording();
    // False (nothing changed) before create.
    bool recorded_change(kestra::RenderRect& damage) const;
    void replay(kestra::RenderCommandList* list, kestra::RenderFramebuffer* framebuffer,
                const kestra::RenderRect& clip);
    // Any thread.
    void queue_image_from_bytes(const std::string& name, const std::vector<char>& bytes);
    void release_image(const std::string& name);
    void reset();

private:
    std::unique_ptr<RmlRenderInterface_Lanth_impl> impl;
};

} // namespace zarnui
