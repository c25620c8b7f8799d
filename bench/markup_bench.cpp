// Parsing markup text and building a 500-element document from it (the text
// nodes come on top), against the 16.7 ms of one 60 Hz frame.
#include "RmlUi/Core.h"
#include "markup_hosts.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double frame_us = 1e6 / 60.0;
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

void BM_BuildDocumentFromMarkup(benchmark::State& state) {
    markup_test::QuietSystemInterface system;
    markup_test::NullRenderInterface drawing;
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&drawing);
    Rml::Initialise();
    Rml::Context* context = Rml::CreateContext("bench", {1920, 1080});
    Rml::ElementDocument* document = context->CreateDocument();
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
    Rml::Shutdown();

    const double per_document_us = total_us / static_cast<double>(state.iterations());
    state.counters["elements"] = elements;
    state.counters["us_per_document"] = per_document_us;
    state.counters["frame_share"] = per_document_us / frame_us;
}
BENCHMARK(BM_BuildDocumentFromMarkup)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
