// Parsing markup text and building a 500-element document from it (the text
// nodes come on top), against the 16.7 ms of one 60 Hz frame; restyling that
// document after one hover change, against restyling all of it; updating it
// after one text change (styles and layout), against the frame and against
// laying all of it out; drawing it unchanged (every mesh kept, none built
// again), against the frame; a mouse move over 1,000 boxes, against the frame.
#include "RmlUi/Core.h"
#include "markup_hosts.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rows = 100; // five elements each

// A settings page as the UI builds them: rows of a label, a description with a
// highlighted word and a line break, and a control.
std::string page() {
    std::string rml;
    for (int i = 0; i < rows; i++) {
        const std::string n = std::to_string(i);
        rml += "<div id=\"row-" + n + "\" class=\"config-option row\" onclick=\"select:" + n + "\">";
        rml += "Option " + n + " &amp; more";
        rml += "<p class=\"description\">Press <zarn-color primary>A</zarn-color> to change it.<br/>";
        rml += "Applies at once &#8212; no restart.</p>";
        rml += "<input type=\"checkbox\" value=\"" + n + "\"/>";
        rml += "</div><!-- row " + n + " -->\n";
    }
    return rml;
}

// A started layer with one context and one document, shut down at the end.
struct Layer {
    Layer() {
        Rml::SetSystemInterface(&system);
        Rml::SetRenderInterface(&drawing);
        Rml::Initialise();
        context = Rml::CreateContext("bench", {1920, 1080});
        document = context->CreateDocument();
    }
    ~Layer() { Rml::Shutdown(); }

    markup_test::QuietSystemInterface system;
    markup_test::NullRenderInterface drawing;
    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
};

void BM_BuildDocumentFromMarkup(benchmark::State& state) {
    Layer layer;
    Rml::ElementDocument* document = layer.document;
    const std::string rml = page();

    double total_us = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        document->SetInnerRML(rml);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        total_us += us;
        state.SetIterationTime(us / 1e6);
        state.PauseTiming();
        document->SetInnerRML("");
        state.ResumeTiming();
    }
    document->SetInnerRML(rml);
    Rml::ElementList all;
    int elements = 0;
    for (const char* tag : {"div", "p", "zarn-color", "br", "input"}) {
        all.clear();
        document->GetElementsByTagName(all, tag);
        elements += static_cast<int>(all.size());
    }

    const double per_document_us = total_us / static_cast<double>(state.iterations());
    state.counters["elements"] = elements;
    zarn::bench::report_against_budget(state, "us_per_document", per_document_us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_BuildDocumentFromMarkup)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Rules like a settings page's: looks per class, hover on rows and on what is
// inside a hovered row.
const char* const page_rules = R"(
body { color: #f2f2f2; font-size: 20dp; line-height: 20dp; font-family: "Inter"; }
div, p { display: block; }
.config-option { display: flex; flex-direction: row; padding: 8dp 16dp; border-bottom: 1.1dp #ffffff33; }
.config-option:hover { background-color: rgba(182, 194, 221, 0.1); }
.config-option:hover .description { color: #ffffff; }
.description { font-size: 18dp; letter-spacing: 2.52dp; color: #cccccc; }
input.checkbox { width: 20dp; height: 20dp; nav-up: auto; nav-down: auto; tab-index: auto; }
input.checkbox:checked { background-color: #1d5de2; }
zarn-color { display: inline; }
)";

double restyle_us(Rml::Context* context, const std::function<void()>& change) {
    const Clock::time_point start = Clock::now();
    change();
    context->Update();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Times one change per iteration, each followed (untimed) by the whole work
// again; the change goes against the frame (the whole work is more work, not
// the same), the whole work is given beside it.
struct ChangeCounters {
    const char* change;
    const char* full;
};

void time_change_against_full(benchmark::State& state, Rml::Context* context, const ChangeCounters& names,
                              const std::function<void(int)>& change, const std::function<void(int)>& full) {
    double change_total_us = 0;
    double full_total_us = 0;
    int iteration = 0;
    for (auto _ : state) {
        const double us = restyle_us(context, [&] { change(iteration); });
        change_total_us += us;
        state.SetIterationTime(us / 1e6);
        state.PauseTiming();
        full_total_us += restyle_us(context, [&] { full(iteration); });
        iteration++;
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, names.change, change_total_us / iterations, zarn::bench::frame_budget_us);
    zarn::bench::report_figure(state, names.full, full_total_us / iterations);
}

Rml::Element* row_element(Rml::ElementDocument* document, int row) {
    return document->GetElementById("row-" + std::to_string(row % rows));
}

void BM_RestyleAfterOneHoverChange(benchmark::State& state) {
    Layer layer;
    Rml::Context* context = layer.context;
    Rml::ElementDocument* document = layer.document;
    document->SetInnerRML(page());
    const Rml::SharedPtr<Rml::StyleSheetContainer> rules = Rml::Factory::InstanceStyleSheetString(page_rules);
    document->SetStyleSheetContainer(rules);
    document->Show();
    context->Update();
    time_change_against_full(
        state, context, {"us_per_hover_restyle", "us_per_full_restyle"},
        [&](int i) {
            // The pointer moves from one row to the next.
            row_element(document, i)->SetPseudoClass("hover", false);
            row_element(document, i + 1)->SetPseudoClass("hover", true);
        },
        [&](int) { document->SetStyleSheetContainer(rules); });
}
BENCHMARK(BM_RestyleAfterOneHoverChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The page with its rules and a real face, laid out once; false (the benchmark
// skipped) without a face.
bool show_page(benchmark::State& state, Rml::Context* context, Rml::ElementDocument* document) {
    if (!Rml::LoadFontFace("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf") &&
        !Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        state.SkipWithError("no font face to lay text out with");
        return false;
    }
    document->SetInnerRML(page());
    document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetString(page_rules));
    document->Show();
    context->Update();
    return true;
}

// The page laid out once; then one row's label
// changes per iteration, as a widget's set_text does.
void BM_UpdateAfterOneTextChange(benchmark::State& state) {
    Layer layer;
    Rml::Context* context = layer.context;
    Rml::ElementDocument* document = layer.document;
    if (!show_page(state, context, document)) {
        return;
    }
    time_change_against_full(
        state, context, {"us_per_text_change", "us_per_full_layout"},
        [&](int i) {
            auto* label = static_cast<Rml::ElementText*>(row_element(document, i)->GetChild(0));
            label->SetText("Option " + std::to_string(i) + " changed");
        },
        // A new context size lays everything out again.
        [&](int i) {
            context->SetDimensions({1920 - (i % 2), 1080});
        });
}
BENCHMARK(BM_UpdateAfterOneTextChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Counts the geometry compiled; draws nothing.
class CountingNullRenderInterface : public markup_test::NullRenderInterface {
public:
    Rml::CompiledGeometryHandle CompileGeometry(Rml::Span<const Rml::Vertex> vertices,
                                                Rml::Span<const int> indices) override {
        compiled++;
        return NullRenderInterface::CompileGeometry(vertices, indices);
    }
    void RenderGeometry(Rml::CompiledGeometryHandle, Rml::Vector2f, Rml::TextureHandle) override { draws++; }
    long compiled = 0;
    long draws = 0;
};

// The page drawn once; then the unchanged page is drawn per iteration.
void BM_RenderUnchangedDocument(benchmark::State& state) {
    CountingNullRenderInterface drawing; // outlives the layer's shutdown
    Layer layer;
    Rml::Context* context = Rml::CreateContext("drawn", {1920, 1080}, &drawing);
    Rml::ElementDocument* document = context->CreateDocument();
    if (!show_page(state, context, document)) {
        return;
    }
    // The first frame builds every mesh; text drawn before a later text added
    // glyphs to its atlas is built once more in the second.
    context->Render();
    context->Render();
    const long built_first = drawing.compiled;
    const long draws_before = drawing.draws;
    double total_us = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        context->Update();
        context->Render();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        total_us += us;
        state.SetIterationTime(us / 1e6);
    }
    const double iterations = static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", total_us / iterations, zarn::bench::frame_budget_us);
    state.counters["meshes_first_frames"] = static_cast<double>(built_first);
    state.counters["meshes_built_per_frame"] = static_cast<double>(drawing.compiled - built_first) / iterations;
    state.counters["draws_per_frame"] = static_cast<double>(drawing.draws - draws_before) / iterations;
}
BENCHMARK(BM_RenderUnchangedDocument)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A mouse move over a page of 1,000 boxes (40 rows of 24 cells): the hit
// test from the top of the page and the hover change, with its mouseout,
// mouseover and mousemove events, against the 16.7 ms of one 60 Hz frame. The
// pointer moves between two boxes, so every move changes the hover.
void BM_MouseMoveOverThousandElements(benchmark::State& state) {
    Layer layer;
    Rml::ElementDocument* document = layer.document;
    document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetString(R"(
        body { width: 100%; height: 100%; }
        div { display: block; }
        .row { display: flex; flex-direction: row; height: 24px; }
        .cell { width: 60px; height: 20px; margin: 2px; cursor: pointer; }
        .cell:hover { background-color: #ffffff33; }
    )"));
    std::string rml;
    for (int row = 0; row < 40; row++) {
        rml += "<div class=\"row\">";
        for (int column = 0; column < 24; column++) {
            rml += "<div class=\"cell\"/>";
        }
        rml += "</div>";
    }
    document->SetInnerRML(rml);
    document->Show();
    layer.context->Update();
    int elements = 0;
    Rml::ElementList all;
    document->GetElementsByTagName(all, "div");
    elements = static_cast<int>(all.size());

    double total_us = 0;
    int step = 0;
    for (auto _ : state) {
        // Top left: drawn first, so hit last, after every other box.
        const int x = (step++ % 2 == 0) ? 10 : 70;
        const Clock::time_point start = Clock::now();
        layer.context->ProcessMouseMove(x, 10, 0);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        total_us += us;
        state.SetIterationTime(us / 1e6);
        state.PauseTiming();
        layer.context->Update();
        state.ResumeTiming();
    }
    const double per_move_us = total_us / static_cast<double>(state.iterations());
    state.counters["elements"] = elements;
    zarn::bench::report_against_budget(state, "us_per_move", per_move_us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_MouseMoveOverThousandElements)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
