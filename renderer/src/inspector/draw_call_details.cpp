/*
 * Builds the inspector's view of one draw call as ImGui widgets, redrawn on each call and keeping
 * no widget objects. The main method finds the call by pair, projection and call index, then reads
 * the shared arrays in the workload's DrawData through start indices and counts stored with the
 * call. Small helpers decode packed mode words, tiles, matrices and vertices into text lines. The
 * blender analysis is computed from the two other-mode words and also printed here. Buttons leave
 * the view through three paths: a draw call key handed to the caller, a texture memory dump and a
 * shader text dump.
 */
#include "lanth/inspector/debugger_inspector.hpp"

#include "lanth/records/draw_attribute.hpp"
#include "lanth/file_dialog.hpp"
#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/inspector/texture_replacement_editor.hpp"
#include "lanth/pixel_conversions.hpp"
#include "lanth/shaders/raster_shader.hpp"
#include "lanth/records/other_mode.h"

#include <imgui.h>

#include <fstream>

namespace Lanth {

namespace {

// Extracts count bits starting at bit low. For example field(0x00504240, 8, 2) shifts to 0x5042
// and masks with 3, giving 2. Since the mask is built with a 32-bit shift, count must stay below
// 32, and low must too.
std::uint32_t field(std::uint32_t word, std::uint32_t low, std::uint32_t count) {
    return (word >> low) & ((1u << count) - 1u);
}

// The mask keeps the index inside the four-entry table whatever the caller passes, so each table
// given here needs exactly four names, with fillers for undefined encodings.
void named(const char* label, const char* const names[4], std::uint32_t value) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::TextUnformatted(names[value & 3u]);
}

// Uses the unformatted text call, so a percent sign inside a name is printed as it is instead of
// being read as a format.
void detailLabelled(const char* label, const std::string& name) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::TextUnformatted(name.c_str());
}

// Tile corners are fixed point with two fraction bits, so each line shows the raw value and then
// the value in texels: a raw 124 is printed as 124 (31.00).
void corners(std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs, std::uint32_t lrt) {
    ImGui::Text("Upper left S %u (%0.2f)", uls, static_cast<float>(uls) / 4.0f);
    ImGui::Text("Upper left T %u (%0.2f)", ult, static_cast<float>(ult) / 4.0f);
    ImGui::Text("Lower right S %u (%0.2f)", lrs, static_cast<float>(lrs) / 4.0f);
    ImGui::Text("Lower right T %u (%0.2f)", lrt, static_cast<float>(lrt) / 4.0f);
}

// The descriptor lines a load tile and a texture tile share.
void tileLines(const RDPTile& tile) {
    detailLabelled("Addressing S", addressingName(tile.cms));
    detailLabelled("Addressing T", addressingName(tile.cmt));
    // The casts give %u the unsigned int it expects, whatever width the tile's own fields have.
    ImGui::Text("Mask S %u", static_cast<std::uint32_t>(tile.masks));
    ImGui::Text("Mask T %u", static_cast<std::uint32_t>(tile.maskt));
    ImGui::Text("Shift S %u", static_cast<std::uint32_t>(tile.shifts));
    ImGui::Text("Shift T %u", static_cast<std::uint32_t>(tile.shiftt));
    corners(tile.uls, tile.ult, tile.lrs, tile.lrt);
    detailLabelled("Color format:", imageFormatName(tile.fmt));
    detailLabelled("Pixel size:", pixelSizeName(tile.siz));
    ImGui::Text("Line %u", static_cast<std::uint32_t>(tile.line));
    ImGui::Text("TMEM %u", static_cast<std::uint32_t>(tile.tmem));
    ImGui::Text("Palette %u", static_cast<std::uint32_t>(tile.palette));
}

// Replaces an existing file because of the trunc flag. When the stream cannot be opened, nothing
// is written and the caller gets no result to test. Binary mode matters for raw bytes, since text
// mode may translate line ends on some platforms.
void writeFile(const std::filesystem::path& path, const void* bytes, std::size_t size, bool binary) {
    std::ofstream file(path, binary ? std::ios::binary | std::ios::trunc : std::ios::trunc);
    if (file) {
        file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
}

// The position of each name is its two-bit encoding, so the order must not change. The analysis
// below tests the same numbers: 1 in this table is the framebuffer color, and 3 in the A and B
// tables is zero.
const char* const BlenderPM[] = {"CC_OR_BLENDER", "FRAMEBUFFER_COLOR", "BLEND_COLOR", "FOG_COLOR"};
const char* const BlenderA[] = {"CC_ALPHA", "FOG_ALPHA", "SHADE_ALPHA", "ZERO"};
const char* const BlenderB[] = {"ONE_MINUS_A", "FRAMEBUFFER_ALPHA", "ONE", "ZERO"};

// Takes the high word as well, because the number of blender cycles depends on the cycle type
// stored there. The tables are indexed with two-bit fields, so their four entries cover each
// possible value.
void otherModeLow(std::uint32_t low, std::uint32_t high) {
    static const char* const alphaCompare[] = {"Alpha compare: G_AC_NONE", "Alpha compare: G_AC_THRESHOLD",
                                               "Alpha compare: UNKNOWN", "Alpha compare: G_AC_DITHER"};
    static const char* const coverage[] = {"Coverage destination: CVG_DST_CLAMP", "Coverage destination: CVG_DST_WRAP",
                                           "Coverage destination: CVG_DST_FULL", "Coverage destination: CVG_DST_SAVE"};
    static const char* const zMode[] = {"Z mode: ZMODE_OPA", "Z mode: ZMODE_INTER", "Z mode: ZMODE_XLU",
                                        "Z mode: ZMODE_DEC"};
    ImGui::TextUnformatted(alphaCompare[field(low, 0, 2)]);
    ImGui::TextUnformatted(coverage[field(low, 8, 2)]);
    ImGui::Text("Coverage multiply alpha: %d", static_cast<int>(field(low, 12, 1)));
    ImGui::Text("Alpha coverage select: %d", static_cast<int>(field(low, 13, 1)));
    ImGui::Text("Color on coverage: %d", static_cast<int>(field(low, 7, 1)));
    ImGui::Text("Anti-aliasing enabled: %d", static_cast<int>(field(low, 3, 1)));
    ImGui::TextUnformatted(field(low, 2, 1) != 0 ? "Z source: G_ZS_PRIM" : "Z source: G_ZS_PIXEL");
    ImGui::Text("Z compare: %d", static_cast<int>(field(low, 4, 1)));
    ImGui::Text("Z update: %d", static_cast<int>(field(low, 5, 1)));
    ImGui::TextUnformatted(zMode[field(low, 10, 2)]);
    ImGui::Text("Force blender: %d", static_cast<int>(field(low, 14, 1)));

    const BlenderAnalysis blender = BlenderAnalysis::analyze(low, high);
    ImGui::Text("Blender cycles used: %d", blender.cyclesUsed);
    ImGui::Text("Blender cycles computed: %d", blender.cyclesComputed);
    ImGui::Text("Blender simple emulation: %d", blender.simpleEmulation ? 1 : 0);
    // The approximation number is assigned in analyze only on the path where simple emulation is
    // ruled out, so it is shown just for that case.
    if (!blender.simpleEmulation) {
        ImGui::Text("Blender approximation: %d", blender.approximation);
    }
    // Both cycles are decoded and printed even when fewer are in use; the two counts above tell
    // the reader which of them take part.
    for (int c = 0; c < 2; c++) {
        const BlenderAnalysis::Cycle& cycle = blender.cycles[c];
        ImGui::Text("Cycle #%d:", c);
        ImGui::Indent();
        ImGui::Text("P: %s", BlenderPM[cycle.p]);
        ImGui::Text("M: %s", BlenderPM[cycle.m]);
        ImGui::Text("A: %s", BlenderA[cycle.a]);
        ImGui::Text("B: %s", BlenderB[cycle.b]);
        ImGui::Text("Color = (%s * %s + %s * %s)", BlenderPM[cycle.p], BlenderA[cycle.a], BlenderPM[cycle.m],
                    BlenderB[cycle.b]);
        // The divisor is printed only beside the last computed cycle. With two computed cycles it
        // follows cycle #1, with one it follows cycle #0, and with none it does not appear.
        if (blender.cyclesComputed == c + 1) {
            ImGui::SameLine();
            ImGui::Text(" / (%s + %s)", BlenderA[cycle.a], BlenderB[cycle.b]);
        }
        // These three flags are worked out only for computed cycles. With one computed cycle, the
        // lines under cycle #1 show the values the Cycle struct starts with.
        if (!blender.simpleEmulation) {
            ImGui::Text("Passthrough: %d", cycle.passthrough ? 1 : 0);
            ImGui::Text("Numerator can overflow: %d", cycle.numeratorOverflow ? 1 : 0);
            ImGui::Text("Uses framebuffer color: %d", cycle.usesFramebuffer ? 1 : 0);
        }
        ImGui::Unindent();
    }
}

// Decodes the high mode word by bit position. Two-bit settings go through a name table, where
// "Unknown" holds the place of an encoding without a name, and one-bit settings choose between two
// names.
void otherModeHigh(std::uint32_t high) {
    static const char* const cycle[] = {"G_CYC_1CYCLE", "G_CYC_2CYCLE", "G_CYC_COPY", "G_CYC_FILL"};
    static const char* const filter[] = {"G_TF_POINT", "Unknown", "G_TF_BILERP", "G_TF_AVERAGE"};
    static const char* const detail[] = {"G_TD_CLAMP", "G_TD_SHARPEN", "G_TD_DETAIL", "G_TD_SHARPEN | G_TD_DETAIL"};
    static const char* const lut[] = {"G_TT_NONE", "Unknown", "G_TT_RGBA16", "G_TT_IA16"};
    static const char* const alphaDither[] = {"G_AD_PATTERN", "G_AD_NOTPATTERN", "G_AD_NOISE", "G_AD_DISABLE"};
    static const char* const rgbDither[] = {"G_CD_MAGICSQ", "G_CD_BAYER", "G_CD_NOISE", "G_CD_DISABLE"};
    named("Cycle type:", cycle, cycleType(high));
    named("Texture filtering:", filter, field(high, 12, 2));
    named("Texture detail:", detail, field(high, 17, 2));
    named("Texture LUT:", lut, field(high, 14, 2));
    named("Alpha Dither:", alphaDither, field(high, 4, 2));
    named("RGB Dither:", rgbDither, field(high, 6, 2));
    ImGui::Text("Combiner key: %s", field(high, 8, 1) != 0 ? "G_CK_KEY" : "G_CK_NONE");
    ImGui::Text("Texture LOD: %s", field(high, 16, 1) != 0 ? "G_TL_LOD" : "G_TL_TILE");
    ImGui::Text("Texture perspective: %s", field(high, 19, 1) != 0 ? "G_TP_PERSP" : "G_TP_NONE");
}

// Prints one entry of the world matrix arrays, which run in parallel and share the same index.
// Each array is checked by itself, so a short one drops its own part without hiding the rest.
void worldMatrix(const DrawData& data, std::uint32_t index, const char* side) {
    const std::string prefix = side;
    // An index past the end of an address list yields 0, so a printed address of 0x00000000 can
    // also mean that no address was recorded.
    const auto at = [index](const std::vector<std::uint32_t>& list) { return index < list.size() ? list[index] : 0u; };
    ImGui::Text("%s matrix segmented address: 0x%08X", side, at(data.worldSegmentedAddresses));
    ImGui::Text("%s matrix physical address: 0x%08X", side, at(data.worldPhysicalAddresses));
    ImGui::Text("%s matrix group:", side);
    // The group is reached in two steps, from matrix index to group index to group, and both steps
    // need their own bounds check before the second lookup is made.
    if (index < data.worldGroupIndices.size() && data.worldGroupIndices[index] < data.matrixGroups.size()) {
        ImGui::Indent();
        transformGroupLine(data.matrixGroups[data.worldGroupIndices[index]]);
        ImGui::Unindent();
    }
    ImGui::Text("%s matrix:", side);
    if (index < data.worldTransforms.size()) {
        ImGui::Indent();
        const float4x4& m = data.worldTransforms[index];
        for (int r = 0; r < 4; r++) {
            ImGui::Text("%f %f %f %f", m[r].x, m[r].y, m[r].z, m[r].w);
        }
        ImGui::Unindent();
    }
}

// Lists the vertices of an indexed call, three indices per triangle. With triIndexStart 30 and 4
// triangles the loop covers positions 30 to 41 of triIndices. A vertex shared by several triangles
// is printed once for each use.
void vertexContents(const DrawData& data, const ProjectionDrawCall& entry) {
    const std::size_t end = static_cast<std::size_t>(entry.triIndexStart) + 3u * entry.call.triangleCount;
    for (std::size_t m = entry.triIndexStart; m < end && m < data.triIndices.size(); m++) {
        const std::uint32_t v = data.triIndices[m];
        // A vertex is printed only if each array read below covers it. The strides differ: vertex
        // 10 needs position elements 30 to 32, texcoord elements 20 and 21, and color elements 40
        // to 43. A vertex that fails is skipped rather than ending the loop, since a later index
        // may be smaller and valid.
        if (v >= data.worldIndices.size() || 3u * v + 2 >= data.positions.size() ||
            2u * v + 1 >= data.texcoords.size() || 4u * v + 3 >= data.colorsNormals.size() ||
            v >= data.clipPositions.size() || v >= data.screenPositions.size() || v >= data.viewProjIndices.size() ||
            v >= data.fogIndices.size() || v >= data.lightIndices.size() || v >= data.lightCounts.size() ||
            v >= data.lookAtIndices.size()) {
            continue;
        }
        const float* pos = &data.positions[3u * v];
        const float* tc = &data.texcoords[2u * v];
        const std::uint8_t* col = &data.colorsNormals[4u * v];
        const float4& tf = data.clipPositions[v];
        const float4& scr = data.screenPositions[v];
        ImGui::Text("#%u: INDEX %u POS %0.2f %0.2f %0.2f TC %0.2f %0.2f NORM/COL %u %u %u %u VIEWPROJ %u WORLD %u FOG "
                    "%u LIGHT %u/%u LOOKAT %u POS_TF %0.2f %0.2f %0.2f %0.2f POS_SCR %0.2f %0.2f %0.4f",
                    static_cast<std::uint32_t>(m), v, pos[0], pos[1], pos[2], tc[0], tc[1], col[0], col[1], col[2],
                    col[3], static_cast<std::uint32_t>(data.viewProjIndices[v]),
                    static_cast<std::uint32_t>(data.worldIndices[v]), static_cast<std::uint32_t>(data.fogIndices[v]),
                    static_cast<std::uint32_t>(data.lightIndices[v]), static_cast<std::uint32_t>(data.lightCounts[v]),
                    static_cast<std::uint32_t>(data.lookAtIndices[v]), tf.x, tf.y, tf.z, tf.w, scr.x, scr.y, scr.z);
    }
}

// Lists vertices that are stored in drawing order with no index list between, so m addresses the
// arrays directly. Positions and colors take four floats per vertex and texture coordinates two.
void triangleContents(const DrawData& data, const ProjectionDrawCall& entry) {
    const std::size_t end = static_cast<std::size_t>(entry.rdpIndexStart) + 3u * entry.call.triangleCount;
    for (std::size_t m = entry.rdpIndexStart; m < end; m++) {
        if (4u * m + 3 >= data.rdpPositions.size() || 2u * m + 1 >= data.rdpTexcoords.size() ||
            4u * m + 3 >= data.rdpColors.size()) {
            // Ending the loop is enough here, unlike in the indexed listing: m only grows, so once
            // one vertex lies past an array's end the following ones do too.
            break;
        }
        const float* p = &data.rdpPositions[4u * m];
        const float* t = &data.rdpTexcoords[2u * m];
        const float* c = &data.rdpColors[4u * m];
        ImGui::Text("#%u: POS %0.3f %0.3f %0.3f %0.3f TC %0.3f %0.3f COL %0.3f %0.3f %0.3f %0.3f",
                    static_cast<std::uint32_t>(m), p[0], p[1], p[2], p[3], t[0], t[1], c[0], c[1], c[2], c[3]);
    }
}

} // namespace

// Decodes the blender inputs of both cycles and judges whether the blend is simple to emulate.
// Take low word 0x00504240: M is 1 in both cycles, P, A and B are 0, and force is set. In
// one-cycle mode B is 0, so the numerator cannot overflow and the result is simple. In two-cycle
// mode the first cycle mixes in the framebuffer, so the result is not simple and approximation 1
// is chosen.
BlenderAnalysis BlenderAnalysis::analyze(std::uint32_t otherModeL, std::uint32_t otherModeH) {
    BlenderAnalysis result;
    const std::uint32_t type = cycleType(otherModeH);
    // Cycle types other than one-cycle and two-cycle, such as copy, count as using no blender
    // cycles.
    result.cyclesUsed = type == CycleOne ? 1 : type == CycleTwo ? 2 : 0;
    const bool force = field(otherModeL, 14, 1) != 0;
    // Without the force bit the last used cycle is not computed: two-cycle mode leaves one and
    // one-cycle mode leaves none. With the bit set, each used cycle counts.
    result.cyclesComputed = force ? result.cyclesUsed : (result.cyclesUsed == 2 ? 1 : 0);
    // Lowest bit of each two-bit field, one row per cycle, in the order P, A, M, B. This differs
    // from the declaration order of the name tables, so the column numbers below must match it.
    const std::uint32_t lows[2][4] = {{30, 26, 22, 18}, {28, 24, 20, 16}};
    for (int c = 0; c < 2; c++) {
        Cycle& cycle = result.cycles[c];
        cycle.p = field(otherModeL, lows[c][0], 2);
        cycle.a = field(otherModeL, lows[c][1], 2);
        cycle.m = field(otherModeL, lows[c][2], 2);
        cycle.b = field(otherModeL, lows[c][3], 2);
        if (c < result.cyclesComputed) {
            // A cycle is a passthrough when one input comes out unchanged. If P equals M and B is
            // one minus A, the weights add up to one and give P back. If B is zero only P has a
            // weight, and if A is zero only M has one.
            cycle.passthrough = (cycle.p == cycle.m && cycle.b == 0) || cycle.b == 3 || cycle.a == 3;
            // With B equal to 0 the weights are A and one minus A, which sum to one, so the
            // numerator stays in range. Other choices of B can push the sum above one.
            cycle.numeratorOverflow = !cycle.passthrough && cycle.b != 0;
            // Encoding 1 of P or M is the framebuffer color. A framebuffer alpha chosen through B
            // does not set this flag.
            cycle.usesFramebuffer = cycle.p == 1 || cycle.m == 1;
        }
    }
    const Cycle& first = result.cycles[0];
    const Cycle& second = result.cycles[1];
    // The count can be 1 in one-cycle mode with force or in two-cycle mode without it; either way
    // just the first cycle is judged. When no cycle is computed, simpleEmulation and approximation
    // keep their initial values.
    if (result.cyclesComputed == 1) {
        result.simpleEmulation = !(first.usesFramebuffer && first.numeratorOverflow);
    } else if (result.cyclesComputed == 2) {
        // The first cycle is held to a stricter rule than the second: any framebuffer use there
        // that is not a passthrough rules out simple emulation, while the second cycle fails only
        // if its numerator can also overflow.
        result.simpleEmulation =
            !((first.usesFramebuffer && !first.passthrough) || (second.usesFramebuffer && second.numeratorOverflow));
        if (!result.simpleEmulation) {
            const bool bothM = first.m == 1 && second.m == 1;
            // The narrower case has to be tested first, because its inputs would also satisfy the
            // second condition. Case 1 wants both cycles to mix the combiner color over the
            // framebuffer by combiner alpha. Case 2 lets the first cycle use another P, for
            // example fog color (3), and leaves both A inputs free. Any other mix keeps the
            // initial approximation value.
            if (bothM && first.p == 0 && first.b == 0 && second.p == 0 && second.b == 0 && first.a == 0 &&
                second.a == 0) {
                result.approximation = 1;
            } else if (bothM && second.b == 0 && second.p == 0 && first.b == 0 && first.p != 1) {
                result.approximation = 2;
            }
        }
    }
    return result;
}

// The whole tile array of the workload is passed along because the call itself holds just a start
// index and a count into it.
DrawCallKey drawCallModKey(const Workload& workload, const DrawCall& call) {
    return DrawCallKey::fromDrawCall(call, workload.drawData.callTiles);
}

// Draws all sections for one call. The three indices are used without a bounds check, so the
// caller must pass ones that are valid for this workload. A pending selection opens and scrolls to
// its load operation or texture tile; the selection members are only read here. The key and its
// flag are outputs, written when the mod button is pressed and otherwise left alone.
void DebuggerInspector::drawDrawCallDetails(Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex,
                                            std::uint32_t callIndex, FramebufferManager& framebufferManager,
                                            const ReplacementPopupContext& popups, DrawCallKey& drawCallKey,
                                            bool& keyReady) {
    const FramebufferPair& pair = workload.framebufferPairs[pairIndex];
    const Projection& projection = pair.projections[projectionIndex];
    const ProjectionDrawCall& entry = projection.drawCalls[callIndex];
    const DrawCall& call = entry.call;
    const DrawData& data = workload.drawData;

    if (ImGui::Button("Create draw call mod")) {
        drawCallKey = drawCallModKey(workload, call);
        // The flag is raised but not lowered here, so clearing it after use is up to the caller.
        keyReady = true;
    }
    if (call.drawStatus != 0) {
        ImGui::TextUnformatted("Draw Attributes Changed");
        ImGui::Indent();
        // One bit of drawStatus stands for one attribute, and the bit number itself is what
        // selects the name; bits 28 and above are not listed.
        for (std::uint32_t bit = 0; bit < 28; bit++) {
            if ((call.drawStatus & (1u << bit)) != 0) {
                ImGui::Text("%s", DrawAttribute::name(bit));
            }
        }
        ImGui::Unindent();
    }
    if (projection.type == ProjectionType::Rectangle) {
        const FixedRect& r = call.rect;
        ImGui::NewLine();
        // Rectangle corners carry two fraction bits, so a raw 1280 is 320.00 pixels.
        ImGui::Text("Rect: %d %d %d %d (%0.2f %0.2f %0.2f %0.2f)", r.ulx, r.uly, r.lrx, r.lry, r.ulx / 4.0f,
                    r.uly / 4.0f, r.lrx / 4.0f, r.lry / 4.0f);
        // The texture steps carry ten fraction bits: a raw 1024 is a step of 1.0, and 512 is 0.5.
        ImGui::Text("Dsdx: %u (%0.6f)", static_cast<std::uint32_t>(static_cast<std::int32_t>(call.rectDsdx)),
                    call.rectDsdx / 1024.0f);
        ImGui::Text("Dtdy: %u (%0.6f)", static_cast<std::uint32_t>(static_cast<std::int32_t>(call.rectDtdy)),
                    call.rectDtdy / 1024.0f);
    }
    ImGui::NewLine();
    ImGui::Text("Triangle count: %u", call.triangleCount);
    // The two kinds of projection read different arrays: 3D calls go through the index list and
    // have world matrices, while the others, rectangles among them, use vertices already in the
    // rdp arrays.
    if (projection.is3D()) {
        ImGui::Text("Face Indices Start: %u", entry.triIndexStart);
        if (ImGui::TreeNode("Vertex contents", "%s", "Vertex contents")) {
            vertexContents(data, entry);
            ImGui::TreePop();
        }
        const std::uint32_t lowest = call.rangeMin;
        const std::uint32_t highest = call.rangeMax;
        // The fixed first string is the node's identity and the second its label. The node
        // therefore stays open when the numbers in the label change from one draw call to another.
        if (ImGui::TreeNode("Min/Max model matrix", "Min/Max model matrix: %u/%u", lowest, highest)) {
            worldMatrix(data, lowest, "Min");
            worldMatrix(data, highest, "Max");
            ImGui::TreePop();
        }
        ImGui::NewLine();
    } else if (ImGui::TreeNode("Triangle contents", "%s", "Triangle contents")) {
        triangleContents(data, entry);
        ImGui::TreePop();
    }

    for (std::uint32_t m = 0; m < call.loadCount; m++) {
        // Load operations of all calls share one array, and a call owns a run of it. With
        // loadIndex 12 and loadCount 3 the entries are 12, 13 and 14. The loop stops at the first
        // entry past the end.
        const std::size_t index = static_cast<std::size_t>(call.loadIndex) + m;
        if (index >= data.loadOperations.size()) {
            break;
        }
        const LoadOperation& load = data.loadOperations[index];
        // The tree nodes of this loop all use the same identity string, so the loop number is
        // pushed to tell them apart.
        ImGui::PushID(static_cast<int>(m));
        if (selectionPending) {
            const bool selected = static_cast<std::int64_t>(index) == selectedLoadOperation;
            // While a selection is pending the open state is forced for each node, which opens the
            // chosen one and folds the others. It must be set before the node is created. The
            // comparison is signed, so a negative selection matches no entry.
            ImGui::SetNextItemOpen(selected, ImGuiCond_Always);
            if (selected) {
                ImGui::SetScrollHereY(0.0f);
            }
        }
        if (ImGui::TreeNode("Load operation", "Load operation #%d:", static_cast<int>(m))) {
            ImGui::Indent();
            ImGui::TextUnformatted("Texture");
            ImGui::Text("Address: 0x%08X", load.texture.address);
            detailLabelled("Color format:", imageFormatName(load.texture.fmt));
            detailLabelled("Pixel size:", pixelSizeName(load.texture.siz));
            ImGui::Text("Width: %u", static_cast<std::uint32_t>(load.texture.width));
            ImGui::TextUnformatted("Tile");
            tileLines(load.tile);
            ImGui::TextUnformatted("Operation");
            ImGui::TextUnformatted("Type:");
            ImGui::SameLine();
            switch (load.type) {
            case LoadOperation::Type::Tile:
            case LoadOperation::Type::TLUT:
                ImGui::TextUnformatted(load.type == LoadOperation::Type::Tile ? "Tile" : "TLUT");
                ImGui::Text("Tile #%u", static_cast<std::uint32_t>(load.tileNumber));
                corners(load.uls, load.ult, load.lrs, load.lrt);
                break;
            case LoadOperation::Type::Block:
                ImGui::TextUnformatted("Block");
                ImGui::Text("Tile #%u", static_cast<std::uint32_t>(load.tileNumber));
                ImGui::Text("Upper left S %u (%0.2f)", static_cast<std::uint32_t>(load.uls), load.uls / 4.0f);
                ImGui::Text("Upper left T %u (%0.2f)", static_cast<std::uint32_t>(load.ult), load.ult / 4.0f);
                ImGui::Text("Lower right S %u (%0.2f)", static_cast<std::uint32_t>(load.lrs), load.lrs / 4.0f);
                // For a block load the fourth coordinate slot holds the DXT value, so it is
                // printed raw and not divided by four as a corner would be.
                ImGui::Text("DXT %u", static_cast<std::uint32_t>(load.lrt));
                break;
            default: break;
            }
            ImGui::Unindent();
            ImGui::TreePop();
        }
        ImGui::PopID();
    }

    const std::uint32_t high = call.otherMode[1];
    // The shift is 2 when the filter field is nonzero and the cycle type is not copy, and 0
    // otherwise. Bilinear filtering in one-cycle mode gives 2, while the same filter in copy mode
    // gives 0. It is handed to the replacement popup together with the tile's hash.
    const std::uint32_t hashShift = field(high, 12, 2) != 0 && cycleType(high) != CycleCopy ? 2 : 0;
    for (std::uint32_t k = 0; k < call.tileCount; k++) {
        const std::size_t index = static_cast<std::size_t>(call.tileIndex) + k;
        if (index >= data.callTiles.size()) {
            break;
        }
        const DrawCallTile& callTile = data.callTiles[index];
        if (selectionPending) {
            const bool selected = static_cast<std::int64_t>(index) == selectedTextureTile;
            ImGui::SetNextItemOpen(selected, ImGuiCond_Always);
            if (selected) {
                ImGui::SetScrollHereY(0.0f);
            }
        }
        ImGui::PushID(static_cast<int>(k));
        if (ImGui::TreeNode("Texture tile", "Texture tile #%d:", static_cast<int>(k))) {
            ImGui::Indent();
            tileLines(callTile.tile);
            ImGui::Text("Sample Width %u", static_cast<std::uint32_t>(callTile.sampleWidth));
            ImGui::Text("Sample Height %u", static_cast<std::uint32_t>(callTile.sampleHeight));
            const std::int32_t* bounds = callTile.texelBounds;
            // The bounds hold minimum S and T followed by maximum S and T. Where a maximum lies
            // below its minimum there is no range to show, and both lines are left out.
            if (bounds[2] >= bounds[0] && bounds[3] >= bounds[1]) {
                ImGui::Text("Min Texcoord: %d %d", bounds[0], bounds[1]);
                ImGui::Text("Max Texcoord: %d %d", bounds[2], bounds[3]);
            }
            if (callTile.fromFramebuffer != 0) {
                // For a tile taken from a framebuffer the hash is the key of a tile copy, so the
                // copy's origin and size are shown in place of the replacement popup. The iterator
                // test stands first, which keeps a missing copy from being dereferenced.
                auto copy = framebufferManager.tileCopies.find(callTile.hash);
                if (copy != framebufferManager.tileCopies.end() &&
                    ImGui::TreeNode("Tile Copy", "Tile Copy ID %llu", static_cast<unsigned long long>(callTile.hash))) {
                    const TileCopy& tileCopy = copy->second;
                    ImGui::Text("Address %u / 0x%X", tileCopy.address, tileCopy.address);
                    ImGui::Text("Left %u", tileCopy.left);
                    ImGui::Text("Top %u", tileCopy.top);
                    ImGui::Text("Width %u", tileCopy.width);
                    ImGui::Text("Height %u", tileCopy.height);
                    ImGui::TreePop();
                }
            } else if (popups.textureCache != nullptr) {
                drawReplacementPopup(popups, callTile.hash, hashShift);
            }
            // The button is the left operand, so it is drawn even when there is no texture cache;
            // a press then has no effect.
            if (ImGui::Button("Dump TMEM") && popups.textureCache != nullptr) {
                std::vector<std::uint8_t> bytes;
                // The bytes are fetched before the dialog opens, so the user is asked for a file
                // name only when there is something to save. An empty path ends the dump without
                // writing.
                if (popups.textureCache->textureTMEM(callTile.hash, workload.frameNumber, bytes)) {
                    const std::filesystem::path path = FileDialog::getSaveFilename({{"BIN Files", "bin"}});
                    if (!path.empty()) {
                        writeFile(path, bytes.data(), bytes.size(), true);
                    }
                }
            }
            ImGui::Unindent();
            ImGui::TreePop();
        }
        ImGui::PopID();
    }

    if (ImGui::TreeNode("Combine", "Combine: %u %u", call.colorCombiner[0], call.colorCombiner[1])) {
        for (std::uint32_t c = 0; c < 2; c++) {
            ImGui::Text("Cycle #%u:", c);
            ImGui::Indent();
            // The formula is a temporary string that lives until the end of the statement, long
            // enough for the text call to read its characters.
            ImGui::Text("Color: %s", combinerColorFormula(call.colorCombiner, c).c_str());
            ImGui::Text("Alpha: %s", combinerAlphaFormula(call.colorCombiner, c).c_str());
            ImGui::Unindent();
        }
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Other mode low", "Other mode low: %u", call.otherMode[0])) {
        otherModeLow(call.otherMode[0], high);
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Other mode high", "Other mode high: %u", high)) {
        otherModeHigh(high);
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Geometry mode", "Geometry mode: %u", call.geometryMode)) {
        const std::uint32_t g = call.geometryMode;
        ImGui::Text("Lighting: %d", static_cast<int>(field(g, 17, 1)));
        ImGui::Text("Point lighting: %d", static_cast<int>(field(g, 22, 1)));
        ImGui::Text("Texture gen: %d", static_cast<int>(field(g, 18, 1)));
        ImGui::Text("Texture gen linear: %d", static_cast<int>(field(g, 19, 1)));
        ImGui::Text("Fog: %d", static_cast<int>(field(g, 16, 1)));
        // The cull and smooth shading bits are taken from masks stored with the call, while the
        // other flags sit at fixed bit positions.
        ImGui::Text("Cull flags: %u", g & call.cullBothMask);
        ImGui::Text("Shading: %u", field(g, 2, 1));
        ImGui::Text("Shading smooth: %u", (g & call.smoothShadingMask) != 0 ? 1u : 0u);
        ImGui::TreePop();
    }

    const float* prim = call.primColor;
    ImGui::Text("Prim color: %f %f %f %f", prim[0], prim[1], prim[2], prim[3]);
    ImGui::Text("Prim LOD (Frac/Min): %f %f", call.primLOD[0], call.primLOD[1]);
    ImGui::Text("Prim depth (Z/DZ): %f %f", call.primDepth[0], call.primDepth[1]);
    ImGui::Text("Env color: %f %f %f %f", call.envColor[0], call.envColor[1], call.envColor[2], call.envColor[3]);
    ImGui::Text("Fog color: %f %f %f %f", call.fogColor[0], call.fogColor[1], call.fogColor[2], call.fogColor[3]);
    // The fill register is read according to the pixel size of the pair's color image. A 32-bit
    // image uses the whole word as one color; otherwise the low half is one 16-bit color, so
    // 0xF801F801 is cut to 0xF801.
    const float4 fill = pair.colorImage.siz == 3 ? rgba32ToFloat4(call.fillColor)
                                                 : rgba16ToFloat4(static_cast<std::uint16_t>(call.fillColor & 0xFFFFu));
    ImGui::Text("Fill color: %f %f %f %f", fill.x, fill.y, fill.z, fill.w);
    ImGui::Text("Blend color: %f %f %f %f", call.blendColor[0], call.blendColor[1], call.blendColor[2],
                call.blendColor[3]);
    const std::int32_t* k = call.convertK;
    ImGui::Text("Convert K: %d %d %d %d %d %d", k[0], k[1], k[2], k[3], k[4], k[5]);
    ImGui::Text("Key center: %f %f %f", call.keyCenter[0], call.keyCenter[1], call.keyCenter[2]);
    ImGui::Text("Key scale: %f %f %f", call.keyScale[0], call.keyScale[1], call.keyScale[2]);
    const FixedRect& s = call.scissorRect;
    ImGui::Text("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry);
    ImGui::Text("Scissor Mode: %u", static_cast<std::uint32_t>(call.scissorMode));

    // Both buttons are evaluated into variables first. Calling them inside the condition would let
    // the short circuit skip drawing the second button in the frame where the first is pressed.
    const bool dumpPixel = ImGui::Button("Dump Pixel Shader");
    const bool dumpVertex = ImGui::Button("Dump Vertex Shader");
    if (dumpPixel || dumpVertex) {
        const RasterShaderText text = RasterShader::generateHLSL(entry.shaderDesc);
        const std::filesystem::path path = FileDialog::getSaveFilename({{"HLSL", "hlsl"}});
        if (!path.empty()) {
            // Both shader texts are generated together, and this picks one by reference without
            // copying it. The file is opened in text mode because the content is source text.
            const std::string& chosen = dumpPixel ? text.pixelText : text.vertexText;
            writeFile(path, chosen.data(), chosen.size(), false);
        }
    }
}

} // namespace Lanth
