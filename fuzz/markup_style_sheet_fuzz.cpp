// Style-sheet text from outside (mods ship style sheets) styles a document; then
// classes, pseudo-classes, attributes, inline styles and the dp ratio change on
// elements the input chooses, and every element's values are read.
//
// Input: the sheet, optionally followed by a zero byte and markup for the
// document (else a fixed document); the sheet's last bytes also choose the changes.
#include "fuzz_seeds.hpp"

#include "RmlUi/Core.h"
#include "markup_hosts.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Stands in when the input holds no zero byte. Its ids, classes and attributes are those the seed
// sheets select, such as `#one`, `input.radio` and `[selected=yes]`. No element starts with class
// `lit`, so `.lit > .label` matches only once a change step sets that class.
const char* const fixed_document = R"(
<div id="top" class="panel main" data-kind="menu" style="width: 50%; color: red">
  <ul id="list" class="items">
    <li id="one" class="item first" selected="yes"><span class="label">One</span></li>
    <li id="two" class="item"><p><span class="label">Two</span><em>x</em></p></li>
  </ul>
  <scrollbarvertical><slidertrack/><sliderbar/><sliderarrowdec/></scrollbarvertical>
  <input class="radio"/><input class="checkbox"/><select/><textarea/>
</div>
<span id="outside" class="label" style="font-size: 150%; line-height: 2"/>)";

// The step loop picks an entry with `% 8`, so the count and that modulus must change together. One
// name serves as pseudo-class, class, attribute or property, depending on the kind of step.
const char* const changes[] = {"hover", "active", "focus", "checked", "lit", "item", "first", "open"};

// Walks with its own stack instead of recursion, so the 2000 nested divs of a seed cost no call
// depth. Children are pushed last to first and so come out in document order. The root always goes
// in, which keeps the list non-empty for the modulo that picks a target.
void collect(Rml::Element* element, std::vector<Rml::Element*>& out) {
    std::vector<Rml::Element*> pending{element};
    while (!pending.empty()) {
        Rml::Element* e = pending.back();
        pending.pop_back();
        out.push_back(e);
        for (int i = e->GetNumChildren(true) - 1; i >= 0; i--) {
            pending.push_back(e->GetChild(i));
        }
    }
}

// Writes to a volatile must happen, so the compiler cannot drop the value reads that feed it.
volatile float sink = 0;

// The property lookups drop their results on purpose: making the lookups is the test, not what
// they return.
void read_all(const std::vector<Rml::Element*>& elements) {
    for (Rml::Element* e : elements) {
        const Rml::Style::ComputedValues& values = e->GetComputedValues();
        sink = sink + values.width.value + values.font_size + values.line_height.value + values.opacity;
        e->GetLocalProperty(Rml::PropertyId::Color);
        e->GetProperty(Rml::PropertyId::FontFamily);
        e->IsVisible(true);
    }
}

Rml::Context* context = nullptr;

// Runs once, on the first input. The interfaces are static because the library keeps using them
// for as long as the process runs, and they are set before `Initialise`, which needs them.
void start() {
    static markup_test::QuietSystemInterface system;
    static markup_test::NullRenderInterface render;
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    Rml::Initialise();
    context = Rml::CreateContext("fuzz", {1280, 720});
}

zarn::fuzz::Seeds seeds() {
    std::string deep_markup;
    for (int i = 0; i < 2000; i++) {
        deep_markup += "<div class=\"d\">";
    }
    // Together with the `p` added below this makes one descendant selector of 2001 parts, set
    // against markup nested 2000 deep. The zero byte between them is added as a counted string,
    // since a plain literal would end at it.
    std::string chain;
    for (int i = 0; i < 2000; i++) {
        chain += ".d ";
    }
    return {
        "body { color: white; font-size: 20dp; } div, p { display: block; } li:hover:not(:active) span { opacity: 0.2; "
        "}"
        " .lit > .label { color: #abc; } [selected=yes] { background: rgba(10, 20, 30, 0.5); }",
        "scrollbarvertical sliderbar:hover:not(:active) { opacity: 0.2; } scrollbarvertical sliderbar:active { "
        "opacity: 0.3 }"
        " input.radio { flex: 0; width: 0dp; nav-up: auto; nav-down: #one; tab-index: auto; focus: none; }",
        "* { margin: 1px 2dp 3% auto; padding: 1px 2px; border: 1px red; border-radius: 1px 2px 3px 4px; gap: 4dp 2%;"
        " overflow: hidden scroll; transform: translate(10px, -50%) scale(2) rotate(45deg); font-weight: bold; }",
        "#a { color: red; #b { color: blue } width: 10qq; } } ; @media x { p { } } /* open",
        "p { font-family: \"a;b}\"; } a[b=\"c\" { } :not(:not(p)) { } ::before { } a > > b { } #",
        "li { color: rgb(300, -5, 12); line-height: 150%; font-size: 0; white-space: pre-line; }",
        chain + "p { color: red; }" + std::string(1, '\0') + deep_markup,
        std::string(1, '\0') + "<p class=\"lit\" style=\"margin: 1px 2px 3px; bogus: 1; color:\">text</p>",
        "\xff\xfe{ color: red } \x01\x02 rgb(",
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (context == nullptr) {
        start();
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Only the first zero byte splits; later ones stay in the markup. Without one, `substr(0,
    // npos)` takes the whole input as the sheet. A zero in front gives an empty sheet and
    // therefore no change steps.
    const std::size_t split = input.find('\0');
    const std::string rcss = input.substr(0, split);
    const std::string rml = split == std::string::npos ? fixed_document : input.substr(split + 1);

    Rml::ElementDocument* document = context->CreateDocument();
    if (document == nullptr) {
        return 0;
    }
    document->SetInnerRML(rml);
    Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(rcss.data()), rcss.size());
    stream.SetSourceURL("fuzz.rcss");
    const Rml::SharedPtr<Rml::StyleSheetContainer> sheet = Rml::Factory::InstanceStyleSheetStream(&stream);
    // The same rules twice over, the second time after themselves.
    document->SetStyleSheetContainer(sheet->CombineStyleSheetContainer(*sheet));
    document->Show();
    context->Update();

    std::vector<Rml::Element*> elements;
    collect(document, elements);
    read_all(elements);

    // The sheet's last bytes choose changes: element, kind and name.
    const std::size_t steps = rcss.size() < 24 ? rcss.size() / 3 : 8;
    // Each step uses three bytes, read backwards from the end of the sheet, for at most 8 steps. A
    // 10-byte sheet gives 3 steps reading indexes 9 down to 1, so the subtraction in `byte_at`
    // never passes the start.
    for (std::size_t i = 0; i < steps; i++) {
        const auto byte_at = [&](std::size_t k) {
            return static_cast<unsigned char>(rcss[rcss.size() - 1 - (i * 3 + k)]);
        };
        // One byte chooses the element, so only the first 256 in document order can be targets.
        Rml::Element* target = elements[byte_at(0) % elements.size()];
        const char* name = changes[byte_at(2) % 8];
        switch (byte_at(1) % 7) {
        // Cases 0 and 1 toggle, so the same step taken twice restores the state.
        case 0: target->SetPseudoClass(name, !target->IsPseudoClassSet(name)); break;
        case 1: target->SetClass(name, !target->IsClassSet(name)); break;
        case 2: target->SetAttribute(name, "yes"); break;
        case 3: target->SetAttribute("style", rcss.substr(rcss.size() / 2)); break;
        case 4: target->SetProperty(name, rcss.substr(0, rcss.size() / 3)); break;
        // Gives 0.5, 1.5, 2.5 or 3.5, never zero.
        case 5: context->SetDensityIndependentPixelRatio(0.5f + static_cast<float>(byte_at(2) % 4)); break;
        case 6: target->Focus(); break;
        }
        // Updating only after even steps lets an odd step's change and the next one reach a single
        // update together. With 8 steps the last change is still pending when the values are read
        // below.
        if (i % 2 == 0) {
            context->Update();
        }
    }
    read_all(elements);
    context->Update();
    // The context outlives this input, so the ratio goes back to 1 or the next input would start
    // from this one's.
    context->SetDensityIndependentPixelRatio(1.0f);
    document->Close();
    return 0;
}
