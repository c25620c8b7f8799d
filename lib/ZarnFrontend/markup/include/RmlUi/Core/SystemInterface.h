#pragma once

// What the markup layer asks of its host: time, translation, paths, log output,
// the mouse cursor, the clipboard and the on-screen keyboard. Every operation has
// a default; a host overrides what it supplies.

#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class SystemInterface : public NonCopyMoveable {
public:
    SystemInterface();
    virtual ~SystemInterface();

    // Seconds since the first call.
    virtual double GetElapsedTime();
    // Default: the input unchanged; the result counts the replacements made.
    virtual int TranslateString(String& translated, const String& input);
    // A path named inside a document, resolved against the document's own path: an
    // absolute path stays as it is, a relative one joins the document's folder.
    virtual void JoinPath(String& translated_path, const String& document_path, const String& path);
    // Default: writes the message to standard error. The result is whether the
    // caller should go on.
    virtual bool LogMessage(Log::Type type, const String& message);
    virtual void SetMouseCursor(const String& cursor_name);
    virtual void SetClipboardText(const String& text);
    virtual void GetClipboardText(String& text);
    virtual void ActivateKeyboard(Vector2f caret_position, float line_height);
    virtual void DeactivateKeyboard();

private:
    bool clock_started = false;
    double start_seconds = 0;
};

} // namespace Rml
