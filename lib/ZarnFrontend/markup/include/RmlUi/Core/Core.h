#pragma once

// Start-up and shutdown of the markup layer, its host interfaces, contexts and plug-ins.

#include "RmlUi/Core/StyleTypes.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

class Plugin;
class RenderInterface;
class SystemInterface;

// Registers the built-in element instancers and tells the plug-ins. True on success.
bool Initialise();
// Releases every context (and its documents), tells the plug-ins and forgets
// them, the registered instancers and property parsers (the built-in parsers
// serve again) and the host interfaces.
void Shutdown();

// The host interfaces are not owned. Without a system interface a default one
// serves; a context needs a render interface.
void SetSystemInterface(SystemInterface* system_interface);
SystemInterface* GetSystemInterface();
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();

// Null before Initialise, for a name already in use, or with no render interface
// (the given one, else the one set).
Context* CreateContext(const String& name, Vector2i dimensions, RenderInterface* render_interface = nullptr);
bool RemoveContext(const String& name);
Context* GetContext(const String& name);
Context* GetContext(int index);
int GetNumContexts();

// Plug-ins are not owned. One registered after Initialise is initialised at once.
void RegisterPlugin(Plugin* plugin);
void UnregisterPlugin(Plugin* plugin);

// Font faces for text, kept until Shutdown. The family and style come from the
// face's own names; with weight Auto the weight is the face's own, and a
// variable face serves every weight its weight axis covers. A fallback face
// gives the glyphs that the faces of an element's family lack. False (logged)
// for a file that cannot be read or holds no font.
// Releases the texture of every image element showing the source (as its
// elements name it, a "?" name unchanged or a path joined to its document's);
// they load it again when next drawn.
void ReleaseTexture(const String& source);

bool LoadFontFace(const String& file_path, bool fallback_face = false,
                  Style::FontWeight weight = Style::FontWeight::Auto);

} // namespace Rml
