/*
 * Draws line plots with a clickable legend straight into the current ImGui window. begin reserves
 * the frame and opens the one shared CurrentPlot, line appends a copied series to it, and end fits
 * the value range and draws everything at once. hideNextLine leaves a flag that the next line call
 * consumes. Which lines are hidden outlives the frame in the current Context, so a context must
 * exist before line or end runs.
 */
#include "lanth/inspector/line_plot.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <unordered_map>

namespace Lanth::LinePlot {

namespace {

struct Line {
    std::string label;
    ImGuiID id = 0;
    std::vector<float> values;
};

struct CurrentPlot {
    ImGuiID id = 0;
    ImRect frame;
    std::vector<Line> lines;
    bool hideNext = false;
    bool active = false;
};

Context* currentContext = nullptr;

// A single instance serves each plot in turn, so plots cannot nest: a second begin before end
// would drop the lines gathered so far.
CurrentPlot& current() {
    static CurrentPlot plot;
    return plot;
}

// Colours repeat after six entries, so index 6 gets the colour of index 0. The index must not be
// negative.
ImU32 lineColor(int index) {
    static const ImU32 colors[] = {IM_COL32(0, 114, 189, 255),  IM_COL32(217, 83, 25, 255),
                                   IM_COL32(237, 177, 32, 255), IM_COL32(126, 47, 142, 255),
                                   IM_COL32(119, 172, 48, 255), IM_COL32(77, 190, 238, 255)};
    return colors[index % IM_ARRAYSIZE(colors)];
}

} // namespace

// What a plot keeps between frames, by its id. Outside the file's unnamed
// namespace, since the context that holds it is not in it.
struct PlotState {
    std::unordered_map<ImGuiID, bool> hidden;
};

struct Context {
    std::unordered_map<ImGuiID, PlotState> plots;
};

namespace {

std::unordered_map<ImGuiID, PlotState>& plotStates() {
    IM_ASSERT(currentContext != nullptr && "no line plot context");
    return currentContext->plots;
}

} // namespace

// The new context becomes the current one. A context that was current before stays allocated and
// needs its own destroyContext call with its pointer.
Context* createContext() {
    currentContext = new Context();
    return currentContext;
}

// Null stands for the current context; with no current context either, the delete acts on null and
// does nothing.
void destroyContext(Context* context) {
    if (context == nullptr) {
        context = currentContext;
    }
    // Cleared so that a later plotStates call hits its assert instead of reading freed memory.
    // Destroying a context that is not current leaves the current one in place.
    if (context == currentContext) {
        currentContext = nullptr;
    }
    delete context;
}

// Unrolls a ring buffer into a plain sequence that starts at offset. With count 4, offset 6 reads
// indices 2, 3, 0, 1.
std::vector<float> ringOrder(const float* values, int count, int offset) {
    std::vector<float> ordered;
    // Also keeps the modulo below from dividing by zero.
    if (count <= 0) {
        return ordered;
    }
    ordered.reserve(static_cast<std::size_t>(count));
    // The remainder of a negative offset is negative in C++, hence the added count: offset -1 with
    // count 4 gives -1, then 3.
    const int start = ((offset % count) + count) % count;
    for (int i = 0; i < count; i++) {
        ordered.push_back(values[(start + i) % count]);
    }
    return ordered;
}

// On false the lines of the earlier plot are still stored, so line and end belong only after a
// begin that returned true.
bool begin(const char* title, const ImVec2& size) {
    CurrentPlot& plot = current();
    const ImVec2 position = ImGui::GetCursorScreenPos();
    ImVec2 extent = size;
    if (extent.x <= 0.0f) {
        extent.x = std::max(ImGui::GetContentRegionAvail().x, 64.0f);
    }
    if (extent.y <= 0.0f) {
        extent.y = 150.0f;
    }
    plot.id = ImGui::GetID(title);
    plot.frame = ImRect(position, ImVec2(position.x + extent.x, position.y + extent.y));
    // Advances the layout past the frame and becomes the item that IsItemVisible tests; the
    // position had to be read before this moves the cursor.
    ImGui::Dummy(extent);
    if (!ImGui::IsItemVisible()) {
        return false;
    }
    plot.lines.clear();
    plot.hideNext = false;
    plot.active = true;
    return true;
}

void hideNextLine(bool hidden) {
    current().hideNext = hidden;
}

void line(const char* label, const float* values, int count, int offset) {
    CurrentPlot& plot = current();
    Line entry;
    entry.label = label;
    entry.id = ImGui::GetID(label);
    entry.values = ringOrder(values, count, offset);
    PlotState& state = plotStates()[plot.id];
    // The requested flag counts only the first time a line is seen in this plot; afterwards the
    // stored state, which legend clicks change, wins. Two lines with the same label and ID stack
    // share one flag.
    if (state.hidden.find(entry.id) == state.hidden.end()) {
        state.hidden[entry.id] = plot.hideNext;
    }
    plot.hideNext = false;
    plot.lines.push_back(std::move(entry));
}

void end() {
    CurrentPlot& plot = current();
    plot.active = false;
    PlotState& state = plotStates()[plot.id];
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImGuiStyle& style = ImGui::GetStyle();
    drawList->AddRectFilled(plot.frame.Min, plot.frame.Max, ImGui::GetColorU32(ImGuiCol_FrameBg));

    // The value axis fits the visible lines.
    float low = FLT_MAX;
    float high = -FLT_MAX;
    for (const Line& entry : plot.lines) {
        if (state.hidden[entry.id]) {
            continue;
        }
        for (float v : entry.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // Still inverted when no visible line has a value; a range of 0 to 1 stands in.
    if (low > high) {
        low = 0.0f;
        high = 1.0f;
    } else if (low == high) {
        // A flat line would make the division by high - low zero. A constant 3 gets the range 2.5
        // to 3.5 and is drawn at mid-height.
        low -= 0.5f;
        high += 0.5f;
    }
    const ImVec2 inner(plot.frame.Min.x + style.FramePadding.x, plot.frame.Min.y + style.FramePadding.y);
    const ImVec2 outer(plot.frame.Max.x - style.FramePadding.x, plot.frame.Max.y - style.FramePadding.y);
    const float width = outer.x - inner.x;
    const float height = outer.y - inner.y;
    std::vector<ImVec2> points;
    for (std::size_t l = 0; l < plot.lines.size(); l++) {
        const Line& entry = plot.lines[l];
        // One value would make the step divide by zero, so such a line appears in the legend
        // alone.
        if (state.hidden[entry.id] || entry.values.size() < 2) {
            continue;
        }
        points.clear();
        const float step = width / static_cast<float>(entry.values.size() - 1);
        for (std::size_t i = 0; i < entry.values.size(); i++) {
            const float t = (entry.values[i] - low) / (high - low);
            // Screen y grows downwards, so low lands on the bottom edge and high on the top. Four
            // values across a width of 300 are 100 apart.
            points.emplace_back(inner.x + step * static_cast<float>(i), outer.y - t * height);
        }
        drawList->AddPolyline(points.data(), static_cast<int>(points.size()), lineColor(static_cast<int>(l)), 0, 1.0f);
    }

    // Legend in the upper-left corner; a click on an entry hides or shows its line.
    const float square = ImGui::GetFontSize();
    ImVec2 cursor(inner.x + style.ItemInnerSpacing.x, inner.y + style.ItemInnerSpacing.y);
    // The legend moves the layout cursor; restoring it lets the next widget follow the frame
    // reserved in begin.
    const ImVec2 saved = ImGui::GetCursorScreenPos();
    for (std::size_t l = 0; l < plot.lines.size(); l++) {
        const Line& entry = plot.lines[l];
        const ImVec2 textSize = ImGui::CalcTextSize(entry.label.c_str());
        const ImVec2 entryMax(cursor.x + square + style.ItemInnerSpacing.x + textSize.x, cursor.y + square);
        ImGui::SetCursorScreenPos(cursor);
        // The buttons share one label, so the line's id is what keeps them apart.
        ImGui::PushID(static_cast<int>(entry.id));
        if (ImGui::InvisibleButton("##legend", ImVec2(entryMax.x - cursor.x, entryMax.y - cursor.y))) {
            // The lines are already drawn at this point: the legend entry changes in this frame,
            // the line itself and the value range in the next.
            state.hidden[entry.id] = !state.hidden[entry.id];
        }
        ImGui::PopID();
        const bool hidden = state.hidden[entry.id];
        drawList->AddRectFilled(cursor, ImVec2(cursor.x + square, cursor.y + square),
                                hidden ? ImGui::GetColorU32(ImGuiCol_TextDisabled) : lineColor(static_cast<int>(l)));
        drawList->AddText(ImVec2(cursor.x + square + style.ItemInnerSpacing.x, cursor.y),
                          ImGui::GetColorU32(hidden ? ImGuiCol_TextDisabled : ImGuiCol_Text), entry.label.c_str());
        cursor.y += square + style.ItemInnerSpacing.y;
    }
    ImGui::SetCursorScreenPos(saved);
}

} // namespace Lanth::LinePlot
