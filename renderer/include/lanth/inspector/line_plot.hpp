#pragma once

// A small line plot drawn on the library's draw list: lines over ring buffers,
// the value axis fitted to the visible lines, and a legend whose entries hide
// and show their lines when clicked.

#include <imgui.h>

#include <vector>

namespace Lanth::LinePlot {

struct Context;

// What plots keep between frames (hidden lines), one context
// beside each library context; the new one becomes current.
Context* createContext();
void destroyContext(Context* context = nullptr);

// Starts a plot of the given size as one item of the current window; false
// when it is not visible (then end is not called).
bool begin(const char* title, const ImVec2& size);
// The next line starts hidden the first time it is plotted.
void hideNextLine(bool hidden = true);
// count values of a ring whose oldest value is at offset.
void line(const char* label, const float* values, int count, int offset = 0);
void end();

// The ring in drawing order, oldest first.
std::vector<float> ringOrder(const float* values, int count, int offset);

} // namespace Lanth::LinePlot
