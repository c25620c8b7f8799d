// Drawing of documents, checked in the pixels of the CPU reference renderer.

#include "markup_fixture.hpp"
#include "png_writer.hpp"
#include "reference_renderer.hpp"
#include "scratch_files.hpp"

#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "RmlUi/Core/StreamMemory.h"
#include "RmlUi/Debugger.h"

#include <cmath>
#include <string>

namespace element_renderer_cases {
namespace {

using ui_test::Rgba;

// The tests that draw text need this font file on the machine and stop at their LoadFontFace
// assertion without it.
const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const Rgba clear{0, 0, 0, 0};
const Rgba red{255, 0, 0, 255};
const Rgba blue{0, 0, 255, 255};

// With border-box the declared width includes the border, which the pixel positions below count
// on: a box at left 10 with width 100 ends at x 109, border or not.
const char* const rules = R"(
    body { display: block; width: 100%; height: 100%; font-family: "DejaVu Sans"; font-size: 32px; }
    div { display: block; box-sizing: border-box; }
    .at { position: absolute; }
)";

// Draws a document into memory and reads single pixels back. build() sets the markup and runs a
// frame, whose drawing goes through counting into pixels. Tests look at the result with at(), or
// at the counters to see what was loaded, compiled or released.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rml::SetSystemInterface(&system);
        ASSERT_TRUE(Rml::Initialise());
        // The interface is passed to the context directly, so no global render interface is set.
        // The size has to match that of the pixel target below.
        context = Rml::CreateContext("main", {200, 150}, &counting);
        ASSERT_NE(context, nullptr);
        document = context->CreateDocument();
        ASSERT_NE(document, nullptr);
        // The length leaves out the terminating zero, so the parser sees only the rules.
        Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(rules), std::char_traits<char>::length(rules));
        document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetStream(&stream));
        document->Show();
    }
    void TearDown() override { Rml::Shutdown(); }

    void build(const std::string& rml) {
        document->SetInnerRML(rml);
        frame();
    }
    // Update comes first so that changed properties are laid out before drawing. The target is
    // cleared so that nothing of the previous frame can satisfy a check, while the counters run on
    // from frame to frame.
    void frame() {
        context->Update();
        pixels.Clear();
        context->Render();
    }
    Rgba at(int x, int y) const { return pixels.Pixel(x, y); }
    // Counts warnings and errors containing the text; messages of other types are passed over.
    std::size_t warnings_mentioning(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& [type, message] : system.messages) {
            count +=
                (type == Rml::Log::LT_WARNING || type == Rml::Log::LT_ERROR) && message.find(text) != std::string::npos
                    ? 1
                    : 0;
        }
        return count;
    }
    // Goes by alpha and not by colour, so opaque black counts as ink as well.
    bool any_ink() const {
        for (int y = 0; y < pixels.Height(); y++) {
            for (int x = 0; x < pixels.Width(); x++) {
                if (at(x, y).a != 0) {
                    return true;
                }
            }
        }
        return false;
    }

    markup_test::RecordingSystemInterface system;
    ui_test::ReferenceRenderer pixels{200, 150};
    // Wraps the interface of pixels and therefore has to be declared after it: members are built
    // in this order and destroyed in reverse.
    ui_test::CountingRenderInterface counting{*pixels.GetAdaptedInterface()};
    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
};

// Covers x 10 to 109 and y 20 to 69. The 2 px border leaves x 12 to 107 and y 22 to 67 for the
// fill.
const char* const framed_box =
    "left: 10px; top: 20px; width: 100px; height: 50px; border: 2px #ff0000; background: #0000ff;";

TEST_F(RenderTest, BorderedBoxCoversItsBorderAndInsideOnly) {
    build(std::string(R"(<div class="at" style=")") + framed_box + R"("/>)");
    // The samples sit on both sides of each boundary. On the right, x 107 is the last fill pixel,
    // 108 and 109 are border, and 110 = 10 + 100 is the first one outside.
    struct Case {
        int x, y;
        Rgba expected;
    } cases[] = {
        {10, 20, red},    {11, 45, red},   {109, 69, red},  {60, 20, red},   {60, 21, red},
        {108, 45, red},   {12, 22, blue},  {60, 45, blue},  {107, 67, blue}, {9, 20, clear},
        {110, 45, clear}, {60, 19, clear}, {60, 70, clear}, {5, 5, clear},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
}

TEST_F(RenderTest, RoundedCornerStaysClearAndTheBorderFollowsTheCurve) {
    build(std::string(R"(<div class="at" style=")") + framed_box + R"( border-radius: 10px;"/>)");
    // The top-left arc is centred on (20, 30): outside radius 10 nothing, from 8
    // to 10 the border, inside 8 the fill; straight edges as before.
    EXPECT_EQ(at(10, 20), clear);
    EXPECT_EQ(at(12, 22), clear);  // centre 10.6 px from the arc's centre
    EXPECT_EQ(at(13, 23), red);    // 9.2 px
    EXPECT_EQ(at(15, 25), blue);   // 6.4 px
    // Mirrors the check at (10, 20): this pixel belonged to the square box and is now cut away.
    EXPECT_EQ(at(109, 69), clear); // bottom-right corner
    EXPECT_EQ(at(60, 20), red);
    EXPECT_EQ(at(10, 45), red);
    EXPECT_EQ(at(60, 45), blue);
    // The feathered edge: a pixel straddling the arc is partly covered.
    const Rgba edge = at(11, 24); // centre 9.9 px out along a steep part of the arc
    // Strictly between the two limits, so a hard edge without partial cover would fail here.
    EXPECT_GT(edge.a, 0);
    EXPECT_LT(edge.a, 255);
}

TEST_F(RenderTest, ParentOpacityHalvesTheChildsAlpha) {
    build(R"(<div class="at" style="left: 0; top: 0; width: 40px; height: 40px; opacity: 0.5;">)"
          R"(<div style="width: 20px; height: 20px; background: #0000ff;"/></div>)");
    // Alpha 255 x 0.5 rounds to 128; blended onto clear, the target holds 128 of blue and alpha.
    EXPECT_EQ(at(10, 10), (Rgba{0, 0, 128, 128}));
    // Inside the parent but outside the child. The parent has no background, so its opacity alone
    // draws nothing.
    EXPECT_EQ(at(30, 30), clear);
}

TEST_F(RenderTest, OverflowHiddenClipsTheChild) {
    build(R"(<div class="at" style="left: 0; top: 0; width: 50px; height: 50px; overflow: hidden;">)"
          R"(<div style="width: 100px; height: 100px; background: #ff0000;"/></div>)");
    // The clip covers x and y from 0 to 49, so 49 is the last pixel let through and 50 the first
    // one cut.
    EXPECT_EQ(at(49, 49), red);
    EXPECT_EQ(at(50, 49), clear);
    EXPECT_EQ(at(49, 50), clear);
    EXPECT_EQ(at(80, 10), clear);
}

TEST_F(RenderTest, RotatedBarCoversThePixelsTheRotationPredicts) {
    // A 100 x 10 bar centred on (100, 75), turned a quarter: it stands from y 25 to 125 over x 95 to 105.
    build(R"(<div class="at" style="left: 50px; top: 70px; width: 100px; height: 10px; background: #0000ff;)"
          R"( transform: rotate(90deg);"/>)");
    // The samples keep at least a pixel away from the two short ends, whose feathered edge would
    // not give the full colour.
    for (const auto& [x, y] : {std::pair{100, 26}, {100, 124}, {95, 75}, {104, 75}, {96, 50}}) {
        EXPECT_EQ(at(x, y), blue) << x << "," << y;
    }
    // The first two points lie on the bar as it was before turning, so a transform that was
    // ignored would show up here.
    for (const auto& [x, y] : {std::pair{55, 75}, {145, 75}, {100, 23}, {100, 126}, {93, 75}, {106, 75}}) {
        EXPECT_EQ(at(x, y), clear) << x << "," << y;
    }
    // 45 degrees: the bar's right end lands on the diagonal through the centre.
    document->GetFirstChild()->SetProperty("transform", "rotate(45deg)");
    frame();
    // 40 / sqrt(2) is about 28.3 and rounds to 28. The point (128, 103) is then 39.6 px along the
    // bar, inside its half length of 50. The point (140, 75) is about 28 px off the bar's axis,
    // far beyond its half height of 5.
    const int d = static_cast<int>(std::lround(40.0 / std::sqrt(2.0)));
    EXPECT_EQ(at(100 + d, 75 + d), blue);
    EXPECT_EQ(at(100 - d, 75 - d), blue);
    EXPECT_EQ(at(140, 75), clear);
}

TEST_F(RenderTest, TranslatePercentMovesByTheOwnBoxAndScaleGrowsAboutTheCentre) {
    // Percentages refer to the element's own box: 50% of 20 and 100% of 10 are both 10 px, so it
    // now covers x 20 to 39 and y 20 to 29.
    build(R"(<div class="at" id="t" style="left: 10px; top: 10px; width: 20px; height: 10px; background: #0000ff;)"
          R"( transform: translate(50%, 100%);"/>)");
    EXPECT_EQ(at(20, 20), blue); // moved 10 right, 10 down
    EXPECT_EQ(at(39, 29), blue);
    EXPECT_EQ(at(15, 15), clear);
    // Replaces the whole transform, so the translation is gone and the scaling starts from the
    // box's original place.
    document->GetElementById("t")->SetProperty("transform", "scale(2)");
    frame();
    // 40 x 20 about (20, 15); the feathered edge grows with it, to 2 px.
    EXPECT_EQ(at(1, 15), blue);
    EXPECT_EQ(at(38, 15), blue);
    EXPECT_EQ(at(20, 6), blue);
    EXPECT_EQ(at(20, 23), blue);
    // Lies in the feathered edge, so some ink is all that can be asked for.
    EXPECT_GT(at(0, 15).a, 0);
    EXPECT_EQ(at(41, 15), clear);
    EXPECT_EQ(at(20, 26), clear);
}

TEST_F(RenderTest, TextInkStaysInsideItsLineBox) {
    ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    build(R"(<div class="at" id="p" style="left: 20px; top: 30px; color: rgb(242, 242, 242);">Hillel</div>)");
    const Rml::Element* node = document->GetElementById("p")->GetFirstChild();
    const auto* text = markup_test::as_text(node);
    ASSERT_NE(text, nullptr);
    // Has to hold before the first line is read. It also means the word was not wrapped, so one
    // line box bounds all of the ink.
    ASSERT_EQ(text->GetLines().size(), 1u);
    const Rml::ElementText::Line& line = text->GetLines()[0];
    const Rml::Vector2f origin = node->GetAbsoluteOffset();
    const float line_height = document->GetElementById("p")->GetBox().GetSize().y;
    // The line's position is relative to the text node, so the node's absolute offset is added to
    // get target pixels.
    const float left = origin.x + line.position.x, top = origin.y + line.position.y;
    int full = 0, inked = 0;
    for (int y = 0; y < pixels.Height(); y++) {
        for (int x = 0; x < pixels.Width(); x++) {
            const Rgba p = at(x, y);
            if (p.a == 0) {
                continue;
            }
            inked++;
            // Pixel x covers the span from x to x + 1, so its far edge is what must stay within
            // the right and lower limits.
            EXPECT_TRUE(x >= left && x + 1 <= left + line.width && y >= top && y + 1 <= top + line_height)
                << "ink at " << x << "," << y;
            // Only fully covered pixels carry the exact text colour; at the rim of a glyph it is
            // mixed with the clear background.
            if (p.a == 255) {
                full++;
                EXPECT_EQ(p, (Rgba{242, 242, 242, 255}));
            }
        }
    }
    // Without these minimums, a frame with no text at all would pass the loop above.
    EXPECT_GT(inked, 50);
    EXPECT_GT(full, 10);
}

// Makes a 4 x 4 image with a different red value for each texel, so a pixel taken from the wrong
// place is noticed. Texel 5, for example, is 80, 215, 60 with alpha 255.
std::vector<std::uint8_t> texels() {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16; i++) {
        rgba.insert(rgba.end(), {std::uint8_t(i * 16), std::uint8_t(255 - i * 8), std::uint8_t(i % 4 * 60), 255});
    }
    return rgba;
}

// Rows of four texels with four bytes each: (3, 1) starts at byte (1 * 4 + 3) * 4 = 28. Both
// coordinates must lie in 0 to 3, as nothing is checked.
Rgba texel(const std::vector<std::uint8_t>& rgba, int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y * 4 + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST_F(RenderTest, QueuedPngShowsItsTexelsInAnImage) {
    const std::vector<std::uint8_t> image = texels();
    // Queued before the markup is built, so that the name can be found when the images load.
    pixels.QueueImage("?/test/img", ui_test::encode_png(4, 4, image));
    build(R"(<img class="at" style="left: 0; top: 0; width: 8px; height: 8px;" src="?/test/img"/>)"
          R"(<img class="at" id="own" style="left: 20px; top: 0;" src="?/test/img"/>)");
    ASSERT_EQ(counting.loads.front(), "?/test/img"); // a "?" name passes unchanged
    // Bilinear sampling: the corner pixels are the corner texels; between texels
    // 1 and 2 of a row (pixels 3 and 4) the colours mix a quarter and three quarters.
    EXPECT_EQ(at(0, 0), texel(image, 0, 0));
    EXPECT_EQ(at(7, 0), texel(image, 3, 0));
    EXPECT_EQ(at(0, 7), texel(image, 0, 3));
    EXPECT_EQ(at(7, 7), texel(image, 3, 3));
    // Pixel 3 has its centre at 3.5, which is 1.75 in texels. That is a quarter of the way from
    // the centre of texel 1 at 1.5 to that of texel 2 at 2.5. Red is thus 16 * 0.75 + 32 * 0.25 =
    // 20.
    const Rgba t1 = texel(image, 1, 0), t2 = texel(image, 2, 0), mixed = at(3, 0);
    EXPECT_EQ(mixed.r, std::lround(t1.r * 0.75 + t2.r * 0.25));
    EXPECT_EQ(mixed.g, std::lround(t1.g * 0.75 + t2.g * 0.25));
    // Without a size, an image takes its texture's.
    const Rml::Vector2f own = document->GetElementById("own")->GetBox().GetSize();
    EXPECT_EQ(own.x, 4.0f);
    EXPECT_EQ(own.y, 4.0f);
    EXPECT_EQ(at(20, 0), texel(image, 0, 0));
    EXPECT_EQ(at(24, 0), clear);
}

TEST_F(RenderTest, WhiteSvgIconTakesTheImageColour) {
    zarn::test::ScratchDir dir;
    zarn::test::write_text(dir / "icon.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
                           R"(<rect x="0" y="0" width="16" height="16" fill="#ffffff"/></svg>)");
    // A relative source joins the document's own path.
    Rml::DocumentHeader header;
    // Only the directory of this path counts; page.rml itself is never written. The header is
    // processed before the markup is built, so the icon's relative source can be resolved against
    // it.
    header.source = (dir / "page.rml").string();
    document->ProcessHeader(&header);
    // The colour multiplies the texture. The icon is white, so the product is the colour itself;
    // no width is given, and the size comes from the SVG.
    build(
        R"(<svg class="at" id="icon" style="left: 10px; top: 10px; image-color: rgb(255, 53, 31);" src="icon.svg"/>)");
    EXPECT_EQ(document->GetElementById("icon")->GetBox().GetSize().x, 16.0f);
    EXPECT_EQ(at(12, 12), (Rgba{255, 53, 31, 255}));
    // The last covered pixel in both directions: 10 + 16 = 26 is the first one outside.
    EXPECT_EQ(at(25, 25), (Rgba{255, 53, 31, 255}));
    EXPECT_EQ(at(26, 26), clear);
    ASSERT_FALSE(counting.generated.empty());
    EXPECT_EQ(counting.generated.back(), (Rml::Vector2i{16, 16}));
    // Resized, it is rasterised again at the new size.
    document->GetElementById("icon")->SetProperty("width", "24px");
    document->GetElementById("icon")->SetProperty("height", "24px");
    frame();
    EXPECT_EQ(counting.generated.back(), (Rml::Vector2i{24, 24}));
    EXPECT_EQ(at(33, 33), (Rgba{255, 53, 31, 255}));
    // The 16 px raster must be released when the 24 px one replaces it, or two would be alive
    // here.
    EXPECT_EQ(pixels.LiveTextures(), 1);
}

TEST_F(RenderTest, BrokenOrMissingPicturesDrawNothingAndLogALine) {
    zarn::test::ScratchDir dir;
    zarn::test::write_text(dir / "bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    // Begins with a correct PNG signature, so it fails only when the rest is decoded.
    zarn::test::write_text(dir / "bad.png", "\x89PNG\r\n\x1a\n not really");
    std::vector<char> truncated = ui_test::encode_png(4, 4, texels());
    // Forty bytes keep the signature and the header chunk, 8 + 25 = 33, and cut the data that
    // follows. The size can still be read but the pixels cannot.
    truncated.resize(40);
    pixels.QueueImage("?/broken", truncated);
    const std::string d = dir.path().string();
    // Each element has a fixed size, so it has a box to draw in even though no picture supplies
    // one.
    build("<img class=\"at\" style=\"width: 8px; height: 8px;\" src=\"" + d +
          "/bad.png\"/>"
          "<img class=\"at\" style=\"width: 8px; height: 8px;\" src=\"?/broken\"/>"
          "<img class=\"at\" style=\"width: 8px; height: 8px;\" src=\"" +
          d +
          "/missing.png\"/>"
          "<svg class=\"at\" style=\"width: 8px; height: 8px;\" src=\"" +
          d +
          "/bad.svg\"/>"
          "<svg class=\"at\" style=\"width: 8px; height: 8px;\" src=\"" +
          d + "/missing.svg\"/>");
    frame(); // a second frame logs nothing more
    EXPECT_FALSE(any_ink());
    // Exactly one line over two frames: the failure is reported, then remembered and not tried
    // again on each draw.
    EXPECT_EQ(warnings_mentioning("bad.png"), 1u);
    EXPECT_EQ(warnings_mentioning("?/broken"), 1u);
    EXPECT_EQ(warnings_mentioning("missing.png"), 1u);
    EXPECT_EQ(warnings_mentioning("bad.svg"), 1u);
    EXPECT_EQ(warnings_mentioning("missing.svg"), 1u);
    EXPECT_EQ(pixels.LiveTextures(), 0);
}

TEST_F(RenderTest, ImageTexturesAreReleasedWithTheirSourceOrElement) {
    pixels.QueueImage("?/a", ui_test::encode_png(4, 4, texels()));
    // All sixteen bytes are 200, so the four texels are partly transparent as well as grey.
    pixels.QueueImage("?/b", ui_test::encode_png(2, 2, std::vector<std::uint8_t>(16, 200)));
    build(R"(<img class="at" id="one" src="?/a"/><img class="at" id="two" style="left: 50px;" src="?/a"/>)");
    // Two elements with the same source hold a texture each; they do not share one.
    EXPECT_EQ(pixels.LiveTextures(), 2);
    document->GetElementById("one")->SetAttribute("src", Rml::String("?/b"));
    frame();
    EXPECT_EQ(pixels.LiveTextures(), 2); // ?/a of the first released, ?/b loaded
    EXPECT_EQ(document->GetElementById("one")->GetBox().GetSize().x, 2.0f);
    // The returned owning pointer is dropped at once, which destroys the element. Its texture is
    // therefore gone before another frame is drawn.
    document->RemoveChild(document->GetElementById("two"));
    EXPECT_EQ(pixels.LiveTextures(), 1);
    // Releasing a source everywhere: the holder loads it again when next drawn.
    const std::size_t loads = counting.loads.size();
    // Frees the texture while an element still uses it. The element keeps its source, which is why
    // the next frame loads it once more.
    Rml::ReleaseTexture("?/b");
    EXPECT_EQ(pixels.LiveTextures(), 0);
    frame();
    EXPECT_EQ(pixels.LiveTextures(), 1);
    EXPECT_EQ(counting.loads.size(), loads + 1);
    // Straight alpha 200 blended onto clear: 200 x 200 / 255 in every colour channel.
    EXPECT_EQ(at(0, 0), (Rgba{157, 157, 157, 200}));
}

TEST_F(RenderTest, UnchangedDocumentBuildsNoGeometryAndAChangeRebuildsOnlyItsElement) {
    ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    std::string rml;
    // Each of these has a background, a border and text, so many pieces of geometry exist that a
    // change elsewhere must leave alone.
    for (int i = 0; i < 20; i++) {
        rml += "<div style=\"height: 5px; background: #00ff00; border: 1px #ff0000;\">t</div>";
    }
    rml += R"(<div id="last" style="height: 5px; background: #0000ff;"/>)";
    build(rml);
    const int first = counting.compiled;
    EXPECT_GT(first, 20);
    // Nothing changed, so the running counters must stand still: the frame draws what was compiled
    // before.
    frame();
    EXPECT_EQ(counting.compiled, first);
    EXPECT_EQ(counting.released, 0);
    document->GetElementById("last")->SetProperty("background-color", "#ff00ff");
    frame();
    // One compiled and one released: the old background of the last element is swapped for the new
    // one, and the twenty others are left as they are.
    EXPECT_EQ(counting.compiled, first + 1);
    EXPECT_EQ(counting.released, 1);
}

TEST_F(RenderTest, DocumentsStackAndPositionedChildrenDrawAfterInFlowOnes) {
    // The positioned box comes first in the tree, yet is drawn over its in-flow sibling.
    build(R"(<div class="at" style="left: 0; top: 0; width: 20px; height: 20px; background: #ff0000;"/>)"
          R"(<div style="width: 30px; height: 30px; background: #0000ff;"/>)");
    EXPECT_EQ(at(10, 10), red);
    EXPECT_EQ(at(25, 25), blue);
    // A second document stacks on the first; pulling the first to the front turns it round.
    Rml::ElementDocument* top = context->CreateDocument();
    // This document is given no style sheet, so the display and position its box needs are written
    // inline.
    top->SetInnerRML(
        R"(<div style="display: block; position: absolute; left: 5px; top: 5px; width: 10px; height: 10px;)"
        R"( background: #00ff00;"/>)");
    top->Show();
    frame();
    EXPECT_EQ(at(10, 10), (Rgba{0, 255, 0, 255}));
    document->PullToFront();
    frame();
    EXPECT_EQ(at(10, 10), red);
    // Hiding takes the front document out of the drawing altogether: the green box shows again,
    // and where only the first document had ink, nothing remains.
    document->Hide();
    frame();
    EXPECT_EQ(at(10, 10), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(25, 25), clear);
}

TEST_F(RenderTest, DebuggerOutlinesElementBoxesWhileVisible) {
    build(R"(<div class="at" style="left: 10px; top: 10px; width: 30px; height: 20px;"/>)");
    // The box has neither background nor border, so all ink seen later comes from the debugger.
    EXPECT_FALSE(any_ink());
    ASSERT_TRUE(Rml::Debugger::Initialise(context));
    Rml::Debugger::SetVisible(true);
    frame();
    const Rgba outline{255, 0, 255, 255};
    EXPECT_EQ(at(10, 10), outline);
    // The far corner of the box: 10 + 30 - 1 = 39 across and 10 + 20 - 1 = 29 down.
    EXPECT_EQ(at(39, 29), outline);
    EXPECT_EQ(at(25, 10), outline);
    EXPECT_EQ(at(25, 20), clear); // inside the box
    Rml::Debugger::SetVisible(false);
    frame();
    EXPECT_EQ(at(10, 10), clear);
    // Ends the debugger while the context it was given still exists; TearDown shuts the library
    // down only afterwards.
    Rml::Debugger::Shutdown();
}

} // namespace
} // namespace element_renderer_cases

namespace element_renderer_cases {
namespace {

TEST_F(RenderTest, TextDrawnBeforeItsAtlasGrewShowsInTheSameFrame) {
    ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    // The second text adds glyphs to the atlas the first one was drawn with.
    build(R"(<div class="at" style="left: 0; top: 0;">ll</div><div class="at" style="left: 0; top: 60px;">WMW</div>)");
    // Counts inked pixels in the rows from y0 up to but not including y1, so each text can be
    // judged on its own.
    const auto ink_between = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = 0; x < pixels.Width(); x++) {
                count += at(x, y).a > 0 ? 1 : 0;
            }
        }
        return count;
    };
    // Both texts are checked after the single frame that build() draws. If growing the atlas
    // spoilt what was already drawn from the old one, the first text would be missing here.
    EXPECT_GT(ink_between(0, 50), 20);
    EXPECT_GT(ink_between(60, 110), 20);
}

} // namespace
} // namespace element_renderer_cases

namespace element_renderer_cases {
namespace {

TEST_F(RenderTest, TransformedClipUsesItsBounds) {
    // A 40 px square about (70, 70) turned 45 degrees: its bounds reach 28.3 px
    // each way, past the diamond it covers. Its child overflows it on every side.
    build(R"(<div class="at" style="left: 50px; top: 50px; width: 40px; height: 40px; overflow: hidden;)"
          R"( transform: rotate(45deg);"><div style="width: 100px; height: 100px; background: #ff0000;"/></div>)");
    // The bounds run from about 41.7 to 98.3 on both axes. This pixel is 20.5 px from the centre
    // each way, 41 in sum, while the diamond ends where that sum reaches 28.3.
    EXPECT_EQ(at(90, 90), red);     // inside the bounds, outside the diamond
    EXPECT_EQ(at(100, 100), clear); // the child covers it, the bounds do not
    // Lies inside the diamond as well, with distances of 0.5 and 24.5 adding up to 25.
    EXPECT_EQ(at(70, 45), red);
}

} // namespace
} // namespace element_renderer_cases

namespace element_renderer_cases {
namespace {

TEST_F(RenderTest, AnOpenSelectBoxDrawsOverWhatComesAfterIt) {
    build(
        R"(<select id="s" style="display: block; position: relative; width: 100px; height: 20px;">)"
        R"(<option value="a" style="display: block; width: 100px; height: 40px; background: #0000ff;">A</option></select>)"
        R"(<div class="at" style="left: 0; top: 20px; width: 100px; height: 60px; background: #ff0000;"/>)");
    // While closed, the option is not drawn, so the box placed from y 20 to 79 shows its red here.
    EXPECT_EQ(at(50, 30), red);
    auto* select = dynamic_cast<Rml::ElementFormControlSelect*>(document->GetElementById("s"));
    ASSERT_NE(select, nullptr);
    select->ShowSelectBox();
    frame();
    // The box lies under the select, over the positioned box drawn after it.
    EXPECT_EQ(at(50, 30), blue);
    // The option is 40 px high and starts below the select at y 20, so it ends before y 60 and
    // leaves this pixel to the red box.
    EXPECT_EQ(at(50, 70), red);
    // Closing has to uncover the red box again, so the open box may leave nothing behind in the
    // drawing order.
    select->HideSelectBox();
    frame();
    EXPECT_EQ(at(50, 30), red);
}

} // namespace
} // namespace element_renderer_cases
