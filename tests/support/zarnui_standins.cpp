/*
 * Replaces the UI services with versions a test can steer and inspect: the context set here
 * supplies new documents, and message texts gather in one list.
 */
#include "zarnui_standins.hpp"

#include "zarnui/context.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"

#include <cstdio>

namespace zarnui_test {

namespace {
Rml::Context* document_context = nullptr;
} // namespace

void set_document_context(Rml::Context* context) {
    document_context = context;
}

// Returns the list itself, so texts pile up across calls until the caller clears them.
std::vector<std::string>& boxed_messages() {
    static std::vector<std::string> messages;
    return messages;
}

} // namespace zarnui_test

namespace zarnui {

void message_box(const char* text) {
    zarnui_test::boxed_messages().emplace_back(text);
    std::fprintf(stderr, "[box] %s\n", text);
    std::fflush(stderr);
}

// Gives null until a context has been set.
Rml::ElementDocument* create_empty_document() {
    return zarnui_test::document_context != nullptr ? zarnui_test::document_context->CreateDocument("body") : nullptr;
}

void hide_all_contexts() {}

} // namespace zarnui
