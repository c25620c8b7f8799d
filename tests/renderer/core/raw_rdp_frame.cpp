/*
 * Feeds RDP command words to the renderer and reads the colour image back as Pixel values, from
 * guest memory and from the render target. The rdp functions only build word lists; run copies one
 * into rdram, has it processed and waits for both queues, after which guestPicture and
 * targetPicture see finished results. Guest memory persists between runs, so texels written with
 * half are still there for the next list. Both run and targetPicture use application directly, so
 * they need ready() to be true.
 */
#include "raw_rdp_frame.hpp"

#include "lanth/framebuffers/render_target.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/shared_queue_resources.hpp"
#include "lanth/core/state.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/workload_queue.hpp"

#include "vulkan/vulkan_texture.hpp"

#include "lavapipe_fixture.hpp"
#include "../workers/worker_readback.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace Lanth::test {

std::string describe(const Pixel& pixel) {
    std::ostringstream text;
    text << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << " | " << pixel.a << ")";
    return text.str();
}

UserConfiguration RawRDPApplication::settingsAt(std::uint32_t scale) {
    UserConfiguration settings;
    settings.resolution = UserConfiguration::Resolution::Original;
    if (scale > 1) {
        settings.resolution = UserConfiguration::Resolution::Manual;
        settings.resolutionMultiplier = scale;
    }
    return settings;
}

RawRDPApplication::RawRDPApplication(const UserConfiguration& settings) : rdram(GuestSize, 0) {
    if (settings.resolution == UserConfiguration::Resolution::Manual) {
        // A multiplier of 2.5 rounds to 3, and 0.4 is held at 1. targetPicture expects a target of
        // exactly this many times the image's size.
        scale = static_cast<std::uint32_t>(std::max(1L, std::lround(settings.resolutionMultiplier)));
    }
    Application::Core core;
    // The core gets pointers into this object's own members, so the object must stay in place
    // while the application runs.
    core.rdram = rdram.data();
    core.rdramSize = rdram.size();
    core.miInterrupt = &miInterrupt;
    // The position in this list is the index into registers: viStatus is 0, viOrigin 1, viHStart
    // 9, viXScale 12. Reordering it would move the values set below to other registers.
    std::uint32_t** fields[] = {&core.viStatus, &core.viOrigin, &core.viWidth,  &core.viIntr,  &core.viCurrentLine,
                                &core.viBurst,  &core.viVSync,  &core.viHSync,  &core.viLeap,  &core.viHStart,
                                &core.viVStart, &core.viVBurst, &core.viXScale, &core.viYScale};
    for (std::size_t i = 0; i < 14; i++) {
        *fields[i] = &registers[i];
    }
    // The VI shows the 320 x 240 image, as the game's set-up leaves it.
    registers[0] = 2;
    registers[1] = ColorImage + Width * 2;
    registers[2] = Width;
    registers[9] = 108u << 16 | 748u;
    registers[10] = 37u << 16 | 511u;
    registers[12] = 0x200;
    registers[13] = 0x400;

    ApplicationConfiguration appConfig;
    appConfig.detectDataPath = false;
    appConfig.useConfigurationFile = false;
    auto made = std::make_unique<Application>(core, appConfig);
    // The settings and the factory must be in place before setup runs; graphicsAPI is overwritten
    // whatever the caller asked for.
    made->userConfig = settings;
    made->userConfig.graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    made->interfaceFactories.vulkan = [] { return kestra::test::createValidatedInterface(); };
    // googletest allows one capture of each stream at a time, so nothing may leave between here
    // and the two Get calls.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Application::SetupResult result = made->setup(0);
    log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    if (result == Application::SetupResult::Success) {
        application = std::move(made);
    } else {
        made->end();
    }
}

RawRDPApplication::~RawRDPApplication() {
    // Ends the application while rdram and registers still exist. After a failed setup the
    // constructor has already called end() and left the pointer null.
    if (application != nullptr) {
        application->end();
    }
}

// rdram keeps each 32-bit word in little-endian order, so console byte n lies at n ^ 3:
// half(0x2000, 0xF801) puts F8 at 0x2003 and 01 at 0x2002.
void RawRDPApplication::half(std::uint32_t address, std::uint16_t value) {
    rdram[address ^ 3u] = static_cast<std::uint8_t>(value >> 8);
    rdram[(address + 1) ^ 3u] = static_cast<std::uint8_t>(value);
}

std::uint16_t RawRDPApplication::half(std::uint32_t address) const {
    return static_cast<std::uint16_t>(rdram[address ^ 3u] << 8 | rdram[(address + 1) ^ 3u]);
}

void RawRDPApplication::run(const std::vector<std::uint32_t>& words, std::uint32_t siz) {
    // The VI shows a 16-bit or 32-bit image; an 8-bit one it cannot, so it
    // shows a 16-bit image beyond it.
    registers[0] = siz == 3 ? 3 : 2;
    // The origin is one row into the image: 0x100280 for 16-bit pixels, 0x100500 for 32-bit ones.
    registers[1] = siz == 1 ? ColorImage + 0x80000 + Width * 2 : ColorImage + Width * (siz == 3 ? 4 : 2);
    // Whole words are copied in host order, the layout that half reproduces with its ^ 3. A list
    // must end before ColorImage, which leaves room for 196,608 words.
    std::memcpy(rdram.data() + ListAddress, words.data(), words.size() * 4);
    const auto end = static_cast<std::uint32_t>(ListAddress + words.size() * 4);
    application->processDisplayLists(rdram.data(), ListAddress, end, false);
    application->updateScreen();
    // The ids are read after both calls above, so that they cover the work those calls queued.
    application->workloadQueue->waitForWorkloadId(application->state->workloadId);
    application->presentQueue->waitForPresentId(application->state->presentId);
    application->workloadQueue->waitForIdle();
    application->presentQueue->waitForIdle();
}

std::vector<Pixel> RawRDPApplication::guestPicture(std::uint32_t siz) const {
    std::vector<Pixel> picture;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(Width * Height); i++) {
        if (siz == 3) {
            std::uint32_t word;
            // A whole word needs no ^ 3: red is already its top byte.
            std::memcpy(&word, rdram.data() + ColorImage + 4 * i, 4);
            picture.push_back(Pixel::fromWord32(word));
        } else if (siz == 1) {
            picture.push_back(Pixel::fromByte(rdram[(ColorImage + i) ^ 3u]));
        } else {
            picture.push_back(Pixel::fromWord(half(ColorImage + 2 * i)));
        }
    }
    return picture;
}

std::vector<Pixel> RawRDPApplication::targetPicture(std::uint32_t siz) {
    SharedQueueResources& shared = *application->sharedQueueResources;
    RenderTarget* target = nullptr;
    {
        // The lock covers the lookup only; the target is read after its release, so call this once
        // run has returned.
        std::lock_guard lock(shared.framebufferMutex);
        const RenderTargetKey key{ColorImage, Width, siz, RenderTargetKey::Color};
        if (shared.renderTargetManager.targets.count(key.hash()) != 0) {
            target = &shared.renderTargetManager.get(key, true);
        }
    }
    std::vector<Pixel> picture;
    const std::uint32_t width = Width * scale;
    const std::uint32_t height = Height * scale;
    // The empty picture makes a caller's size check fail before any pixel is compared.
    if (target == nullptr || target->width != width || target->height != height) {
        return picture;
    }
    // The target's channels, 8 or 16 bits each, to bytes as the read-back rounds them.
    const kestra::RenderFormat format = static_cast<kestra::VulkanTexture*>(target->getResolvedTexture())->desc.format;
    const bool wide = format == kestra::RenderFormat::R16G16B16A16_UNORM;
    RenderWorker worker(application->device.get(), "Raw RDP Test", kestra::RenderCommandListType::DIRECT);
    const std::vector<std::uint8_t> bytes =
        readBackTexture(worker, target->getResolvedTexture(), format, width, height, wide ? 8 : 4);
    auto channel = [&](std::size_t texel, std::size_t c) {
        if (!wide) {
            return static_cast<std::uint32_t>(bytes[texel * 4 + c]);
        }
        std::uint16_t value;
        std::memcpy(&value, bytes.data() + texel * 8 + c * 2, 2);
        // Rounds to the nearest byte: 0x8000 becomes 128.
        return static_cast<std::uint32_t>(std::lround(value * 255.0 / 65535.0));
    };
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++) {
        if (siz == 3) {
            picture.push_back({channel(i, 0), channel(i, 1), channel(i, 2), channel(i, 3)});
        } else if (siz == 1) {
            // At scale 2, target columns 0 and 1 are console column 0 (red), and 2 and 3 are
            // column 1 (green).
            picture.push_back(Pixel::fromByte(channel(i, (i % width) / scale % 2 == 0 ? 0 : 1)));
        } else {
            picture.push_back({channel(i, 0) >> 3, channel(i, 1) >> 3, channel(i, 2) >> 3, (channel(i, 3) % 8) >> 2});
        }
    }
    return picture;
}

namespace rdp {

void append(Words& list, const Words& more) {
    // The two arguments must be different vectors, as insert may not take a range of its own
    // target.
    list.insert(list.end(), more.begin(), more.end());
}

void append(Words& list, std::initializer_list<Words> parts) {
    for (const Words& part : parts) {
        append(list, part);
    }
}

// The scissor ends at 0x500 x 0x3C0, 320 x 240 in 10.2, but the fill at 0x4FC x 0x3BC, pixel (319,
// 239), because fill mode includes the last pixel.
Words clearedImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t fillWord) {
    return {0x2D000000u,
            0x005003C0u,
            0x2F300C00u,
            0x00000000u,
            0x3F00013Fu | fmt << 21 | siz << 19,
            RawRDPApplication::ColorImage,
            0x37000000u,
            fillWord,
            0x364FC3BCu,
            0x00000000u,
            0x27000000u,
            0x00000000u};
}

Words fillRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry) {
    return {0x36000000u | (lrx & 0xFFFu) << 12 | (lry & 0xFFFu), (ulx & 0xFFFu) << 12 | (uly & 0xFFFu)};
}

Words textureRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry, std::int32_t s,
                  std::int32_t t, std::int32_t dsdx, std::int32_t dtdy) {
    auto pair = [](std::int32_t high, std::int32_t low) {
        // Masking keeps negative values in two's complement, so -32 becomes 0xFFE0 without
        // spilling into its neighbour.
        return static_cast<std::uint32_t>(high & 0xFFFF) << 16 | static_cast<std::uint32_t>(low & 0xFFFF);
    };
    return {0x24000000u | (lrx & 0xFFFu) << 12 | (lry & 0xFFFu), (ulx & 0xFFFu) << 12 | (uly & 0xFFFu), pair(s, t),
            pair(dsdx, dtdy)};
}

Words loadTexture16(std::uint32_t address, std::uint32_t width, std::uint32_t height, std::uint32_t line) {
    return loadTexture(address, width, height, line, RGBA16);
}

Words loadTexture(std::uint32_t address, std::uint32_t width, std::uint32_t height, std::uint32_t line,
                  std::uint32_t format) {
    return {0x3D000000u | format | (width - 1),
            address,
            0x35000000u | format | line << 9,
            0x07000000u,
            0x26000000u,
            0,
            0x34000000u,
            0x07000000u | ((width - 1) * 4) << 12 | (height - 1) * 4,
            0x28000000u,
            0};
}

Words renderTile(std::uint32_t line, std::uint32_t modes, std::uint32_t width, std::uint32_t height,
                 std::uint32_t format) {
    // The mask clears the tile number, keeping tile 0, but lets the palette in bits 20 to 23
    // through.
    return {0x35000000u | format | line << 9, modes & 0x00FFFFFFu, 0x32000000u,
            ((width - 1) * 4) << 12 | (height - 1) * 4};
}

Words texturedTriangle(int x0, int y0, int size, double s0, double t0, double step) {
    auto fixed = [](double v) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0)));
    };
    auto high = [](std::uint32_t a, std::uint32_t b) { return (a & 0xFFFF0000u) | b >> 16; };
    auto low = [](std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFu) << 16 | (b & 0xFFFFu); };
    const auto bottom = static_cast<std::uint32_t>((y0 + size) * 4);
    const auto top = static_cast<std::uint32_t>(y0 * 4);
    // The middle y equals the bottom, so the third edge is never reached: spans run from the
    // vertical edge at x0 to one moving right a pixel per row.
    Words words = {0x0A800000u | bottom, bottom << 16 | top, fixed(x0 + size), 0, fixed(x0), 0, fixed(x0), fixed(1.0)};
    const std::uint32_t s = fixed(s0 * 32), t = fixed(t0 * 32), dsdx = fixed(step * 32), dtde = fixed(step * 32);
    // Whole parts and fractions go in separate words, four apart. The major edge is vertical, so
    // only T changes along it and S has no edge slope. A step of 0.5 gives dsdx 16.
    const Words texture = {high(s, t), 0, high(dsdx, 0), 0, low(s, t), 0, low(dsdx, 0), 0, high(0, dtde), 0,
                           0,          0, low(0, dtde),  0, 0,         0};
    append(words, texture);
    return words;
}

Words shadedTexturedTriangle(int x0, int y0, int size, double s0, double t0, double step, std::uint32_t rgba) {
    Words words = texturedTriangle(x0, y0, size, s0, t0, step);
    words[0] = (words[0] & 0x00FFFFFFu) | 0x0E000000u;
    // Whole parts of R, G, B and A at the start, no fraction, no slope.
    Words shade(16, 0);
    shade[0] = (rgba >> 24) << 16 | ((rgba >> 16) & 0xFFu);
    shade[1] = ((rgba >> 8) & 0xFFu) << 16 | (rgba & 0xFFu);
    // The RDP reads shade coefficients right after the eight edge words, ahead of the texture
    // ones.
    words.insert(words.begin() + 8, shade.begin(), shade.end());
    return words;
}

} // namespace rdp

} // namespace Lanth::test
