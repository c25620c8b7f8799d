#pragma once

// A started markup layer with the context "main" that UI contexts make their
// documents in, for one benchmark run; every UI context is destroyed before the
// layer shuts down.

#include "markup_hosts.hpp"
#include "zarnui_standins.hpp"

#include "zarnui/context.hpp"

#include "RmlUi/Core.h"

namespace zarn_bench {

class UiBenchHost {
public:
    UiBenchHost() {
        Rml::SetSystemInterface(&system);
        Rml::SetRenderInterface(&render);
        Rml::Initialise();
        main = Rml::CreateContext("main", {1280, 720});
        zarnui_test::set_document_context(main);
    }
    ~UiBenchHost() {
        zarnui::destroy_all_contexts();
        zarnui_test::set_document_context(nullptr);
        Rml::Shutdown();
    }
    UiBenchHost(const UiBenchHost&) = delete;
    UiBenchHost& operator=(const UiBenchHost&) = delete;

    markup_test::QuietSystemInterface system;
    markup_test::NullRenderInterface render;
    Rml::Context* main = nullptr;
};

} // namespace zarn_bench
