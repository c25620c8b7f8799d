/*
 * Exercises the Element wrapper against a real RmlUi document: text, the enabled state, moving and
 * removing children, layout figures and the parts of a select box. Elements are made through an
 * open context, and the checks look both at the wrapper's own view and, through get_base, at the
 * RmlUi element behind it, since the two trees must agree except where a test shows otherwise.
 * Text reaches the RmlUi side only in process_updates and geometry only after the main context's
 * Update, while enabling and changes of parent take effect at once.
 */
#include "ui_fixture.hpp"

#include "zarnui/context.hpp"
#include "zarnui/document.hpp"

#include "RmlUi/Core/ElementDocument.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace zarnui;
using zarnui_test::Probe;
using zarnui_test::UiTest;

TEST(ElementText, EscapeText) {
    // Each input character is replaced once, so the ampersand of a produced &quot; isn't escaped
    // again. A newline becomes a line break tag, while a carriage return and a single quote pass
    // through unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a<b\n", "a&lt;b<br/>"},
        {"\"x\" & 'y'>\r", "&quot;x&quot; &amp; 'y'&gt;\r"},
        {"", ""},
        {"plain text longer than fifteen", "plain text longer than fifteen"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Element::escape_text(c.in), c.out) << c.in;
    }
}

TEST_F(UiTest, NewElementHasBlockDisplayAndBorderBox) {
    const ContextId id = open_new_context();
    Element* element = id.create_element<Element>(id.get_root_element(), 0u, "div", false);
    const auto& properties = element->get_properties();
    // The at() calls below throw on a missing key, so presence is asserted first.
    ASSERT_TRUE(properties.count(Rml::PropertyId::Display));
    ASSERT_TRUE(properties.count(Rml::PropertyId::BoxSizing));
    // The stored value is the keyword's number: 1 is block here and border-box for the other
    // property, as the computed values below confirm.
    EXPECT_EQ(properties.at(Rml::PropertyId::Display).value, Rml::Variant(1));
    EXPECT_EQ(properties.at(Rml::PropertyId::BoxSizing).value, Rml::Variant(1));
    EXPECT_EQ(element->get_base()->GetComputedValues().display, Rml::Style::Display::Block);
    EXPECT_EQ(element->get_base()->GetComputedValues().box_sizing, Rml::Style::BoxSizing::BorderBox);
    EXPECT_EQ(element->get_base()->GetParentNode(), id.get_rml_document());
}

TEST_F(UiTest, SetTextQueuesEscapedTextOnTextElementsOnly) {
    const ContextId id = open_new_context();
    // The last argument makes this a text element. set_text has an effect only on such elements;
    // on the plain one it is dropped without an error.
    Element* text = id.create_element<Element>(id.get_root_element(), 0u, "div", true);
    Element* plain = id.create_element<Element>(id.get_root_element(), 0u, "div", false);
    // Escaped, this is a&lt;b<br/>, which parses back into two children: a text node reading a<b
    // and a br element.
    text->set_text("a<b\n");
    plain->set_text("nothing");
    id.process_updates();
    ASSERT_EQ(text->get_base()->GetNumChildren(), 2);
    EXPECT_EQ(zarnui_test::text_of(text->get_base()->GetChild(0)), "a<b");
    EXPECT_EQ(text->get_base()->GetChild(1)->GetTagName(), "br");
    EXPECT_EQ(plain->get_base()->GetNumChildren(), 0);

    // Skips the escaping, so the tags are parsed as markup. The new content replaces both earlier
    // children instead of being added to them.
    text->set_text_unescaped("<b>bold</b>");
    id.process_updates();
    ASSERT_EQ(text->get_base()->GetNumChildren(), 1);
    EXPECT_EQ(text->get_base()->GetChild(0)->GetTagName(), "b");
}

TEST_F(UiTest, DisabledParentKeepsReenabledChildDisabled) {
    const ContextId id = open_new_context();
    // An element counts as enabled only if its own flag is on and its parent isn't disabled. The
    // mask decides just whether it hears of a change: the third element has none, yet its disabled
    // attribute follows the parent all the same.
    Probe* parent = id.create_element<Probe>(id.get_root_element(), event_bit(EventType::Enable));
    Probe* child = id.create_element<Probe>(parent, event_bit(EventType::Enable));
    Probe* other = id.create_element<Probe>(parent, 0u);

    parent->set_enabled(true);
    EXPECT_EQ(parent->count(EventType::Enable), 0) << "no change, no event";

    parent->set_enabled(false);
    EXPECT_TRUE(child->get_base()->HasAttribute("disabled"));
    EXPECT_TRUE(other->get_base()->HasAttribute("disabled"));
    ASSERT_EQ(child->count(EventType::Enable), 1);
    EXPECT_FALSE(std::get<EventEnable>(child->events.back().variant).active);

    // Turns on only the child's own flag; the disabled parent still decides.
    child->set_enabled(true);
    EXPECT_TRUE(child->get_disabled());
    EXPECT_FALSE(child->is_enabled());

    // Switched off while already disabled through the parent, so nothing visible changes until the
    // parent comes back: then the child recovers and this one stays disabled.
    other->set_enabled(false);
    parent->set_enabled(true);
    EXPECT_FALSE(child->get_base()->HasAttribute("disabled"));
    EXPECT_TRUE(other->get_base()->HasAttribute("disabled")) << "its own flag is off";
    EXPECT_TRUE(std::get<EventEnable>(child->events.back().variant).active);
    EXPECT_TRUE(child->is_enabled());
}

TEST_F(UiTest, ChildOfATextElementStaysOutOfChildren) {
    const ContextId id = open_new_context();
    Element* text = id.create_element<Element>(id.get_root_element(), 0u, "div", true);
    // A text element's content is replaced by its text, so a child is attached to it in the RmlUi
    // tree and knows its parent but isn't entered in the children list. Whatever goes by that
    // list, such as disabling or clear_children, passes it over.
    Element* inner = id.create_element<Element>(text, 0u, "span", false);
    EXPECT_TRUE(text->get_children().empty());
    EXPECT_EQ(inner->get_parent(), text);
    EXPECT_EQ(inner->get_base()->GetParentNode(), text->get_base());

    text->set_enabled(false);
    EXPECT_FALSE(inner->get_disabled());
    text->clear_children();
    EXPECT_EQ(inner->get_base()->GetParentNode(), text->get_base()) << "left alone";
}

TEST_F(UiTest, TreeOperations) {
    const ContextId id = open_new_context();
    Document* root = id.get_root_element();
    Element* a = id.create_element<Element>(root, 0u, "div", false);
    Element* b = id.create_element<Element>(root, 0u, "div", false);
    Element* moved = id.create_element<Element>(a, 0u, "div", false);
    ASSERT_EQ(root->get_children().size(), 2u);

    // Only direct children can be removed. This one sits under a, so the call answers false and
    // leaves the tree alone, as the move that follows relies on.
    EXPECT_FALSE(root->remove_child(moved->get_resource_id(), true)) << "not a child of the root";

    // Has to change both trees: the children lists of the old and new parent, and the RmlUi parent
    // node.
    moved->set_parent(b);
    EXPECT_TRUE(a->get_children().empty());
    ASSERT_EQ(b->get_children().size(), 1u);
    EXPECT_EQ(moved->get_base()->GetParentNode(), b->get_base());

    // An element created without a parent stays detached: set_parent doesn't attach it, and b
    // keeps its single child.
    Element* detached = id.create_element<Element>(nullptr, 0u, "div", false);
    detached->set_parent(b);
    EXPECT_EQ(detached->get_parent(), nullptr);
    EXPECT_EQ(detached->get_base()->GetParentNode(), nullptr);
    EXPECT_EQ(b->get_children().size(), 1u);

    const ResourceId gone = moved->get_resource_id();
    b->clear_children();
    EXPECT_TRUE(b->get_children().empty());
    EXPECT_EQ(b->get_base()->GetNumChildren(), 0);
    // The root had a and b, so one child is left. The moved element had already gone with b's
    // children.
    EXPECT_TRUE(root->remove_child(b->get_resource_id(), true));
    EXPECT_EQ(root->get_children().size(), 1u);
    (void)gone;
}

} // namespace

namespace {

using namespace zarnui;
using zarnui_test::UiTest;

TEST_F(UiTest, GeometryComesFromTheLayout) {
    const ContextId id = open_new_context();
    Element* list = id.create_element<Element>(id.get_root_element(), 0u, "div", false);
    // The limit includes the padding, as new elements use border-box: the rows need 5 + 5 * 40 =
    // 205 pixels but the list stays 100 high and has to scroll.
    list->set_max_height(100, Unit::Px);
    list->set_padding_top(5, Unit::Px);
    list->get_base()->SetProperty("overflow-y", "scroll");
    std::vector<Element*> rows;
    for (int i = 0; i < 5; i++) {
        rows.push_back(id.create_element<Element>(list, 0u, "div", false));
        rows.back()->set_height(40, Unit::Px);
    }
    // Layout is done here; sizes and positions read earlier wouldn't reflect the properties just
    // set.
    main->Update();
    EXPECT_EQ(list->get_client_height(), 100.0f);
    EXPECT_EQ(list->get_client_width(), 1280.0f); // no scrollbar style: the bar takes no room
    // Padding of 5 plus two rows of 40, with the list at the top of the window.
    EXPECT_EQ(rows[2]->get_absolute_top(), 85.0f);
    // With false the row's bottom edge is lined up with the list's, which scrolls by 205 - 100 =
    // 105. The absolute top then drops from 165 to 60, while the offset top ignores scrolling and
    // stays 165.
    rows[4]->scroll_into_view(false);
    EXPECT_EQ(list->get_scroll_top(), 5.0f + 200.0f - 100.0f);
    EXPECT_EQ(rows[4]->get_absolute_top(), 5.0f + 160.0f - 105.0f);
    EXPECT_EQ(rows[4]->get_offset_top(), 165.0f);
    const Box box = rows[4]->get_content_box();
    EXPECT_EQ(box.top, 60.0f);
    EXPECT_EQ(box.bottom, 100.0f);
    id.close();
}

} // namespace

namespace {

using namespace zarnui;
using zarnui_test::UiTest;

TEST_F(UiTest, SelectPartsAndValues) {
    const ContextId id = open_new_context();
    Element* select = id.create_element<Element>(id.get_root_element(), 0u, "select", false);
    for (const char* value : {"a", "b"}) {
        Element* option = id.create_element<Element>(select, 0u, "option", false);
        option->set_value_attribute(value);
    }
    // The parts are non-DOM children; the options move into the box.
    for (const char* tag : {"selectvalue", "selectarrow", "selectbox"}) {
        // Returned by value, as a wrapper around an RmlUi element that the select itself made. It
        // has no resource of its own in the context, hence the id 0.
        const Element part = select->get_select_child_by_tag(tag);
        EXPECT_EQ(part.get_base()->GetTagName(), tag);
        EXPECT_EQ(part.get_base()->GetParentNode(), select->get_base());
        EXPECT_TRUE(part.get_is_wrapper());
        EXPECT_EQ(part.get_resource_id(), ResourceId{0});
    }
    // The options sit inside the selectbox part and not directly under the select, so their tag
    // isn't found.
    EXPECT_THROW((void)select->get_select_child_by_tag("option"), std::runtime_error);
    select->set_select_value("b");
    EXPECT_EQ(select->get_base()->GetAttribute<Rml::String>("value", ""), "b");
    // Options are counted from 0, so child 1 is the one with value b.
    EXPECT_TRUE(select->get_select_child_by_tag("selectbox").get_base()->GetChild(1)->IsPseudoClassSet("checked"));
    // A wrapper going away leaves its part in place.
    { const Element gone = select->get_select_child_by_tag("selectbox"); }
    // Passing true counts the non-DOM children too: the value, the arrow and the box.
    EXPECT_EQ(select->get_base()->GetNumChildren(true), 3);

    // Anything but a select is left alone.
    Element* plain = id.create_element<Element>(id.get_root_element(), 0u, "div", false);
    plain->set_select_value("b");
    EXPECT_FALSE(plain->get_base()->HasAttribute("value"));
    // Caught by hand to compare the message. Unlike set_select_value, which ignores an element
    // that isn't a select, the search for a part has nothing to return and throws.
    try {
        (void)plain->get_select_child_by_tag("selectbox");
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Select element has no child with the specified tag name");
    }
}

} // namespace
