// Style-sheet text: rules kept and dropped, malformed sheets, messages.
#include "style_fixture.hpp"

#include <set>
#include <string>

namespace style_sheet_parser_cases {
namespace {

using Rml::PropertyId;

const Rml::Colourb red(255, 0, 0, 255);

// One malformed or valid sheet with what should be left of it. The rule count covers rules that
// were kept, so a rule whose declarations were all dropped counts as none.
struct SheetCase {
    const char* name;
    const char* rcss;
    std::set<std::string> red_ids; // elements whose colour the sheet makes red
    int rules;
    bool warns;
};

class StyleSheetParser : public markup_test::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        document->SetInnerRML(R"(<p id="a" class="x"/><p id="b"/><div id="c"/>)");
    }

    // The three elements are siblings, so although colour is inherited, a red one cannot make
    // another red.
    std::set<std::string> red_elements() {
        std::set<std::string> ids;
        for (const char* id : {"a", "b", "c"}) {
            if (computed(id).color == red) {
                ids.insert(id);
            }
        }
        return ids;
    }
};

TEST_F(StyleSheetParser, KeepsTheGoodRulesOfMalformedSheets) {
    // Recovery depends on where the parser thinks a block ends. In the case of the string left
    // open, the first line's closing brace is part of the string, so #a is still open when #b
    // comes. That makes #b a block inside a block, which is dropped, and no rule is left. A sheet
    // that ends inside "color: red" keeps that declaration, while one ending in "#ab" does not,
    // because that is no complete colour.
    const SheetCase cases[] = {
        {"well formed", "p { color: red; } #c { width: 10px; }", {"a", "b"}, 2, false},
        {"block left open at the end", "#a { color: red; } #b { color: red", {"a", "b"}, 2, true},
        {"last declaration without ;", "#a { color: red }", {"a"}, 1, false},
        {"stray } and ;", "} ; #a { color: red; } ; } #b { color: red; }", {"a", "b"}, 2, true},
        {"stray text ended by ;", "garbage ; #b { color: red; }", {"b"}, 1, true},
        {"bad unit", "#a { width: 10qq; color: red; }", {"a"}, 1, true},
        {"unknown property", "#a { colour: red; color: red; }", {"a"}, 1, true},
        {"declaration without a colon", "#a { color red; color: red; }", {"a"}, 1, true},
        {"declaration without a value", "#a { color: ; color: red; }", {"a"}, 1, true},
        {"only bad declarations", "#a { color: nope; }", {}, 0, true},
        {"unsupported combinator", "#a + #b { color: red; } #b { color: red; }", {"b"}, 1, true},
        {"one bad selector drops its rule", "#a, #b >, #c { color: red; }", {}, 0, true},
        {"block inside a block",
         "#a { color: red; #b { color: red } width: 5px; } #c { color: red; }",
         {"a", "c"},
         2,
         true},
        {"comments", "/* #b { color: red } */ #a { color: /* here */ red; }", {"a"}, 1, false},
        {"comment left open", "#a { color: red; } /* #b { color: red; }", {"a"}, 1, true},
        {"at-rule with a block", "@media (min-width: 10px) { #b { color: red; } } #a { color: red; }", {"a"}, 1, true},
        {"at-rule with ;", "@import 'x.rcss'; #c { color: red; }", {"c"}, 1, true},
        {"braces in a string", "#a { font-family: \"}{\"; color: red; }", {"a"}, 1, false},
        {"string left open to the line end", "#a { font-family: \"abc; color: red; }\n#b { color: red; }", {}, 0, true},
        {"selector without a block", "#a { color: red; } #b", {"a"}, 1, true},
        {"empty", " \n\t ", {}, 0, false},
        {"ends in a value", "#a { color: #ab", {}, 0, true},
        {"ends in a function", "#a { color: rgb(", {}, 0, true},
        {"ends in an attribute selector", "#a[", {}, 0, true},
        {"ends in :not(", "#a:not(", {}, 0, true},
        {"ends in an at-rule", "#a { color: red; } @media {", {"a"}, 1, true},
        {"ends in a comment opener", "#a { color: red; } /", {"a"}, 1, true},
        // Bytes above 0x7f may stand in names (UTF-8).
        {"bytes that are not text", "#a { color: red; } \xff\xfe { color: red; } \x01", {"a"}, 2, true},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list still holds the messages of the case before, which would make the check for
        // warnings true for valid sheets too.
        system.messages.clear();
        const auto container = sheet(c.rcss);
        // Even a sheet without one usable rule gives a container, and never null, for the cases
        // above.
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->GetNumRules(), c.rules);
        document->SetStyleSheetContainer(container);
        EXPECT_EQ(red_elements(), c.red_ids);
        // Checked both ways: a bad sheet has to warn, and a valid one has to stay silent.
        EXPECT_EQ(warnings() > 0, c.warns);
    }
}

TEST_F(StyleSheetParser, NamesTheSourceAndLineOfEachProblem) {
    sheet("p {\n  color: red;\n\n  width: 10qq;\n}\n/* a\nb */ @font-face { }", "mods/theme.rcss");
    // Exactly two, and it stops the test otherwise, because the lines below index the messages.
    ASSERT_EQ(warnings(), 2u);
    EXPECT_NE(system.messages[0].second.find("mods/theme.rcss:4:"), std::string::npos) << system.messages[0].second;
    EXPECT_NE(system.messages[0].second.find("width: 10qq"), std::string::npos);
    EXPECT_NE(system.messages[1].second.find("mods/theme.rcss:7:"), std::string::npos) << system.messages[1].second;
}

TEST_F(StyleSheetParser, LogsTheFirstProblemsOneByOneThenTheirNumber) {
    std::string rcss = "#a {";
    for (int i = 0; i < 100; i++) {
        rcss += " bad" + std::to_string(i) + ": 1;";
    }
    rcss += " color: red; }";
    use_sheet(rcss);
    // The good declaration comes after all 100 bad ones, so the limit on messages must not end the
    // parsing.
    EXPECT_EQ(computed("a").color, red);
    // Sixteen problems are logged one by one and a last message gives the total: 16 + 1 = 17. The
    // total counts all 100, including those already logged.
    EXPECT_EQ(warnings(), 17u);
    EXPECT_NE(system.messages.back().second.find("100 problems"), std::string::npos) << system.messages.back().second;
}

TEST_F(StyleSheetParser, ReadsMegabyteSelectors) {
    const std::size_t megabyte = 1 << 20;
    // One name of a megabyte; a chain of a quarter million compounds; a megabyte
    // of a selector that is no selector. Each with a good rule after it.
    const std::string long_name = "." + std::string(megabyte, 'q') + " { width: 1px; } #a { color: red; }";
    std::string chain;
    // Four bytes each time, so 1048576 bytes make 262144 compounds. Parsing or matching that used
    // one nested call for each could run out of stack.
    while (chain.size() < megabyte) {
        chain += "div ";
    }
    chain += "p { width: 1px; } #b { color: red; }";
    // A # with no name after it is not a selector, so this rule is dropped and only the one for #c
    // counts.
    const std::string garbage = std::string(megabyte, '#') + " { width: 1px; } #c { color: red; }";

    const auto first = sheet(long_name);
    EXPECT_EQ(first->GetNumRules(), 2);
    const auto second = sheet(chain);
    EXPECT_EQ(second->GetNumRules(), 2);
    const auto third = sheet(garbage);
    EXPECT_EQ(third->GetNumRules(), 1);

    // Brings all three sheets onto one document, so that the huge selectors are also matched
    // against elements and not only parsed.
    first->MergeStyleSheetContainer(*second);
    first->MergeStyleSheetContainer(*third);
    document->SetStyleSheetContainer(first);
    EXPECT_EQ(red_elements(), (std::set<std::string>{"a", "b", "c"}));
    // The long class name is not on a, and b has no div above it, so neither width may apply.
    EXPECT_EQ(element("a")->GetLocalProperty(PropertyId::Width), nullptr);
    EXPECT_EQ(element("b")->GetLocalProperty(PropertyId::Width), nullptr);
}

TEST_F(StyleSheetParser, ReadsFromTheStreamPositionOn) {
    const std::string text = "#b { color: red; } #a { color: red; }";
    Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(text.data()), text.size());
    // The first rule and the blank after it take 19 bytes, so reading starts at the # of "#a" and
    // the rule for b is never seen.
    ASSERT_TRUE(stream.Seek(19, SEEK_SET));
    // Starts from an empty sheet, so any red found below comes from the stream.
    use_sheet("");
    document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetStream(&stream));
    EXPECT_EQ(red_elements(), (std::set<std::string>{"a"}));
    // Without a stream there is no container at all, unlike with empty text; loading into an
    // existing container reports failure.
    EXPECT_EQ(Rml::Factory::InstanceStyleSheetStream(nullptr), nullptr);
    Rml::StyleSheetContainer container;
    EXPECT_FALSE(container.LoadStyleSheetContainer(nullptr));
}

} // namespace
} // namespace style_sheet_parser_cases
