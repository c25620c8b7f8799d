/*
 * Draws the ImGui debugger panel for one workload and turns clicks and hovers in it into shared
 * inspector state. Each frame, drawDebugger first handles the view controls, then walks
 * framebuffer pairs, projections and draw calls to count them and reset their highlight colours,
 * and last draws the tree that lets hovered headers overwrite those colours. Clicking a warning
 * goes through selectFromMessage, which stores a selection and sets selectionPending; the tree
 * drawn later in the same frame opens the matching headers and then clears the flag. The free
 * functions turn raw codes and packed register words into text, or pick the colours that are
 * written into the workload's draw calls.
 */
#include "lanth/inspector/debugger_inspector.hpp"

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/inspector/imgui_keys.hpp"
#include "lanth/inspector/texture_replacement_editor.hpp"
#include "lanth/pixel_conversions.hpp"

#include <imgui.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>

namespace Lanth {

// Code 1 has no case, so it prints as "Unknown (1)". The signed cast makes an all-ones value show
// as -1 instead of 4294967295.
std::string imageFormatName(std::uint32_t format) {
    switch (format) {
    case 0: return "G_IM_FMT_RGBA";
    case 2: return "G_IM_FMT_CI";
    case 3: return "G_IM_FMT_IA";
    case 4: return "G_IM_FMT_I";
    default: return "Unknown (" + std::to_string(static_cast<std::int32_t>(format)) + ")";
    }
}

// The range test comes before the table read, so a size of 4 or more never indexes past the four
// names. The std::string branch makes the whole conditional a std::string, so the literal is
// converted too.
std::string pixelSizeName(std::uint32_t size) {
    static const char* names[] = {"G_IM_SIZ_4b", "G_IM_SIZ_8b", "G_IM_SIZ_16b", "G_IM_SIZ_32b"};
    return size < 4 ? names[size] : "Unknown (" + std::to_string(static_cast<std::int32_t>(size)) + ")";
}

// The mode acts as two bits, 1 for mirror and 2 for clamp, which is why entry 3 names both. The
// table order must follow these values.
std::string addressingName(std::uint32_t mode) {
    static const char* names[] = {"G_TX_WRAP", "G_TX_MIRROR", "G_TX_CLAMP", "G_TX_MIRROR | G_TX_CLAMP"};
    return mode < 4 ? names[mode] : "Unknown (" + std::to_string(static_cast<std::int32_t>(mode)) + ")";
}

// A reason without its own case falls to the default text, so a new enumerator still compiles and
// displays, but without an explanation.
std::string flushReasonText(FramebufferPair::EndReason reason) {
    switch (reason) {
    case FramebufferPair::EndReason::ColorLoad: return "The next framebuffer pair samples from this color image.";
    case FramebufferPair::EndReason::DepthLoad: return "The next framebuffer pair samples from this depth image.";
    case FramebufferPair::EndReason::ColorImageChanged: return "The color image was changed.";
    case FramebufferPair::EndReason::DepthImageChanged: return "The depth image was changed.";
    case FramebufferPair::EndReason::FullSync: return "All display lists were processed.";
    default: return "No valid reason provided.";
    }
}

namespace {

// Marks a matrix group without an id of its own. Many matrices can share this value, so code that
// needs to tell them apart must use something else, as transformGroupColor does with the matrix
// index.
constexpr std::uint32_t NoGroup = 0xFFFFFFFFu;

// Both parts go through TextUnformatted, so a percent sign in a name is printed as it stands and
// not read as a format.
void labelled(const char* label, const std::string& name) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    ImGui::TextUnformatted(name.c_str());
}

// Fixes alpha at one half, so every colour built here is non-zero and stays distinct from the 0
// that the frame pass writes for no highlight.
std::uint32_t highlight(float r, float g, float b) {
    return float4ToRGBA32({r, g, b, 0.5f});
}

// The colour of a call by the share of its tiles sampled natively.
std::uint32_t nativeSamplerColor(const DrawData& data, const DrawCall& call) {
    // Without this exit a call with no tiles would have native equal to tileCount, both 0, and
    // would be shown green as fully native. Grey keeps it apart.
    if (call.tileCount == 0) {
        return highlight(0.25f, 0.25f, 0.25f);
    }
    std::uint32_t native = 0;
    for (std::uint32_t t = 0; t < call.tileCount; t++) {
        // The sum is widened first so that a large tileIndex can't wrap in 32 bits and pass the
        // range test. A tile outside data.tiles is counted as not native.
        const std::size_t index = static_cast<std::size_t>(call.tileIndex) + t;
        if (index < data.tiles.size() && data.tiles[index].words[GPUTile::Sampler] != 0) {
            native++;
        }
    }
    // Green means all tiles, blue some and red none. With tileCount 3, a count of 3 gives green, 1
    // or 2 gives blue and 0 gives red.
    if (native == call.tileCount) {
        return highlight(0.25f, 0.75f, 0.25f);
    }
    return native > 0 ? highlight(0.25f, 0.25f, 0.75f) : highlight(0.75f, 0.25f, 0.25f);
}

// Finds the group in two steps: rangeMin of the call indexes worldGroupIndices, and the value
// found there indexes matrixGroups. The result depends on the group's id: grey for 0, a blue shade
// for NoGroup and a red to yellowish shade for the rest.
std::uint32_t transformGroupColor(const DrawData& data, const DrawCall& call) {
    const std::uint32_t matrix = call.rangeMin;
    // The order of the two tests matters, because the second reads worldGroupIndices at the index
    // that the first has checked. A failed lookup returns 0, which leaves the call without a
    // highlight.
    if (matrix >= data.worldGroupIndices.size() || data.worldGroupIndices[matrix] >= data.matrixGroups.size()) {
        return 0;
    }
    const std::uint32_t id = data.matrixGroups[data.worldGroupIndices[matrix]].id;
    if (id == 0) {
        return highlight(0.25f, 0.25f, 0.25f);
    }
    // Calls in the same group get the same seed and so share a colour. NoGroup would give one seed
    // to unrelated matrices, so the matrix index takes its place.
    Random random{id == NoGroup ? matrix : id};
    const float r1 = random.nextFloat();
    const float r2 = random.nextFloat();
    if (id == NoGroup) {
        // With r1 and r2 between 0 and 1, blue runs from 0.25 to 1 while green stays at or below
        // 0.25. The other branch has no blue at all, so the two kinds can't be confused.
        return highlight(0.0f, 0.25f * r2, 0.25f + 0.75f * r1);
    }
    return highlight(0.25f + 0.75f * r2, 0.25f * r1, 0.0f);
}

// Overwrites whatever the frame pass chose for these calls, so it has to run after that pass to
// have an effect.
void highlightAll(Projection& projection, std::uint32_t color) {
    for (std::uint32_t c = 0; c < projection.drawCallCount; c++) {
        projection.drawCalls[c].highlightColor = color;
    }
}

void highlightPair(FramebufferPair& pair, std::uint32_t color) {
    for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
        highlightAll(pair.projections[p], color);
    }
}

void matrixRows(const float4x4& matrix) {
    ImGui::Indent();
    for (int r = 0; r < 4; r++) {
        ImGui::Text("%f %f %f %f", matrix[r].x, matrix[r].y, matrix[r].z, matrix[r].w);
    }
    ImGui::Unindent();
}

void viHeader(const VI& vi) {
    // Extracts count bits starting at bit low. The count must stay below 32, since a shift by the
    // full width of the word is undefined.
    auto field = [](std::uint32_t word, std::uint32_t low, std::uint32_t count) {
        return (word >> low) & ((1u << count) - 1u);
    };
    // Unpacks four fields from one word. For 0x03E52239 it prints 57 (0x39), 34 (0x22), 5 and 62
    // (0x3E).
    auto burst = [&](const char* title, std::uint32_t word) {
        ImGui::TextUnformatted(title);
        ImGui::Indent();
        ImGui::Text("H Sync Width: %u", field(word, 0, 8));
        ImGui::Text("Color Width: %u", field(word, 8, 8));
        ImGui::Text("V Sync Width: %u", field(word, 16, 4));
        ImGui::Text("Color Start: %u", field(word, 20, 10));
        ImGui::Unindent();
    };
    // The start sits in the upper half of the word and the end in the lower half, ten bits each.
    // For 0x006C02EC the start is 108 and the end is 748.
    auto region = [&](const char* title, std::uint32_t word, const char* startLabel, const char* endLabel) {
        ImGui::TextUnformatted(title);
        ImGui::Indent();
        ImGui::Text("%s %u", startLabel, field(word, 16, 10));
        ImGui::Text("%s %u", endLabel, field(word, 0, 10));
        ImGui::Unindent();
    };
    // This table and the next are indexed with two-bit fields, so the index is 0 to 3 and needs no
    // range test as long as both keep four entries.
    static const char* types[] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
    static const char* modes[] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY", "Unknown"};
    ImGui::Indent();
    ImGui::TextUnformatted("Status:");
    ImGui::Indent();
    labelled("Type:", types[field(vi.status, 0, 2)]);
    ImGui::Text("Gamma Dither Enable: %u", field(vi.status, 2, 1));
    ImGui::Text("Gamma Correction Enable: %u", field(vi.status, 3, 1));
    ImGui::Text("Divot Enable: %u", field(vi.status, 4, 1));
    ImGui::Text("V Bus Clock Enable: %u", field(vi.status, 5, 1));
    ImGui::Text("Serrate: %u", field(vi.status, 6, 1));
    ImGui::Text("Test Mode: %u", field(vi.status, 7, 1));
    labelled("Anti-Aliasing Mode:", modes[field(vi.status, 8, 2)]);
    ImGui::Text("Reserved: %u", field(vi.status, 10, 1));
    ImGui::Text("Diagnostics: %u", field(vi.status, 11, 1));
    ImGui::Text("Pixel Advance: %u", field(vi.status, 12, 4));
    ImGui::Text("Dither Filter: %u", field(vi.status, 16, 1));
    ImGui::Unindent();
    ImGui::Text("Origin: %u / 0x%X", vi.origin, vi.origin);
    ImGui::Text("Width: %u", vi.width);
    ImGui::Text("Intr: %u", vi.intr);
    ImGui::Text("V Current Line: %u", vi.currentLine);
    burst("Burst:", vi.burst);
    ImGui::Text("V Sync: %u", vi.vSync);
    ImGui::TextUnformatted("H Sync:");
    ImGui::Indent();
    ImGui::Text("H Sync: %u", field(vi.hSync, 0, 12));
    ImGui::Text("Leap: %u", field(vi.hSync, 16, 5));
    ImGui::Unindent();
    ImGui::TextUnformatted("Leap:");
    ImGui::Indent();
    ImGui::Text("Leap A: %u", field(vi.leap, 16, 12));
    ImGui::Text("Leap B: %u", field(vi.leap, 0, 12));
    ImGui::Unindent();
    region("H Region:", vi.hStart, "H Start:", "H End:");
    region("V Region:", vi.vStart, "V Start:", "V End:");
    burst("V Burst:", vi.vBurst);
    ImGui::TextUnformatted("X Transform:");
    ImGui::Indent();
    ImGui::Text("X Scale: %f", vi.horizontalScale());
    ImGui::Text("X Offset: %f", vi.horizontalOffset());
    ImGui::Unindent();
    ImGui::TextUnformatted("Y Transform:");
    ImGui::Indent();
    ImGui::Text("Y Scale: %f", vi.verticalScale());
    ImGui::Text("Y Offset: %f", vi.verticalOffset());
    ImGui::Unindent();
    ImGui::Unindent();
}

// The id doubles as the visible title. An empty list draws nothing, because the test for it
// short-circuits before TreeNode is called.
void operationList(const std::vector<FramebufferOperation>& operations, const char* id) {
    if (operations.empty() || !ImGui::TreeNode(id, "%s", id)) {
        return;
    }
    for (std::size_t i = 0; i < operations.size(); i++) {
        const FramebufferOperation& op = operations[i];
        const std::string node = "Operation #" + std::to_string(i);
        // A closed node pushes nothing onto the ImGui stack, so skipping the TreePop below is
        // required here and not just allowed.
        if (!ImGui::TreeNode(node.c_str(), "%s", node.c_str())) {
            continue;
        }
        // Puts the operation's type name beside the node title; the fields that follow start on
        // new lines.
        ImGui::SameLine();
        switch (op.type) {
        case FramebufferOperation::Type::WriteChanges:
            ImGui::TextUnformatted("WriteChanges");
            ImGui::Text("Address: 0x%08X", op.address);
            ImGui::Text("Tile ID: %llu", static_cast<unsigned long long>(op.scratchTextureId));
            break;
        case FramebufferOperation::Type::CreateTileCopy:
            ImGui::TextUnformatted("CreateTileCopy");
            ImGui::Text("Address (Operation): 0x%08X", op.address);
            ImGui::Text("Tile ID: %llu", static_cast<unsigned long long>(op.tileCopyId));
            ImGui::Text("Address (Tile): 0x%08X", op.descriptor.address);
            ImGui::Text("Left: %u", op.descriptor.left);
            ImGui::Text("Top: %u", op.descriptor.top);
            ImGui::Text("Right: %u", op.descriptor.right);
            ImGui::Text("Bottom: %u", op.descriptor.bottom);
            labelled("Pixel Size:", pixelSizeName(op.descriptor.siz));
            labelled("Pixel Format:", imageFormatName(op.descriptor.fmt));
            break;
        case FramebufferOperation::Type::ReinterpretTile:
            ImGui::TextUnformatted("ReinterpretTile");
            ImGui::Text("Source Tile ID: %llu", static_cast<unsigned long long>(op.sourceId));
            labelled("Source Pixel Size:", pixelSizeName(op.sourceSiz));
            labelled("Source Pixel Format:", imageFormatName(op.sourceFmt));
            ImGui::Text("Destination Tile ID: %llu", static_cast<unsigned long long>(op.destinationId));
            labelled("Destination Pixel Size:", pixelSizeName(op.destinationSiz));
            labelled("Destination Pixel Format:", imageFormatName(op.destinationFmt));
            ImGui::Text("UL Scale S: %d", static_cast<int>(op.scaleXEnabled));
            ImGui::Text("UL Scale T: %d", static_cast<int>(op.scaleYEnabled));
            // The shifts and masks travel packed, S in the low word.
            ImGui::Text("Texel Shift: %u %u", static_cast<std::uint32_t>(op.texelOffset),
                        static_cast<std::uint32_t>(op.texelOffset >> 32));
            // The casts split the 64-bit value into halves. A texelMask of 0x0000000F000000FF
            // prints as 0xFF for S and 0xF for T.
            ImGui::Text("Texel Mask: 0x%X 0x%X", static_cast<std::uint32_t>(op.texelMask),
                        static_cast<std::uint32_t>(op.texelMask >> 32));
            ImGui::Text("TLUT Hash: 0x%016llx", static_cast<unsigned long long>(op.tlutHash));
            break;
        default: ImGui::TextUnformatted("Unknown"); break;
        }
        ImGui::TreePop();
    }
    ImGui::TreePop();
}

} // namespace

// The arguments are matched to the format by position, so adding or moving a field means changing
// both in step.
void transformGroupLine(const MatrixGroup& group) {
    ImGui::Text("0x%08X (POS %u ROT %u SCA %u SKEW %u PERSP %u VERT %u TC %u TILE %u LOOKAT %u ORDER %u ASPECT %u "
                "EDIT %u)",
                group.id, group.position, group.rotation, group.scale, group.skew, group.perspective, group.vertex,
                group.texcoord, group.tile, group.lookAt, group.order, group.aspect, group.editable);
}

void DebuggerInspector::drawDebugger(const VI& vi, Workload& workload, FramebufferManager& framebufferManager,
                                     TextureReplacementEditor* textureCache, DrawCallKey& drawCallKey, bool& keyReady) {
    // Cleared on every call, so a frame in which no draw call is expanded can't report a key left
    // from an earlier one. The reference is handed on to drawDrawCallDetails, as is drawCallKey.
    keyReady = false;
    ReplacementPopupContext popups;
    popups.textureCache = textureCache;
    DrawData& data = workload.drawData;
    // Signed on purpose: with no pairs, pairCount - 1 must be -1, which is the value for no
    // selection, and not a huge unsigned number.
    const auto pairCount = static_cast<std::int32_t>(workload.framebufferPairCount);

    // The return value is ignored because ImGui wants EndChild after every BeginChild, whatever it
    // returned. An early return added to this method would have to call EndChild first.
    ImGui::BeginChild("##debugger", ImVec2(0.0f, 0.0f), false, 0);
    // The two inputs are joined by an or, so a click and a key press in the same frame toggle once
    // and don't cancel out.
    if (ImGui::Button(paused ? "Resume (F4)" : "Pause (F4)") || ImGuiKeys::isKeyPressed(ImGuiKeys::F4, true)) {
        paused = !paused;
    }
    ImGui::SliderInt("View Framebuffer", &viewFramebufferIndex, -1, pairCount - 1, "%d");
    // The index outlives the frame while the number of pairs changes, and the slider doesn't pull
    // in a stored value that nobody is editing. Index 7 becomes 4 when the next workload has 5
    // pairs, and -1 when it has none.
    viewFramebufferIndex = std::min(viewFramebufferIndex, pairCount - 1);
    ImGui::SameLine();
    // With -1 there is no chosen pair whose depth image could be shown, so the checkbox is greyed
    // out but keeps its value.
    ImGui::BeginDisabled(viewFramebufferIndex < 0);
    ImGui::Checkbox("View Depth Buffer", &viewDepthBuffer);
    ImGui::EndDisabled();
    const auto callTotal = static_cast<std::int32_t>(workload.drawCallCounter);
    ImGui::SliderInt("View Draw Call", &viewDrawCallIndex, -1, callTotal, "%d");
    // Here the upper limit is the count itself and not the count less one: 120 calls allow -1 to
    // 120.
    viewDrawCallIndex = std::min(viewDrawCallIndex, callTotal);
    ImGui::SliderFloat("Interpolation Weight", &interpolationWeight, 0.0f, 1.0f, "%.3f");
    ImGui::Checkbox("View Transform Groups", &viewTransformGroups);
    ImGui::Checkbox("View Native Samplers", &viewNativeSamplers);
    ImGui::NewLine();

    // The frame pass: statistics and the highlight of every call.
    std::uint32_t drawCalls = 0;
    std::uint32_t triangles = 0;
    std::uint32_t synchronizations = 0;
    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        FramebufferPair& pair = workload.framebufferPairs[f];
        // At index -1 no pair matches, so viewedImageAddress keeps the value it had.
        if (static_cast<std::int32_t>(f) == viewFramebufferIndex) {
            viewedImageAddress = viewDepthBuffer ? pair.depthAddress : pair.colorImage.address;
        }
        // The last pair counts whether or not needsSync is set, and the single test keeps it from
        // counting twice. Four pairs with needsSync on the second alone give 2.
        if (f + 1 == workload.framebufferPairCount || pair.needsSync != 0) {
            synchronizations++;
        }
        for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
            Projection& projection = pair.projections[p];
            drawCalls += projection.drawCallCount;
            for (std::uint32_t c = 0; c < projection.drawCallCount; c++) {
                ProjectionDrawCall& entry = projection.drawCalls[c];
                triangles += entry.call.triangleCount;
                // The hovered call keeps the colour it already has; the statistics above this test
                // still include it.
                if (hoveredCall == DrawCallIndices{f, p, c}) {
                    continue;
                }
                // Sampler colours win when both views are switched on. Group colours apply to 3D
                // projections alone, so other calls fall through to the clearing branch.
                if (viewNativeSamplers) {
                    entry.highlightColor = nativeSamplerColor(data, entry.call);
                } else if (viewTransformGroups && projection.is3D()) {
                    entry.highlightColor = transformGroupColor(data, entry.call);
                } else {
                    // The colour is stored in the workload, so without this reset a highlight from
                    // an earlier pass over the same workload would remain after the pointer has
                    // moved away.
                    entry.highlightColor = 0;
                }
            }
        }
    }
    ImGui::TextUnformatted("Frame stats");
    ImGui::Text("Draw calls: %u", drawCalls);
    ImGui::Text("Triangles: %u", triangles);
    ImGui::Text("Framebuffer Pairs: %u", workload.framebufferPairCount);
    ImGui::Text("RDRAM Synchronizations: %u", synchronizations);
    ImGui::NewLine();

    // The checkbox needs a bool, while the camera stores its flag as a number, so a local copy is
    // edited and written back on a change.
    bool cameraEnabled = freeCamera.enabled != 0;
    if (ImGui::Checkbox("Free Camera Enabled", &cameraEnabled)) {
        freeCamera.enabled = cameraEnabled ? 1 : 0;
        // The camera is set up at the moment of switching on. Running this in every frame would
        // throw away the user's movement.
        if (cameraEnabled) {
            for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
                const FramebufferPair& pair = workload.framebufferPairs[f];
                for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
                    if (pair.projections[p].type == ProjectionType::Perspective) {
                        initFreeCamera(workload, f, p);
                        break;
                    }
                }
            }
        }
    }

    if (ImGui::CollapsingHeader("VI", 0)) {
        viHeader(vi);
    }
    if (!workload.messages.empty() && ImGui::CollapsingHeader("Warnings", 0)) {
        for (std::size_t i = 0; i < workload.messages.size(); i++) {
            const WorkloadMessage& message = workload.messages[i];
            // ImGui derives a widget's identity from its label, so two warnings with equal text
            // would clash without the index on the ID stack.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(message.text.c_str())) {
                // Must happen before the tree below is drawn, so that the new selection opens its
                // headers in this same frame.
                selectFromMessage(workload, message);
            }
            ImGui::PopID();
        }
    }
    if (!workload.drawCallGroups.empty()) {
        const bool open = ImGui::CollapsingHeader("S2D Commands", 0);
        // IsItemHovered refers to the last item drawn, so it has to follow the header directly.
        // The result then applies to every command in the loop.
        const bool allHovered = ImGui::IsItemHovered();
        // Runs even when the header is closed, because hovering the closed header must still
        // highlight the calls of all commands.
        for (std::size_t i = 0; i < workload.drawCallGroups.size(); i++) {
            const DrawCallGroup& group = workload.drawCallGroups[i];
            bool hovered = allHovered;
            if (open) {
                ImGui::PushID(static_cast<int>(i));
                const std::string header = "Command #" + std::to_string(i);
                if (ImGui::CollapsingHeader(header.c_str(), 0)) {
                    drawReplacementPopup(popups, group.hash, 2);
                }
                hovered = hovered || ImGui::IsItemHovered();
                ImGui::PopID();
            }
            // The indices stored in a group are checked against the workload, first the pair and
            // then the projection, before either is used to reach an element.
            if (!hovered || group.framebufferPairIndex >= workload.framebufferPairCount) {
                continue;
            }
            FramebufferPair& pair = workload.framebufferPairs[group.framebufferPairIndex];
            if (group.projectionIndex >= pair.projectionCount) {
                continue;
            }
            Projection& projection = pair.projections[group.projectionIndex];
            // The range is cut off at the end of the projection. A group starting at 10 with count
            // 4 in a projection of 12 calls colours 10 and 11.
            for (std::uint32_t c = group.drawCallIndex;
                 c < projection.drawCallCount && c < group.drawCallIndex + group.count; c++) {
                projection.drawCalls[c].highlightColor = drawCallHoverColor();
            }
        }
    }
    if (!data.fogs.empty() && ImGui::CollapsingHeader("Fog", 0)) {
        for (std::size_t i = 0; i < data.fogs.size(); i++) {
            ImGui::Text("Fog #%zu: Mul %f Offset %f", i, data.fogs[i].mul, data.fogs[i].offset);
        }
    }
    if (!data.lights.empty() && ImGui::CollapsingHeader("Lights", 0)) {
        for (std::size_t i = 0; i < data.lights.size(); i++) {
            const RSPLight& l = data.lights[i];
            ImGui::Text("Light #%zu: DirPos %f %f %f COL %f %f %f COLC %f %f %f KC %u KL %u KQ %u", i, l.posDir.x,
                        l.posDir.y, l.posDir.z, l.col.x, l.col.y, l.col.z, l.colc.x, l.colc.y, l.colc.z, l.kc, l.kl,
                        l.kq);
        }
    }
    if (!data.lookAts.empty() && ImGui::CollapsingHeader("LookAt", 0)) {
        for (std::size_t i = 0; i < data.lookAts.size(); i++) {
            const RSPLookAt& l = data.lookAts[i];
            ImGui::Text("LookAt #%zu: X %f %f %f Y %f %f %f", i, l.x.x, l.x.y, l.x.z, l.y.x, l.y.y, l.y.z);
        }
    }
    if (data.vertexModifications.size() >= 2 && ImGui::CollapsingHeader("Modify", 0)) {
        // Entries come as pairs of words, a packed target and a raw value. The i + 1 test drops a
        // lone word at the end instead of reading past it.
        for (std::size_t i = 0; i + 1 < data.vertexModifications.size(); i += 2) {
            const std::uint32_t a = data.vertexModifications[i];
            // Bit 0 selects Z or XY and the remaining bits are the number shown: 13 reads as
            // "Modify Z" #6, and 12 as "Modify XY" #6.
            ImGui::TextUnformatted((a & 1u) != 0 ? "Modify Z" : "Modify XY");
            ImGui::SameLine();
            ImGui::Text("#%u: %u (Raw value)", a >> 1, data.vertexModifications[i + 1]);
        }
    }
    ImGui::NewLine();

    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        FramebufferPair& pair = workload.framebufferPairs[f];
        ImGui::PushID(static_cast<int>(f));
        const bool pairSelected = selectedCall.framebufferPairIndex == f;
        if (selectionPending) {
            // Applies to the next header, so it has to precede it. While a selection is pending it
            // opens the chosen pair and closes the others; in later frames the user can fold them
            // freely.
            ImGui::SetNextItemOpen(pairSelected, ImGuiCond_Always);
        }
        const std::string pairLabel = framebufferPairLabel(f);
        const bool pairOpen = ImGui::CollapsingHeader(pairLabel.c_str(), 0);
        const bool pairHovered = ImGui::IsItemHovered();
        // A closed pair draws none of its calls, so its hover colour is applied to all of them
        // here. For an open pair, pairHovered is passed down to the projections instead.
        if (!pairOpen) {
            if (pairHovered) {
                highlightPair(pair, drawCallHoverColor());
            }
            // Balances the PushID at the top of the loop, since continue skips the one at its end.
            ImGui::PopID();
            continue;
        }
        ImGui::Text("Display List Address: 0x%08X", pair.displayListAddress);
        ImGui::Text("Display List Counter: %llu", static_cast<unsigned long long>(pair.displayListCount));
        labelled("Flush Reason:", flushReasonText(pair.endReason));
        ImGui::TextUnformatted("Color:");
        ImGui::Indent();
        ImGui::Text("Address: %u / 0x%X", pair.colorImage.address, pair.colorImage.address);
        labelled("Color format:", imageFormatName(pair.colorImage.fmt));
        labelled("Pixel size:", pixelSizeName(pair.colorImage.siz));
        ImGui::Text("Width: %u", static_cast<std::uint32_t>(pair.colorImage.width));
        ImGui::Unindent();
        ImGui::TextUnformatted("Depth:");
        ImGui::Indent();
        ImGui::Text("Address: %u / 0x%X", pair.depthAddress, pair.depthAddress);
        ImGui::Text("Read: %d", static_cast<int>(pair.usesDepthCompare));
        ImGui::Text("Write: %d", static_cast<int>(pair.usesDepthUpdate));
        ImGui::Unindent();
        const FixedRect& color = pair.drawnRect;
        const FixedRect& depth = pair.thirdRect;
        ImGui::Text("Draw Color Area: %d %d %d %d", color.ulx, color.uly, color.lrx, color.lry);
        ImGui::Text("Draw Depth Area: %d %d %d %d", depth.ulx, depth.uly, depth.lrx, depth.lry);
        ImGui::PushID(0);
        operationList(pair.preOperations, "Framebuffer Operations(Start)");
        ImGui::PopID();
        ImGui::PushID(1);
        operationList(pair.postOperations, "Framebuffer Operations(End)");
        ImGui::PopID();

        ImGui::Indent();
        for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
            Projection& projection = pair.projections[p];
            ImGui::PushID(static_cast<int>(p));
            const bool projectionSelected = pairSelected && selectedCall.projectionIndex == p;
            if (selectionPending) {
                ImGui::SetNextItemOpen(projectionSelected, ImGuiCond_Always);
            }
            const std::string projectionText = projectionLabel(workload, f, p);
            const bool projectionOpen = ImGui::CollapsingHeader(projectionText.c_str(), 0);
            // Hover is inherited: a pair's header counts as hovering each projection in it, and
            // the projection's result in turn covers each of its calls.
            const bool projectionHovered = pairHovered || ImGui::IsItemHovered();
            if (!projectionOpen) {
                if (projectionHovered) {
                    highlightAll(projection, drawCallHoverColor());
                }
                ImGui::PopID();
                continue;
            }
            const FixedRect& scissor = projection.scissorUnion;
            ImGui::Text("Scissor: %d %d %d %d", scissor.ulx, scissor.uly, scissor.lrx, scissor.lry);
            ImGui::NewLine();
            // One index addresses several parallel arrays. Their lengths are not assumed to match,
            // so each is tested against t before it is read.
            const auto t = static_cast<std::size_t>(projection.transformIndex);
            if (projection.is3D() && t < data.viewports.size() && t < data.viewportClipRatios.size()) {
                const RSPViewport& viewport = data.viewports[t];
                const std::int16_t* r = data.viewportClipRatios[t].values;
                // Computes one edge in quarter units, rounded to the nearest. With translate 160
                // and scale 160, ratio 1 gives 0 and ratio -1 gives (160 + 160) * 4 = 1280.
                const auto corner = [](float translate, std::int16_t ratio, float scale) {
                    return static_cast<std::int32_t>(std::lround((translate - ratio * scale) * 4.0f));
                };
                const FixedRect rect(corner(viewport.translate.x, r[0], viewport.scale.x),
                                     corner(viewport.translate.y, r[1], viewport.scale.y),
                                     corner(viewport.translate.x, r[2], viewport.scale.x),
                                     corner(viewport.translate.y, r[3], viewport.scale.y));
                ImGui::NewLine();
                ImGui::Text("Viewport Scale: %f %f %f", viewport.scale.x, viewport.scale.y, viewport.scale.z);
                ImGui::Text("Viewport Translate: %f %f %f", viewport.translate.x, viewport.translate.y,
                            viewport.translate.z);
                ImGui::Text("Viewport Clip Ratios: %d %d %d %d", r[0], r[1], r[2], r[3]);
                ImGui::Text("Viewport Rect: %d %d %d %d", rect.ulx, rect.uly, rect.lrx, rect.lry);
                ImGui::NewLine();
                ImGui::TextUnformatted("Matrix group:");
                if (t < data.viewProjGroupIndices.size() && data.viewProjGroupIndices[t] < data.matrixGroups.size()) {
                    ImGui::Indent();
                    transformGroupLine(data.matrixGroups[data.viewProjGroupIndices[t]]);
                    ImGui::Unindent();
                }
                // The table holds pointers, so the matrix vectors are not copied each time the
                // panel is drawn.
                const std::pair<const char*, const std::vector<float4x4>*> blocks[] = {
                    {"View (estimate):", &data.viewTransforms},
                    {"Projection (estimate):", &data.projTransforms},
                    {"Merged projection (RSP):", &data.viewProjTransforms}};
                for (const auto& [title, matrices] : blocks) {
                    ImGui::TextUnformatted(title);
                    // A missing matrix leaves its title with nothing beneath it, so the layout
                    // stays the same.
                    if (t < matrices->size()) {
                        matrixRows((*matrices)[t]);
                    }
                    ImGui::NewLine();
                }
                ImGui::NewLine();
            }
            for (std::uint32_t c = 0; c < projection.drawCallCount; c++) {
                ImGui::PushID(static_cast<int>(c));
                const bool callSelected = projectionSelected && selectedCall.drawCallIndex == c;
                if (selectionPending) {
                    ImGui::SetNextItemOpen(callSelected, ImGuiCond_Always);
                    if (callSelected) {
                        // Called before the header is drawn, so the scroll target is the header's
                        // own position; 0.0 aligns it with the top of the view. It is reached
                        // because the same pending flag has just opened the enclosing pair and
                        // projection.
                        ImGui::SetScrollHereY(0.0f);
                    }
                }
                const std::string callLabel = "Call #" + std::to_string(c);
                const bool callOpen = ImGui::CollapsingHeader(callLabel.c_str(), 0);
                if (projectionHovered || ImGui::IsItemHovered()) {
                    projection.drawCalls[c].highlightColor = drawCallHoverColor();
                }
                if (callOpen) {
                    ImGui::Indent();
                    drawDrawCallDetails(workload, f, p, c, framebufferManager, popups, drawCallKey, keyReady);
                    ImGui::Unindent();
                }
                ImGui::PopID();
            }
            ImGui::PopID();
        }
        ImGui::Unindent();
        ImGui::PopID();
    }
    ImGui::EndChild();
    // Cleared after the whole tree, because every header must see the same value. Clearing it at
    // the first match would leave later headers open.
    selectionPending = false;
}

// Turns a warning into a selection. A draw call warning carries the pair, projection and call
// directly; load and tile warnings carry one global index, and the owning call has to be searched
// for.
void DebuggerInspector::selectFromMessage(const Workload& workload, const WorkloadMessage& message) {
    const std::uint32_t value = message.indices[0];
    if (message.type == WorkloadMessage::Type::DrawCallWarning) {
        selectedCall = {message.indices[0], message.indices[1], message.indices[2]};
        // Drops any load or tile picked earlier, since -1 selects none and the old index need not
        // belong to the new call.
        selectedLoadOperation = -1;
        selectedTextureTile = -1;
        selectionPending = true;
        return;
    }
    // From here on load chooses between the two remaining kinds, both for the range that is
    // searched and for the field that is set. Other types leave the selection as it was.
    const bool load = message.type == WorkloadMessage::Type::LoadWarning;
    if (!load && message.type != WorkloadMessage::Type::TextureTileWarning) {
        return;
    }
    for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
        const FramebufferPair& pair = workload.framebufferPairs[f];
        for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
            const Projection& projection = pair.projections[p];
            for (std::uint32_t c = 0; c < projection.drawCallCount; c++) {
                const DrawCall& call = projection.drawCalls[c].call;
                const std::uint32_t first = load ? call.loadIndex : call.tileIndex;
                const std::uint32_t count = load ? call.loadCount : call.tileCount;
                // The first test guards the unsigned subtraction against wrapping, and subtracting
                // avoids an overflow in first + count. With first 40 and count 3, value 42 matches
                // (2 < 3) and 43 does not.
                if (value < first || value - first >= count) {
                    continue;
                }
                (load ? selectedLoadOperation : selectedTextureTile) = static_cast<std::int32_t>(value);
                // The search carries on after a match, so when several calls cover the index the
                // last one is kept. If none does, nothing is changed.
                selectedCall = {f, p, c};
                selectionPending = true;
            }
        }
    }
}

} // namespace Lanth
