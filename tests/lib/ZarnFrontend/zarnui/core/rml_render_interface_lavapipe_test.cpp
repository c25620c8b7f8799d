// The UI render interface drawing for real on lavapipe under the validation
// layer (any message fails the running test): offscreen B8G8R8A8 targets are
// read back and compared with the CPU reference renderer or with values the
// drawing rules give.

#include "zarnui/rml_render_interface.hpp"

#include "ui_frame.hpp"

#include "lavapipe_fixture.hpp"
#include "lavapipe_helpers.hpp"
#include "markup_hosts.hpp"
#include "png_writer.hpp"
#include "reference_renderer.hpp"
#include "scratch_files.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Core/StreamMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kestra;
using kestra::test::Recorder;
using ui_test::Rgba;
using zarnui::RmlRenderInterface_Lanth;
using zarnui::RmlRenderInterface_Lanth_impl;

// One validated interface and device for the program.
class UiLavapipeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        interface_ = kestra::test::createValidatedInterface();
        // A fatal failure in an environment's SetUp makes GoogleTest skip the tests, so none of
        // them runs without an interface or a device.
        ASSERT_NE(interface_, nullptr);
        device_ = interface_->createDevice("");
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override {
        // The device goes first because the interface created it. Doing this here, and not in
        // static destructors, also fixes the moment when both are released.
        device_.reset();
        interface_.reset();
    }
    // Static, so frames and fixtures can reach both without holding the environment object, which
    // GoogleTest owns.
    static std::unique_ptr<RenderInterface> interface_;
    static std::unique_ptr<RenderDevice> device_;
};
std::unique_ptr<RenderInterface> UiLavapipeEnvironment::interface_;
std::unique_ptr<RenderDevice> UiLavapipeEnvironment::device_;

// An offscreen frame the UI draws into, on the program's device.
class Frame : public ui_test::Frame {
public:
    // Dereferences the shared device, so a frame can be built only after the environment's SetUp
    // has run, that is, inside a test.
    Frame(int in_width, int in_height) : ui_test::Frame(*UiLavapipeEnvironment::device_, in_width, in_height) {}

    void begin(RmlRenderInterface_Lanth& ui) {
        // The base class opens the command list first, because start is handed that list to record
        // into.
        ui_test::Frame::begin();
        ui.start(list.get(), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    }

    // Ends the UI's frame, runs the list and reads the target back as RGBA.
    void finish(RmlRenderInterface_Lanth& ui) {
        // The UI has to finish recording before the base class runs the list; its closing commands
        // would otherwise miss the submission.
        ui.end(list.get(), framebuffer.get());
        ui_test::Frame::finish();
    }
};

using ui_test::Quad;
using ui_test::quad;

// Encodes a square of one colour as PNG bytes: size 4 gives 16 pixels, or 64 bytes of RGBA before
// encoding.
std::vector<char> solid_png(int size, Rgba colour) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < size * size; i++) {
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    return ui_test::encode_png(size, size, rgba);
}

// Every test gets its own render interface, so texture handles, queued images and ring sizes start
// afresh, while the device is shared by all of them.
class UiRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui.create(UiLavapipeEnvironment::interface_.get(), UiLavapipeEnvironment::device_.get());
        impl = ui.get_impl();
        ASSERT_NE(impl, nullptr);
    }
    // Draws one quad as two triangles, with 4 vertices and 6 indices. The quad is copied because
    // RenderGeometry takes pointers to non-const data.
    void draw(const Quad& q, Rml::TextureHandle texture = 0, Rml::Vector2f translation = {}) {
        Quad copy = q;
        impl->RenderGeometry(copy.vertices, 4, copy.indices, 6, texture, translation);
    }

    RmlRenderInterface_Lanth ui;
    // A shortcut into ui, not owned by the fixture and set again for each test.
    RmlRenderInterface_Lanth_impl* impl = nullptr;
};

// What a pixel reads back as when nothing was drawn over it.
const Rgba none{0, 0, 0, 0};

TEST_F(UiRenderTest, ReservedHandlesDrawVertexColourAndNothing) {
    Frame frame(32, 16);
    frame.begin(ui);
    // The two quads meet at x = 16, so the pixels at 15 and 16 check the exact edge as well as the
    // two handles: 0 draws the vertex colour and 1 draws nothing.
    draw(quad(0, 0, 16, 16, {200, 100, 50, 255}), 0);
    draw(quad(16, 0, 32, 16, {200, 100, 50, 255}), 1);
    frame.finish(ui);
    EXPECT_EQ(frame.at(0, 0), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(frame.at(15, 15), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(frame.at(16, 0), none);
    EXPECT_EQ(frame.at(31, 15), none);

    // Neither reserved texture is ever released.
    impl->ReleaseTexture(0);
    impl->ReleaseTexture(1);
    EXPECT_TRUE(impl->has_texture(0));
    EXPECT_TRUE(impl->has_texture(1));
    frame.begin(ui);
    // Drawn with handle 0 after the attempt to release it. For red, 10 x 128 / 255 = 5.02, which
    // is stored as 5.
    draw(quad(0, 0, 32, 16, {10, 20, 30, 128}), 0);
    frame.finish(ui);
    // Half-transparent colour over transparent black: colour x alpha, alpha = a.
    EXPECT_EQ(frame.at(5, 5), (Rgba{5, 10, 15, 128}));
}

TEST_F(UiRenderTest, TextureCallsFollowTheirRules) {
    // Starts at a value no call here returns, so the test can tell that the handle is written.
    Rml::TextureHandle handle = 99;
    const Rml::byte pixel[4] = {1, 2, 3, 4};
    // An image without area is not an error: the call succeeds and gives handle 0, which draws
    // plain vertex colour.
    EXPECT_TRUE(impl->GenerateTexture(handle, pixel, {0, 4}));
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(impl->GenerateTexture(handle, pixel, {4, 0}));
    EXPECT_EQ(handle, 0u);

    Rml::Vector2i size{7, 7};
    handle = 99;
    // A name that was never queued also succeeds, with handle 1 and a size of 1 x 1, so such an
    // image is simply invisible.
    EXPECT_TRUE(impl->LoadTexture(handle, size, "?/never/queued"));
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(size, (Rml::Vector2i{1, 1}));

    // Two images under one name: the first one stays.
    ui.queue_image_from_bytes("?/thumb", solid_png(4, {255, 0, 0, 255}));
    // Differs from the first image in both size and colour, so the reported 4 x 4 and the red
    // pixels below each show which one was kept.
    ui.queue_image_from_bytes("?/thumb", solid_png(8, {0, 0, 255, 255}));
    Rml::TextureHandle first = 0;
    ASSERT_TRUE(impl->LoadTexture(first, size, "?/thumb"));
    EXPECT_EQ(size, (Rml::Vector2i{4, 4}));
    Rml::TextureHandle second = 0;
    // Loading does not use up the queued image. The same name can be loaded again and gets a
    // handle of its own, from 2 upwards because 0 and 1 are reserved.
    ASSERT_TRUE(impl->LoadTexture(second, size, "?/thumb"));
    EXPECT_NE(first, second);
    EXPECT_GE(first, 2u);
    EXPECT_EQ(size, (Rml::Vector2i{4, 4}));

    // Bytes that do not decode: false.
    ui.queue_image_from_bytes("?/broken", std::vector<char>{'n', 'o', 'p', 'e'});
    EXPECT_FALSE(impl->LoadTexture(handle, size, "?/broken"));

    Frame frame(8, 8);
    frame.begin(ui);
    draw(quad(0, 0, 4, 4, {255, 255, 255, 255}), first);
    // The vertex alpha scales the red texel as well: 255 x 128 / 255 = 128 in both red and alpha.
    draw(quad(4, 4, 8, 8, {255, 255, 255, 128}), second);
    frame.finish(ui);
    EXPECT_EQ(frame.at(1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(frame.at(6, 6), (Rgba{128, 0, 0, 128}));
}

// The scissor is given in target pixels and the transform does not touch it. With the scale of 2
// the quad covers 0 to 80, and the visible part must still be 10 to 30, not 20 to 60.
TEST_F(UiRenderTest, ScissorClipsWithOrWithoutTransform) {
    Rml::Matrix4f scale = Rml::Matrix4f::Identity();
    scale(0, 0) = 2.0f;
    scale(1, 1) = 2.0f;
    const Rml::Matrix4f* transforms[] = {nullptr, &scale};
    for (const Rml::Matrix4f* transform : transforms) {
        Frame frame(40, 40);
        frame.begin(ui);
        impl->SetTransform(transform);
        impl->EnableScissorRegion(true);
        // The last two arguments are a width and a height, so the region ends before 30.
        impl->SetScissorRegion(10, 10, 20, 20);
        draw(quad(0, 0, 40, 40, {0, 255, 0, 255}));
        // Scissor and transform are both switched off again, because the same impl goes on to draw
        // the next pass.
        impl->EnableScissorRegion(false);
        impl->SetTransform(nullptr);
        frame.finish(ui);
        for (int y = 0; y < 40; y++) {
            for (int x = 0; x < 40; x++) {
                const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
                ASSERT_EQ(frame.at(x, y), inside ? (Rgba{0, 255, 0, 255}) : none)
                    << x << "," << y << (transform ? " scaled" : "");
            }
        }
    }
}

TEST_F(UiRenderTest, TransformAndTranslationPlaceTheGeometry) {
    // x' = 2 (x + 3) - 4 ... as the column-major matrix gives it: scale 2, move (-4, 1).
    Rml::Matrix4f m = Rml::Matrix4f::Identity();
    m(0, 0) = 2.0f;
    // Elements are addressed as row, then column, so column 3 holds the movement.
    m(0, 3) = -4.0f;
    m(1, 3) = 1.0f;
    Frame frame(32, 8);
    frame.begin(ui);
    impl->SetTransform(&m);
    // The translation is added before the matrix is applied. The other order would start the quad
    // at 2 x 0 - 4 + 3 = -1 instead of 2.
    draw(quad(0, 0, 4, 2, {255, 0, 255, 255}), 0, {3, 1});
    impl->SetTransform(nullptr);
    frame.finish(ui);
    // x from 2 (0 + 3) - 4 = 2 to 2 (4 + 3) - 4 = 10; y from 0 + 1 + 1 = 2 to 2 + 1 + 1 = 4.
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 32; x++) {
            const bool inside = x >= 2 && x < 10 && y >= 2 && y < 4;
            ASSERT_EQ(frame.at(x, y), inside ? (Rgba{255, 0, 255, 255}) : none) << x << "," << y;
        }
    }
}

TEST_F(UiRenderTest, UnknownHandleIsSkippedAndAReleaseMidFrameWaitsForTheFrame) {
    const std::vector<std::uint8_t> yellow(4 * 4 * 4, 255);
    std::vector<std::uint8_t> texels = yellow;
    // The bytes start out as opaque white; clearing the third byte of every texel removes the blue
    // and leaves yellow.
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        texels[i + 2] = 0;
    }
    Rml::TextureHandle handle = 0;
    ASSERT_TRUE(impl->GenerateTexture(handle, texels.data(), {4, 4}));
    Frame frame(16, 8);
    frame.begin(ui);
    // No texture has this handle, and the draw must vanish without a validation message. The left
    // half is not drawn by anything else that succeeds, so pixel (3, 3) shows it.
    draw(quad(0, 0, 8, 8, {255, 255, 255, 255}), 12345);
    draw(quad(8, 0, 16, 8, {255, 255, 255, 255}), handle);
    impl->ReleaseTexture(handle); // still read by the draw just recorded
    // The handle stops working at once, while the texture itself is kept on the retired list for
    // the draw that already uses it.
    EXPECT_FALSE(impl->has_texture(handle));
    EXPECT_EQ(impl->retired_count(), 1u);
    draw(quad(0, 0, 8, 8, {255, 255, 255, 255}), handle); // released: skipped
    frame.finish(ui);
    EXPECT_EQ(frame.at(3, 3), none);
    EXPECT_EQ(frame.at(12, 3), (Rgba{255, 255, 0, 255}));
    // The next frame's start lets it go.
    frame.begin(ui);
    // By now finish has run the list and read the target back, so the GPU is done with the
    // texture.
    EXPECT_EQ(impl->retired_count(), 0u);
    frame.finish(ui);
}

TEST_F(UiRenderTest, RingGrowsByHalfAgainAndEarlierDrawsSurvive) {
    // Capacities are in bytes: 10,240 holds 512 vertices of 20 bytes, and 4,096 holds 1,024
    // indices of 4 bytes. The mesh below is far larger than either.
    EXPECT_EQ(impl->get_vertex_ring().capacity, 10240u);
    EXPECT_EQ(impl->get_index_ring().capacity, 4096u);
    constexpr int side = 100; // 100 x 50 quads of 4 vertices: 20,000 vertices
    std::vector<Rml::Vertex> vertices;
    std::vector<int> indices;
    for (int qy = 0; qy < side / 2; qy++) {
        for (int qx = 0; qx < side; qx++) {
            // Each quad covers one pixel; together they fill x from 0 to 99 and y from 20 to 69.
            const Quad q = quad(static_cast<float>(qx), static_cast<float>(20 + qy), static_cast<float>(qx + 1),
                                static_cast<float>(21 + qy), {0, 0, 255, 255});
            const int base = static_cast<int>(vertices.size());
            vertices.insert(vertices.end(), q.vertices, q.vertices + 4);
            // A quad's indices count from its own first vertex, so they are shifted by the
            // vertices already in the list; the second quad uses 4 to 7.
            for (int i : q.indices) {
                indices.push_back(base + i);
            }
        }
    }
    ASSERT_EQ(vertices.size(), 20000u);
    Frame frame(side, 80);
    frame.begin(ui);
    // Recorded before the ring grows, with 4 x 20 = 80 bytes of vertices and 6 x 4 = 24 bytes of
    // indices. Its pixels prove that the old buffer's contents stay usable until the frame has
    // run.
    draw(quad(0, 0, 10, 10, {255, 0, 0, 255}));
    impl->RenderGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()), 0, {0, 0});
    // Follows the growth and fits into the spare third, so the capacities below still come from
    // the large draw alone.
    draw(quad(10, 0, 20, 10, {0, 255, 0, 255}));
    // Need = 80 bytes already used + 20,000 x 20; capacity = need x 1.5.
    EXPECT_EQ(impl->get_vertex_ring().capacity, (80u + 400000u) * 3 / 2);
    // The 5,000 quads have 30,000 indices of 4 bytes, so the result is (24 + 120,000) x 1.5 =
    // 180,036.
    EXPECT_EQ(impl->get_index_ring().capacity, (24u + 30000u * 4) * 3 / 2);
    frame.finish(ui);
    EXPECT_EQ(frame.at(5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(frame.at(15, 5), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(frame.at(50, 30), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(frame.at(99, 69), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(frame.at(50, 75), none);

    // Warm: the same frame again grows nothing.
    const std::uint32_t vertex_capacity = impl->get_vertex_ring().capacity;
    frame.begin(ui);
    impl->RenderGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()), 0, {0, 0});
    frame.finish(ui);
    // The mesh takes 400,000 of the 600,120 bytes. It would not fit behind the first frame's data,
    // so an unchanged capacity shows that a new frame uses the space again.
    EXPECT_EQ(impl->get_vertex_ring().capacity, vertex_capacity);
    EXPECT_EQ(frame.at(50, 30), (Rgba{0, 0, 255, 255}));
}

// The choice is between 8 and 1 with nothing in between: 4 samples, or 16 without 8, still give 1.
TEST(UiSampleCount, EightSamplesOnlyWhenTheDeviceOffersThem) {
    EXPECT_EQ(zarnui::ui_sample_count(RenderSampleCounts::COUNT_1 | RenderSampleCounts::COUNT_4), 1u);
    EXPECT_EQ(zarnui::ui_sample_count(RenderSampleCounts::NONE), 1u);
    EXPECT_EQ(zarnui::ui_sample_count(RenderSampleCounts::COUNT_8), 8u);
    EXPECT_EQ(zarnui::ui_sample_count(RenderSampleCounts::COUNT_1 | RenderSampleCounts::COUNT_4 |
                                      RenderSampleCounts::COUNT_8 | RenderSampleCounts::COUNT_16),
              8u);
    EXPECT_EQ(zarnui::ui_sample_count(RenderSampleCounts::COUNT_16), 1u);
    // lavapipe offers 1 and 4.
    RmlRenderInterface_Lanth ui;
    ui.create(UiLavapipeEnvironment::interface_.get(), UiLavapipeEnvironment::device_.get());
    EXPECT_EQ(ui.get_impl()->get_sample_count(), 1u);
    EXPECT_NE(ui.get(), nullptr);
    // After a reset there is no render interface to hand out until create is called again.
    ui.reset();
    EXPECT_EQ(ui.get(), nullptr);
}

// One document through the markup layer, drawn by the given interface.
void render_document(Rml::RenderInterface* render, const std::string& rml, int width, int height,
                     const std::function<void()>& before_render = {}) {
    // RmlUi keeps the pointer it is given, so this object has to live until Shutdown at the end of
    // the function.
    markup_test::QuietSystemInterface system;
    Rml::SetSystemInterface(&system);
    ASSERT_TRUE(Rml::Initialise());
    ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    Rml::Context* context = Rml::CreateContext("main", {width, height}, render);
    ASSERT_NE(context, nullptr);
    Rml::ElementDocument* document = context->CreateDocument();
    static const char* const rules = R"(
        body { display: block; width: 100%; height: 100%; font-family: "DejaVu Sans"; font-size: 18px; }
        div { display: block; box-sizing: border-box; }
        .at { position: absolute; }
    )";
    // The stream reads the rules in place, and its length leaves out the terminating zero.
    Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(rules), std::char_traits<char>::length(rules));
    document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetStream(&stream));
    document->SetInnerRML(rml);
    document->Show();
    // Styles and layout have to be settled before Render, which draws the result of the last
    // Update.
    context->Update();
    // The hook runs at the last moment before drawing, which is where the GPU run opens its frame.
    // The default is an empty function and is skipped.
    if (before_render) {
        before_render();
    }
    context->Render();
    // Ends RmlUi completely, so the next call can initialise it again with another renderer. In
    // the GPU run this releases the textures while the frame is still open, which relies on
    // retired textures being kept until the next start.
    Rml::Shutdown();
}

TEST_F(UiRenderTest, DocumentMatchesTheReferenceRendering) {
    zarn::test::ScratchDir dir;
    // The icon is a real file because the svg element loads it by path; the picture below is found
    // by its queued name.
    zarn::test::write_text(dir / "icon.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
                           R"(<circle cx="8" cy="8" r="6" fill="#ffffff"/></svg>)");
    std::vector<std::uint8_t> texels;
    // The colour grows with x in red and with y in green, so a flipped or transposed picture
    // cannot match. Column 0 is half transparent to bring blending into the comparison.
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 6; x++) {
            texels.insert(texels.end(), {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(40 * y), 90,
                                         static_cast<std::uint8_t>(x == 0 ? 128 : 255)});
        }
    }
    const std::vector<char> png = ui_test::encode_png(6, 6, texels);
    const std::string rml =
        R"(<div class="at" style="left: 8px; top: 8px; width: 90px; height: 40px; background: #2050a0;"/>)"
        R"(<div class="at" style="left: 110px; top: 8px; width: 80px; height: 50px; border: 3px #ff8000;)"
        R"( border-radius: 12px; background: rgba(20, 200, 120, 180);"/>)"
        R"(<div class="at" style="left: 8px; top: 64px; color: #f0f0f0;">Zarn UI 42</div>)"
        R"(<img class="at" style="left: 150px; top: 70px;" src="?/test/png"/>)"
        "<svg class=\"at\" style=\"left: 170px; top: 70px; image-color: rgb(255, 60, 30);\" src=\"" +
        (dir / "icon.svg").string() + "\"/>";
    constexpr int width = 200;
    constexpr int height = 100;

    // Both renderers get the same markup and the same PNG bytes under the same name, so a
    // difference in the result comes from the drawing.
    ui_test::ReferenceRenderer reference(width, height);
    reference.QueueImage("?/test/png", png);
    render_document(reference.GetAdaptedInterface(), rml, width, height);

    ui.queue_image_from_bytes("?/test/png", png);
    Frame frame(width, height);
    // The frame begins inside the hook and is finished after the document is gone; the commands
    // recorded during Render are all that finish needs.
    render_document(ui.get(), rml, width, height, [&] { frame.begin(ui); });
    frame.finish(ui);

    int worst = 0;
    int worst_x = 0;
    int worst_y = 0;
    int inked = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const Rgba gpu = frame.at(x, y);
            const Rgba cpu = reference.Pixel(x, y);
            // Counted in the reference image, so that two empty pictures cannot pass as a match.
            inked += cpu.a != 0 ? 1 : 0;
            // A pixel's difference is that of its worst channel, not a sum, and the largest one is
            // kept with its position for the message.
            const int d = std::max(
                {std::abs(gpu.r - cpu.r), std::abs(gpu.g - cpu.g), std::abs(gpu.b - cpu.b), std::abs(gpu.a - cpu.a)});
            if (d > worst) {
                worst = d;
                worst_x = x;
                worst_y = y;
            }
        }
    }
    const Rgba gpu = frame.at(worst_x, worst_y);
    const Rgba cpu = reference.Pixel(worst_x, worst_y);
    // Up to 2 steps out of 255 are accepted in a channel, which leaves room for rounding
    // differences between CPU and GPU.
    EXPECT_LE(worst, 2) << "at " << worst_x << "," << worst_y << ": gpu " << int(gpu.r) << " " << int(gpu.g) << " "
                        << int(gpu.b) << " " << int(gpu.a) << ", reference " << int(cpu.r) << " " << int(cpu.g) << " "
                        << int(cpu.b) << " " << int(cpu.a);
    // Every part of the document drew something.
    EXPECT_GT(inked, 90 * 40 + 50 * 40);
    // The picture starts at (150, 70), so this pixel falls on its texel (2, 2), written above as
    // (80, 80, 90, 255). Here the two renderers must agree exactly.
    EXPECT_EQ(reference.Pixel(152, 72), frame.at(152, 72));
    EXPECT_NE(frame.at(152, 72), none); // the picture
    // The icon is 16 pixels wide and starts at (170, 70), so this is the centre of its circle.
    EXPECT_NE(frame.at(178, 78), none); // the icon
    bool text_ink = false;
    // The first box ends at y = 48, and the bordered box and the pictures lie further right, so
    // ink in this area can only come from the text.
    for (int y = 64; y < 90; y++) {
        for (int x = 8; x < 100; x++) {
            text_ink = text_ink || frame.at(x, y).a != 0;
        }
    }
    EXPECT_TRUE(text_ink);
}

} // namespace

// The program has its own main because the environment must be registered before the tests run.
// GoogleTest takes ownership of the environment and deletes it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new UiLavapipeEnvironment());
    return RUN_ALL_TESTS();
}
