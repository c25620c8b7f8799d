// The renderer context on the real renderer: lavapipe, an SDL window under the
// virtual X server, the UI's fonts from the build folder's assets. Frames the
// way the game builds them go in through send_dl and update_screen and are
// read back from the render targets and from the X server's window, with the
// validation layer loaded underneath the renderer.

#include "zarnui/config_pages.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"

#include "lanth/application.hpp"
#include "lanth/gbi_database.hpp"
#include "lanth/present_queue.hpp"
#include "lanth/render_target.hpp"
#include "lanth/render_worker.hpp"
#include "lanth/shared_queue_resources.hpp"
#include "lanth/state.hpp"
#include "lanth/texture_cache.hpp"
#include "lanth/workload_queue.hpp"

#include "kestra/vulkan_texture.hpp"

#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/os_task.hpp"

#include "platform/threads.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: the window system's header defines macros that clash with ordinary names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace {

class RendererContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("zarnui renderer test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        zarnui::set_sdl_window(window_);
        zarnui::programconfig::set_program_name("Zarn UI test");
    }
    void TearDown() override {
        zarnui::set_sdl_window(nullptr);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SDL_Window* window_ = nullptr;
};

// The renderer context sets up the real renderer on the window, which runs the
// UI's init hook; the renderer's end runs the shutdown hook.
TEST_F(RendererContextTest, SetsUpTheRendererWithTheUi) {
    ASSERT_EQ(zarnui::get_ui_state(), nullptr);
    // The renderer reports MSAA support to the graphics page once it is set up.
    zarn::config::Config* graphics = zarnui::config::create_graphics_tab("Graphics");
    zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE);
    vetrin::NativeWindow window;
    window.window = reinterpret_cast<void*>(info.info.x11.window);
    window.thread_id = static_cast<std::uint32_t>(platform::current_thread_id());
    std::vector<std::uint8_t> rdram(0x800000);

    std::unique_ptr<vetrin::renderer::RendererContext> context =
        zarnui::renderer::create_render_context(rdram.data(), window, 0, false);
    ASSERT_TRUE(context->valid());
    EXPECT_EQ(context->get_setup_result(), 0);
    EXPECT_EQ(context->get_chosen_api(), vetrin::renderer::api_vulkan);
    EXPECT_NE(zarnui::get_init_hook(), nullptr);
    EXPECT_NE(zarnui::get_update_hook(), nullptr);
    EXPECT_NE(zarnui::get_shutdown_hook(), nullptr);
    // The renderer ran the init hook on its own device.
    ASSERT_NE(zarnui::get_ui_state(), nullptr);
    EXPECT_NE(zarnui::get_ui_state()->render_interface.get(), nullptr);
    // Downsampling below 2 with the original resolution: a manual scale of 1.
    EXPECT_EQ(context->get_resolution_scale(), 1.0f);
    // lavapipe has no programmable sample positions.
    EXPECT_EQ(zarnui::renderer::get_msaa_support(), 0);
    const std::size_t msaa = graphics->schema().options_by_id.at("msaa_option");
    EXPECT_TRUE(graphics->is_option_disabled(msaa));
    EXPECT_EQ(graphics->get_option_disabled_reason(msaa), "Not available (missing sample positions support)");

    // The texture-pack requests drain at the start of a display-list task; a
    // dummy workload clears a frame without the game.
    zarnui::renderer::disable_texture_pack("some.mod");
    context->send_dummy_workload(0x100000);

    context->shutdown();
    EXPECT_EQ(zarnui::get_ui_state(), nullptr);
    context.reset();
    zarnui::config::reset_config_menus();
}

namespace frame {

// Guest memory of the frame.
constexpr std::uint32_t TextAddress = 0x2000;
constexpr std::uint32_t TextSize = 0x1390;
constexpr std::uint32_t DataAddress = 0x5000;
constexpr std::uint32_t DataSize = 0x420;
constexpr std::uint32_t ListAddress = 0x10000;
constexpr std::uint32_t TriangleListAddress = 0x18000;
constexpr std::uint32_t ProjectionAddress = 0x20000;
constexpr std::uint32_t ModelviewAddress = 0x20040;
constexpr std::uint32_t ViewportAddress = 0x20080;
constexpr std::uint32_t VertexAddress = 0x200C0;
constexpr std::uint32_t BlockTextureAddress = 0x30000;
constexpr std::uint32_t TileTextureAddress = 0x30100;
constexpr std::uint32_t IndexTextureAddress = 0x30200;
constexpr std::uint32_t PaletteAddress = 0x30300;
constexpr std::uint32_t ColorImage = 0x100000;
constexpr std::uint32_t GuestSize = 0x800000;
constexpr int FrameWidth = 320;
constexpr int FrameHeight = 240;
constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;

// A colour of 5-bit channels, as a 16-bit framebuffer holds it.
struct Rgb5 {
    std::uint32_t r, g, b;

    std::uint16_t packed() const { return static_cast<std::uint16_t>(r << 11 | g << 6 | b << 1 | 1); }
    // 0xRRGGBB with each channel widened to 8 bits as the console widens it.
    std::uint32_t rgb() const { return widen(r) << 16 | widen(g) << 8 | widen(b); }
    static std::uint32_t widen(std::uint32_t v) { return (v << 3) | (v >> 2); }
};

constexpr Rgb5 Border{4, 12, 20};
constexpr Rgb5 Inside{24, 28, 8};
// The shade colour, exactly a widened 5-bit colour: (231, 66, 165).
constexpr std::uint32_t ShadeRGBA = 0xE742A5FFu;
constexpr std::uint32_t ShadeRGB = ShadeRGBA >> 8;
// The four texels of each texture, one per quadrant.
constexpr Rgb5 BlockTexels[4] = {{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {31, 31, 0}};
constexpr Rgb5 TileTexels[4] = {{31, 0, 31}, {0, 31, 31}, {16, 16, 16}, {31, 31, 31}};
// Palette entries 1 to 4; 0 and the rest are never used.
constexpr Rgb5 PaletteTexels[4] = {{31, 16, 0}, {16, 0, 31}, {0, 16, 8}, {24, 24, 24}};

// Where things are drawn, in framebuffer pixels.
constexpr int ScissorEdge = 16;
constexpr int BlockLeft = 160, BlockTop = 40;
constexpr int TileLeft = 208, TileTop = 40;
constexpr int IndexLeft = 160, IndexTop = 100;
// Texels of the 4 x 4 textures cover 8 x 8 pixels, those of the 16 x 4 one 4 x 4.
constexpr int BigTexel = 8;
constexpr int SmallTexel = 4;

using Command = std::pair<std::uint32_t, std::uint32_t>;

// Guest memory as the console's CPU sees it: bytes at their address.
class Guest {
public:
    explicit Guest(std::vector<std::uint8_t>& memory) : rdram(memory) {}
    void word(std::uint32_t address, std::uint32_t value) { std::memcpy(rdram.data() + address, &value, 4); }
    void byte(std::uint32_t address, std::uint8_t value) { rdram[address ^ 3u] = value; }
    void half(std::uint32_t address, std::uint16_t value) {
        byte(address, static_cast<std::uint8_t>(value >> 8));
        byte(address + 1, static_cast<std::uint8_t>(value));
    }
    std::uint32_t list(std::uint32_t address, const std::vector<Command>& commands) {
        for (const auto& [w0, w1] : commands) {
            word(address, w0);
            word(address + 4, w1);
            address += 8;
        }
        return address;
    }
    // A fixed-point matrix as the console keeps it: integer halves, then fractions.
    void matrix(std::uint32_t address, const float (&m)[16]) {
        std::uint16_t integer[16];
        std::uint16_t fraction[16];
        for (int i = 0; i < 16; i++) {
            const auto fixed = static_cast<std::int32_t>(std::lround(m[i] * 65536.0f));
            integer[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(fixed) >> 16);
            fraction[i] = static_cast<std::uint16_t>(fixed & 0xFFFF);
        }
        for (std::uint32_t k = 0; k < 8; k++) {
            word(address + 4 * k, static_cast<std::uint32_t>(integer[2 * k]) << 16 | integer[2 * k + 1]);
            word(address + 32 + 4 * k, static_cast<std::uint32_t>(fraction[2 * k]) << 16 | fraction[2 * k + 1]);
        }
    }

    std::vector<std::uint8_t>& rdram;
};

std::uint32_t bits(std::uint32_t value, std::uint32_t shift, std::uint32_t width) {
    return (value & ((1u << width) - 1)) << shift;
}

// The RDP and F3DEX2 commands of the frame, by their names on the console.
Command pipeSync() { return {0xE7000000u, 0}; }
Command loadSync() { return {0xE6000000u, 0}; }
Command fullSync() { return {0xE9000000u, 0}; }
Command endList() { return {0xDF000000u, 0}; }
Command colorImage(std::uint32_t address) { return {0xFF000000u | bits(2, 19, 2) | (FrameWidth - 1), address}; }
Command scissor(int left, int top, int right, int bottom) {
    return {0xED000000u | bits(left * 4, 12, 12) | bits(top * 4, 0, 12),
            bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12)};
}
Command otherMode(std::uint32_t high, std::uint32_t low) { return {0xEF000000u | (high & 0xFFFFFFu), low}; }
Command fillColor(Rgb5 color) { return {0xF7000000u, static_cast<std::uint32_t>(color.packed()) * 0x10001u}; }
// Inclusive corners, in pixels.
Command fillRectangle(int left, int top, int right, int bottom) {
    return {0xF6000000u | bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12),
            bits(left * 4, 12, 12) | bits(top * 4, 0, 12)};
}
// Colour a, b, c, d and alpha a, b, c, d, the same in both cycles.
Command combine(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t aa,
                std::uint32_t ab, std::uint32_t ac, std::uint32_t ad) {
    return {0xFC000000u | bits(a, 20, 4) | bits(c, 15, 5) | bits(aa, 12, 3) | bits(ac, 9, 3) | bits(a, 5, 4) |
                bits(c, 0, 5),
            bits(b, 28, 4) | bits(b, 24, 4) | bits(aa, 21, 3) | bits(ac, 18, 3) | bits(d, 15, 3) | bits(ab, 12, 3) |
                bits(ad, 9, 3) | bits(d, 6, 3) | bits(ab, 3, 3) | bits(ad, 0, 3)};
}
// Combined colour = shade, or texel 0 (zero inputs: colour a/b 15, c 31, alpha 7).
Command shadeCombine() { return combine(15, 15, 31, 4, 7, 7, 7, 4); }
Command texelCombine() { return combine(15, 15, 31, 1, 7, 7, 7, 1); }
Command geometryMode(std::uint32_t set) { return {0xD9000000u, set}; }
Command matrix(std::uint32_t address, bool projection) {
    // Load, no push (the push bit is inverted in this microcode).
    return {0xDA380000u | (projection ? 4u : 0u) | 2u | 1u, address};
}
Command viewport(std::uint32_t address) { return {0xDC080008u, address}; }
Command vertices(std::uint32_t address, std::uint32_t count) { return {0x01000000u | count << 12 | count << 1, address}; }
Command triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return {0x05000000u | a << 17 | b << 9 | c << 1, 0};
}
Command textureImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address) {
    return {0xFD000000u | bits(fmt, 21, 3) | bits(siz, 19, 2) | bits(width - 1, 0, 12), address};
}
Command tile(std::uint32_t index, std::uint32_t fmt, std::uint32_t siz, std::uint32_t line, std::uint32_t tmem,
             std::uint32_t palette = 0) {
    // Clamped on both axes, no mask, no shift.
    return {0xF5000000u | bits(fmt, 21, 3) | bits(siz, 19, 2) | bits(line, 9, 9) | bits(tmem, 0, 9),
            bits(index, 24, 3) | bits(palette, 20, 4) | bits(2, 18, 2) | bits(2, 8, 2)};
}
Command tileSize(std::uint32_t index, int width, int height) {
    return {0xF2000000u, bits(index, 24, 3) | bits((width - 1) * 4, 12, 12) | bits((height - 1) * 4, 0, 12)};
}
Command loadBlock(std::uint32_t index, std::uint32_t lastTexel, std::uint32_t dxt) {
    return {0xF3000000u, bits(index, 24, 3) | bits(lastTexel, 12, 12) | bits(dxt, 0, 12)};
}
Command loadTile(std::uint32_t index, int left, int top, int right, int bottom) {
    return {0xF4000000u | bits(left * 4, 12, 12) | bits(top * 4, 0, 12),
            bits(index, 24, 3) | bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12)};
}
Command loadPalette(std::uint32_t index, std::uint32_t lastEntry) {
    return {0xF0000000u, bits(index, 24, 3) | bits(lastEntry * 4, 12, 12)};
}
// A texture rectangle of tile 0 from texel (0, 0), steps in s5.10 texels per pixel.
std::vector<Command> textureRectangle(int left, int top, int right, int bottom, std::uint32_t step) {
    return {{0xE4000000u | bits(right * 4, 12, 12) | bits(bottom * 4, 0, 12), bits(left * 4, 12, 12) | bits(top * 4, 0, 12)},
            {0xE1000000u, 0},
            {0xF1000000u, step << 16 | step}};
}

// Other-mode high words: no dither, no texture conversion, point sampling.
constexpr std::uint32_t OneCycle = 0x000CF0u;
constexpr std::uint32_t FillCycle = 0x300000u;
constexpr std::uint32_t PaletteRGBA16 = 0x8000u;
constexpr std::uint32_t ShadeMode = 0x4u;
constexpr std::uint32_t SmoothShading = 0x200000u;

// The shaded triangle, from the other mode on.
std::vector<Command> triangleCommands() {
    return {pipeSync(),
            otherMode(OneCycle, 0),
            shadeCombine(),
            geometryMode(ShadeMode | SmoothShading),
            matrix(ProjectionAddress, true),
            matrix(ModelviewAddress, false),
            viewport(ViewportAddress),
            vertices(VertexAddress, 3),
            triangle(0, 1, 2)};
}

// The quadrant of a texel of a w x h texture.
int quadrant(int x, int y, int w, int h) { return (x * 2 / w) + 2 * (y * 2 / h); }

// Writes the microcode, the textures and the display list into guest memory.
void writeFrame(std::vector<std::uint8_t>& memory) {
    Guest guest(memory);
    std::uint32_t seed = 0x2545F491u;
    for (std::uint32_t i = 0; i < TextSize + DataSize; i++) {
        seed = seed * 1664525u + 1013904223u;
        memory[i < TextSize ? TextAddress + i : DataAddress + (i - TextSize)] = static_cast<std::uint8_t>(seed >> 24);
    }
    // x / 160 - 1 and 1 - y / 120 in clip space, so the viewport gives pixels back.
    const float projection[16] = {1.0f / 160, 0, 0, 0, 0, -1.0f / 120, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    guest.matrix(ProjectionAddress, projection);
    guest.matrix(ModelviewAddress, identity);
    // Scale and translation (160, 120) in 10.2, z 511.
    guest.word(ViewportAddress, 640u << 16 | 480u);
    guest.word(ViewportAddress + 4, 0x1FFu << 16);
    guest.word(ViewportAddress + 8, 640u << 16 | 480u);
    guest.word(ViewportAddress + 12, 0x1FFu << 16);
    const std::int16_t corners[3][2] = {{40, 40}, {140, 40}, {40, 140}};
    for (std::uint32_t v = 0; v < 3; v++) {
        const std::uint32_t at = VertexAddress + 16 * v;
        guest.word(at, static_cast<std::uint32_t>(static_cast<std::uint16_t>(corners[v][0])) << 16 |
                           static_cast<std::uint16_t>(corners[v][1]));
        guest.word(at + 4, 0);
        guest.word(at + 8, 0);
        guest.word(at + 12, ShadeRGBA);
    }
    // 4 x 4 RGBA16 for the block load, the right half of an 8 x 4 image for the
    // tile load (its left half black), 16 x 4 CI4 with a 16-entry palette.
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            guest.half(BlockTextureAddress + 2 * (4 * y + x), BlockTexels[quadrant(x, y, 4, 4)].packed());
            guest.half(TileTextureAddress + 2 * (8 * y + x), 0);
            guest.half(TileTextureAddress + 2 * (8 * y + 4 + x), TileTexels[quadrant(x, y, 4, 4)].packed());
        }
        for (int x = 0; x < 16; x += 2) {
            const auto high = static_cast<std::uint8_t>(1 + quadrant(x, y, 16, 4));
            const auto low = static_cast<std::uint8_t>(1 + quadrant(x + 1, y, 16, 4));
            guest.byte(IndexTextureAddress + 8 * y + x / 2, static_cast<std::uint8_t>(high << 4 | low));
        }
    }
    for (std::uint32_t e = 0; e < 16; e++) {
        guest.half(PaletteAddress + 2 * e, e >= 1 && e <= 4 ? PaletteTexels[e - 1].packed() : 0x0001);
    }

    std::vector<Command> commands = {
        pipeSync(),
        colorImage(ColorImage),
        scissor(0, 0, FrameWidth, FrameHeight),
        otherMode(FillCycle, 0),
        fillColor(Border),
        fillRectangle(0, 0, FrameWidth - 1, FrameHeight - 1),
        // A fill far past the image, inside a smaller scissor.
        scissor(ScissorEdge, ScissorEdge, FrameWidth - ScissorEdge, FrameHeight - ScissorEdge),
        fillColor(Inside),
        fillRectangle(0, 0, 1023, 1023),
    };
    for (const Command& command : triangleCommands()) {
        commands.push_back(command);
    }
    for (const Command& command : std::vector<Command>{
        pipeSync(),
        texelCombine(),
        // Block load: one 64-bit word per row.
        textureImage(0, 2, 1, BlockTextureAddress),
        tile(7, 0, 2, 0, 0),
        loadSync(),
        loadBlock(7, 15, 2048),
        pipeSync(),
        tile(0, 0, 2, 1, 0),
        tileSize(0, 4, 4),
         }) {
        commands.push_back(command);
    }
    const auto rectangle = [&commands](int left, int top, int width, int height, int texel) {
        for (const Command& command :
             textureRectangle(left, top, left + width * texel, top + height * texel, 1024 / texel)) {
            commands.push_back(command);
        }
    };
    rectangle(BlockLeft, BlockTop, 4, 4, BigTexel);
    for (const Command& command : std::vector<Command>{
             pipeSync(),
             // Tile load of the right half of the 8-texel-wide image.
             textureImage(0, 2, 8, TileTextureAddress),
             tile(7, 0, 2, 1, 64),
             loadSync(),
             loadTile(7, 4, 0, 7, 3),
             pipeSync(),
             tile(0, 0, 2, 1, 64),
             tileSize(0, 4, 4),
         }) {
        commands.push_back(command);
    }
    rectangle(TileLeft, TileTop, 4, 4, BigTexel);
    for (const Command& command : std::vector<Command>{
             pipeSync(),
             otherMode(OneCycle | PaletteRGBA16, 0),
             textureImage(0, 2, 1, PaletteAddress),
             tile(7, 0, 0, 0, 256),
             loadSync(),
             loadPalette(7, 15),
             pipeSync(),
             // The indices as 16-bit words: 64 of them in 16 words, one word per row.
             textureImage(2, 2, 1, IndexTextureAddress),
             tile(7, 2, 2, 0, 128),
             loadSync(),
             loadBlock(7, 15, 2048),
             pipeSync(),
             tile(0, 2, 0, 1, 128),
             tileSize(0, 16, 4),
         }) {
        commands.push_back(command);
    }
    rectangle(IndexLeft, IndexTop, 16, 4, SmallTexel);
    commands.push_back(fullSync());
    commands.push_back(endList());
    guest.list(ListAddress, commands);

    // A second list that draws the triangle and a fill in the last corner, which
    // keeps the image as tall as the first.
    std::vector<Command> triangleOnly = {pipeSync(),
                                         colorImage(ColorImage),
                                         scissor(0, 0, FrameWidth, FrameHeight),
                                         otherMode(FillCycle, 0),
                                         fillColor(Border),
                                         fillRectangle(FrameWidth - 4, FrameHeight - 4, FrameWidth - 1, FrameHeight - 1)};
    for (const Command& command : triangleCommands()) {
        triangleOnly.push_back(command);
    }
    triangleOnly.push_back(fullSync());
    triangleOnly.push_back(endList());
    guest.list(TriangleListAddress, triangleOnly);
}

OSTask graphicsTask(std::uint32_t list = ListAddress) {
    OSTask task{};
    task.type = vetrin::task_type_graphics;
    task.ucode = 0x80000000u | TextAddress;
    task.ucode_data = 0x80000000u | DataAddress;
    task.data_ptr = 0x80000000u | list;
    return task;
}

// A 320 x 240 16-bit picture of the colour image, as the game's VI set-up leaves it.
void showColorImage() {
    vetrin::ViRegisters& vi = *vetrin::renderer::get_vi_registers();
    vi = vetrin::ViRegisters{};
    vi.status = 2;
    vi.origin = ColorImage + FrameWidth * 2;
    vi.width = FrameWidth;
    vi.h_start = 108u << 16 | 748u;
    vi.v_start = 37u << 16 | 511u;
    vi.x_scale = 0x200;
    vi.y_scale = 0x400;
}

// The microcode's segments, registered as a build the renderer knows.
void registerMicrocode(const std::vector<std::uint8_t>& memory) {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    Lanth::GBIDatabase& database = Lanth::GBIDatabase::shipped();
    database.textEntries.push_back(Lanth::GBIDatabase::row(
        TextSize, XXH3_64bits(memory.data() + TextAddress, TextSize), {"F3DEX2.fifo 2.08"}));
    database.dataEntries.push_back(Lanth::GBIDatabase::row(
        DataSize, XXH3_64bits(memory.data() + DataAddress, DataSize), {"F3DEX2.fifo 2.08"}));
    database.sorted = false;
}

// What the frame shows at a framebuffer pixel by the console's rules; 0 for
// positions this test does not predict (edges, the triangle's sides).
std::uint32_t expectedColor(int x, int y) {
    const auto insideBlock = [](int x0, int y0, int texels, int size, int w, int h, int px, int py, int& tx, int& ty) {
        if (px < x0 || py < y0 || px >= x0 + w * size || py >= y0 + h * size) {
            return false;
        }
        tx = (px - x0) / size;
        ty = (py - y0) / size;
        (void)texels;
        return true;
    };
    int tx = 0;
    int ty = 0;
    if (insideBlock(BlockLeft, BlockTop, 4, BigTexel, 4, 4, x, y, tx, ty)) {
        return BlockTexels[quadrant(tx, ty, 4, 4)].rgb();
    }
    if (insideBlock(TileLeft, TileTop, 4, BigTexel, 4, 4, x, y, tx, ty)) {
        return TileTexels[quadrant(tx, ty, 4, 4)].rgb();
    }
    if (insideBlock(IndexLeft, IndexTop, 16, SmallTexel, 16, 4, x, y, tx, ty)) {
        return PaletteTexels[quadrant(tx, ty, 16, 4)].rgb();
    }
    // Inside the triangle (40, 40), (140, 40), (40, 140) with a margin.
    if (x > 42 && y > 42 && x + y < 176) {
        return ShadeRGB;
    }
    if (x >= 40 && y >= 40 && x + y <= 182) {
        return 0;
    }
    if (x >= ScissorEdge && y >= ScissorEdge && x < FrameWidth - ScissorEdge && y < FrameHeight - ScissorEdge) {
        return Inside.rgb();
    }
    return Border.rgb();
}

// Pixels whose 3 x 3 neighbourhood has one predicted colour, so that filtering,
// sample positions and scaling cannot change them.
std::vector<std::pair<int, int>> interiorPixels() {
    std::vector<std::pair<int, int>> pixels;
    for (int y = 1; y < FrameHeight - 1; y++) {
        for (int x = 1; x < FrameWidth - 1; x++) {
            const std::uint32_t color = expectedColor(x, y);
            bool uniform = color != 0;
            for (int dy = -1; dy <= 1 && uniform; dy++) {
                for (int dx = -1; dx <= 1 && uniform; dx++) {
                    uniform = expectedColor(x + dx, y + dy) == color;
                }
            }
            if (uniform) {
                pixels.emplace_back(x, y);
            }
        }
    }
    return pixels;
}

// The TMEM a texture of the frame leaves, built from the console's load rules:
// rows one after the other, each odd row with the two halves of its 64-bit
// words swapped; palette entries four times over in 8 bytes.
struct Tmem {
    std::array<std::uint8_t, 4096> bytes{};

    void row(std::uint32_t offset, const std::vector<std::uint8_t>& rowBytes, bool odd) {
        for (std::uint32_t i = 0; i < rowBytes.size(); i++) {
            bytes[(offset + (odd ? (i ^ 4u) : i)) & 0xFFFu] = rowBytes[i];
        }
    }
};

std::vector<std::uint8_t> rgba16Row(const Rgb5 (&texels)[4], int y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 4; x++) {
        const std::uint16_t texel = texels[quadrant(x, y, 4, 4)].packed();
        row.push_back(static_cast<std::uint8_t>(texel >> 8));
        row.push_back(static_cast<std::uint8_t>(texel));
    }
    return row;
}

void appendTail(std::vector<std::uint8_t>& stream, std::uint16_t width, std::uint16_t height, std::uint32_t tlut,
                std::uint16_t line, std::uint8_t siz, std::uint8_t fmt) {
    const std::uint8_t tail[] = {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                 static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8),
                                 static_cast<std::uint8_t>(tlut), static_cast<std::uint8_t>(tlut >> 8),
                                 static_cast<std::uint8_t>(tlut >> 16), static_cast<std::uint8_t>(tlut >> 24),
                                 static_cast<std::uint8_t>(line), static_cast<std::uint8_t>(line >> 8), siz, fmt};
    stream.insert(stream.end(), std::begin(tail), std::end(tail));
}

// The texture hashes of the three textures: the rows are contiguous (8 bytes
// apart and 8 long), so the texel bytes are one range; the palette texture
// adds the 8-byte entries its indices use, in index order.
struct TextureHashes {
    std::uint64_t block = 0;
    std::uint64_t tile = 0;
    std::uint64_t indexed = 0;
};

TextureHashes expectedHashes() {
    Tmem tmem;
    for (int y = 0; y < 4; y++) {
        tmem.row(8u * y, rgba16Row(BlockTexels, y), (y & 1) != 0);
        tmem.row(512u + 8u * y, rgba16Row(TileTexels, y), (y & 1) != 0);
        std::vector<std::uint8_t> indices;
        for (int x = 0; x < 16; x += 2) {
            indices.push_back(static_cast<std::uint8_t>((1 + quadrant(x, y, 16, 4)) << 4 | (1 + quadrant(x + 1, y, 16, 4))));
        }
        tmem.row(1024u + 8u * y, indices, (y & 1) != 0);
    }
    for (std::uint32_t e = 1; e <= 4; e++) {
        const std::uint16_t entry = PaletteTexels[e - 1].packed();
        for (std::uint32_t k = 0; k < 4; k++) {
            tmem.bytes[2048 + 8 * e + 2 * k] = static_cast<std::uint8_t>(entry >> 8);
            tmem.bytes[2048 + 8 * e + 2 * k + 1] = static_cast<std::uint8_t>(entry);
        }
    }
    const auto range = [&tmem](std::uint32_t start, std::uint32_t count) {
        return std::vector<std::uint8_t>(tmem.bytes.begin() + start, tmem.bytes.begin() + start + count);
    };
    TextureHashes hashes;
    std::vector<std::uint8_t> stream = range(0, 32);
    appendTail(stream, 4, 4, 0, 1, 2, 0);
    hashes.block = XXH3_64bits(stream.data(), stream.size());
    stream = range(512, 32);
    appendTail(stream, 4, 4, 0, 1, 2, 0);
    hashes.tile = XXH3_64bits(stream.data(), stream.size());
    stream = range(1024, 32);
    for (std::uint32_t e = 1; e <= 4; e++) {
        const std::vector<std::uint8_t> entry = range(2048 + 8 * e, 8);
        stream.insert(stream.end(), entry.begin(), entry.end());
    }
    appendTail(stream, 16, 4, PaletteRGBA16, 1, 0, 2);
    hashes.indexed = XXH3_64bits(stream.data(), stream.size());
    return hashes;
}

// A texture's texels read back through a copy, 4 bytes each.
std::vector<std::uint8_t> readTexture(Lanth::RenderWorker& worker, kestra::RenderTexture* texture) {
    const auto& desc = static_cast<kestra::VulkanTexture*>(texture)->desc;
    kestra::RenderBufferDesc bufferDesc;
    bufferDesc.size = static_cast<std::uint64_t>(desc.width) * desc.height * 4;
    bufferDesc.heapType = kestra::RenderHeapType::READBACK;
    std::unique_ptr<kestra::RenderBuffer> readback = worker.device->createBuffer(bufferDesc);
    {
        Lanth::RenderWorkerExecution execution(&worker);
        kestra::RenderTextureBarrier barrier{texture, kestra::RenderTextureLayout::COPY_SOURCE};
        worker.commandList->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
        worker.commandList->copyTextureRegion(
            kestra::RenderTextureCopyLocation::PlacedFootprint(readback.get(), kestra::RenderFormat::R8G8B8A8_UNORM,
                                                               desc.width, desc.height, 1, desc.width),
            kestra::RenderTextureCopyLocation::Subresource(texture), 0, 0, 0, nullptr);
    }
    std::vector<std::uint8_t> bytes(bufferDesc.size);
    std::memcpy(bytes.data(), readback->map(), bytes.size());
    readback->unmap();
    return bytes;
}

// A picture as 0xRRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Configuration {
    const char* name;
    std::uint32_t resolution;
    std::uint32_t downsample;
    std::uint32_t antialiasing;
    int scale;
    std::uint32_t samples;
};

constexpr Configuration Native{"Native", 0, 0, 0, 1, 1};

// The renderer context on a window of its own, with the game's frame in guest
// memory and the validation layer logging to a file of this run.
class FrameContext {
public:
    explicit FrameContext(const Configuration& configuration) : memory(GuestSize, 0) {
        folder = std::filesystem::temp_directory_path() / ("zarnui-frame-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        log = folder / "validation.log";
        std::filesystem::remove(log);
        {
            std::ofstream settings(folder / "vk_layer_settings.txt");
            settings << "khronos_validation.report_flags = error,warn,perf,info\n"
                     << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
                     << "khronos_validation.log_filename = " << log.string() << "\n";
        }
        setenv("VK_LAYER_SETTINGS_PATH", folder.c_str(), 1);
        setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);

        window = SDL_CreateWindow("zarnui frame test", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_SHOWN);
        if (window == nullptr) {
            return;
        }
        zarnui::set_sdl_window(window);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWindowWMInfo(window, &info);
        xWindow = info.info.x11.window;
        display = XOpenDisplay(nullptr);
        // Redirected, the window keeps its own pixels whatever overlaps it.
        int eventBase = 0;
        int errorBase = 0;
        if (display != nullptr && XCompositeQueryExtension(display, &eventBase, &errorBase)) {
            XCompositeRedirectWindow(display, xWindow, CompositeRedirectAutomatic);
            XSync(display, False);
        }

        vetrin::renderer::GraphicsConfig config;
        config.res_option = configuration.resolution;
        config.ds_option = configuration.downsample;
        config.msaa_option = configuration.antialiasing;
        config.hpfb_option = 2;
        config.api_option = vetrin::renderer::api_vulkan;
        vetrin::renderer::set_graphics_config(config);

        writeFrame(memory);
        registerMicrocode(memory);
        showColorImage();
        vetrin::NativeWindow native;
        native.window = reinterpret_cast<void*>(xWindow);
        native.thread_id = static_cast<std::uint32_t>(platform::current_thread_id());
        context = zarnui::renderer::create_render_context(memory.data(), native, 0, false);
        lanth = static_cast<zarnui::renderer::LanthContext*>(context.get());
    }
    ~FrameContext() {
        if (context != nullptr) {
            context->shutdown();
        }
        context.reset();
        zarnui::set_sdl_window(nullptr);
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        unsetenv("VK_INSTANCE_LAYERS");
        unsetenv("VK_LAYER_SETTINGS_PATH");
        std::filesystem::remove_all(folder);
    }

    Lanth::Application& app() { return *lanth->get_app(); }

    // One task and one screen update, as the "Gfx Thread" runs them; returns
    // once the workload and the present they made are through.
    void runFrame(std::uint32_t list = ListAddress) {
        const OSTask task = graphicsTask(list);
        context->send_dl(&task);
        context->update_screen();
        waitForQueues();
    }
    void waitForQueues() {
        app().workloadQueue->waitForWorkloadId(app().state->workloadId);
        app().presentQueue->waitForPresentId(app().state->presentId);
        app().workloadQueue->waitForIdle();
        app().presentQueue->waitForIdle();
    }

    Lanth::RenderTarget* colorTarget() {
        Lanth::SharedQueueResources& shared = *app().sharedQueueResources;
        std::lock_guard lock(shared.framebufferMutex);
        const Lanth::RenderTargetKey key{ColorImage, FrameWidth, 2, Lanth::RenderTargetKey::Color};
        if (shared.renderTargetManager.targets.count(key.hash()) == 0) {
            return nullptr;
        }
        return &shared.renderTargetManager.get(key, true);
    }

    // The render target's resolved picture.
    Picture target() {
        Picture picture;
        Lanth::RenderTarget* found = colorTarget();
        if (found == nullptr) {
            return picture;
        }
        Lanth::RenderWorker worker(app().device.get(), "Frame Test", kestra::RenderCommandListType::DIRECT);
        kestra::RenderTexture* texture = found->getResolvedTexture();
        const std::vector<std::uint8_t> bytes = readTexture(worker, texture);
        picture.width = static_cast<int>(found->width);
        picture.height = static_cast<int>(found->height);
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            picture.pixels.push_back(static_cast<std::uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
        }
        return picture;
    }

    // The window's pixels as the X server has them.
    Picture windowPicture() {
        Picture picture;
        XSync(display, False);
        XImage* image = XGetImage(display, xWindow, 0, 0, WindowWidth, WindowHeight, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return picture;
        }
        picture.width = WindowWidth;
        picture.height = WindowHeight;
        for (int y = 0; y < WindowHeight; y++) {
            for (int x = 0; x < WindowWidth; x++) {
                picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        return picture;
    }

    // The window once its pixel at a framebuffer position shows the colour, or
    // as it is after a few seconds.
    Picture windowShowing(int x, int y, std::uint32_t color) {
        Picture picture;
        for (int attempt = 0; attempt < 100; attempt++) {
            picture = windowPicture();
            if (!picture.pixels.empty() && picture.at(2 * x + 1, 2 * y + 1) == color) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return picture;
    }

    // The layer's messages of this run; empty lines and its start-up notice left out.
    std::string validationLog() const {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<std::uint8_t> memory;
    std::filesystem::path folder;
    std::filesystem::path log;
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xWindow = 0;
    std::unique_ptr<vetrin::renderer::RendererContext> context;
    zarnui::renderer::LanthContext* lanth = nullptr;
};

// Errors, warnings and performance warnings of the layer; the notice it
// prints at start-up shows that it ran.
void expectCleanValidation(const std::string& log) {
    EXPECT_NE(log.find("Khronos Validation Layer Active"), std::string::npos) << "the validation layer did not run";
    for (const char* kind : {"Validation Error", "Validation Warning", "Validation Performance Warning"}) {
        EXPECT_EQ(log.find(kind), std::string::npos) << log;
    }
}

class RendererFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        zarnui::programconfig::set_program_name("Zarn UI test");
        zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
        // The renderer tells the graphics page which antialiasing it offers.
        zarnui::config::create_graphics_tab("Graphics");
        // The game runs, so the launcher stays hidden.
        vetrin::set_runtime_hooks(vetrin::RuntimeHooks{[] { return true; }, nullptr, nullptr});
    }
    void TearDown() override {
        vetrin::set_runtime_hooks(vetrin::RuntimeHooks{});
        zarnui::config::reset_config_menus();
        SDL_Quit();
    }
};

// The window pixel at the centre of a framebuffer pixel: the 320 x 240 picture
// fills the 640 x 480 window twice over.
std::uint32_t windowAt(const Picture& window, int x, int y) { return window.at(2 * x + 1, 2 * y + 1); }

TEST_F(RendererFrameTest, TheGamesFrameReachesTheTargetAndTheWindow) {
    FrameContext frame(Native);
    ASSERT_NE(frame.context, nullptr);
    ASSERT_TRUE(frame.context->valid());
    frame.runFrame();

    const Picture target = frame.target();
    ASSERT_EQ(target.width, FrameWidth);
    ASSERT_EQ(target.height, FrameHeight);
    const Picture window = frame.windowShowing(ScissorEdge + 4, FrameHeight / 2, Inside.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    int wrongTarget = 0;
    int wrongWindow = 0;
    const std::vector<std::pair<int, int>> interior = interiorPixels();
    for (const auto& [x, y] : interior) {
        const std::uint32_t expected = expectedColor(x, y);
        if (target.at(x, y) != expected && wrongTarget++ < 8) {
            ADD_FAILURE() << "target (" << x << ", " << y << ") is " << std::hex << target.at(x, y) << ", not "
                          << expected;
        }
        // The crop margins (4 pixels, 8 at the bottom) stay black.
        if (x < 4 || y < 4 || x >= FrameWidth - 4 || y >= FrameHeight - 8) {
            continue;
        }
        if (windowAt(window, x, y) != expected && wrongWindow++ < 8) {
            ADD_FAILURE() << "window (" << x << ", " << y << ") is " << std::hex << windowAt(window, x, y)
                          << ", not " << expected;
        }
    }
    EXPECT_EQ(wrongTarget, 0);
    EXPECT_EQ(wrongWindow, 0);
    // The margins cropped away, the border inside them, the fill cut at the scissor.
    EXPECT_EQ(windowAt(window, 1, FrameHeight / 2), 0u);
    EXPECT_EQ(windowAt(window, FrameWidth / 2, FrameHeight - 3), 0u);
    EXPECT_EQ(windowAt(window, 8, FrameHeight / 2), Border.rgb());
    EXPECT_EQ(windowAt(window, FrameWidth / 2, ScissorEdge - 4), Border.rgb());

    frame.context->shutdown();
    expectCleanValidation(frame.validationLog());
}

TEST_F(RendererFrameTest, LoadedTexturesReachTheGPUUnderTheirTMEMHashesOnce) {
    FrameContext frame(Native);
    ASSERT_NE(frame.context, nullptr);
    ASSERT_TRUE(frame.context->valid());
    frame.runFrame();
    Lanth::TextureCache& cache = *frame.app().textureCache;
    const TextureHashes hashes = expectedHashes();
    const auto versionNow = [&cache] {
        std::lock_guard lock(cache.mutex);
        return cache.textureTable.globalVersion;
    };
    for (const std::uint64_t hash : {hashes.block, hashes.tile, hashes.indexed}) {
        std::uint32_t slot = 0;
        ASSERT_TRUE(cache.useTextureIndex(hash, 1, slot)) << std::hex << hash;
        ASSERT_NE(cache.getTexture(slot), nullptr);
        EXPECT_TRUE(cache.getTexture(slot)->decodeTMEM) << "decoded from TMEM on the GPU";
    }
    EXPECT_EQ(frame.app().state->textureManager.uploadedHashes.size(), 3u);
    const std::uint32_t version = versionNow();
    const std::size_t textures = cache.textureTable.textures.size();

    // The next frame samples the same textures: nothing is queued or made again.
    frame.runFrame();
    EXPECT_EQ(versionNow(), version);
    EXPECT_EQ(cache.textureTable.textures.size(), textures);
    EXPECT_EQ(frame.app().state->textureManager.uploadedHashes.size(), 3u);
    frame.context->shutdown();
    expectCleanValidation(frame.validationLog());
}

TEST_F(RendererFrameTest, ACPUDrawnFramebufferIsOnScreenAfterTheNextScreenUpdate) {
    FrameContext frame(Native);
    ASSERT_NE(frame.context, nullptr);
    ASSERT_TRUE(frame.context->valid());
    frame.runFrame();
    // The game's CPU draws a new picture into the shown image; the VI stays as it was.
    constexpr Rgb5 Top{0, 20, 28};
    constexpr Rgb5 Bottom{28, 4, 12};
    Guest guest(frame.memory);
    for (int y = 0; y < FrameHeight; y++) {
        for (int x = 0; x < FrameWidth; x++) {
            guest.half(ColorImage + 2u * static_cast<std::uint32_t>(y * FrameWidth + x),
                       (y < FrameHeight / 2 ? Top : Bottom).packed());
        }
    }
    frame.context->update_screen();
    frame.waitForQueues();
    const Picture window = frame.windowShowing(FrameWidth / 2, FrameHeight / 4, Top.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    for (const int x : {8, 60, 100, 170, 230, 300}) {
        EXPECT_EQ(windowAt(window, x, 20), Top.rgb()) << x;
        EXPECT_EQ(windowAt(window, x, 60), Top.rgb()) << x;
        EXPECT_EQ(windowAt(window, x, 150), Bottom.rgb()) << x;
        EXPECT_EQ(windowAt(window, x, 220), Bottom.rgb()) << x;
    }
    frame.context->shutdown();
    expectCleanValidation(frame.validationLog());
}

TEST_F(RendererFrameTest, ACPUWriteBeforeTheNextDisplayListIsUnderItsDraws) {
    FrameContext frame(Native);
    ASSERT_NE(frame.context, nullptr);
    ASSERT_TRUE(frame.context->valid());
    // The second frame finds the swap chain's size settled, so framebuffers stay.
    frame.runFrame();
    frame.runFrame();
    // Between the frames the CPU draws a block beside the triangle, where the
    // next list draws nothing.
    constexpr Rgb5 Block{28, 20, 0};
    Guest guest(frame.memory);
    for (int y = 110; y < 136; y++) {
        for (int x = 110; x < 136; x++) {
            guest.half(ColorImage + 2u * static_cast<std::uint32_t>(y * FrameWidth + x), Block.packed());
        }
    }
    frame.runFrame(TriangleListAddress);
    const Picture window = frame.windowShowing(123, 123, Block.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    const Picture target = frame.target();
    ASSERT_EQ(target.width, FrameWidth);
    for (const auto& [x, y] : {std::pair{112, 112}, std::pair{123, 123}, std::pair{133, 133}}) {
        EXPECT_EQ(target.at(x, y), Block.rgb()) << x << ", " << y;
        EXPECT_EQ(windowAt(window, x, y), Block.rgb()) << x << ", " << y;
    }
    EXPECT_EQ(target.at(60, 60), ShadeRGB) << "drawn over what the CPU left";
    frame.context->shutdown();
    expectCleanValidation(frame.validationLog());
}

// The native frame's target, made once for the scaled cases.
const Picture& nativeTarget() {
    static const Picture picture = [] {
        FrameContext frame(Native);
        Picture made;
        if (frame.context != nullptr && frame.context->valid()) {
            frame.runFrame();
            made = frame.target();
        }
        return made;
    }();
    return picture;
}

class ScaledFrameTest : public RendererFrameTest, public ::testing::WithParamInterface<Configuration> {};

TEST_P(ScaledFrameTest, TheFrameIsTheNativeOneScaledWithFourSamples) {
    const Configuration& configuration = GetParam();
    const Picture& native = nativeTarget();
    ASSERT_EQ(native.width, FrameWidth);
    FrameContext frame(configuration);
    ASSERT_NE(frame.context, nullptr);
    ASSERT_TRUE(frame.context->valid());
    frame.runFrame();

    Lanth::RenderTarget* target = frame.colorTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->multisampling.sampleCount, configuration.samples);
    EXPECT_EQ(static_cast<kestra::VulkanTexture*>(target->texture.get())->desc.multisampling.sampleCount,
              configuration.samples);
    const int s = configuration.scale;
    const Picture scaled = frame.target();
    ASSERT_EQ(scaled.width, FrameWidth * s);
    ASSERT_EQ(scaled.height, FrameHeight * s);
    int wrong = 0;
    for (const auto& [x, y] : interiorPixels()) {
        for (int dy = 0; dy < s; dy++) {
            for (int dx = 0; dx < s; dx++) {
                const std::uint32_t shown = scaled.at(x * s + dx, y * s + dy);
                if ((shown != native.at(x, y) || shown != expectedColor(x, y)) && wrong++ < 8) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") + (" << dx << ", " << dy << ") is " << std::hex
                                  << shown << ", natively " << native.at(x, y);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // The window shows the same picture whatever the resolution.
    const Picture window = frame.windowShowing(ScissorEdge + 4, FrameHeight / 2, Inside.rgb());
    ASSERT_EQ(window.width, WindowWidth);
    for (const auto& [x, y] : {std::pair{60, 60}, std::pair{BlockLeft + 4, BlockTop + 4},
                               std::pair{TileLeft + 28, TileTop + 28}, std::pair{IndexLeft + 62, IndexTop + 14},
                               std::pair{250, 180}, std::pair{8, 120}}) {
        EXPECT_EQ(windowAt(window, x, y), expectedColor(x, y)) << x << ", " << y;
    }
    frame.context->shutdown();
    expectCleanValidation(frame.validationLog());
}

// 2x: the doubled resolution; 4x: the doubled resolution at a downsampling of 2.
INSTANTIATE_TEST_SUITE_P(Resolutions, ScaledFrameTest,
                         ::testing::Values(Configuration{"Double", 1, 0, 2, 2, 4},
                                           Configuration{"Quadruple", 1, 2, 2, 4, 4}),
                         [](const ::testing::TestParamInfo<Configuration>& param) { return param.param.name; });

} // namespace frame

} // namespace
