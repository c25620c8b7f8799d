/*
 * Draws the inspector's popups for choosing a picked draw call and for replacing a texture, and
 * formats combiner words as readable text. The draw call popup consumes the list filled by
 * picking, highlights the hovered entry and records the clicked one as the selection. The
 * replacement controls read and change entries through the texture cache given in the context, and
 * explain a refusal in a modal. The combiner functions are pure: they cut fields out of two words,
 * map them to names and share one formatter.
 */
#include "lanth/inspector/debugger_inspector.hpp"

#include "lanth/file_dialog.hpp"
#include "lanth/inspector/texture_replacement_editor.hpp"
#include "lanth/textures/replacement_map.hpp"

#include <imgui.h>

namespace Lanth {

// Gives, for example, "Framebuffers #0 - Perspective #1 - Call #5". The indices must be in range,
// which drawCallPopup checks before calling.
std::string pickedCallLabel(const Workload& workload, const DrawCallIndices& indices) {
    return framebufferPairLabel(indices.framebufferPairIndex) + " - " +
           projectionLabel(workload, indices.framebufferPairIndex, indices.projectionIndex) + " - Call #" +
           std::to_string(indices.drawCallIndex);
}

std::string replacementHashLabel(std::uint64_t hash) {
    return "Hash: 0x" + hashToString(hash);
}

// Meant to run once per UI frame. The result stays true after a click until selectionPending is
// reset elsewhere, since this method only ever sets it.
bool DebuggerInspector::drawCallPopup(Workload& workload) {
    hoveredCall = DrawCallIndices::none();
    if (!ImGui::BeginPopup(PickedCallsPopupName)) {
        // Once the popup is closed, by a choice or by a click outside it, the picks are stale and
        // are dropped.
        pickedCalls.clear();
        return selectionPending;
    }
    for (const DrawCallIndices& entry : pickedCalls) {
        // Entries of an earlier, larger frame are left out.
        if (entry.framebufferPairIndex >= workload.framebufferPairCount) {
            continue;
        }
        FramebufferPair& pair = workload.framebufferPairs[entry.framebufferPairIndex];
        if (entry.projectionIndex >= pair.projectionCount) {
            continue;
        }
        Projection& projection = pair.projections[entry.projectionIndex];
        if (entry.drawCallIndex >= projection.drawCallCount) {
            continue;
        }
        const std::string label = pickedCallLabel(workload, entry);
        // Selectable takes its ID from the label; the three indices in it keep the entries
        // distinct.
        const bool clicked = ImGui::Selectable(label.c_str(), false, 0, ImVec2(0.0f, 0.0f));
        if (ImGui::IsItemHovered()) {
            // Marks the call in the workload itself, so the highlight can show in the rendered
            // frame.
            projection.drawCalls[entry.drawCallIndex].highlightColor = drawCallHoverColor();
            hoveredCall = entry;
        }
        if (clicked) {
            selectedCall = entry;
            // The load operation and tile were indices into the previously selected call, so they
            // go back to -1, meaning none.
            selectedLoadOperation = -1;
            selectedTextureTile = -1;
            selectionPending = true;
            ImGui::CloseCurrentPopup();
            break;
        }
    }
    // ImGui wants EndPopup only after a BeginPopup that returned true, hence the early return
    // above.
    ImGui::EndPopup();
    return selectionPending;
}

namespace {

// Draws nothing unless OpenPopup was called with the same name at the same ID level. It must be
// called in each frame for the modal to stay up.
void modal(const char* name, const char* text, const char* closeLabel) {
    if (ImGui::BeginPopupModal(name, nullptr, 0)) {
        ImGui::TextUnformatted(text);
        if (ImGui::Button(closeLabel)) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

} // namespace

// The Replace button ends in one of several ways: a pack that is not editable, a database with
// hash version 4 or lower, or a file outside the pack each opens its own modal; a cancelled file
// dialog changes nothing; otherwise the replacement is added under the given hash and shift.
void DebuggerInspector::drawReplacementPopup(const ReplacementPopupContext& context, std::uint64_t hash,
                                             std::uint32_t shift) {
    TextureReplacementEditor& cache = *context.textureCache;
    const std::string digits = hashToString(hash);
    ImGui::TextUnformatted(replacementHashLabel(hash).c_str());
    ImGui::SameLine();
    const bool editable = cache.replacementsEditable();
    if (ImGui::Button("Replace")) {
        if (!editable) {
            ImGui::OpenPopup(context.directoryOnlyPopup);
        } else if (cache.databaseHashVersion() > 4) {
            const std::filesystem::path file = FileDialog::getOpenFilename({{"Image Files", "dds,png"}});
            if (!file.empty()) {
                // An empty result means that the file has no usable path within the pack, so it
                // cannot be stored as a relative entry.
                const std::string relative = replacementPathInPack(file, cache.packDirectory());
                if (!relative.empty()) {
                    cache.addReplacement(hash, relative, shift);
                } else {
                    ImGui::OpenPopup(context.errorPopup);
                }
            }
        } else {
            ImGui::OpenPopup(context.outdatedPopup);
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Copy hash")) {
        ImGui::SetClipboardText(digits.c_str());
    }
    // These calls stay outside the button branch because Button is true for a single frame, while
    // a modal has to be drawn for as long as it is open. ImGui hides the text after ## but uses it
    // for the ID, so the buttons all read "Close".
    modal(context.errorPopup, "The texture must be relative to the current texture pack's directory.",
          "Close##replaceError");
    modal(context.outdatedPopup,
          "The texture database must be upgraded before being able to do manual replacements (use the texture "
          "hasher tool).",
          "Close##replaceOutdated");
    modal(context.directoryOnlyPopup,
          "Textures can only be replaced when loading a texture pack as a single directory.",
          "Close##replaceDirectoryOnly");

    ReplacementEntryView entry;
    if (cache.findReplacement(hash, entry) && !entry.relativePath.empty()) {
        // A read-only pack still shows its settings, greyed out. BeginDisabled runs in both cases,
        // so EndDisabled below always has its match.
        ImGui::BeginDisabled(!editable);
        ImGui::Text("Replacement: %s", entry.relativePath.c_str());
        // The order of both name tables is significant: the position in the table is the numeric
        // value read from the entry and written back.
        static const char* shiftNames[] = {"None", "Half", "Auto"};
        static const char* operationNames[] = {"Preload", "Stream", "Stall", "Auto"};
        int shiftIndex = static_cast<int>(entry.shift);
        // Combo returns true only when the user picks an item, so the cache is not written on
        // ordinary frames.
        if (ImGui::Combo("Shift", &shiftIndex, shiftNames, IM_ARRAYSIZE(shiftNames))) {
            cache.setReplacementShift(hash, static_cast<std::uint32_t>(shiftIndex));
        }
        int operationIndex = static_cast<int>(entry.operation);
        if (ImGui::Combo("Operation", &operationIndex, operationNames, IM_ARRAYSIZE(operationNames))) {
            cache.setReplacementOperation(hash, static_cast<std::uint32_t>(operationIndex));
        }
        ImGui::EndDisabled();
        if (!editable) {
            ImGui::TextUnformatted("Properties can only be edited when loading a texture pack as a single directory.");
        }
    }
}

namespace {

// Extracts count bits starting at bit low: bits(0xABCD, 4, 8) is 0xBC. count must stay below 32,
// as a full-width shift is undefined.
std::uint32_t bits(std::uint32_t word, std::uint32_t low, std::uint32_t count) {
    return (word >> low) & ((1u << count) - 1u);
}

// Writes (A - B) * C + D, with each name followed by its raw field value, so that different raw
// values sharing a name can still be told apart.
std::string formula(const std::string names[4], const std::uint32_t fields[4]) {
    return "(" + names[0] + "(" + std::to_string(fields[0]) + ") - " + names[1] + "(" + std::to_string(fields[1]) +
           ")) * " + names[2] + "(" + std::to_string(fields[2]) + ") + " + names[3] + "(" + std::to_string(fields[3]) +
           ")";
}

} // namespace

// The index is a position in this table, not a raw combiner field; combinerColorFormula does that
// mapping. Values past the end give "C_UNKNOWN".
std::string combinerColorInputName(std::uint32_t index) {
    static const char* names[] = {"C_COMBINED",
                                  "C_TEXEL0",
                                  "C_TEXEL1",
                                  "C_PRIMITIVE",
                                  "C_SHADE",
                                  "C_ENVIRONMENT",
                                  "C_KEY_CENTER",
                                  "C_KEY_SCALE",
                                  "C_COMBINED_ALPHA",
                                  "C_TEXEL0_ALPHA",
                                  "C_TEXEL1_ALPHA",
                                  "C_PRIMITIVE_ALPHA",
                                  "C_SHADE_ALPHA",
                                  "C_ENV_ALPHA",
                                  "C_LOD_FRACTION",
                                  "C_PRIM_LOD_FRAC",
                                  "C_NOISE",
                                  "C_K4",
                                  "C_K5",
                                  "C_ONE",
                                  "C_ZERO"};
    return index < IM_ARRAYSIZE(names) ? names[index] : "C_UNKNOWN";
}

// Decodes the color inputs of cycle 0, or of the second cycle for any other value. For cycle 0,
// the words 0x00121824 and 0xFF33FFFF give fields 1, 15, 4 and 7, printed as "(C_TEXEL0(1) -
// C_ZERO(15)) * C_SHADE(4) + C_ZERO(7)".
std::string combinerColorFormula(const std::uint32_t words[2], std::uint32_t cycle) {
    const bool first = cycle == 0;
    const std::uint32_t fields[4] = {
        bits(words[0], first ? 20 : 5, 4),
        bits(words[1], first ? 28 : 24, 4),
        bits(words[0], first ? 15 : 0, 5),
        bits(words[1], first ? 15 : 6, 3),
    };
    // Values up to 5 mean the same input in all four slots, but higher ones depend on the slot,
    // hence one mapping for each. Raw 7 is C_NOISE in A, C_K4 in B, C_COMBINED_ALPHA in C and
    // C_ZERO in D.
    auto nameA = [](std::uint32_t v) -> std::uint32_t { return v <= 5 ? v : v == 6 ? 19 : v == 7 ? 16 : 20; };
    auto nameB = [](std::uint32_t v) -> std::uint32_t { return v <= 5 ? v : v == 6 ? 6 : v == 7 ? 17 : 20; };
    auto nameC = [](std::uint32_t v) -> std::uint32_t {
        static const std::uint32_t mapped[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 18};
        // Only 6 to 15 reach the table, as entries 0 to 9; the rest of the 5-bit range, 16 to 31,
        // reads as zero.
        return v <= 5 ? v : v <= 15 ? mapped[v - 6] : 20;
    };
    auto nameD = [](std::uint32_t v) -> std::uint32_t { return v <= 5 ? v : v == 6 ? 19 : 20; };
    const std::string names[4] = {combinerColorInputName(nameA(fields[0])), combinerColorInputName(nameB(fields[1])),
                                  combinerColorInputName(nameC(fields[2])), combinerColorInputName(nameD(fields[3]))};
    return formula(names, fields);
}

// The alpha fields are 3 bits wide and both tables have eight names, so no lookup can run past the
// end. C needs its own table because its values 0 and 6 name LOD fractions.
std::string combinerAlphaFormula(const std::uint32_t words[2], std::uint32_t cycle) {
    static const char* abd[] = {"A_COMBINED", "A_TEXEL0",      "A_TEXEL1", "A_PRIMITIVE",
                                "A_SHADE",    "A_ENVIRONMENT", "A_ONE",    "A_ZERO"};
    static const char* c[] = {"A_LOD_FRACTION", "A_TEXEL0",      "A_TEXEL1",        "A_PRIMITIVE",
                              "A_SHADE",        "A_ENVIRONMENT", "A_PRIM_LOD_FRAC", "A_ZERO"};
    const bool first = cycle == 0;
    // In the second cycle A and C come from the second word instead of the first, so the word
    // changes along with the shift.
    const std::uint32_t fields[4] = {
        first ? bits(words[0], 12, 3) : bits(words[1], 21, 3),
        bits(words[1], first ? 12 : 3, 3),
        first ? bits(words[0], 9, 3) : bits(words[1], 18, 3),
        bits(words[1], first ? 9 : 0, 3),
    };
    const std::string names[4] = {abd[fields[0]], abd[fields[1]], c[fields[2]], abd[fields[3]]};
    return formula(names, fields);
}

} // namespace Lanth
