// Markup text to elements, through Element::SetInnerRML.
#include "markup_fixture.hpp"

#include <string>

namespace {

using markup_test::as_text;
using markup_test::describe;

// Sets markup text on a new div and compares the elements it makes with a one-line picture of the
// tree from describe. Tables of these cases cover well-formed text, bad entities and malformed
// text, and expect_trees runs them. The other tests look at the elements or the log directly,
// where a picture would not show enough: NUL bytes, warnings, children outside the DOM, owner
// documents and very deep nesting. The fixture starts the layer anew for each test.
struct ParseCase {
    const char* name;
    const char* rml;
    const char* tree;
};

class RmlParser : public markup_test::MarkupTest {
protected:
    // The document owns the div, so the pointer holds until the document is unloaded. Earlier divs
    // stay in place beside it.
    Rml::Element* fresh_div() { return document->AppendChild(document->CreateElement("div")); }

    // N is deduced from the table, so a case can be added without changing a count.
    template <std::size_t N>
    void expect_trees(const ParseCase (&cases)[N]) {
        for (const ParseCase& c : cases) {
            Rml::Element* div = fresh_div();
            div->SetInnerRML(c.rml);
            // Does not stop at a mismatch, so one run reports every wrong case of a table.
            EXPECT_EQ(describe(div), c.tree) << c.name;
        }
    }
};

// Expected text is not escaped, so a decoded quote stands bare inside the quotes that mark a text
// node. A comment does not split text: "x" and "y" around it make one node "xy", not two.
const ParseCase well_formed[] = {
    {"entity and line break", "a&lt;b<br/>", R"("a<b",br)"},
    {"attributes in both quotes", R"(<div id="x" class='c d'>hi</div>)", R"(div{id=x,class=c d}["hi"])"},
    {"br without slash takes no children", "<p>one<br>two</p>", R"(p["one",br,"two"])"},
    {"self-closing and empty tags", "<a/><b></b>", "a,b"},
    {"comment inside text", "x<!-- <div> -->y", R"("xy")"},
    {"named and numeric entities", "&amp;&quot;&apos;&gt;&#65;&#x42;&#X43;&#x1F600;&nbsp;",
     "\"&\"'>ABC\xF0\x9F\x98\x80\xC2\xA0\""},
    {"white space only text makes no node", "<div>  \n\t </div>", "div"},
    {"attribute without value", "<input disabled/>", "input{disabled=}"},
    {"unquoted value with a slash", "<img src=a/b.png/>", "img{src=a/b.png}"},
    {"entity in attribute value", R"(<div title="a&amp;b &lt;c&gt;"/>)", "div{title=a&b <c>}"},
    {"CDATA is taken as written", "<![CDATA[<b>&amp;]]>", R"("<b>&amp;")"},
    {"declarations and instructions are skipped", "<?xml version='1.0'?><!DOCTYPE rml>t", R"("t")"},
    {"attributes keep their letter case and order", "<zarn-color Primary danger=\"\"/>",
     "zarn-color{Primary=,danger=}"},
};

TEST_F(RmlParser, BuildsTheTreeTheMarkupDescribes) {
    expect_trees(well_formed);
}

// Kept as written, never decoded into something else.
const ParseCase bad_entities[] = {
    {"unknown name", "&unknown;", R"("&unknown;")"},
    {"lone ampersand", "Tom & Jerry", R"("Tom & Jerry")"},
    {"no digits", "&#;&#x;", R"("&#;&#x;")"},
    {"bad hex digit", "&#xZZ;", R"("&#xZZ;")"},
    {"zero", "&#0;", R"("&#0;")"},
    {"surrogate", "&#xD800;", R"("&#xD800;")"},
    {"past the last code point", "&#1114112;&#x110000;", R"("&#1114112;&#x110000;")"},
    {"huge number", "&#99999999999999999999;", R"("&#99999999999999999999;")"},
    {"no semicolon", "&amp", R"("&amp")"},
    {"entity name too long", "&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;",
     R"("&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;")"},
};

// 1114112 is hexadecimal 110000, one past the last code point 10FFFF. The twenty-digit number does
// not fit in 64 bits, so reading it must not wrap round to some valid character.
TEST_F(RmlParser, KeepsBadEntitiesAsWritten) {
    expect_trees(bad_entities);
}

// What was read before the fault is kept: in the tag with stray signs, a=1 survives and "t" is
// still its child. A less-than sign followed by a space or a digit is plain text.
const ParseCase malformed[] = {
    {"unclosed tags end with the text", "<div><span>text", R"(div[span["text"]])"},
    {"closing tag of no open tag is ignored", "<div></span>x</div>y", R"(div["x"],"y")"},
    {"closing an outer tag closes the inner ones", "<div><span>a</div>b", R"(div[span["a"]],"b")"},
    {"incomplete tag at the end is dropped", "x<div a=\"1", R"("x")"},
    {"tag cut off by the next tag", "<div <span>x</span>", R"(span["x"])"},
    {"less-than that starts no tag", "1 < 2, a<3", R"("1 < 2, a<3")"},
    {"unterminated comment", "a<!-- b", R"("a")"},
    {"stray equals and slashes in a tag", "<p = / a=1 =>t</p>", R"(p{a=1}["t"])"},
    {"closing tag without its end", "<p>t</p", R"(p["t"])"},
    {"bytes that are not UTF-8 pass through", "\xFF\xFE<div>\xC3</div>", "\"\xFF\xFE\",div[\"\xC3\"]"},
};

TEST_F(RmlParser, ReadsMalformedMarkupAsFarAsItMakesSense) {
    expect_trees(malformed);
}

TEST_F(RmlParser, KeepsNulBytesOfTheText) {
    Rml::Element* div = fresh_div();
    // The length is given because a string built from the literal alone would end at the NUL and
    // hold just "a".
    div->SetInnerRML(std::string("a\0b", 3));
    ASSERT_EQ(div->GetNumChildren(), 1);
    const Rml::ElementText* text = as_text(div->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), std::string("a\0b", 3));
}

TEST_F(RmlParser, LogsOneWarningPerMalformedText) {
    Rml::Element* div = fresh_div();
    // Drops what was logged before, so that the count below belongs to this text.
    system.messages.clear();
    div->SetInnerRML("<a></b></c><d");
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].first, Rml::Log::LT_WARNING);
    // The four are the two closing tags that match nothing, the cut-off "<d", and "<a>" left open
    // at the end. They share one message.
    EXPECT_NE(system.messages[0].second.find("4 problem"), std::string::npos) << system.messages[0].second;

    system.messages.clear();
    div->SetInnerRML("<a>fine</a>");
    EXPECT_TRUE(system.messages.empty());
}

TEST_F(RmlParser, ReplacesTheDomChildrenAndKeepsTheOthers) {
    Rml::Element* div = fresh_div();
    // The false argument adds the part outside the DOM children: it is counted with
    // GetNumChildren(true) and must survive each new markup.
    div->AppendChild(document->CreateElement("part"), false);
    div->SetInnerRML("<a/><b/>");
    EXPECT_EQ(div->GetNumChildren(), 2);
    EXPECT_EQ(div->GetNumChildren(true), 3);

    div->SetInnerRML("<c/>");
    EXPECT_EQ(describe(div), "c");

    div->SetInnerRML("");
    EXPECT_EQ(div->GetNumChildren(), 0);
    EXPECT_FALSE(div->HasChildNodes());
    EXPECT_EQ(div->GetNumChildren(true), 1);
    // Children outside the DOM come after the DOM ones, so with none of those left, index 0
    // reaches the part.
    EXPECT_EQ(div->GetChild(0)->GetTagName(), "part");
}

TEST_F(RmlParser, MakesPlainElementsOfBodyTags) {
    Rml::Element* div = fresh_div();
    div->SetInnerRML("<body><p/></body>");
    ASSERT_EQ(div->GetNumChildren(), 1);
    // A body tag inside markup must not start a second document; what lies below it still belongs
    // to the outer one.
    EXPECT_EQ(dynamic_cast<Rml::ElementDocument*>(div->GetChild(0)), nullptr);
    EXPECT_EQ(div->GetChild(0)->GetChild(0)->GetOwnerDocument(), document);
}

// At this depth, code that calls itself once per level could run out of stack while parsing,
// searching or destroying. The test walks down in a loop for the same reason, as describe is
// recursive.
TEST_F(RmlParser, NestsTenThousandLevelsDeep) {
    constexpr int depth = 10000;
    std::string closed;
    std::string unclosed;
    for (int i = 0; i < depth; i++) {
        closed += "<div>";
        unclosed += "<div>";
    }
    closed += "x";
    for (int i = 0; i < depth; i++) {
        closed += "</div>";
    }
    for (const std::string& rml : {closed, unclosed}) {
        Rml::Element* top = fresh_div();
        top->SetInnerRML(rml);
        Rml::Element* walk = top;
        int levels = 0;
        // Stops at the innermost div: in the closed text its one child is the text "x", in the
        // unclosed text it has no child.
        while (walk->GetNumChildren() == 1 && walk->GetChild(0)->GetTagName() == "div") {
            walk = walk->GetChild(0);
            levels++;
        }
        EXPECT_EQ(levels, depth);
        EXPECT_EQ(walk->GetElementById("none"), nullptr);
        // Takes down all the levels at once while the document lives on; the unload at the end
        // covers the other way they go.
        top->SetInnerRML("");
        EXPECT_EQ(top->GetNumChildren(), 0);
    }
    // The deep trees also go when their document does.
    fresh_div()->SetInnerRML(unclosed);
    // The fixture's document pointer must not be used after this; TearDown does not need it.
    context->UnloadDocument(document);
    EXPECT_EQ(context->GetNumDocuments(), 0);
}

} // namespace
