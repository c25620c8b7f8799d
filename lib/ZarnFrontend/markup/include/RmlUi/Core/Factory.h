#pragma once

// Where elements and event listeners are made. Element instancers are chosen by
// tag: a registered instancer for the tag, else the plain-element instancer;
// "#text" makes text nodes and "body" documents unless replaced. Registered
// instancers stay the caller's; registrations end with Shutdown.

#include "RmlUi/Core/Dictionary.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class EventListenerInstancer;
class Stream;
class StyleSheetContainer;

class Factory {
public:
    Factory() = delete;

    static void RegisterElementInstancer(const String& name, ElementInstancer* instancer);
    static ElementInstancer* GetElementInstancer(const String& tag);
    // Makes an element of tag through the instancer registered under instancer_name,
    // gives it the attributes and remembers the instancer for its release.
    static ElementPtr InstanceElement(Element* parent, const String& instancer_name, const String& tag,
                                      const XMLAttributes& attributes);
    // Appends a text node with the translated text to parent; text of white space
    // only makes no node. False when no node could be made.
    static bool InstanceElementText(Element* parent, const String& text);

    static void RegisterEventListenerInstancer(EventListenerInstancer* instancer);
    // Null when no instancer is registered or it makes nothing of the value.
    static EventListener* InstanceEventListener(const String& value, Element* element);

    // The rules of a style sheet's text, from the stream's position to its end; the
    // stream's source URL names it in messages. Null without a stream.
    static SharedPtr<StyleSheetContainer> InstanceStyleSheetStream(Stream* stream);
    static SharedPtr<StyleSheetContainer> InstanceStyleSheetString(const String& string);

    // Forgets every registration (at Shutdown).
    static void Reset();
};

} // namespace Rml
