// Pointer, wheel and key input of a context: hit tests, hover, press and click,
// focus by press and by keys, dragging and scrolling.
#include "input_fixture.hpp"

#include <string>
#include <vector>

namespace {

using markup_test::InputTest;
using namespace Rml::Input;

// Absolute positions let the hit points be worked out by hand. A nested box counts from its
// parent: #c1 covers x 60 to 260 and y 250 to 270, while #c ends at x 110. #d1 covers the top left
// quarter of #d, x 500 to 550 and y 10 to 60.
const char* const boxes = R"(
    div { position: absolute; }
    #a { left: 10px; top: 10px; width: 100px; height: 100px; }
    #b { left: 300px; top: 10px; width: 100px; height: 100px; transform: rotate(45deg); }
    #c { left: 10px; top: 200px; width: 100px; height: 100px; overflow: hidden; }
    #c1 { left: 50px; top: 50px; width: 200px; height: 20px; }
    #d { left: 500px; top: 10px; width: 100px; height: 100px; pointer-events: none; }
    #d1 { left: 0px; top: 0px; width: 50px; height: 50px; pointer-events: auto; }
    #e { left: 10px; top: 400px; width: 100px; height: 100px; visibility: hidden; }
)";

// For the turned #b, a point is inside when its distances from (350, 60) along x and y add up to
// less than half the diagonal, about 70.7. (302, 12) gives 48 + 48 = 96 and misses; (350, 0) gives
// 0 + 60 and hits.
TEST_F(InputTest, HitTestsFollowTransformsClippingAndPointerEvents) {
    build(boxes, R"(<div id="a"/><div id="b"/><div id="c"><div id="c1"/></div>
                    <div id="d"><div id="d1"/></div><div id="e"/>)");
    const struct {
        float x, y;
        const char* id; // "" for the document itself
    } cases[] = {
        {50, 50, "a"},
        {109, 109, "a"},
        {111, 50, ""},
        // #b turned 45 degrees about (350, 60): its corner area lies outside, the
        // rotated tip above the original top edge inside.
        {302, 12, ""},
        {350, 0, "b"},
        {350, 60, "b"},
        // #c1 reaches past #c's box, which clips it.
        {80, 255, "c1"},
        {150, 255, ""},
        // pointer-events none passes through #d but not its child that sets auto.
        {520, 20, "d1"},
        {580, 80, ""},
        {50, 450, ""},
    };
    // A miss on every box still has to return the document, so null is a failure here and ends the
    // test before the pointer is used. The hidden #e counts as such a miss.
    for (const auto& c : cases) {
        const Rml::Element* hit = context->GetElementAtPoint({c.x, c.y});
        ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(hit == document ? std::string() : hit->GetId(), c.id) << c.x << "," << c.y;
    }
    // Outside the document there is nothing to fall back on, unlike in a gap between boxes.
    EXPECT_EQ(context->GetElementAtPoint({2000, 2000}), nullptr);
}

// Down the page, #first covers y 0 to 100 and #second 100 to 200. The margin of -100 puts #over
// back at 100 and its top of 50 moves it to 150 to 250. That shift leaves the flow alone, so
// #after starts at 200 and ends at 300.
TEST_F(InputTest, LaterAndPositionedBoxesAreHitFirst) {
    build(R"(
        .box { display: block; width: 100px; height: 100px; }
        #over { position: relative; top: 50px; }
    )",
          R"(<div class="box" id="first"/><div class="box" id="second"/>
             <div class="box" id="over" style="margin-top: -100px"/><div class="box" id="after"/>)");
    // #over (positioned) covers #second and reaches into #after, which comes later in
    // the flow but is drawn before positioned boxes.
    EXPECT_EQ(context->GetElementAtPoint({50, 120})->GetId(), "second");
    // 180 lies in both #second and #over.
    EXPECT_EQ(context->GetElementAtPoint({50, 180})->GetId(), "over");
    // 220 lies in both #over and #after; being later in the tree does not help #after.
    EXPECT_EQ(context->GetElementAtPoint({50, 220})->GetId(), "over");
    EXPECT_EQ(context->GetElementAtPoint({50, 280})->GetId(), "after");
    EXPECT_EQ(context->GetElementAtPoint({50, 20})->GetId(), "first");
}

// Listeners sit on all three boxes and record an event just where it is aimed, which gives the
// order in which the hover chain is left and entered.
TEST_F(InputTest, EveryElementEnteringOrLeavingTheHoverChainIsTheTargetOfItsOwnEvent) {
    build(R"(
        .box { display: block; width: 100px; height: 50px; }
        #inner { width: 50px; height: 20px; }
    )",
          R"(<div class="box" id="outer"><div class="box" id="inner"/></div><div class="box" id="other"/>)");
    std::vector<std::string> targets;
    for (const char* id : {"outer", "inner", "other"}) {
        for (const char* type : {"mouseover", "mouseout"}) {
            element(id)->AddEventListener(type, &keep([&targets](Rml::Event& event) {
                                              // These events bubble, so without the phase check
                                              // #outer would also record those aimed at #inner.
                                              if (event.GetPhase() == Rml::EventPhase::Target) {
                                                  targets.push_back(event.GetType() + ":" +
                                                                    event.GetTargetElement()->GetId());
                                              }
                                          }));
        }
    }
    move(10, 10);
    EXPECT_EQ(targets, (std::vector<std::string>{"mouseover:outer", "mouseover:inner"})) << "outermost first";
    targets.clear();
    // x 70 is past #inner's width of 50 but still within #outer, which stays hovered and so gets
    // no event of its own.
    move(70, 10);
    EXPECT_EQ(targets, (std::vector<std::string>{"mouseout:inner"}));
    targets.clear();
    move(10, 10);
    // #other starts at y 50, below #outer, so this move leaves two boxes and enters one.
    move(70, 70);
    EXPECT_EQ(targets,
              (std::vector<std::string>{"mouseover:inner", "mouseout:inner", "mouseout:outer", "mouseover:other"}))
        << "leaving from the deepest out";
}

// The log is taken at #outer alone, so it mixes that box's own events with those bubbling up from
// #inner. The third move goes to #other, which is why the log holds two mousemoves for three
// moves.
TEST_F(InputTest, HoverFollowsThePointerWithOverOutAndMoveEvents) {
    build(R"(
        .box { display: block; width: 100px; height: 50px; cursor: pointer; }
        #inner { width: 50px; height: 20px; cursor: text; }
    )",
          R"(<div class="box" id="outer"><div class="box" id="inner"/></div><div class="box" id="other"/>)");
    Rml::Element* outer = element("outer");
    Rml::Element* inner = element("inner");
    log_events(outer, {"mouseover", "mouseout", "mousemove"});
    move(10, 10);
    EXPECT_TRUE(inner->IsPseudoClassSet("hover"));
    EXPECT_TRUE(outer->IsPseudoClassSet("hover"));
    EXPECT_EQ(context->GetHoverElement(), inner);
    move(70, 10);
    EXPECT_FALSE(inner->IsPseudoClassSet("hover"));
    EXPECT_TRUE(outer->IsPseudoClassSet("hover"));
    move(70, 70);
    EXPECT_FALSE(outer->IsPseudoClassSet("hover"));
    EXPECT_TRUE(element("other")->IsPseudoClassSet("hover"));
    // Each element entering or leaving the chain gets its own event, and the
    // inner element's bubble through #outer: entering both gives two mouseovers
    // there, leaving #inner a bubbled mouseout, leaving #outer its own.
    const std::vector<std::string> expected = {"mouseover:outer", "mouseover:outer", "mousemove:outer",
                                               "mouseout:outer",  "mousemove:outer", "mouseout:outer"};
    EXPECT_EQ(log, expected);
    // The host is told of a cursor only when it changes: going from #outer to #other keeps
    // "pointer" and adds no entry.
    EXPECT_EQ(host.cursors, (std::vector<Rml::String>{"text", "pointer"}));
    // Leaving clears the whole hover chain and, as checked below, sets the cursor back to the
    // empty name.
    EXPECT_TRUE(context->ProcessMouseLeave());
    EXPECT_EQ(context->GetHoverElement(), nullptr);
    EXPECT_FALSE(element("other")->IsPseudoClassSet("hover"));
    EXPECT_EQ(host.cursors.back(), "");
}

TEST_F(InputTest, AStillPressClicksOnceAndFocusesTheNearestFocusableBox) {
    build(R"(
        .box { display: block; width: 100px; height: 50px; }
        #inner { focus: none; }
    )",
          R"(<div class="box" id="outer"><div class="box" id="inner"/></div>)");
    Rml::Element* outer = element("outer");
    Rml::Element* inner = element("inner");
    std::vector<std::string> heard;
    // The listener is on #outer while the click is aimed at #inner, so hearing it also proves that
    // clicks bubble. The fallback of -1 keeps a missing parameter apart from button 0.
    outer->AddEventListener("click", &keep([&](Rml::Event& event) {
                                heard.push_back(event.GetTargetElement()->GetId() + " " +
                                                std::to_string(event.GetParameter<int>("button", -1)) + " " +
                                                std::to_string(event.GetParameter<int>("mouse_x", -1)) + "," +
                                                std::to_string(event.GetParameter<int>("mouse_y", -1)));
                            }));
    log_events(outer, {"mousedown", "mouseup"});
    move(20, 30);
    EXPECT_FALSE(context->ProcessMouseMove(20, 30, 0)); // over a document: consumed
    press();
    EXPECT_TRUE(inner->IsPseudoClassSet("active"));
    EXPECT_TRUE(outer->IsPseudoClassSet("active"));
    // #inner is pressed but has focus: none, so focus goes up to its parent.
    EXPECT_EQ(context->GetFocusElement(), outer);
    release();
    EXPECT_FALSE(inner->IsPseudoClassSet("active"));
    EXPECT_EQ(heard, (std::vector<std::string>{"inner 0 20,30"}));
    // Read before the presses below, which may add to the log.
    EXPECT_EQ(log, (std::vector<std::string>{"mousedown:outer", "mouseup:outer"}));

    // Other buttons press and release without a click; a release elsewhere clicks nothing.
    press(1);
    release(1);
    press();
    // The pointer is now off both boxes, so press and release no longer meet on the same element.
    move(500, 500);
    release();
    // Still the one click from the first press.
    EXPECT_EQ(heard.size(), 1u);
}

// Listens first on the parent alone, then on handle and parent together, so that the second log
// shows the bubbling order of each event.
TEST_F(InputTest, APressAndMoveOnADraggableBoxDragsInsteadOfClicking) {
    build(R"(
        .box { display: block; width: 200px; height: 100px; }
        #handle { width: 50px; height: 50px; drag: drag; }
    )",
          R"(<div class="box" id="area"><div class="box" id="handle"/></div>)");
    Rml::Element* area = element("area");
    log_events(area, {"dragstart", "drag", "dragend", "click"});
    move(10, 10);
    press();
    move(12, 13); // within 3 px: still a press
    EXPECT_TRUE(log.empty());
    // 10 px from the press, which is past the threshold. This single move yields both dragstart
    // and drag.
    move(20, 10);
    release();
    // Every drag event bubbles; no click follows.
    EXPECT_EQ(log, (std::vector<std::string>{"dragstart:area", "drag:area", "dragend:area"}));
    log.clear();
    Rml::Element* handle = element("handle");
    // The listeners on #area from the first part are still in place, so each event is now logged
    // at the handle and then at its parent.
    log_events(handle, {"dragstart", "drag", "dragend", "click"});
    move(10, 10);
    press();
    move(20, 10);
    // The drag is already running, so this move adds a drag without another dragstart. Together
    // with the move before it, that makes two drags in the log.
    move(30, 12);
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"dragstart:handle", "dragstart:area", "drag:handle", "drag:area",
                                             "drag:handle", "drag:area", "dragend:handle", "dragend:area"}));
    // A still press on the draggable box is a click that bubbles.
    log.clear();
    // No move is needed first: the pointer was left at (30, 12), still inside the 50 px handle.
    press();
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"click:handle", "click:area"}));
}

// #plain has no tab-index and #hidden is not displayed, so both are passed over, while #two is
// found although it sits one level deeper. The stops are therefore one, two, three.
TEST_F(InputTest, TabWalksTabStopsInTreeOrderAndWraps) {
    build(R"(
        .stop { display: block; width: 50px; height: 20px; tab-index: auto; }
        #hidden { display: none; }
    )",
          R"(<div class="stop" id="one"/><div id="plain"/><div class="stop" id="hidden"/>
             <div><div class="stop" id="two"/></div><div class="stop" id="three"/>)");
    element("one")->Focus();
    key(KI_TAB);
    EXPECT_EQ(focused_id(), "two");
    // Focus that arrives by key also sets focus-visible.
    EXPECT_TRUE(element("two")->IsPseudoClassSet("focus-visible"));
    key(KI_TAB);
    EXPECT_EQ(focused_id(), "three");
    key(KI_TAB);
    EXPECT_EQ(focused_id(), "one");
    // Shift walks backwards and wraps as well, from the first stop to the last.
    key(KI_TAB, KM_SHIFT);
    EXPECT_EQ(focused_id(), "three");
    // Consumed once it acted.
    EXPECT_FALSE(context->ProcessKeyDown(KI_TAB, 0));
}

// #origin covers x and y 100 to 140 and has a different kind of nav value upwards and downwards
// than to the sides. #up lies straight above it, so staying put on the up key is due to none and
// not to a lack of candidates.
TEST_F(InputTest, ArrowsFollowTheNavProperty) {
    build(
        R"(
        div { position: absolute; width: 40px; height: 40px; tab-index: auto; }
        #origin { left: 100px; top: 100px; nav-up: none; nav-down: #far; nav-right: auto; nav-left: auto; }
        #right_near { left: 160px; top: 130px; }
        #right_far { left: 150px; top: 300px; }
        #left { left: 20px; top: 100px; }
        #far { left: 600px; top: 0px; nav-left: #origin; }
        #up { left: 100px; top: 20px; }
    )",
        R"(<div id="origin"/><div id="right_far"/><div id="right_near"/><div id="left"/><div id="far"/><div id="up"/>)");
    Rml::Element* origin = element("origin");
    origin->Focus();
    // none keeps focus and leaves the key unconsumed.
    EXPECT_TRUE(context->ProcessKeyDown(KI_UP, 0));
    EXPECT_EQ(focused_id(), "origin");
    key(KI_DOWN);
    // A named target is taken wherever it lies: #far is up and to the right, yet the down key
    // reaches it.
    EXPECT_EQ(focused_id(), "far");
    key(KI_LEFT);
    // This step uses #far's own nav-left; the way back is not implied by how focus got there.
    EXPECT_EQ(focused_id(), "origin");
    // auto: the nearest box that way (#right_near is 20 px off, #right_far 160 px down).
    key(KI_RIGHT);
    // #right_far is closer along x, 10 px against 20 px, but its distance down rules it out.
    EXPECT_EQ(focused_id(), "right_near");
    // #right_near sets no nav properties, so focus is put back by hand before trying the other
    // side.
    origin->Focus();
    key(KI_LEFT);
    EXPECT_EQ(focused_id(), "left");
}

TEST_F(InputTest, ReturnAndKeypadEnterClickTheFocusedElement) {
    build(".box { display: block; width: 50px; height: 20px; }", R"(<div class="box" id="button"/>)");
    int clicks = 0;
    element("button")->AddEventListener("click", &keep([&](Rml::Event&) { clicks++; }));
    element("button")->Focus();
    // False means the key was consumed, here because it caused a click.
    EXPECT_FALSE(context->ProcessKeyDown(KI_RETURN, 0));
    EXPECT_FALSE(context->ProcessKeyDown(KI_NUMPADENTER, 0));
    // Space is not consumed and adds no click, so the count below stays at two.
    EXPECT_TRUE(context->ProcessKeyDown(KI_SPACE, 0));
    EXPECT_EQ(clicks, 2);
    // A listener that stops the key keeps the click from happening.
    element("button")->AddEventListener("keydown", &keep([](Rml::Event& event) { event.StopPropagation(); }));
    context->ProcessKeyDown(KI_RETURN, 0);
    // The count has not moved: the click is made after the keydown event has been sent, and only
    // if nothing stopped it.
    EXPECT_EQ(clicks, 2);
}

// The four numbers are joined without separators: key, ctrl, shift, alt. "12101" is key 12 with
// ctrl 1, shift 0, alt 1, and "114010" is key 114 with shift alone. A missing parameter would show
// up as -1.
TEST_F(InputTest, KeysCarryTheirIdentifierAndModifiers) {
    build("", R"(<div id="field"/>)");
    element("field")->Focus();
    std::vector<std::string> heard;
    element("field")->AddEventListener("keydown", &keep([&](Rml::Event& event) {
                                           heard.push_back(
                                               std::to_string(event.GetParameter<int>("key_identifier", -1)) +
                                               std::to_string(event.GetParameter<int>("ctrl_key", -1)) +
                                               std::to_string(event.GetParameter<int>("shift_key", -1)) +
                                               std::to_string(event.GetParameter<int>("alt_key", -1)));
                                       }));
    context->ProcessKeyDown(KI_A, KM_CTRL | KM_ALT);
    context->ProcessKeyDown(KI_F8, KM_SHIFT);
    EXPECT_EQ(heard, (std::vector<std::string>{"12101", "114010"}));
}

// The line height of 10 px sets the wheel step. #inner shows 100 px of 400 px, so it scrolls by up
// to 300; #outer shows 200 px and has content of its own to scroll when both .tall boxes are
// present.
const char* const scrolling = R"(
    #outer { display: block; width: 300px; height: 200px; overflow-y: auto; line-height: 10px; }
    #inner { display: block; width: 200px; height: 100px; overflow-y: scroll; line-height: 10px; }
    .tall { display: block; height: 400px; }
)";

// The pointer stays at (50, 50) throughout. The wheel goes to #inner while it can move in the
// asked direction and to #outer otherwise.
TEST_F(InputTest, TheWheelMovesTheInnermostBoxThatCanStillScroll) {
    build(scrolling, R"(<div id="outer"><div id="inner"><div class="tall"/></div><div class="tall"/></div>)");
    Rml::Element* outer = element("outer");
    Rml::Element* inner = element("inner");
    move(50, 50);
    EXPECT_FALSE(context->ProcessMouseWheel(2, 0));
    // Three lines of 10 px per step.
    EXPECT_EQ(inner->GetScrollTop(), 60.0f);
    EXPECT_EQ(outer->GetScrollTop(), 0.0f);
    // 100 steps ask for 3000 px, far past the end, so the offset is clamped to the last position.
    context->ProcessMouseWheel(100, 0);
    EXPECT_EQ(inner->GetScrollTop(), inner->GetScrollHeight() - inner->GetClientHeight());
    // At its end the inner box passes the wheel on.
    context->ProcessMouseWheel(1, 0);
    EXPECT_EQ(outer->GetScrollTop(), 30.0f);
    context->ProcessMouseWheel(-1, 0);
    // Scrolling back up is possible for #inner again, so it takes the wheel before #outer, even
    // though #outer was the last to move. From 300 it goes to 270.
    EXPECT_EQ(inner->GetScrollTop(), inner->GetScrollHeight() - inner->GetClientHeight() - 30.0f);
}

TEST_F(InputTest, DraggingTheSliderbarScrollsItsBox) {
    build(std::string(scrolling) + "#inner sliderbar { cursor: move; }",
          R"(<div id="outer"><div id="inner"><div class="tall"/></div></div>)");
    Rml::Element* inner = element("inner");
    // Passing true counts the elements the library adds itself. The scrollbar is the last of them,
    // and its second child is the handle; the tag name check below guards this lookup.
    Rml::Element* handle = inner->GetChild(inner->GetNumChildren(true) - 1)->GetChild(1);
    ASSERT_EQ(handle->GetTagName(), "sliderbar");
    // Track 100 px, handle 25 px: 75 px of travel for 300 px of scrolling.
    ASSERT_EQ(handle->GetBox().GetSize().y, 25.0f);
    // Read once before the drag, because the handle moves along with the pointer and the three
    // positions below are counted from where it started.
    const Rml::Vector2f at = handle->GetAbsoluteOffset();
    move(static_cast<int>(at.x) + 2, static_cast<int>(at.y) + 5);
    EXPECT_EQ(context->GetHoverElement(), handle);
    press();
    move(static_cast<int>(at.x) + 2, static_cast<int>(at.y) + 35);
    // 30 px of pointer movement out of 75 px of travel: 30 x 300 / 75 = 120.
    EXPECT_EQ(inner->GetScrollTop(), 120.0f);
    release();
    move(static_cast<int>(at.x) + 2, static_cast<int>(at.y) + 5);
    // After the release the handle no longer follows the pointer.
    EXPECT_EQ(inner->GetScrollTop(), 120.0f);
}

// Five rows of 40 px make 200 px of content in a 100 px view, so the offset runs from 0 to 100.
// Nearest moves the view just far enough to show the row, whichever edge it lies past.
TEST_F(InputTest, ScrollIntoViewNearestScrollsTheLeast) {
    build(R"(
        #box { display: block; width: 100px; height: 100px; overflow-y: scroll; }
        .row { display: block; height: 40px; }
    )",
          R"(<div id="box"><div class="row" id="r0"/><div class="row" id="r1"/><div class="row" id="r2"/>
             <div class="row" id="r3"/><div class="row" id="r4"/></div>)");
    Rml::Element* box = element("box");
    // Smooth is asked for, yet the offsets are read straight after each call, with no update in
    // between: the scroll has to be complete on return.
    Rml::ScrollIntoViewOptions nearest{Rml::ScrollAlignment::Nearest, Rml::ScrollAlignment::Nearest,
                                       Rml::ScrollBehavior::Smooth};
    element("r3")->ScrollIntoView(nearest); // bottom 160 shows at 100: 60
    EXPECT_EQ(box->GetScrollTop(), 60.0f);
    // The row covers 80 to 120, within the shown 60 to 160.
    element("r2")->ScrollIntoView(nearest); // already shown
    EXPECT_EQ(box->GetScrollTop(), 60.0f);
    element("r1")->ScrollIntoView(nearest); // top 40 under the view's top 60
    EXPECT_EQ(box->GetScrollTop(), 40.0f);
    element("r4")->ScrollIntoView(
        {Rml::ScrollAlignment::Start, Rml::ScrollAlignment::Nearest, Rml::ScrollBehavior::Instant});
    // Start would put the row's top, 160, at the top of the view, but the offset stops at 200 -
    // 100.
    EXPECT_EQ(box->GetScrollTop(), 100.0f); // as far as it goes
}

// Elements are taken away while the context has them as hovered, pressed and possible drag
// targets. It must not go on using them in the input that follows.
TEST_F(InputTest, RemovingHoveredAndPressedElementsForgetsThem) {
    build(".box { display: block; width: 100px; height: 50px; drag: drag; }",
          R"(<div class="box" id="outer"><div class="box" id="inner"/></div>)");
    move(10, 10);
    press();
    Rml::Element* outer = element("outer");
    // The returned owning pointer is dropped, so #inner is destroyed in this statement.
    outer->RemoveChild(element("inner"));
    // The hover is already on the parent before any new pointer input.
    EXPECT_EQ(context->GetHoverElement(), outer);
    // The button is still down and the pressed box was draggable, so this move is far enough to
    // start a drag, had the removed element been kept.
    move(30, 30);
    release();
    // Now #outer goes as well, leaving no box under the pointer.
    document->SetInnerRML("");
    move(10, 10);
    press();
    release();
    // With the boxes gone, the document itself takes the hover, and a press on it works as usual.
    EXPECT_EQ(context->GetHoverElement(), document);
}

} // namespace
