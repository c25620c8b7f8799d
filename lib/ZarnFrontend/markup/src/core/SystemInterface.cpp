/*
 * Supplies default host services: a clock, translation that copies its input, path joining and
 * logging to stderr, while the cursor, clipboard and keyboard calls do nothing.
 */
#include "RmlUi/Core/SystemInterface.h"

#include <chrono>
#include <cstdio>

namespace Rml {

SystemInterface::SystemInterface() = default;
SystemInterface::~SystemInterface() = default;

// The clock starts at the first call, which therefore returns 0.
double SystemInterface::GetElapsedTime() {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (!clock_started) {
        clock_started = true;
        start_seconds = now;
    }
    return now - start_seconds;
}

int SystemInterface::TranslateString(String& translated, const String& input) {
    translated = input;
    return 0;
}

// Absolute means a leading slash or backslash, or a colon in second place. Otherwise "a.png" named
// in "ui/menu.rml" becomes "ui/a.png"; a document path without a slash leaves path unchanged.
void SystemInterface::JoinPath(String& translated_path, const String& document_path, const String& path) {
    const bool absolute =
        (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() >= 2 && path[1] == ':');
    if (absolute) {
        translated_path = path;
        return;
    }
    const std::size_t slash = document_path.find_last_of("/\\");
    translated_path = slash == String::npos ? path : document_path.substr(0, slash + 1) + path;
}

bool SystemInterface::LogMessage(Log::Type type, const String& message) {
    // Indexed by Log::Type, so the order must follow that enum; a type out of range prints no
    // name.
    static constexpr const char* names[] = {"", "error", "assert", "warning", "info", "debug"};
    const char* name = type >= Log::LT_ALWAYS && type < Log::LT_MAX ? names[type] : "";
    std::fprintf(stderr, "[markup]%s%s %s\n", *name != '\0' ? " " : "", name, message.c_str());
    return true;
}

void SystemInterface::SetMouseCursor(const String&) {}
void SystemInterface::SetClipboardText(const String&) {}
void SystemInterface::GetClipboardText(String&) {}
void SystemInterface::ActivateKeyboard(Vector2f, float) {}
void SystemInterface::DeactivateKeyboard() {}

} // namespace Rml
