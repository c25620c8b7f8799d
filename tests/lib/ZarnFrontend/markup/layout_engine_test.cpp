/*
 * Lays out small pages and compares the sizes and positions of the boxes with numbers worked out
 * by hand. Each test hands rules and markup to build, which replaces the document's content and
 * runs one context update; the boxes are then read through their ids. A test that changes the page
 * afterwards has to update the context again before it reads layout results. The text tests also
 * load a font and measure words with it first, because their expected widths depend on its glyphs.
 * That measuring goes through the same document, so it comes before the build whose result is
 * checked.
 */
#include "style_fixture.hpp"

#include <cmath>
#include <limits>
#include <string>

namespace {

using markup_test::StyleTest;

// The tests that need real glyph widths depend on this file being installed on the machine. They
// assert that it loads, so a missing font shows up as a failed load and not as odd widths.
const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LayoutTest : public StyleTest {
protected:
    // The old content is replaced, so element pointers taken before a call must not be used after
    // it. Several tests call this once per case in a loop and look their elements up again each
    // time.
    void build(const std::string& rcss, const std::string& rml) {
        // The base rules go first so that a test's own rule of equal specificity comes later and
        // wins.
        use_sheet(std::string(markup_test::base_rules) + rcss);
        document->SetInnerRML(rml);
        // Layout happens in the update, so sizes and positions are current only from here on.
        context->Update();
    }
    // Content, padding and border together, without the margin. The expected sizes in these tests
    // therefore include padding and borders.
    Rml::Vector2f border_size(const char* id) { return element(id)->GetBox().GetSize(Rml::BoxArea::Border); }
};

// Each column asks for 100% of 1000, so the row is 1000 over; equal shrink factors take 500 from
// each.
TEST_F(LayoutTest, ConfigBodyColumnsShareTheWidth) {
    build(
        R"(
        #page { width: 1000px; }
        #body { display: flex; position: relative; flex: 1 1 auto; flex-direction: row; width: 100%; }
        .column { flex-grow: 1; flex-shrink: 1; flex-basis: 100%; width: auto; height: auto; padding: 16px; }
    )",
        R"(<div id="page"><div id="body"><div id="left" class="column"/><div id="right" class="column"/></div></div>)");
    EXPECT_EQ(border_size("left").x, 500.0f);
    EXPECT_EQ(border_size("right").x, 500.0f);
    EXPECT_EQ(element("left")->GetAbsoluteLeft(), 0.0f);
    EXPECT_EQ(element("right")->GetAbsoluteLeft(), 500.0f);
    // Padding on every side: the empty columns are 32 high.
    EXPECT_EQ(border_size("left").y, 32.0f);
}

// The window's basis of 100% is capped by max-width at 700. Its height is the label's 100 plus two
// 1px borders, 102. The auto margins halve what is left: (1280 - 700) / 2 = 290 and (720 - 102) /
// 2 = 309. The label starts inside the border, at 291.
TEST_F(LayoutTest, PromptWindowIsCentredByAutoMargins) {
    build(R"(
        #layer { display: flex; position: absolute; top: 0; right: 0; bottom: 0; left: 0;
                 align-items: center; justify-content: center; }
        #window { display: flex; position: relative; flex: 1 1 100%; flex-direction: column; width: 100%;
                  max-width: 700px; height: auto; margin: auto; border-width: 1px; }
        #label { height: 100px; }
    )",
          R"(<div id="overlay"><div id="layer"><div id="window"><div id="label"/></div></div></div>)");
    EXPECT_EQ(border_size("layer").x, 1280.0f);
    EXPECT_EQ(border_size("layer").y, 720.0f);
    EXPECT_EQ(border_size("window").x, 700.0f);
    EXPECT_EQ(border_size("window").y, 102.0f);
    EXPECT_EQ(element("window")->GetAbsoluteLeft(), 290.0f);
    EXPECT_EQ(element("window")->GetAbsoluteTop(), 309.0f);
    EXPECT_EQ(element("label")->GetAbsoluteLeft(), 291.0f);
}

// Both boxes stand at half of 1280 x 720. If the translation of -50% counted towards the layout
// position, the second would report 540 and 310.
TEST_F(LayoutTest, TransformLeavesTheLayoutPosition) {
    build(R"(
        #box { position: absolute; top: 50%; left: 50%; width: 200px; height: 100px; }
        #moved { position: absolute; top: 50%; left: 50%; width: 200px; height: 100px; transform: translate(-50%, -50%); }
    )",
          R"(<div id="box"/><div id="moved"/>)");
    for (const char* id : {"box", "moved"}) {
        EXPECT_EQ(element(id)->GetAbsoluteLeft(), 640.0f) << id;
        EXPECT_EQ(element(id)->GetAbsoluteTop(), 360.0f) << id;
    }
}

TEST_F(LayoutTest, InsetsMakeAnAbsoluteBoxSmallerThanItsParent) {
    build(R"(
        #parent { position: relative; width: 400px; height: 300px; margin-left: 20px; border-width: 2px; }
        #inset { position: absolute; top: 3px; right: 3px; bottom: 3px; left: 3px; }
        #corner { position: absolute; right: 0; bottom: 0; width: 10px; height: 10px; }
    )",
          R"(<div id="spacer" style="height: 50px"/><div id="parent"><div id="inset"/><div id="corner"/></div>)");
    // Border-box sizing: the padding box is 396 x 296.
    EXPECT_EQ(border_size("inset").x, 390.0f);
    // The insets count from the padding box, 3 on each side: 396 - 6 = 390 wide and 296 - 6 = 290
    // high.
    EXPECT_EQ(border_size("inset").y, 290.0f);
    // Margin 20, border 2 and inset 3 give 25; from the top, the spacer's 50, border 2 and inset 3
    // give 55.
    EXPECT_EQ(element("inset")->GetAbsoluteLeft(), 25.0f);
    EXPECT_EQ(element("inset")->GetAbsoluteTop(), 55.0f);
    EXPECT_EQ(element("corner")->GetAbsoluteLeft(), 20.0f + 2.0f + 396.0f - 10.0f);
    // The offset is measured from the parent's padding edge, so neither the spacer nor the border
    // is in it: 296 - 10 = 286.
    EXPECT_EQ(element("corner")->GetOffsetTop(), 286.0f);
}

// Ten entries of 136 make 1360 of content in a box held at 612, which leaves 1360 - 612 = 748 to
// scroll. The entries' padding is inside their 136. The bar takes 12 from the width of 1280, so
// the entries are 1268 wide.
TEST_F(LayoutTest, ScrollingListLosesTheScrollbarWidth) {
    std::string entries;
    for (int i = 0; i < 10; i++) {
        entries += "<div class=\"entry\" id=\"e" + std::to_string(i) + "\"/>";
    }
    build(R"(
        #body { position: relative; height: auto; max-height: 612px; width: 100%; overflow-y: scroll; }
        #list { position: relative; height: auto; width: 100%; }
        .entry { display: flex; flex-direction: row; width: 100%; height: 136px; padding: 8px; }
    )",
          "<div id=\"body\"><div id=\"list\">" + entries + "</div></div>");
    Rml::Element* body = element("body");
    EXPECT_EQ(border_size("body").y, 612.0f);
    EXPECT_EQ(body->GetScrollHeight(), 1360.0f);
    EXPECT_EQ(body->GetClientHeight(), 612.0f);
    EXPECT_EQ(body->GetClientWidth(), 1280.0f - 12.0f);
    EXPECT_EQ(border_size("e0").x, 1268.0f);
    // Far past the end, to show that the position is held at 748; the negative value below is held
    // at 0 in the same way.
    body->SetScrollTop(10000.0f);
    EXPECT_EQ(body->GetScrollTop(), 748.0f);
    // The absolute position follows the scrolling and the offset does not. At full scroll e9
    // starts at 1224 - 748 = 476 and ends at 612, flush with the bottom of the view.
    EXPECT_EQ(element("e9")->GetAbsoluteTop(), 9 * 136.0f - 748.0f);
    EXPECT_EQ(element("e9")->GetOffsetTop(), 9 * 136.0f);
    body->SetScrollTop(-5.0f);
    EXPECT_EQ(body->GetScrollTop(), 0.0f);

    // The bar and its parts stand at the right edge and do not scroll.
    Rml::Element* bar = body->GetChild(body->GetNumChildren());
    // GetNumChildren does not count the bar, so the index equal to the count, one past the last
    // ordinary child, reaches it.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTagName(), "scrollbarvertical");
    EXPECT_EQ(bar->GetAbsoluteLeft(), 1268.0f);
    EXPECT_EQ(bar->GetBox().GetSize().y, 612.0f);
    Rml::Element* handle = bar->GetChild(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->GetTagName(), "sliderbar");
    // The handle takes the same share of the bar as the view takes of the content: 612 / 1360 of
    // 612 is about 275.4.
    EXPECT_NEAR(handle->GetBox().GetSize().y, 612.0f * 612.0f / 1360.0f, 1e-3f);

    // Scrolling into view with nearest alignment: the least movement that shows it.
    element("e6")->ScrollIntoView({Rml::ScrollAlignment::Nearest, Rml::ScrollAlignment::Nearest});
    // e6 ends at 7 x 136 = 952, below the view, so its bottom edge is brought to the view's
    // bottom: 952 - 612 = 340. Asking again moves nothing, since it is already in full view. e0
    // lies above the view, so its top edge is aligned instead.
    EXPECT_EQ(body->GetScrollTop(), 7 * 136.0f - 612.0f);
    element("e6")->ScrollIntoView({Rml::ScrollAlignment::Nearest, Rml::ScrollAlignment::Nearest});
    EXPECT_EQ(body->GetScrollTop(), 7 * 136.0f - 612.0f);
    element("e0")->ScrollIntoView({Rml::ScrollAlignment::Nearest, Rml::ScrollAlignment::Nearest});
    EXPECT_EQ(body->GetScrollTop(), 0.0f);
}

// A list scrolled down stays where it was when a neighbour's text grows and
// the row of columns is measured again, the list sized to its content on the way.
TEST_F(LayoutTest, AScrolledListKeepsItsPlaceWhenItsNeighbourGrows) {
    // The neighbour's text has to wrap into many lines to make the row grow, so this test needs a
    // real font although its entries are empty.
    ASSERT_TRUE(Rml::LoadFontFace(dejavu, true));
    std::string entries;
    for (int i = 0; i < 20; i++) {
        entries += "<div class=\"entry\" id=\"e" + std::to_string(i) + "\"/>";
    }
    build(R"(
        body { font-family: "DejaVu Sans"; font-size: 20px; }
        #page { display: flex; flex-direction: column; height: 400px; width: 800px; }
        #body { display: flex; position: relative; flex-grow: 1; flex-shrink: 1; flex-basis: auto; flex-direction: row;
                width: 100%; }
        #left { display: block; position: relative; height: 100%; max-height: 100%; overflow-y: auto;
                flex: 1 1 100%; }
        #list { display: block; width: 100%; max-height: 100%; overflow-y: scroll; }
        .entry { height: 64px; width: 100%; }
        #right { display: flex; flex: 1 1 100%; }
    )",
          "<div id=\"page\"><div id=\"body\"><div id=\"left\"><div id=\"list\">" + entries +
              "</div></div><div id=\"right\"><p id=\"text\">Short.</p></div></div></div>");
    Rml::Element* list = element("list");
    // A list that did not overflow could not scroll, and the comparisons at the end would then
    // hold at 0 without showing anything. The check on the scrolled position below guards against
    // the same thing.
    ASSERT_GT(list->GetScrollHeight(), list->GetClientHeight());
    // e12 ends 13 x 64 = 832 down the list, well below the first view, so showing it forces a
    // scroll.
    element("e12")->ScrollIntoView({Rml::ScrollAlignment::Nearest, Rml::ScrollAlignment::Nearest});
    const float scrolled = list->GetScrollTop();
    ASSERT_GT(scrolled, 0.0f);
    std::string words;
    for (int i = 0; i < 60; i++) {
        words += "A longer description that wraps. ";
    }
    element("text")->SetInnerRML(words);
    context->Update();
    // If the list were left at its content height even briefly, its scroll range would shrink to
    // nothing and the position would be cut to 0. The exact comparison catches that.
    EXPECT_EQ(list->GetScrollTop(), scrolled);
    // A further update with nothing changed must not move the list either.
    context->Update();
    EXPECT_EQ(list->GetScrollTop(), scrolled);
}

// The 150 high child overflows 100, so a 12 wide bar appears and both the client width and the
// child shrink to 288. The 50 high child fits, so the width stays 300, and the scroll height is
// the box's own 100, not the content's 50.
TEST_F(LayoutTest, AutoOverflowShowsTheBarOnlyWhenTheContentOverflows) {
    build(
        R"(
        .box { height: 100px; width: 300px; overflow-y: auto; }
        .tall { height: 150px; }
        .short { height: 50px; }
    )",
        R"(<div class="box" id="over"><div class="tall" id="tall"/></div><div class="box" id="fits"><div class="short"/></div>)");
    EXPECT_EQ(element("over")->GetClientWidth(), 288.0f);
    EXPECT_EQ(border_size("tall").x, 288.0f);
    EXPECT_EQ(element("fits")->GetClientWidth(), 300.0f);
    EXPECT_EQ(element("fits")->GetScrollHeight(), 100.0f);
}

// Bad lengths must not spread: a box's height feeds the position of everything below it. The box
// after the two bad ones stands at 0, which shows that neither took up any height.
TEST_F(LayoutTest, NegativeAndNanLengthsLayOutAsZero) {
    build(R"(
        #neg { width: -50px; height: -20px; padding: -5px; border-width: -3px; }
    )",
          R"(<div id="neg"/><div id="nan"/><div id="after" style="height: 10px"/>)");
    EXPECT_EQ(border_size("neg").x, 0.0f);
    EXPECT_EQ(border_size("neg").y, 0.0f);
    Rml::Element* nan = element("nan");
    // NaN is unequal to everything, itself included, so one that leaked into a size or position
    // would fail the comparisons below. It is set through properties directly, past the sheet's
    // parser.
    const float not_a_number = std::numeric_limits<float>::quiet_NaN();
    nan->SetProperty(Rml::PropertyId::PaddingTop, Rml::Property(not_a_number, Rml::Unit::PX));
    nan->SetProperty(Rml::PropertyId::Height, Rml::Property(not_a_number, Rml::Unit::PX));
    nan->SetProperty(Rml::PropertyId::MarginLeft, Rml::Property(not_a_number, Rml::Unit::PX));
    context->Update();
    EXPECT_EQ(border_size("nan").y, 0.0f);
    EXPECT_EQ(nan->GetAbsoluteLeft(), 0.0f);
    EXPECT_EQ(element("after")->GetAbsoluteTop(), 0.0f);
}

// A row has 400 - 2 x 100 = 200 to spare and a column 200 - 2 x 50 = 100. With space-around each
// item gets 100 of the row's spare, half on each side, so the items start at 50 and 250. With
// space-evenly there are three gaps of 200 / 3. In row-reverse the main axis starts at the right
// edge, so the first item stands at 300 and the second at 200.
TEST_F(LayoutTest, FlexJustifyAndAlignPlaceItems) {
    struct Case {
        const char* direction;
        const char* justify;
        const char* align;
        // Distances from the container's left or top edge, also for the reversed directions, where
        // the main axis starts at the opposite edge. The container stands at the document's
        // origin, so absolute positions can be compared directly.
        float first_main, second_main, first_cross;
    };
    // Container 400 x 200; items 100 x 50 (the cross size of stretch is the container's).
    const Case cases[] = {
        {"row", "flex-start", "flex-start", 0, 100, 0},
        {"row", "flex-end", "flex-end", 200, 300, 150},
        {"row", "center", "center", 100, 200, 75},
        {"row", "space-between", "baseline", 0, 300, 0},
        {"row", "space-around", "stretch", 50, 250, 0},
        {"row", "space-evenly", "flex-start", 200.0f / 3, 200.0f / 3 * 2 + 100, 0},
        {"row-reverse", "flex-start", "flex-start", 300, 200, 0},
        {"column", "flex-start", "center", 0, 50, 150},
        {"column-reverse", "flex-end", "flex-end", 50, 0, 300},
    };
    for (const Case& c : cases) {
        build(std::string("#flex { display: flex; width: 400px; height: 200px; flex-direction: ") + c.direction +
                  "; justify-content: " + c.justify + "; align-items: " + c.align + "; }" +
                  " .item { width: 100px; height: 50px; }",
              R"(<div id="flex"><div class="item" id="a"/><div class="item" id="b"/></div>)");
        // The first letter is enough: row and row-reverse lay items out horizontally, the column
        // directions vertically.
        const bool row = c.direction[0] == 'r';
        const auto main = [&](const char* id) {
            return row ? element(id)->GetAbsoluteLeft() : element(id)->GetAbsoluteTop();
        };
        const auto cross = [&](const char* id) {
            return row ? element(id)->GetAbsoluteTop() : element(id)->GetAbsoluteLeft();
        };
        // The cases share the same checks, so the trace is what tells a failure's case apart.
        SCOPED_TRACE(std::string(c.direction) + " " + c.justify + " " + c.align);
        // The space-evenly case has thirds in it, which floats cannot hold exactly, hence the
        // tolerance.
        EXPECT_NEAR(main("a"), c.first_main, 1e-3f);
        EXPECT_NEAR(main("b"), c.second_main, 1e-3f);
        EXPECT_NEAR(cross("a"), c.first_cross, 1e-3f);
    }
}

// The gaps leave 600 - 2 x 20 = 560. Sharing it 1:2:1 would give 140, 280 and 140, which breaks
// b's maximum and c's minimum, so the space has to be shared again after each limit is applied.
TEST_F(LayoutTest, FlexGrowShrinkAndLimits) {
    build(R"(
        #flex { display: flex; width: 600px; column-gap: 20px; }
        #a { flex: 1 1 0px; }
        #b { flex: 2 1 0px; max-width: 100px; }
        #c { flex: 1 1 0px; min-width: 300px; }
        #shrink { display: flex; width: 300px; }
        #d { flex: 0 1 200px; }
        #e { flex: 0 3 200px; }
        #auto { display: flex; width: 300px; }
        #f { width: 100px; margin-left: auto; }
        #g { flex: none; width: 50px; height: 20px; }
        #h { flex: none; width: 50px; height: 40px; }
    )",
          R"(<div id="flex"><div id="a"/><div id="b"/><div id="c"/></div>
             <div id="shrink"><div id="d"/><div id="e"/></div>
             <div id="auto"><div id="f"/></div>
             <div id="row2" style="display: flex"><div id="g"/><div id="h"/></div>)");
    // 560 to share: b is held at 100 and c at 300, so a takes what is left.
    EXPECT_NEAR(border_size("a").x, 160.0f, 1e-3f);
    EXPECT_NEAR(border_size("b").x, 100.0f, 1e-3f);
    EXPECT_NEAR(border_size("c").x, 300.0f, 1e-3f);
    // The two gaps count in the position as well as the widths of a and b, which puts c at 300.
    EXPECT_NEAR(element("c")->GetAbsoluteLeft(), 160 + 20 + 100 + 20, 1e-3f);
    // 100 too much, shrunk by shrink x basis: 1:3.
    EXPECT_NEAR(border_size("d").x, 175.0f, 1e-3f);
    // The items want 400 in 300. The weights are 1 x 200 and 3 x 200, so d gives up 25 and e gives
    // up 75.
    EXPECT_NEAR(border_size("e").x, 125.0f, 1e-3f);
    // The auto margin takes all the free space, 300 - 100 = 200, and pushes the box to the right
    // edge.
    EXPECT_EQ(element("f")->GetAbsoluteLeft(), 200.0f);
    // A line as tall as its tallest item; stretch needs an auto cross size.
    EXPECT_EQ(border_size("row2").y, 40.0f);
    // g has a height of its own, so it keeps 20 in a line that is 40 high.
    EXPECT_EQ(border_size("g").y, 20.0f);
}

// Content starts at 5 + 10 = 15 and is 500 - 30 = 470 wide. The outer box's border and padding
// keep a's top margin inside it, so a takes 7 + 40 + 7 = 54 of the height.
TEST_F(LayoutTest, BlockBoxesStackWithMarginsAndMinMax) {
    build(
        R"(
        #outer { width: 500px; padding: 10px; border-width: 5px; }
        #a { height: 40px; margin: 7px 0; }
        #b { width: 50%; min-height: 30px; box-sizing: content-box; padding: 4px; }
        #c { width: 200px; margin: 0 auto; height: 10px; }
        #d { max-width: 100px; height: 10px; }
        #none { display: none; height: 500px; }
        #rel { position: relative; top: 5px; left: -5px; height: 10px; }
        #after { height: 10px; }
    )",
        R"(<div id="outer"><div id="a"/><div id="b"/><div id="none"/><div id="c"/><div id="d"/><div id="rel"/><div id="after"/></div>)");
    EXPECT_EQ(element("a")->GetAbsoluteTop(), 15.0f + 7.0f);
    EXPECT_EQ(border_size("a").x, 470.0f);
    EXPECT_EQ(element("b")->GetAbsoluteTop(), 15.0f + 54.0f);
    // Half of 470 is 235, and with content-box sizing the padding of 4 on each side is added
    // outside it. The minimum height of 30 grows to 38 in the same way.
    EXPECT_EQ(border_size("b").x, 235.0f + 8.0f);
    EXPECT_EQ(border_size("b").y, 38.0f);
    EXPECT_EQ(border_size("none").y, 0.0f);
    // The auto margins split what is left beside the box: (470 - 200) / 2 = 135.
    EXPECT_EQ(element("c")->GetAbsoluteLeft(), 15.0f + 135.0f);
    EXPECT_EQ(border_size("d").x, 100.0f);
    // The terms are the heights of a with its margins, b, c and d, then the box's own shift of 5.
    // The hidden box adds nothing, although its rule says 500.
    EXPECT_EQ(element("rel")->GetAbsoluteTop(), 15.0f + 54 + 38 + 10 + 10 + 5);
    EXPECT_EQ(element("rel")->GetAbsoluteLeft(), 10.0f);
    // Relative positioning moves the box, not what follows.
    EXPECT_EQ(element("after")->GetAbsoluteTop(), 15.0f + 54 + 38 + 10 + 10 + 10);
    EXPECT_EQ(border_size("outer").y, 30.0f + 54 + 38 + 10 + 10 + 10 + 10);
}

// Adds a loaded font, so lines and widths come from real glyphs. Tests set the family and size in
// their own rules, and the size has to match the one given to width_of for the numbers to agree.
class TextLayoutTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    }
    // The element's first child has to be its text. The pointer belongs to the current content, so
    // take it again after build or width_of.
    const Rml::ElementText* text_of(const char* id) {
        const Rml::ElementText* text = markup_test::as_text(element(id)->GetChild(0));
        EXPECT_NE(text, nullptr) << id;
        return text;
    }
    // An inline-block shrinks to its content and white-space: pre stops wrapping and keeps spaces,
    // so the box is as wide as the text on one line. This replaces the document's content, so call
    // it before build. The text goes in as markup.
    float width_of(const std::string& text, float size = 20.0f) {
        document->SetInnerRML(
            "<div id=\"probe\" style=\"display: inline-block; white-space: pre; font-family: DejaVu Sans; font-size: " +
            std::to_string(size) + "px\">" + text + "</div>");
        context->Update();
        return element("probe")->GetBox().GetSize().x;
    }
};

// The box is 1px wider than two words, so the third has to wrap. The run of spaces and the newline
// each fold into one space, and the space at the break belongs to neither line. Two lines of 30
// make the box 60 high.
TEST_F(TextLayoutTest, WordsWrapAtSpacesIntoLinesOfTheLineHeight) {
    const float pair = width_of("wide wide");
    EXPECT_GT(pair, 2 * width_of("wide"));
    build(".p { font-family: DejaVu Sans; font-size: 20px; line-height: 30px; }",
          "<div class=\"p\" id=\"p\" style=\"width: " + std::to_string(pair + 1) + "px\">wide   wide\n wide</div>");
    const Rml::ElementText* text = text_of("p");
    ASSERT_EQ(text->GetLines().size(), 2u);
    EXPECT_EQ(text->GetLines()[0].text, "wide wide");
    EXPECT_EQ(text->GetLines()[1].text, "wide");
    EXPECT_NEAR(text->GetLines()[0].width, pair, 1e-3f);
    EXPECT_EQ(text->GetLines()[1].position.y, 30.0f);
    EXPECT_EQ(border_size("p").y, 60.0f);
    // Half leading: the baseline sits half the spare height below the line's top.
    EXPECT_GT(text->GetLines()[0].baseline, 15.0f);
    EXPECT_LT(text->GetLines()[0].baseline, 30.0f);
}

TEST_F(TextLayoutTest, WhiteSpaceModesAndBreaks) {
    struct Case {
        const char* mode;
        std::size_t lines;
        const char* first;
    };
    // The source holds two spaces and a newline. normal and nowrap fold both, pre and pre-wrap
    // keep both, and pre-line folds the spaces but keeps the newline. The box is as wide as the
    // page, so no line breaks for lack of room.
    const Case cases[] = {
        {"normal", 1, "a b c"}, {"nowrap", 1, "a b c"},  {"pre", 2, "a  b"},
        {"pre-line", 2, "a b"}, {"pre-wrap", 2, "a  b"},
    };
    for (const Case& c : cases) {
        build(".p { font-family: DejaVu Sans; font-size: 20px; }",
              std::string("<div class=\"p\" id=\"p\" style=\"white-space: ") + c.mode + "\">a  b\nc</div>");
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(text_of("p")->GetLines().size(), c.lines);
        EXPECT_EQ(text_of("p")->GetLines()[0].text, c.first);
    }
    build(".p { font-family: DejaVu Sans; font-size: 20px; line-height: 25px; }",
          "<div class=\"p\" id=\"p\">one<br/>two</div>");
    // The break element starts a new line even where white space folds: 2 x 25 = 50.
    EXPECT_EQ(border_size("p").y, 50.0f);
}

// A word wider than its line: normal lets it stand out past the edge;
// break-word starts it on a line of its own and breaks it where each line
// ends; break-all breaks it where the line it starts on ends. Every character
// stays, in order, and a character (two bytes here) is never split.
TEST_F(TextLayoutTest, WordBreakBreaksAWordWiderThanItsLine) {
    // The two escaped bytes are one accented letter in UTF-8. A hex escape takes in every hex
    // digit that follows, so a letter from a to f straight after one would need the literal split
    // in two.
    const std::string long_word = "/home/player/\xc3\xa9t\xc3\xa9/a-very-long-folder-name/settings";
    // A third of the word's width, so the word cannot fit on one line and has to break more than
    // once where breaking is allowed.
    const float line = width_of(long_word) / 3;
    // The short words must fit easily, so that the long word is the one that overflows.
    ASSERT_GT(line, width_of("ab cd"));
    struct Case {
        const char* mode;
        bool fits;     // every line within the width
        bool own_line; // the long word starts a line
    };
    const Case cases[] = {{"normal", false, true}, {"break-word", true, true}, {"break-all", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        build(".p { font-family: DejaVu Sans; font-size: 20px; }",
              "<div class=\"p\" id=\"p\" style=\"width: " + std::to_string(line) + "px; word-break: " + c.mode +
                  "\">ab " + long_word + " cd</div>");
        const std::vector<Rml::ElementText::Line>& lines = text_of("p")->GetLines();
        ASSERT_GE(lines.size(), 2u);
        std::string joined;
        for (const Rml::ElementText::Line& l : lines) {
            if (c.fits) {
                EXPECT_LE(l.width, line + 0.01f) << l.text;
            }
            // Continuation bytes in UTF-8 have 10 as their top bits: 0xA9 & 0xC0 is 0x80, while
            // the lead byte 0xC3 gives 0xC0. A line starting with a continuation byte would mean
            // that a letter was cut in two.
            EXPECT_FALSE(!l.text.empty() && (static_cast<unsigned char>(l.text[0]) & 0xC0) == 0x80)
                << "a character split: " << l.text;
            joined += l.text;
        }
        // Spaces at a line break do not appear in the lines, so both sides are compared with
        // spaces removed. What remains must match byte for byte, which shows that nothing was
        // lost, repeated or moved.
        std::string expected = "ab " + long_word + " cd";
        std::string without_spaces;
        for (const char ch : expected) {
            if (ch != ' ') {
                without_spaces += ch;
            }
        }
        std::string joined_without_spaces;
        for (const char ch : joined) {
            if (ch != ' ') {
                joined_without_spaces += ch;
            }
        }
        EXPECT_EQ(joined_without_spaces, without_spaces);
        // When the long word gets its own line, "ab" is left alone on the first. With break-all
        // the first line also holds the start of the long word.
        EXPECT_EQ(lines[0].text == "ab", c.own_line) << lines[0].text;
        if (!c.fits) {
            EXPECT_GT(lines[1].width, line);
        }
    }
}

// The lines hold the transformed text, not the source, so the widths are those of the capitals.
// The text element stands where its line starts: 400 less the text's width for right, half of that
// for centre.
TEST_F(TextLayoutTest, TransformAndAlignment) {
    const float upper = width_of("ABC");
    build(".p { font-family: DejaVu Sans; font-size: 20px; width: 400px; }",
          R"(<div class="p" id="up" style="text-transform: uppercase">abc</div>
             <div class="p" id="cap" style="text-transform: capitalize">one two</div>
             <div class="p" id="right" style="text-align: right">ABC</div>
             <div class="p" id="centre" style="text-align: center">ABC</div>)");
    EXPECT_EQ(text_of("up")->GetLines()[0].text, "ABC");
    EXPECT_EQ(text_of("cap")->GetLines()[0].text, "One Two");
    EXPECT_NEAR(text_of("right")->GetAbsoluteLeft(), 400.0f - upper, 1e-3f);
    EXPECT_NEAR(text_of("centre")->GetAbsoluteLeft(), (400.0f - upper) / 2, 1e-3f);
}

TEST_F(TextLayoutTest, InlineBlocksShareLinesAndWrap) {
    build(R"(
        #line { width: 250px; font-family: DejaVu Sans; font-size: 20px; }
        .chip { display: inline-block; width: 100px; height: 40px; }
    )",
          R"(<div id="line"><div class="chip" id="a"/><div class="chip" id="b"/><div class="chip" id="c"/></div>)");
    EXPECT_EQ(element("b")->GetAbsoluteLeft(), 100.0f);
    EXPECT_EQ(element("b")->GetAbsoluteTop(), 0.0f);
    EXPECT_EQ(element("c")->GetAbsoluteLeft(), 0.0f);
    EXPECT_EQ(element("c")->GetAbsoluteTop(), 40.0f);
    EXPECT_EQ(border_size("line").y, 80.0f);
}

TEST_F(TextLayoutTest, UpdateLaysOutOnlyWhatChanged) {
    build(
        R"(
        .fixed { width: 300px; height: 50px; font-family: DejaVu Sans; font-size: 20px; }
    )",
        R"(<div class="fixed" id="one">first</div><div class="fixed" id="two">second</div><div id="free">third</div>)");
    // text_of hands out a const pointer, and changing the text needs a mutable one.
    Rml::ElementText* first = const_cast<Rml::ElementText*>(text_of("one"));
    const Rml::ElementText* second = text_of("two");
    const float before = second->GetLines()[0].width;
    // A change inside a box of fixed size leaves the rest where it was.
    first->SetText("first and longer");
    context->Update();
    EXPECT_EQ(first->GetLines()[0].text, "first and longer");
    // The neighbour's line and position must be unchanged: the first box has a fixed height of 50,
    // so its longer text cannot push anything.
    EXPECT_EQ(second->GetLines()[0].width, before);
    EXPECT_EQ(element("two")->GetAbsoluteTop(), 50.0f);
    // Text in a box that grows with it moves what follows.
    document->AppendChild(document->CreateElement("div"))->SetId("last");
    context->Update();
    // The two fixed boxes take 100 and the free box's single line takes 20. With the break added
    // it has two lines, which moves the last box to 140.
    EXPECT_EQ(element("last")->GetAbsoluteTop(), 100.0f + 20.0f);
    element("free")->SetInnerRML("third<br/>more");
    context->Update();
    EXPECT_EQ(element("last")->GetAbsoluteTop(), 100.0f + 2 * 20.0f);
}

} // namespace

namespace {

// Each level that is laid out adds 1px of top padding, so the height of the outermost box counts
// the levels. A result between 200 and 300 shows that the nesting was cut off there and not at
// 10000.
TEST_F(LayoutTest, BoxesNestedTooDeepAreLeftOutWithAWarning) {
    std::string rml;
    for (int i = 0; i < 10000; i++) {
        rml += "<div>";
    }
    build("div { padding-top: 1px; }", "<div id=\"after\"/>" + rml);
    int said = 0;
    for (const auto& [type, message] : system.messages) {
        said += message.find("nested deeper") != std::string::npos ? 1 : 0;
    }
    // One message for the whole page, however many boxes are left out.
    EXPECT_EQ(said, 1);
    // What is laid out still stands where it should.
    EXPECT_EQ(border_size("after").y, 1.0f);
    // The sibling is the outermost div of the nest; the box before it lies outside the nest.
    Rml::Element* deep = element("after")->GetNextSibling();
    ASSERT_NE(deep, nullptr);
    EXPECT_GT(border_size("after").y, 0.0f);
    EXPECT_GT(deep->GetBox().GetSize(Rml::BoxArea::Border).y, 200.0f);
    EXPECT_LT(deep->GetBox().GetSize(Rml::BoxArea::Border).y, 300.0f);
}

} // namespace

namespace {

// The two 30 high boxes put wrap at 60. Hiding the first must clear the sizes inside it as well as
// close the gap, and showing it again must bring both back.
TEST_F(LayoutTest, ShownAgainAfterDisplayNoneLaysOutAfresh) {
    build(
        ".box { height: 30px; } #abs { position: absolute; top: 0; left: 0; width: 10px; height: 10px; }",
        R"(<div id="outer"><div class="box" id="inner"/></div><div id="grows"><div class="box" id="extra"/></div><div id="wrap"><div id="abs"/></div>)");
    EXPECT_EQ(element("wrap")->GetAbsoluteTop(), 60.0f);
    element("outer")->SetProperty("display", "none");
    context->Update();
    EXPECT_EQ(border_size("inner").y, 0.0f);
    EXPECT_EQ(element("wrap")->GetAbsoluteTop(), 30.0f);
    element("outer")->SetProperty("display", "block");
    context->Update();
    EXPECT_EQ(border_size("inner").y, 30.0f);
    // A box that moves keeps an absolute box inside it at its containing block's place.
    element("extra")->SetProperty("height", "50px");
    context->Update();
    EXPECT_EQ(element("wrap")->GetAbsoluteTop(), 80.0f);
    // wrap is not positioned, so the absolute box is placed against a containing block further out
    // and stays at 0 while wrap moves from 30 + 30 to 30 + 50.
    EXPECT_EQ(element("abs")->GetAbsoluteTop(), 0.0f);
}

} // namespace

namespace {

// The 2000 nested spans go far deeper than the block nesting that is cut off in the test above,
// yet the word inside must still be measured at its full width.
TEST_F(TextLayoutTest, InlineBoxesWrapTheirTextAndTheirOwnEdges) {
    const float word = width_of("word");
    std::string nested = "word";
    for (int i = 0; i < 2000; i++) {
        nested = "<span>" + nested + "</span>";
    }
    build(".p { font-family: DejaVu Sans; font-size: 20px; } #outer { padding-left: 5px; border-right-width: 3px; }",
          "<div class=\"p\"><span id=\"outer\"><span id=\"inner\">" + nested + "</span></span>after</div>");
    EXPECT_NEAR(border_size("inner").x, word, 1e-3f);
    // The outer span adds its own edges, 5 on the left and 3 on the right. The inner one starts
    // after the left 5, and the text that follows starts after all 8.
    EXPECT_NEAR(border_size("outer").x, word + 8.0f, 1e-3f);
    EXPECT_NEAR(element("inner")->GetAbsoluteLeft(), 5.0f, 1e-3f);
    const Rml::Element* after = element("outer")->GetNextSibling();
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->GetAbsoluteLeft(), word + 8.0f, 1e-3f);
}

} // namespace
