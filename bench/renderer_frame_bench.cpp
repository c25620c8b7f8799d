// The game's frame through the renderer context as the "Gfx Thread" drives it:
// send_dl of the frame's display list, the VI registers of the image, then
// update_screen, timed until the present of that frame has gone to the swap
// chain (its GPU work done, the chain's present call returned), at native and
// at four times the resolution. Two images take turns as the game's double
// buffer does, so that every screen update presents. Beside it 3D frames as a
// match draws them: the depth image cleared, then 500 textured, depth-tested
// triangles in runs of one texture each, 40 or 300 textures, at native
// resolution.
// Each row stands against its floor, measured in the same run: the same frame
// drawn with the raw Vulkan calls on the same device at the same resolution
// (its clears of colour and depth, its draws, depth-tested where the frame's
// are, each pixel through the floor's raster program specialised for the
// render state the frame's list sets for the draw), the colour and depth
// images encoded at native size into the console's 16-bit colour and depth
// words by a pass of its own and read back to host memory, as render to RAM
// has the renderer do every frame, the picture scaled down as the renderer's
// downsampling does, blitted into the window's swap chain,
// presented and waited for. The medians of 300 frames each, in milliseconds,
// with their tails, the renderer's frames timed once the specialised
// pipelines of all their draws are built.
//
// Runs in the build folder (its assets folder has the UI's fonts), on
// lavapipe unless VK_ICD_FILENAMES names another driver, into windows of the X
// server on DISPLAY.
#include "zarnui/config_pages.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"

#include "lanth/core/application.hpp"
#include "lanth/core/state.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/workload_queue.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"

#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_common.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_interface.hpp"
#include "vulkan/vulkan_texture.hpp"

#include "vetrin/callbacks.hpp"

#include "platform/threads.hpp"

#include "floor_blit.vert.h"
#include "floor_encode.frag.h"
#include "floor_frame.vert.h"
#include "floor_raster.frag.h"
#include "floor_raster.frag.texture_array.h"
#include "floor_scene.vert.h"
#include "game_frame.hpp"
#include "support/bench_compare.hpp"
#include "support/floor_raster.hpp"
#include "support/raw_vulkan.hpp"
#include "support/specialised_pipelines.hpp"
#include "support/virtual_pad.hpp"
// Last of the project's headers: it brings the X headers, whose macros clash with names above.
#include "support/context_frames.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

// Last: the window system's header defines macros that clash with ordinary names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "support/raw_window_chain.hpp"

namespace {

namespace frame = zarn::test::game_frame;

constexpr int Frames = 300;
constexpr int WarmUpFrames = 20;
// The second image of the double buffer and its lists.
constexpr std::uint32_t SecondImage = 0x140000;
constexpr std::uint32_t SecondList = 0x11000;
constexpr std::uint32_t SecondTriangleList = 0x19000;

// The 3D frame: its lists for the two images, its vertices, textures and projection.
constexpr std::uint32_t SceneList = 0x60000;
constexpr std::uint32_t SecondSceneList = 0x68000;
constexpr std::uint32_t SceneVertices = 0x70000;
constexpr std::uint32_t SceneTextures = 0x78000;
constexpr std::uint32_t SceneProjection = 0x20400;
constexpr int SceneTriangles = 500;
// 8 x 8 texels of 16 bits, one 64-bit TMEM word per four.
constexpr int SceneTextureSize = 8;
constexpr std::uint32_t SceneTextureBytes = SceneTextureSize * SceneTextureSize * 2;

enum class Scene { GameFrame, Textured3D };

// One corner of the 3D frame as the game's vertices give it: screen pixels, a
// depth of -200 to 200 and texture coordinates in s10.5 texels.
struct SceneCorner {
    std::int16_t x, y, z, s, t;
};

// The 3D frame's runs of triangles, one texture each: run k draws its corners
// as a strip. Each run is a strip across the screen at depths that cross the
// strips before and after it.
std::vector<std::vector<SceneCorner>> sceneRuns(int textures) {
    const auto runStart = [textures](int k) { return k * SceneTriangles / textures; };
    std::vector<std::vector<SceneCorner>> runs;
    for (int k = 0; k < textures; k++) {
        std::vector<SceneCorner>& corners = runs.emplace_back();
        const int count = runStart(k + 1) - runStart(k) + 2;
        const int top = 8 + (k * 37) % 180;
        for (int v = 0; v < count; v++) {
            const int x = 4 + v * 312 / (count - 1);
            const int y = top + ((v & 1) != 0 ? 48 : 0);
            // Each strip leans in depth the other way from its neighbours.
            const int z = ((k & 1) != 0 ? 1 : -1) * (v * 400 / (count - 1) - 200);
            corners.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(z),
                               static_cast<std::int16_t>((v & 1) * SceneTextureSize * 32),
                               static_cast<std::int16_t>((v % 3) * SceneTextureSize * 16)});
        }
    }
    return runs;
}

// Texture k's texel: a checker of two colours, the pair no other texture has.
frame::Rgb5 sceneTexel(int k, int x, int y) {
    const auto n = static_cast<std::uint32_t>(k);
    const frame::Rgb5 a{n % 32, (n * 5 + 3 + n / 64) % 32, n % 64 / 32 * 16 + n * 3 % 16};
    const frame::Rgb5 b{a.b, a.r, a.g};
    return ((x ^ y) & 2) != 0 ? a : b;
}

// The 3D frame of `textures` textures into guest memory.
void writeScene(std::vector<std::uint8_t>& memory, int textures) {
    frame::Guest guest(memory);
    using frame::Command;
    const float projection[16] = {1.0f / 160, 0, 0, 0, 0, -1.0f / 120, 0, 0, 0, 0, 1.0f / 512, 0, -1, 1, 0, 1};
    guest.matrix(SceneProjection, projection);
    for (int k = 0; k < textures; k++) {
        for (int y = 0; y < SceneTextureSize; y++) {
            for (int x = 0; x < SceneTextureSize; x++) {
                const std::uint32_t at = SceneTextures + static_cast<std::uint32_t>(k) * SceneTextureBytes +
                                         2u * static_cast<std::uint32_t>(y * SceneTextureSize + x);
                guest.half(at, sceneTexel(k, x, y).packed());
            }
        }
    }
    const std::vector<std::vector<SceneCorner>> runs = sceneRuns(textures);
    std::uint32_t vertexAt = SceneVertices;
    std::vector<std::uint32_t> runVertices;
    for (const std::vector<SceneCorner>& corners : runs) {
        runVertices.push_back(vertexAt);
        for (const SceneCorner& c : corners) {
            guest.vertex(vertexAt, c.x, c.y, c.z, 0xFFFFFFFFu, c.s, c.t);
            vertexAt += 16;
        }
    }
    for (const auto& [list, image] :
         {std::pair{SceneList, frame::ColorImage}, std::pair{SecondSceneList, SecondImage}}) {
        std::vector<Command> commands = frame::depthTestedSceneStart(image, SceneProjection);
        const auto append = [&commands](const std::vector<Command>& more) {
            commands.insert(commands.end(), more.begin(), more.end());
        };
        for (int k = 0; k < textures; k++) {
            const std::uint32_t texture = SceneTextures + static_cast<std::uint32_t>(k) * SceneTextureBytes;
            // Two 64-bit words per row.
            append(frame::textureLoad(frame::textureImage(0, 2, 1, texture), frame::tile(7, 0, 2, 0, 0),
                                      frame::loadBlock(7, SceneTextureSize * SceneTextureSize - 1, 1024),
                                      frame::tile(0, 0, 2, 2, 0),
                                      frame::tileSize(0, SceneTextureSize, SceneTextureSize)));
            const auto corners = static_cast<std::uint32_t>(runs[static_cast<std::size_t>(k)].size());
            commands.push_back(frame::vertices(runVertices[static_cast<std::size_t>(k)], corners));
            for (std::uint32_t v = 0; v + 2 < corners; v++) {
                commands.push_back(frame::triangle(v, v + 1, v + 2));
            }
        }
        append({frame::fullSync(), frame::endList()});
        guest.list(list, commands);
    }
}

struct Samples {
    std::vector<double> milliseconds;
    // Distinct textures the last frame's draws sampled.
    std::size_t textures = 0;
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The frames' lists in guest memory: the game frame's two and the 3D frame's.
struct SceneMemory {
    explicit SceneMemory(int textures) : memory(frame::GuestSize, 0) {
        frame::writeFrame(memory, SecondImage, SecondList, SecondTriangleList);
        frame::writeFrame(memory);
        writeScene(memory, textures);
    }
    std::vector<std::uint8_t> memory;
};

// A window of the X server with the program's renderer context on it, the
// frames' lists in guest memory, at one resolution setting; `context` stays
// null when no window or renderer could be made. textures: the 3D frame's.
class RendererWindow : private SceneMemory, public zarn::bench::RendererContextWindow {
public:
    RendererWindow(int textures, std::uint32_t resolution, std::uint32_t downsample)
        : SceneMemory(textures),
          RendererContextWindow(SceneMemory::memory, resolution, downsample, ZARN_BUILD_DIR, frame::ColorImage) {}

    // One game frame: the list sent, the image shown and the screen updated;
    // the id of the present that shows it.
    std::uint64_t show(std::uint32_t list, std::uint32_t image) {
        const OSTask task = frame::graphicsTask(list);
        context->send_dl(&task);
        frame::showColorImage(image);
        context->update_screen();
        return app->state->presentId;
    }

    // Returns once the present has gone to the swap chain: the present thread
    // holds its lock until the chain's present has returned.
    void waitUntilShown(std::uint64_t presentId) {
        app->presentQueue->waitForPresentId(presentId);
        app->presentQueue->waitForIdle();
    }
};

// The frames through a renderer context at one resolution setting; empty when
// no window or renderer could be made. textures: the 3D frame's.
Samples gameFrames(Scene scene, int textures, std::uint32_t resolution, std::uint32_t downsample) {
    Samples samples;
    RendererWindow renderer(textures, resolution, downsample);
    if (renderer.context == nullptr) {
        return samples;
    }
    const auto run = [&](int index) {
        const bool second = (index & 1) != 0;
        const std::uint32_t list = scene == Scene::GameFrame ? (second ? SecondList : frame::ListAddress)
                                                             : (second ? SecondSceneList : SceneList);
        renderer.waitUntilShown(renderer.show(list, second ? SecondImage : frame::ColorImage));
    };
    for (int i = 0; i < WarmUpFrames; i++) {
        run(i);
    }
    // A game's repeated frames draw with their own pipelines once the cache
    // has built them, whatever the build took; so do the timed frames. The
    // ring's workloads hold the draws of both lists.
    Lanth::WorkloadQueue& workloads = *renderer.app->workloadQueue;
    workloads.waitForIdle();
    for (const Lanth::Workload& workload : workloads.workloads) {
        bench::waitForSpecialisedPipelines(workload, *renderer.app->rasterShaderCache);
    }
    for (std::uint32_t i = 0; i < Lanth::WorkloadQueue::Size; i++) {
        run(static_cast<int>(i));
    }
    for (int i = 0; i < Frames; i++) {
        const auto start = std::chrono::steady_clock::now();
        run(i);
        samples.milliseconds.push_back(millisecondsSince(start));
    }
    workloads.waitForIdle();
    std::set<std::uint64_t> sampled;
    for (const Lanth::DrawCallTile& tile : workloads.workloads[workloads.previousWorkloadIndex()].drawData.callTiles) {
        if (tile.valid != 0) {
            sampled.insert(tile.hash);
        }
    }
    samples.textures = sampled.size();
    return samples;
}

// The frame drawn with the raw API calls into colour and depth targets of the
// renderer's resolution and presented in a window of its own; the device and
// the swap chain come from the render interface.
class RawFloor {
public:
    // scale: rendered pixels per framebuffer pixel on each axis; downsample:
    // the factor the picture is scaled down by before it is shown; textures:
    // the 3D frame's.
    RawFloor(Scene shownScene, int sceneTextures, std::uint32_t scaleFactor, std::uint32_t downsampleFactor)
        : scene(shownScene), textureCount(shownScene == Scene::GameFrame ? 3 : sceneTextures), scale(scaleFactor),
          downsample(downsampleFactor) {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        renderInterface = kestra::CreateVulkanInterface();
        if (renderInterface == nullptr) {
            return;
        }
        device = renderInterface->createDevice("");
        if (device == nullptr) {
            return;
        }
        queue = device->createCommandQueue(kestra::RenderCommandListType::DIRECT);
        raw = std::make_unique<bench::RawVulkan>(device.get(), queue.get());
        window = std::make_unique<bench::RawWindowChain>(queue.get(), *raw, frame::WindowWidth, frame::WindowHeight);
        if (!window->ready()) {
            return;
        }
        build();
    }
    ~RawFloor() {
        if (raw != nullptr) {
            vkDeviceWaitIdle(raw->vk);
            vkDestroyFramebuffer(raw->vk, shownPass.framebuffer, nullptr);
            vkDestroyFramebuffer(raw->vk, nativePass.framebuffer, nullptr);
            vkDestroyRenderPass(raw->vk, renderPass, nullptr);
            for (Image& image : images) {
                vkDestroyImageView(raw->vk, image.view, nullptr);
                vkDestroyImage(raw->vk, image.image, nullptr);
                vkFreeMemory(raw->vk, image.memory, nullptr);
            }
            for (const Buffer* buffer : {&vertices, &readback}) {
                vkDestroyBuffer(raw->vk, buffer->buffer, nullptr);
                vkFreeMemory(raw->vk, buffer->memory, nullptr);
            }
        }
        window.reset();
        raw.reset();
        queue.reset();
        device.reset();
        renderInterface.reset();
    }
    RawFloor(const RawFloor&) = delete;
    RawFloor& operator=(const RawFloor&) = delete;

    bool ready() const { return (scene == Scene::GameFrame ? palettePipeline : scenePipeline) != VK_NULL_HANDLE; }

    // Records the frame and its read-back, blits the picture into the
    // window's chain, presents it, waits for the GPU and copies what was read
    // back into host memory.
    void frame() {
        raw->begin();
        if (scale > 1) {
            // Render to RAM's own pass at the console's size, as the full sync draws it.
            draw(nativePass);
        }
        draw(shownPass);
        recordReadback();
        VkImage shown = images[target].image;
        VkExtent2D shownExtent = images[target].extent;
        if (downsample > 1) {
            raw->transition(images[downsampled].image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            raw->blit(shown, shownExtent, images[downsampled].image, images[downsampled].extent);
            raw->transition(images[downsampled].image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                            VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            shown = images[downsampled].image;
            shownExtent = images[downsampled].extent;
        }
        window->blitPresentAndWait(shown, shownExtent, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        std::memcpy(ram.data(), readbackBytes, ram.size());
    }

private:
    struct Image {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkImageView view = VK_NULL_HANDLE;
        VkExtent2D extent{};
    };
    struct Buffer {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
    };
    // One drawing of the frame: its colour and depth images, their
    // framebuffer and its pixels per framebuffer pixel.
    struct Pass {
        std::size_t color = 0;
        std::size_t depth = 0;
        VkFramebuffer framebuffer = VK_NULL_HANDLE;
        std::uint32_t scale = 1;
    };
    // What the shaders take of one draw of the game frame: the pixel
    // program's constants, then its corners, their texture coordinates in
    // texels and its shade.
    struct Draw {
        bench::FloorRasterDraw raster;
        float points[8];
        float uvs[8];
        float color[4];
    };
    // One corner of the 3D frame in clip space, with its texture coordinate in texels.
    struct Corner {
        float point[3];
        float uv[2];
    };
    static constexpr VkFormat Format = VK_FORMAT_R8G8B8A8_UNORM;
    static constexpr VkFormat DepthFormat = VK_FORMAT_D32_SFLOAT;
    static constexpr VkFormat EncodedFormat = VK_FORMAT_R16_UINT;

    float x(int pixel) const { return 2.0f * static_cast<float>(pixel) / frame::FrameWidth - 1.0f; }
    float y(int pixel) const { return 2.0f * static_cast<float>(pixel) / frame::FrameHeight - 1.0f; }
    VkRect2D pixels(int left, int top, int right, int bottom) const {
        const std::uint32_t s = drawing->scale;
        return {{static_cast<std::int32_t>(left * s), static_cast<std::int32_t>(top * s)},
                {static_cast<std::uint32_t>(right - left) * s, static_cast<std::uint32_t>(bottom - top) * s}};
    }

    // The frame's clears and draws in a pass's colour and depth targets, both left ready to be read.
    void draw(const Pass& pass) {
        drawing = &pass;
        const VkExtent2D extent = images[pass.color].extent;
        VkClearValue clears[2] = {colorOf(frame::Border.rgb()), {}};
        clears[1].depthStencil = {1.0f, 0};
        VkRenderPassBeginInfo begin =
            kestra::vulkanRecord<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
        begin.renderPass = renderPass;
        begin.framebuffer = pass.framebuffer;
        begin.renderArea.extent = extent;
        begin.clearValueCount = 2;
        begin.pClearValues = clears;
        vkCmdBeginRenderPass(raw->commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
        raw->wholeTarget(extent.width, extent.height);
        if (scene == Scene::GameFrame) {
            drawGameFrame();
        } else {
            vkCmdBindPipeline(raw->commands, VK_PIPELINE_BIND_POINT_GRAPHICS, scenePipeline);
            const bench::FloorRasterDraw constants = rasterConstants();
            vkCmdPushConstants(raw->commands, layout, VK_SHADER_STAGE_ALL, 0, sizeof constants, &constants);
            const VkDeviceSize offset = 0;
            vkCmdBindVertexBuffers(raw->commands, 0, 1, &vertices.buffer, &offset);
            // The textures bound as the row binds them, an array at a time, each
            // run's picked from it by its index.
            std::size_t bound = sets.size();
            for (std::size_t k = 0; k < runs.size(); k++) {
                if (k / Lanth::RasterTextureCapacity != bound) {
                    bound = k / Lanth::RasterTextureCapacity;
                    bindTexture(bound);
                }
                const auto index = static_cast<std::uint32_t>(k % Lanth::RasterTextureCapacity);
                vkCmdPushConstants(raw->commands, layout, VK_SHADER_STAGE_ALL,
                                   offsetof(bench::FloorRasterDraw, textureIndex), sizeof index, &index);
                // Each run's texture size, as each of the row's draws has its tile's.
                const float size[2] = {SceneTextureSize, SceneTextureSize};
                vkCmdPushConstants(raw->commands, layout, VK_SHADER_STAGE_ALL,
                                   offsetof(bench::FloorRasterDraw, textureSize), sizeof size, size);
                vkCmdDraw(raw->commands, runs[k].second, 1, runs[k].first, 0);
            }
        }
        vkCmdEndRenderPass(raw->commands);
    }

    bench::FloorRasterDraw rasterConstants() const {
        bench::FloorRasterDraw constants{};
        constants.targetSize[0] = static_cast<float>(images[drawing->color].extent.width);
        constants.targetSize[1] = static_cast<float>(images[drawing->color].extent.height);
        constants.scale = static_cast<float>(drawing->scale);
        return constants;
    }

    void bindTexture(std::size_t t) {
        vkCmdBindDescriptorSets(raw->commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &sets[t].set, 0, nullptr);
    }

    void drawGameFrame() {
        // The fill inside the smaller scissor.
        VkClearAttachment inside{};
        inside.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
        inside.clearValue = colorOf(frame::Inside.rgb());
        VkClearRect insideRect{};
        insideRect.rect = pixels(frame::ScissorEdge, frame::ScissorEdge, frame::FrameWidth - frame::ScissorEdge,
                                 frame::FrameHeight - frame::ScissorEdge);
        insideRect.layerCount = 1;
        vkCmdClearAttachments(raw->commands, 1, &inside, 1, &insideRect);

        // The shaded triangle, depth-tested and written.
        vkCmdBindPipeline(raw->commands, VK_PIPELINE_BIND_POINT_GRAPHICS, trianglePipeline);
        Draw triangle{};
        triangle.raster = rasterConstants();
        const float corners[6] = {x(40), y(40), x(140), y(40), x(40), y(140)};
        std::copy(std::begin(corners), std::end(corners), triangle.points);
        const VkClearValue shade = colorOf(frame::ShadeRGB);
        std::copy(std::begin(shade.color.float32), std::end(shade.color.float32), triangle.color);
        bindTexture(0);
        vkCmdPushConstants(raw->commands, layout, VK_SHADER_STAGE_ALL, 0, sizeof triangle, &triangle);
        vkCmdDraw(raw->commands, 3, 1, 0, 0);
        // The three textured rectangles, each of its own texture, without
        // depth; the palette's has a pipeline of its own, as its description
        // differs.
        const int rectangles[3][4] = {
            {frame::BlockLeft, frame::BlockTop, 4, 4},
            {frame::TileLeft, frame::TileTop, 4, 4},
            {frame::IndexLeft, frame::IndexTop, 16, 4},
        };
        const int texelSizes[3] = {frame::BigTexel, frame::BigTexel, frame::SmallTexel};
        for (std::size_t t = 0; t < 3; t++) {
            if (t != 1) {
                vkCmdBindPipeline(raw->commands, VK_PIPELINE_BIND_POINT_GRAPHICS,
                                  t == 0 ? rectanglePipeline : palettePipeline);
            }
            const int left = rectangles[t][0], top = rectangles[t][1];
            const auto w = static_cast<float>(rectangles[t][2]), h = static_cast<float>(rectangles[t][3]);
            const int right = left + rectangles[t][2] * texelSizes[t], bottom = top + rectangles[t][3] * texelSizes[t];
            Draw rectangle{rasterConstants(),
                           {x(left), y(top), x(right), y(top), x(left), y(bottom), x(right), y(bottom)},
                           {0, 0, w, 0, 0, h, w, h},
                           {0, 0, 0, 0}};
            rectangle.raster.textureSize[0] = w;
            rectangle.raster.textureSize[1] = h;
            bindTexture(t);
            vkCmdPushConstants(raw->commands, layout, VK_SHADER_STAGE_ALL, 0, sizeof rectangle, &rectangle);
            vkCmdDraw(raw->commands, 6, 1, 0, 0);
        }
    }

    // The colour and depth images encoded at native size into the console's
    // formats (a pixel of the frame each, sampled from the rendered targets)
    // by a pass of their own, as the renderer must, then copied into the
    // host-visible buffer.
    void recordReadback() {
        const Pass& read = scale > 1 ? nativePass : shownPass;
        const VkExtent2D encoded = images[encodedImage].extent;
        raw->transition(images[read.color].image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        raw->transition(images[read.depth].image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_ASPECT_DEPTH_BIT);
        VkRenderPassBeginInfo pass =
            kestra::vulkanRecord<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
        pass.renderPass = encodePass;
        pass.framebuffer = encodeFramebuffer;
        pass.renderArea.extent = encoded;
        vkCmdBeginRenderPass(raw->commands, &pass, VK_SUBPASS_CONTENTS_INLINE);
        raw->wholeTarget(encoded.width, encoded.height);
        vkCmdBindPipeline(raw->commands, VK_PIPELINE_BIND_POINT_GRAPHICS, encodePipeline);
        vkCmdBindDescriptorSets(raw->commands, VK_PIPELINE_BIND_POINT_GRAPHICS, encodeLayout, 0, 1, &encodeSet.set, 0,
                                nullptr);
        const std::uint32_t constants[2] = {static_cast<std::uint32_t>(frame::FrameHeight), read.scale};
        vkCmdPushConstants(raw->commands, encodeLayout, VK_SHADER_STAGE_ALL, 0, sizeof constants, constants);
        vkCmdDraw(raw->commands, 3, 1, 0, 0);
        vkCmdEndRenderPass(raw->commands);
        // The picture is blitted from the colour target next.
        raw->transition(images[read.color].image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                        VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        VkBufferImageCopy copy{};
        copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        copy.imageExtent = {encoded.width, encoded.height, 1};
        vkCmdCopyImageToBuffer(raw->commands, images[encodedImage].image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                               readback.buffer, 1, &copy);
        VkBufferMemoryBarrier toHost =
            kestra::vulkanRecord<VkBufferMemoryBarrier>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER);
        toHost.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        toHost.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        toHost.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        toHost.buffer = readback.buffer;
        toHost.size = VK_WHOLE_SIZE;
        vkCmdPipelineBarrier(raw->commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr,
                             1, &toHost, 0, nullptr);
    }

    static VkClearValue colorOf(std::uint32_t rgb) {
        VkClearValue value{};
        value.color = {{static_cast<float>(rgb >> 16) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                        static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f}};
        return value;
    }

    std::uint32_t memoryType(std::uint32_t allowed, VkMemoryPropertyFlags wanted) const {
        VkPhysicalDeviceMemoryProperties properties{};
        vkGetPhysicalDeviceMemoryProperties(raw->physicalDevice, &properties);
        for (std::uint32_t i = 0; i < properties.memoryTypeCount; i++) {
            if ((allowed & (1u << i)) != 0 && (properties.memoryTypes[i].propertyFlags & wanted) == wanted) {
                return i;
            }
        }
        return 0;
    }

    // Memory of the kind wanted for what the requirements describe.
    VkDeviceMemory allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags wanted) const {
        VkMemoryAllocateInfo info = kestra::vulkanRecord<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        info.allocationSize = requirements.size;
        info.memoryTypeIndex = memoryType(requirements.memoryTypeBits, wanted);
        VkDeviceMemory memory = VK_NULL_HANDLE;
        vkAllocateMemory(raw->vk, &info, nullptr, &memory);
        return memory;
    }

    std::size_t makeImage(VkExtent2D extent, VkImageUsageFlags usage, VkFormat format = Format) {
        const VkDevice vk = raw->vk;
        Image made;
        made.extent = extent;
        VkImageCreateInfo info = kestra::vulkanRecord<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = format;
        info.extent = {extent.width, extent.height, 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.tiling = VK_IMAGE_TILING_OPTIMAL;
        info.usage = usage;
        info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        vkCreateImage(vk, &info, nullptr, &made.image);
        VkMemoryRequirements requirements{};
        vkGetImageMemoryRequirements(vk, made.image, &requirements);
        made.memory = allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
        vkBindImageMemory(vk, made.image, made.memory, 0);
        VkImageViewCreateInfo view =
            kestra::vulkanRecord<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
        view.image = made.image;
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = format;
        view.subresourceRange = {format == DepthFormat ? VkImageAspectFlags{VK_IMAGE_ASPECT_DEPTH_BIT}
                                                       : VkImageAspectFlags{VK_IMAGE_ASPECT_COLOR_BIT},
                                 0, 1, 0, 1};
        vkCreateImageView(vk, &view, nullptr, &made.view);
        images.push_back(made);
        return images.size() - 1;
    }

    // A buffer the host maps, at `mapped`.
    Buffer makeBuffer(VkDeviceSize size, VkBufferUsageFlags usage, void** mapped) {
        const VkDevice vk = raw->vk;
        Buffer made;
        VkBufferCreateInfo info = kestra::vulkanRecord<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
        info.size = size;
        info.usage = usage;
        vkCreateBuffer(vk, &info, nullptr, &made.buffer);
        VkMemoryRequirements requirements{};
        vkGetBufferMemoryRequirements(vk, made.buffer, &requirements);
        made.memory =
            allocate(requirements, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        vkBindBufferMemory(vk, made.buffer, made.memory, 0);
        vkMapMemory(vk, made.memory, 0, size, 0, mapped);
        return made;
    }

    // Texels in RGBA8 from their 0xRRGGBB colours, row by row.
    template <typename Color>
    static std::vector<std::uint8_t> rgba(std::uint32_t width, std::uint32_t height, Color color) {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t ty = 0; ty < height; ty++) {
            for (std::uint32_t tx = 0; tx < width; tx++) {
                const std::uint32_t rgb = color(static_cast<int>(tx), static_cast<int>(ty));
                bytes.insert(bytes.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                           static_cast<std::uint8_t>(rgb), 0xFF});
            }
        }
        return bytes;
    }

    // Texture t's texels in RGBA8, as the console widens them: one of the game
    // frame's three, or the 3D frame's texture t.
    std::vector<std::uint8_t> texels(int t, std::uint32_t& width, std::uint32_t& height) const {
        if (scene == Scene::Textured3D) {
            width = height = SceneTextureSize;
            return rgba(width, height, [t](int tx, int ty) { return sceneTexel(t, tx, ty).rgb(); });
        }
        width = t == 2 ? 16 : 4;
        height = 4;
        const frame::Rgb5* quadrants = t == 0 ? frame::BlockTexels : t == 1 ? frame::TileTexels : frame::PaletteTexels;
        const int w = static_cast<int>(width), h = static_cast<int>(height);
        return rgba(width, height, [&](int tx, int ty) { return quadrants[frame::quadrant(tx, ty, w, h)].rgb(); });
    }

    // The textures' texels copied in once, through a buffer the host writes.
    void uploadTextures() {
        std::vector<std::uint8_t> all;
        std::vector<VkBufferImageCopy> copies;
        firstTexture = images.size();
        for (int t = 0; t < textureCount; t++) {
            std::uint32_t width = 0, height = 0;
            const std::vector<std::uint8_t> bytes = texels(t, width, height);
            VkBufferImageCopy copy{};
            copy.bufferOffset = all.size();
            copy.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            copy.imageExtent = {width, height, 1};
            copies.push_back(copy);
            all.insert(all.end(), bytes.begin(), bytes.end());
            makeImage({width, height}, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
        }
        void* mapped = nullptr;
        Buffer staging = makeBuffer(all.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &mapped);
        std::memcpy(mapped, all.data(), all.size());
        raw->begin();
        for (int t = 0; t < textureCount; t++) {
            const VkImage image = images[firstTexture + static_cast<std::size_t>(t)].image;
            raw->transition(image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            vkCmdCopyBufferToImage(raw->commands, staging.buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &copies[static_cast<std::size_t>(t)]);
            raw->transition(image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        }
        raw->submitAndWait();
        vkDestroyBuffer(raw->vk, staging.buffer, nullptr);
        vkFreeMemory(raw->vk, staging.memory, nullptr);
    }

    // The 3D frame's triangles as a list of corners in clip space, drawn as the
    // game's projection and viewport place them: x / 160 - 1 and y / 120 - 1
    // across the screen, the depth z / 1024 about the middle of the range.
    void uploadSceneCorners() {
        std::vector<Corner> corners;
        for (const std::vector<SceneCorner>& strip : sceneRuns(textureCount)) {
            const auto first = static_cast<std::uint32_t>(corners.size());
            const auto corner = [](const SceneCorner& c) {
                return Corner{{static_cast<float>(c.x) / 160.0f - 1.0f, static_cast<float>(c.y) / 120.0f - 1.0f,
                               0.5f + static_cast<float>(c.z) / 1024.0f},
                              {static_cast<float>(c.s) / 32.0f, static_cast<float>(c.t) / 32.0f}};
            };
            for (std::size_t v = 0; v + 2 < strip.size(); v++) {
                corners.insert(corners.end(), {corner(strip[v]), corner(strip[v + 1]), corner(strip[v + 2])});
            }
            runs.emplace_back(first, static_cast<std::uint32_t>(corners.size()) - first);
        }
        void* mapped = nullptr;
        vertices = makeBuffer(corners.size() * sizeof(Corner), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, &mapped);
        std::memcpy(mapped, corners.data(), corners.size() * sizeof(Corner));
    }

    // One render pass of a colour and a depth attachment, both cleared and
    // stored, left to be read, and the framebuffer of each pass.
    void makeRenderPass() {
        VkAttachmentDescription attachments[2]{};
        for (VkAttachmentDescription& attachment : attachments) {
            attachment.samples = VK_SAMPLE_COUNT_1_BIT;
            attachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
            attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
            attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
            attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
            attachment.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
            attachment.finalLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
        }
        attachments[0].format = Format;
        attachments[1].format = DepthFormat;
        const VkAttachmentReference colorReference{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        const VkAttachmentReference depthReference{1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
        VkSubpassDescription subpass{};
        subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
        subpass.colorAttachmentCount = 1;
        subpass.pColorAttachments = &colorReference;
        subpass.pDepthStencilAttachment = &depthReference;
        VkSubpassDependency dependencies[2]{};
        dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
        dependencies[0].srcStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT;
        dependencies[0].srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        dependencies[0].dstStageMask =
            VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT;
        dependencies[0].dstAccessMask =
            VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
        dependencies[1].srcSubpass = 0;
        dependencies[1].dstSubpass = VK_SUBPASS_EXTERNAL;
        dependencies[1].srcStageMask =
            VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
        dependencies[1].srcAccessMask =
            VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
        dependencies[1].dstStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT;
        dependencies[1].dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        VkRenderPassCreateInfo passInfo =
            kestra::vulkanRecord<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
        passInfo.attachmentCount = 2;
        passInfo.pAttachments = attachments;
        passInfo.subpassCount = 1;
        passInfo.pSubpasses = &subpass;
        passInfo.dependencyCount = 2;
        passInfo.pDependencies = dependencies;
        vkCreateRenderPass(raw->vk, &passInfo, nullptr, &renderPass);
        for (Pass* pass : {&shownPass, &nativePass}) {
            if (pass == &nativePass && scale == 1) {
                continue;
            }
            const VkImageView views[2] = {images[pass->color].view, images[pass->depth].view};
            VkFramebufferCreateInfo framebufferInfo =
                kestra::vulkanRecord<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
            framebufferInfo.renderPass = renderPass;
            framebufferInfo.attachmentCount = 2;
            framebufferInfo.pAttachments = views;
            framebufferInfo.width = images[pass->color].extent.width;
            framebufferInfo.height = images[pass->color].extent.height;
            framebufferInfo.layers = 1;
            vkCreateFramebuffer(raw->vk, &framebufferInfo, nullptr, &pass->framebuffer);
        }
    }

    void build() {
        // The colour and depth targets at the renderer's resolution, the
        // picture scaled down from it, and the native images read back.
        const VkExtent2D renderedExtent{frame::FrameWidth * scale, frame::FrameHeight * scale};
        const VkExtent2D native{static_cast<std::uint32_t>(frame::FrameWidth),
                                static_cast<std::uint32_t>(frame::FrameHeight)};
        const auto targets = [&](VkExtent2D extent, std::uint32_t passScale) {
            Pass pass;
            pass.color = makeImage(extent, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                               VK_IMAGE_USAGE_SAMPLED_BIT);
            pass.depth = makeImage(extent,
                                   VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                       VK_IMAGE_USAGE_SAMPLED_BIT,
                                   DepthFormat);
            pass.scale = passScale;
            return pass;
        };
        shownPass = targets(renderedExtent, scale);
        target = shownPass.color;
        if (scale > 1) {
            nativePass = targets(native, 1);
        }
        const Pass& read = scale > 1 ? nativePass : shownPass;
        if (downsample > 1) {
            downsampled = makeImage({renderedExtent.width / downsample, renderedExtent.height / downsample},
                                    VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
        }
        // The encoded colour rows over the encoded depth rows, 16 bits a pixel.
        encodedImage = makeImage({native.width, 2 * native.height},
                                 VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, EncodedFormat);
        const VkDeviceSize readbackSize = VkDeviceSize{native.width} * native.height * 4;
        void* mapped = nullptr;
        readback = makeBuffer(readbackSize, VK_BUFFER_USAGE_TRANSFER_DST_BIT, &mapped);
        readbackBytes = static_cast<const std::uint8_t*>(mapped);
        ram.resize(readbackSize);
        uploadTextures();
        if (scene == Scene::Textured3D) {
            uploadSceneCorners();
        }
        makeRenderPass();

        // The game frame's textures a set each; the 3D frame's in arrays as
        // the row's raster programs see them, RasterTextureCapacity a set
        // (the last array's spare elements repeat its last texture). The
        // pixel program addresses their texels itself.
        const auto view = [&](int t) { return images[firstTexture + static_cast<std::size_t>(t)].view; };
        if (scene == Scene::GameFrame) {
            for (int t = 0; t < textureCount; t++) {
                sets.push_back(raw->descriptorSet({{0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}}));
                raw->writeImage(sets.back().set, 0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, view(t),
                                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
            }
        } else {
            const auto capacity = static_cast<int>(Lanth::RasterTextureCapacity);
            for (int first = 0; first < textureCount; first += capacity) {
                sets.push_back(raw->arraySet(0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, Lanth::RasterTextureCapacity));
                for (int e = 0; e < capacity; e++) {
                    raw->writeImage(sets.back().set, 0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE,
                                    view(std::min(first + e, textureCount - 1)),
                                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_NULL_HANDLE,
                                    static_cast<std::uint32_t>(e));
                }
            }
        }
        layout = raw->pipelineLayout(sets.front().layout, sizeof(Draw));
        encodePass =
            raw->renderPass(EncodedFormat, VK_ATTACHMENT_LOAD_OP_DONT_CARE, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        encodeFramebuffer = raw->framebuffer(encodePass, images[encodedImage].view, native.width, 2 * native.height);
        encodeSet = raw->descriptorSet({{0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}, {1, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}});
        raw->writeImage(encodeSet.set, 0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, images[read.color].view,
                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        raw->writeImage(encodeSet.set, 1, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, images[read.depth].view,
                        VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        encodeLayout = raw->pipelineLayout(encodeSet.layout, 2 * sizeof(std::uint32_t));
        encodePipeline = raw->graphicsPipeline(encodeLayout, encodePass, floor_blit_vert, sizeof floor_blit_vert,
                                               floor_encode_frag, sizeof floor_encode_frag);
        // Each pixel through the floor's raster program, its pipeline made
        // for the render state the frame's list sets for the draw (the
        // descriptions the renderer builds its own pipelines for): one
        // cycle, point sampling, no dither, into a 16-bit image; the triangle
        // combines its shade, the rectangles and the 3D frame's triangles
        // texel 0 of a tile clamped on both axes. One cycle without force
        // blend takes the pixel as it is, so no pipeline blends, as none of
        // the renderer's for these draws does.
        using bench::FloorRasterState;
        const auto word = [](frame::Command command) { return command.first & 0xFFFFFFu; };
        const std::uint32_t textured =
            FloorRasterState::FiveBitColor | FloorRasterState::Texel0 | FloorRasterState::slot0Modes(2, 2);
        const std::uint32_t depthModes = frame::DepthCompare | frame::DepthUpdate;
        if (scene == Scene::GameFrame) {
            const FloorRasterState shaded(FloorRasterState::FiveBitColor, word(frame::shadeCombine()),
                                          frame::shadeCombine().second, depthModes, frame::OneCycle);
            const FloorRasterState rectangle(textured, word(frame::texelCombine()), frame::texelCombine().second, 0,
                                             frame::OneCycle);
            const FloorRasterState palette(textured, word(frame::texelCombine()), frame::texelCombine().second, 0,
                                           frame::OneCycle | frame::PaletteRGBA16);
            const auto pipeline = [&](const FloorRasterState& state, bool depthTested) {
                return raw->graphicsPipeline(layout, renderPass, floor_frame_vert, sizeof floor_frame_vert,
                                             floor_raster_frag, sizeof floor_raster_frag, nullptr, depthTested, false,
                                             state.specialization());
            };
            trianglePipeline = pipeline(shaded, true);
            rectanglePipeline = pipeline(rectangle, false);
            palettePipeline = pipeline(palette, false);
        } else {
            bench::RawVulkan::VertexInput input;
            input.binding = {0, sizeof(Corner), VK_VERTEX_INPUT_RATE_VERTEX};
            input.attributes = {{0, 0, VK_FORMAT_R32G32B32_SFLOAT, offsetof(Corner, point)},
                                {1, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(Corner, uv)}};
            const FloorRasterState state(textured, word(frame::texelCombine()), frame::texelCombine().second,
                                         depthModes, frame::OneCycle);
            scenePipeline = raw->graphicsPipeline(
                layout, renderPass, floor_scene_vert, sizeof floor_scene_vert, floor_raster_frag_texture_array,
                sizeof floor_raster_frag_texture_array, &input, true, false, state.specialization());
        }
    }

    Scene scene;
    int textureCount;
    std::uint32_t scale;
    std::uint32_t downsample;
    std::unique_ptr<kestra::RenderInterface> renderInterface;
    std::unique_ptr<kestra::RenderDevice> device;
    std::unique_ptr<kestra::RenderCommandQueue> queue;
    std::unique_ptr<bench::RawVulkan> raw;
    std::unique_ptr<bench::RawWindowChain> window;
    std::vector<Image> images;
    // The picture's pass, at the renderer's resolution, and, above native,
    // render to RAM's at native.
    Pass shownPass;
    Pass nativePass;
    const Pass* drawing = &shownPass;
    std::size_t target = 0;
    std::size_t downsampled = 0;
    std::size_t encodedImage = 0;
    std::size_t firstTexture = 0;
    Buffer vertices;
    Buffer readback;
    const std::uint8_t* readbackBytes = nullptr;
    // Host memory the read-back goes to, as the guest's does.
    std::vector<std::uint8_t> ram;
    // Per run of the 3D frame: its first corner and its count.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<bench::RawVulkan::Set> sets;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkPipeline trianglePipeline = VK_NULL_HANDLE;
    VkPipeline rectanglePipeline = VK_NULL_HANDLE;
    VkPipeline palettePipeline = VK_NULL_HANDLE;
    VkPipeline scenePipeline = VK_NULL_HANDLE;
    VkRenderPass encodePass = VK_NULL_HANDLE;
    VkFramebuffer encodeFramebuffer = VK_NULL_HANDLE;
    bench::RawVulkan::Set encodeSet;
    VkPipelineLayout encodeLayout = VK_NULL_HANDLE;
    VkPipeline encodePipeline = VK_NULL_HANDLE;
};

// The frames of one setting and their floor, each measured once.
struct Measured {
    Samples frames;
    Samples floor;
};

// resolution and downsample as the graphics page has them: 0, 0 is native;
// 1, 2 is twice the resolution at a downsampling of 2: four times the pixels
// of each axis rendered, shown at half that. textures: the 3D frame's.
const Measured& measuredAt(Scene scene, int textures, std::uint32_t resolution, std::uint32_t downsample) {
    static std::map<std::tuple<Scene, int, std::uint32_t, std::uint32_t>, Measured> measured;
    const auto key = std::make_tuple(scene, textures, resolution, downsample);
    auto found = measured.find(key);
    if (found == measured.end()) {
        Measured made;
        made.frames = gameFrames(scene, textures, resolution, downsample);
        const std::uint32_t shown = downsample < 2 ? 1 : downsample;
        RawFloor floor(scene, textures, resolution == 0 ? shown : 2 * shown, shown);
        if (floor.ready()) {
            for (int i = 0; i < WarmUpFrames; i++) {
                floor.frame();
            }
            for (int i = 0; i < Frames; i++) {
                const auto start = std::chrono::steady_clock::now();
                floor.frame();
                made.floor.milliseconds.push_back(millisecondsSince(start));
            }
        }
        found = measured.emplace(key, std::move(made)).first;
    }
    return found->second;
}

void reportAgainstFloor(benchmark::State& state, const Measured& m) {
    if (m.floor.milliseconds.empty() || m.frames.milliseconds.empty()) {
        state.SkipWithError("no Vulkan device, X display or renderer");
        return;
    }
    const double median = zarn::bench::tail_of(m.frames.milliseconds).p50;
    for (auto _ : state) {
        state.SetIterationTime(median / 1000.0);
    }
    zarn::bench::report_against_floor(state, "p50_ms", median, zarn::bench::tail_of(m.floor.milliseconds).p50);
    zarn::bench::report_frame_tail(state, "frame_ms", m.frames.milliseconds);
    zarn::bench::report_frame_tail(state, "floor_frame_ms", m.floor.milliseconds);
}

void BM_GameFrameSendDlToPresent(benchmark::State& state, std::uint32_t resolution, std::uint32_t downsample) {
    reportAgainstFloor(state, measuredAt(Scene::GameFrame, 0, resolution, downsample));
}
BENCHMARK_CAPTURE(BM_GameFrameSendDlToPresent, native, 0, 0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameSendDlToPresent, four_times, 1, 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The 3D frame at native resolution, against the same scene through raw Vulkan.
void BM_DepthFrameSendDlToPresent(benchmark::State& state, int textures) {
    const Measured& m = measuredAt(Scene::Textured3D, textures, 0, 0);
    reportAgainstFloor(state, m);
    zarn::bench::report_side_figure(state, "textures", static_cast<double>(m.frames.textures));
}
BENCHMARK_CAPTURE(BM_DepthFrameSendDlToPresent, native_500_triangles_40_textures, 40)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DepthFrameSendDlToPresent, native_500_triangles_300_textures, 300)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- Pad to picture ----

constexpr std::uint32_t PadStackTop = 0x81F00000u;
constexpr std::chrono::nanoseconds Retrace{16'683'350}; // 59.94 Hz
// The game's frame: two retraces.
constexpr std::chrono::nanoseconds GameFrame = 2 * Retrace;
constexpr std::chrono::seconds PadRunLimit{300};

// A virtual pad's button through SDL (its events pumped by the main thread
// once a millisecond, as the program's frame pump does) to the first picture
// on screen that shows it. A game thread reads the controller once a game
// frame of two retraces through the serial interface and sends the game
// frame's list while the button is down, the list of the triangle alone while
// it is up; the time runs from the button's change until the chain's present
// of the first picture drawn from the changed state has returned. At native
// resolution, each change at a random moment after the last was seen; the
// median of 300 changes with their tail, beside the game's frame.
void BM_PadToPicture(benchmark::State& state) {
    RendererWindow renderer(1, 0, 0);
    if (renderer.context == nullptr) {
        state.SkipWithError("no Vulkan device, X display or renderer");
        return;
    }
    zarn::bench::VirtualPad pad(PadStackTop);
    if (!pad.ready) {
        state.SkipWithError("no virtual pad");
        return;
    }
    // Both pictures once drawn, so that the renderer has built what they need.
    for (int i = 0; i < WarmUpFrames; i++) {
        const bool second = (i & 1) != 0;
        const std::uint32_t full = second ? SecondList : frame::ListAddress;
        const std::uint32_t triangle = second ? SecondTriangleList : frame::TriangleListAddress;
        renderer.waitUntilShown(renderer.show(i % 4 < 2 ? full : triangle, second ? SecondImage : frame::ColorImage));
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> latencies;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        zarn::bench::PadChanges changes(pad, std::chrono::microseconds(2 * 33367));
        std::thread game([&] {
            guest_context ctx = pad.machine.ctx;
            int frameNumber = 0;
            for (Clock::time_point next = Clock::now(); !done.load(); next += GameFrame) {
                std::this_thread::sleep_until(next);
                const bool pressed = pad.read(&ctx) != 0;
                const bool second = (frameNumber++ & 1) != 0;
                const std::uint32_t list = pressed ? (second ? SecondList : frame::ListAddress)
                                                   : (second ? SecondTriangleList : frame::TriangleListAddress);
                const std::uint64_t id = renderer.show(list, second ? SecondImage : frame::ColorImage);
                if (changes.first_read(pressed)) {
                    renderer.waitUntilShown(id);
                    changes.seen(Clock::now());
                }
            }
        });
        changes.drive(PadRunLimit, zarn::bench::frame_tail_frames);
        done = true;
        game.join();
        renderer.app->workloadQueue->waitForIdle();
        latencies = changes.latencies_ms();
        state.SetIterationTime(latencies.empty() ? 0.0 : zarn::bench::tail_of(latencies).p50 / 1000.0);
    }
    if (latencies.size() < zarn::bench::frame_tail_frames) {
        state.SkipWithError("too few changes reached the screen");
        return;
    }
    zarn::bench::report_frames_against_budget(state, "pad_to_picture_ms", latencies,
                                              std::chrono::duration<double, std::milli>(GameFrame).count());
}
BENCHMARK(BM_PadToPicture)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
