// A workload's GPU side on lavapipe under the validation layer: the output
// buffers' growth, the upload of the draw-data arrays (read back), and the two
// vertex passes against a model of what they compute.

#include "../forwarding_command_list.hpp"
#include "../workers/worker_readback.hpp"
#include "../shaders/shader_gpu.hpp"

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/framebuffer_renderer_resources.hpp"
#include "lanth/framebuffers/workload.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Lanth::test {
namespace {

// Holds one workload with the worker, uploaders and renderer resources needed to run it. A test
// fills workload->drawData, calls uploadWorkload() and then process(), and reads the outputs back.
// Members are built in declaration order and destroyed in reverse, so the device reference comes
// first, and the resources and the workload's buffers go before the worker.
class WorkloadGpuTest : public testing::Test {
protected:
    WorkloadGpuTest() {
        worker = std::make_unique<RenderWorker>(&device, "Test Workload", RenderCommandListType::DIRECT);
    }

    // The first bytes of a device-local buffer, copied out through a readback buffer.
    template <typename T>
    std::vector<T> readBack(RenderBuffer* buffer, std::size_t count) {
        return readBackBuffer<T>(*worker, buffer, count);
    }

    // The closing sequence of a workload the renderer renders itself: counts,
    // both uploads, the outputs, then the copies on the worker and the ranges moved.
    // Not the State's full sync: these cases upload one workload's ranges again
    // and again, and the model needs arrays of every vertex kind set value by value.
    void uploadWorkload() {
        // The counts are refreshed first, since the steps after this one work from the workload's
        // current contents.
        DrawData::updateCounts(*workload);
        DrawData::upload(*workload, worker.get(), uploader);
        DrawData::growOutputBuffers(*workload, &device);
        DrawData::uploadTransforms(*workload, worker.get(), transformUploader);
        // Both uploaders must have finished their own work before their copies are recorded on the
        // worker's command list below.
        uploader.waitForIdle();
        transformUploader.waitForIdle();
        {
            RenderWorkerExecution execution(worker.get());
            // For each uploader the copies sit between its own barriers, so the order of these
            // three calls matters.
            for (BufferUploader* u : {&uploader, &transformUploader}) {
                u->commandListBeforeBarriers(worker.get());
                u->commandListCopies(worker.get());
                u->commandListAfterBarriers(worker.get());
            }
        }
        // The braces above end the execution object before this line. Moving the ranges on makes
        // the next upload start behind what has already been sent, which is why appending and
        // calling uploadWorkload() again sends only the new elements.
        DrawData::resetRanges(*workload);
    }

    // Binds the new vertices and records both passes, noting what was recorded.
    std::vector<ForwardingCommandList::Call> process(float weight0 = 0.0f, float weight1 = 1.0f) {
        // With the default weight1 of 1 the position and texture coordinate deltas have no effect,
        // so tests that do not care about interpolation see the plain input values.
        FramebufferRendererResources::BindParams params;
        params.device = &device;
        params.drawData = &workload->drawData;
        params.drawBuffers = &workload->drawBuffers;
        params.vertexOutputs = workload->vertexOutputs;
        params.weight0 = weight0;
        params.weight1 = weight1;
        resources.bindDrawBuffers(params);
        // The worker's list is swapped for a recording wrapper while the passes are recorded. The
        // real list stays owned by this local variable, because the wrapper only gets a raw
        // pointer to it.
        std::unique_ptr<RenderCommandList> real = std::move(worker->commandList);
        ForwardingCommandList recording(real.get());
        // Opened on the real list directly, so that the returned calls contain just what
        // processVertices() recorded.
        real->begin();
        worker->commandList.reset(&recording);
        resources.processVertices(worker.get(), LibraryEnvironment::library(), workload->vertexOutputs);
        (void)worker->commandList.release();
        // The wrapper lives on the stack, so the worker's pointer had to let go of it first;
        // assigning over it would have deleted a stack object. The real list has to be back before
        // it is ended and executed.
        worker->commandList = std::move(real);
        worker->commandList->end();
        worker->execute();
        worker->wait();
        return recording.calls;
    }

    RenderDevice& device = SharedLavapipeEnvironment::device();
    std::unique_ptr<RenderWorker> worker;
    BufferUploader uploader{&device};
    BufferUploader transformUploader{&device};
    std::unique_ptr<Workload> workload = std::make_unique<Workload>();
    FramebufferRendererResources resources{&device};
};

// Unlit vertices at the identity transforms: screen position = position.
void addPlainVertices(DrawData& d, std::uint32_t count) {
    // Appends one entry to every per-vertex array, which must stay equally long because the passes
    // index them all by vertex number. Zero deltas, no lights, no fog and no texture generation
    // leave the input as it is, apart from the sign of y. The numbering restarts at 0 on each
    // call.
    for (std::uint32_t i = 0; i < count; i++) {
        d.positions.insert(d.positions.end(), {static_cast<float>(i), -static_cast<float>(i) * 0.5f, 0.25f});
        d.positionDeltas.insert(d.positionDeltas.end(), {0.0f, 0.0f, 0.0f});
        d.texcoords.insert(d.texcoords.end(), {static_cast<float>(i), 1.0f});
        d.texcoordDeltas.insert(d.texcoordDeltas.end(), {0.0f, 0.0f});
        d.colorsNormals.insert(d.colorsNormals.end(), {255, 128, 0, 255});
        d.viewProjIndices.push_back(0);
        d.worldIndices.push_back(0);
        d.fogIndices.push_back(0);
        d.lightIndices.push_back(0);
        d.lightCounts.push_back(0);
        d.lookAtIndices.push_back(0);
    }
}

TEST_F(WorkloadGpuTest, OutputBuffersGrowByHalfAndOnlyWhenShort) {
    // With no vertices and no indices nothing is allocated, not even a buffer of the smallest
    // size.
    DrawData::growOutputBuffers(*workload, &device);
    for (const OutputBuffer* outputs : {workload->vertexOutputs, workload->secondaryOutputs}) {
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(outputs[i].buffer, nullptr);
            EXPECT_EQ(outputs[i].capacity, 0u);
        }
    }
    EXPECT_EQ(workload->testIndexBuffer.buffer, nullptr);

    // The vertex count is taken from the length of worldIndices, so filling this one array is
    // enough here.
    workload->drawData.worldIndices.assign(1000, 0);
    workload->testIndexCount = 300;
    DrawData::growOutputBuffers(*workload, &device);
    // Capacity is the needed size times 1.5, rounded up to 256 bytes. For 16 bytes a vertex: 16000
    // * 1.5 = 24000, which becomes 24064. The second output has 8 bytes a vertex: 12000 becomes
    // 12032.
    const std::uint64_t vertexCapacities[3] = {24064, 12032, 24064};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(workload->vertexOutputs[i].capacity, vertexCapacities[i]) << i;
        EXPECT_NE(workload->vertexOutputs[i].buffer, nullptr) << i;
        EXPECT_EQ(workload->secondaryOutputs[i].capacity, 24064u) << i;
        EXPECT_NE(workload->secondaryOutputs[i].buffer, nullptr) << i;
    }
    // 300 indices of 4 bytes: 1800 + 255 rounded down to 256.
    EXPECT_EQ(workload->testIndexBuffer.capacity, 2048u);

    // Fewer vertices, or none, leave every buffer and offset as it was.
    const RenderBuffer* before = workload->vertexOutputs[0].buffer.get();
    workload->vertexOutputs[0].used = 160;
    workload->drawData.worldIndices.assign(10, 0);
    DrawData::growOutputBuffers(*workload, &device);
    DrawData::begin(*workload, 1);
    // Set again after begin(), so that the checks below show only what growOutputBuffers() does to
    // the offset.
    workload->vertexOutputs[0].used = 160;
    DrawData::growOutputBuffers(*workload, &device);
    EXPECT_EQ(workload->vertexOutputs[0].buffer.get(), before);
    EXPECT_EQ(workload->vertexOutputs[0].capacity, 24064u);
    EXPECT_EQ(workload->vertexOutputs[0].used, 160u);

    // More vertices than the capacity holds: a new buffer, its offset reset.
    workload->drawData.worldIndices.assign(1600, 0);
    DrawData::growOutputBuffers(*workload, &device);
    // 1600 * 16 = 25600 bytes no longer fit in 24064, and 25600 * 1.5 = 38400 is already a
    // multiple of 256. The offset returns to 0 because the new buffer has none of the vertices
    // written before.
    EXPECT_EQ(workload->vertexOutputs[0].capacity, 38400u);
    EXPECT_EQ(workload->vertexOutputs[0].used, 0u);
    EXPECT_EQ(workload->vertexOutputs[1].capacity, 19200u);
}

TEST_F(WorkloadGpuTest, UploadSendsNewRangesAndWholeArraysAfterGrowth) {
    // The sizes follow the positions array: 10 floats take 40 bytes and get 256, 60 floats take
    // 240 and still fit, and 100 floats take 400, which forces 400 * 1.5 = 600, rounded up to 768.
    DrawData& d = workload->drawData;
    for (int i = 0; i < 10; i++) {
        d.positions.push_back(static_cast<float>(i));
    }
    uploadWorkload();
    // Every one of the 23 arrays has a buffer now, empty ones at the smallest size.
    const DrawBuffers& b = workload->drawBuffers;
    for (const DrawBuffer* buffer : {&b.positions,
                                     &b.positionDeltas,
                                     &b.texcoords,
                                     &b.texcoordDeltas,
                                     &b.colorsNormals,
                                     &b.viewProjIndices,
                                     &b.worldIndices,
                                     &b.fogIndices,
                                     &b.lightIndices,
                                     &b.lightCounts,
                                     &b.lookAtIndices,
                                     &b.triIndices,
                                     &b.vertexModifications,
                                     &b.drawParams,
                                     &b.drawTexRects,
                                     &b.tiles,
                                     &b.viewports,
                                     &b.fogs,
                                     &b.lights,
                                     &b.lookAts,
                                     &b.rdpPositions,
                                     &b.rdpTexcoords,
                                     &b.rdpColors,
                                     &b.viewProjTransforms,
                                     &b.worldTransforms}) {
        EXPECT_NE(buffer->destination, nullptr);
        EXPECT_EQ(buffer->allocatedSize, 256u);
    }
    // This array is the exception: neither of the two uploads creates a buffer for it.
    EXPECT_EQ(b.tileTextures.destination, nullptr);
    // The model below reads these bytes in two ways, as unsigned colours and as signed normals;
    // the buffer carries two views.
    EXPECT_EQ(b.colorsNormals.views.size(), 2u);
    EXPECT_EQ(b.positions.views.size(), 1u);
    EXPECT_EQ(b.triIndices.views.size(), 0u);
    // The raster programs read the draw and tile records as words.
    for (const DrawBuffer* records : {&b.drawParams, &b.drawTexRects, &b.tiles}) {
        EXPECT_EQ(records->views.size(), 1u);
    }
    EXPECT_EQ(b.viewports.views.size(), 0u);
    EXPECT_EQ(readBack<float>(b.positions.destination.get(), 10), d.positions);
    // No test code has added a transform yet, so the single element is the identity that a
    // workload starts with at index 0. Transforms that buildScene() adds therefore begin at index
    // 1.
    const std::vector<float4x4> transforms = readBack<float4x4>(b.worldTransforms.destination.get(), 1);
    EXPECT_TRUE(transforms[0] == float4x4::identity());

    // Within the capacity only the appended range goes up: the changed first
    // element stays as the GPU had it.
    d.positions[0] = 100.0f;
    for (int i = 10; i < 60; i++) {
        d.positions.push_back(static_cast<float>(i));
    }
    uploadWorkload();
    std::vector<float> gpu = readBack<float>(b.positions.destination.get(), 60);
    EXPECT_EQ(gpu[0], 0.0f);
    for (int i = 1; i < 60; i++) {
        EXPECT_EQ(gpu[i], static_cast<float>(i)) << i;
    }

    // Past the capacity the new buffer gets the whole array from element 0.
    for (int i = 60; i < 100; i++) {
        d.positions.push_back(static_cast<float>(i));
    }
    uploadWorkload();
    EXPECT_EQ(b.positions.allocatedSize, 768u);
    gpu = readBack<float>(b.positions.destination.get(), 100);
    EXPECT_EQ(gpu[0], 100.0f);
    EXPECT_EQ(gpu[99], 99.0f);
}

TEST_F(WorkloadGpuTest, DispatchesOneGroupPerSixtyFourVertices) {
    struct Case {
        std::uint32_t vertices;
        std::uint32_t groups;
    };
    // The group count is the vertex count divided by 64 and rounded up: 65 needs (65 + 63) / 64 =
    // 2 groups. The cases go up and down in size, so begin() must drop the previous vertices for
    // the counts to come out right.
    for (const Case c : {Case{64, 1}, Case{65, 2}, Case{1, 1}, Case{128, 2}, Case{129, 3}}) {
        DrawData::begin(*workload, 0);
        addPlainVertices(workload->drawData, c.vertices);
        uploadWorkload();
        const auto calls = process();
        // A pass is recorded as barrier, dispatch, barrier. The size is asserted because the lines
        // below index into the list.
        ASSERT_EQ(calls.size(), 3u) << c.vertices;
        EXPECT_EQ(calls[0].name, "barriers");
        EXPECT_EQ(calls[0].stages, RenderBarrierStage::COMPUTE);
        ASSERT_EQ(calls[0].buffers.size(), 3u);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(calls[0].buffers[i].buffer, workload->vertexOutputs[i].buffer.get());
            EXPECT_EQ(calls[0].buffers[i].accessBits, RenderBufferAccess::WRITE);
            // The closing barrier turns the same outputs from compute writes into reads for the
            // graphics stage, so draws recorded later see finished vertices.
            EXPECT_EQ(calls[2].buffers[i].accessBits, RenderBufferAccess::READ);
        }
        EXPECT_EQ(calls[1].name, "dispatch");
        EXPECT_EQ(calls[1].groups[0], c.groups) << c.vertices;
        EXPECT_EQ(calls[1].groups[1], 1u);
        EXPECT_EQ(calls[1].groups[2], 1u);
        EXPECT_EQ(calls[2].stages, RenderBarrierStage::GRAPHICS);
        // Every vertex was written: the last one's screen position is its position.
        const auto positions = readBack<float4>(workload->vertexOutputs[0].buffer.get(), c.vertices);
        // The last vertex is the one that goes missing if the group count is rounded down: for 65
        // vertices it is alone in the second group.
        EXPECT_EQ(positions.back().x, static_cast<float>(c.vertices - 1));
    }
}

TEST_F(WorkloadGpuTest, NoVerticesRecordNothing) {
    uploadWorkload();
    // The outputs have no buffers in this case, so even a lone barrier would have nothing to refer
    // to.
    EXPECT_TRUE(process().empty());
    EXPECT_EQ(resources.processConstants.vertexCount, 0u);
}

TEST_F(WorkloadGpuTest, ASecondBindProcessesOnlyTheNewVerticesAndModificationsAlone) {
    DrawData& d = workload->drawData;
    addPlainVertices(d, 40);
    uploadWorkload();
    auto calls = process();
    EXPECT_EQ(resources.processConstants.firstVertex, 0u);
    EXPECT_EQ(resources.processConstants.vertexCount, 40u);
    // The used fields count bytes: 40 vertices take 40 * 16 = 640 in the first output and 40 * 8 =
    // 320 in the second.
    EXPECT_EQ(workload->vertexOutputs[0].used, 640u);
    EXPECT_EQ(workload->vertexOutputs[1].used, 320u);

    // Twenty more still fit the outputs (1024 bytes each for 16 bytes a vertex).
    addPlainVertices(d, 20);
    uploadWorkload();
    EXPECT_EQ(workload->vertexOutputs[0].capacity, 1024u);
    calls = process();
    // The second bind continues where the outputs are filled to, 640 / 16 = 40, and covers only
    // the 20 vertices added since. This relies on the outputs not being reallocated, as a new
    // buffer resets the offset.
    EXPECT_EQ(resources.processConstants.firstVertex, 40u);
    EXPECT_EQ(resources.processConstants.vertexCount, 20u);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].groups[0], 1u);
    const auto positions = readBack<float4>(workload->vertexOutputs[0].buffer.get(), 60);
    // The second batch restarts its numbers: vertex 40 + i sits at x = i.
    EXPECT_EQ(positions[39].x, 39.0f);
    EXPECT_EQ(positions[40].x, 0.0f);
    EXPECT_EQ(positions[59].x, 19.0f);

    // Nothing new but modifications: only the modify pass, on the screen positions.
    // Five words: the lone fifth is no entry.
    d.vertexModifications = {2 * 3, (static_cast<std::uint32_t>(static_cast<std::uint16_t>(-6)) << 16) | 10u, 2 * 3 + 1,
                             0x18000u, 2 * 5};
    // Entries are pairs of words: twice the vertex number plus a selector bit, then the value.
    // Selector 0 sets x from the upper half and y from the lower, as signed quarters: -6 gives
    // -1.5 and 10 gives 2.5. Selector 1 sets z in 1/65536 units: 0x18000 gives 1.5.
    uploadWorkload();
    calls = process();
    EXPECT_EQ(resources.processConstants.vertexCount, 0u);
    // Five words divided by two leave two entries, so the fifth word, which names vertex 5, has no
    // effect.
    EXPECT_EQ(resources.modifyConstants.modifyCount, 2u);
    ASSERT_EQ(calls.size(), 3u);
    // The modify pass touches the screen positions alone, so its barriers name one buffer instead
    // of three.
    EXPECT_EQ(calls[0].buffers.size(), 1u);
    EXPECT_EQ(calls[0].buffers[0].buffer, workload->vertexOutputs[0].buffer.get());
    EXPECT_EQ(calls[1].groups[0], 1u);
    const auto modified = readBack<float4>(workload->vertexOutputs[0].buffer.get(), 6);
    EXPECT_EQ(modified[3].x, -1.5f);
    EXPECT_EQ(modified[3].y, 2.5f);
    EXPECT_EQ(modified[3].z, 1.5f);
    EXPECT_EQ(modified[3].w, 1.0f);
    // Screen y points down.
    EXPECT_EQ(modified[5].x, 5.0f);
    EXPECT_EQ(modified[5].y, 2.5f);
}

// ---- The vertex processing model ----

using Matrix = float[4][4];

// Works out on the CPU what the vertex pass should write, straight from the arrays that were
// uploaded. It holds a reference, so the DrawData must outlive it and must not change between the
// upload and the comparison.
struct Model {
    const DrawData& d;
    float weights[2];

    // Vectors are rows multiplied from the left, so the translation sits in row 3 and a product
    // reads left to right: world first, then view-projection.
    static void rowTimes(const float v[4], const float4x4& m, float out[4]) {
        for (int j = 0; j < 4; j++) {
            out[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
        }
    }
    static float4x4 product(const float4x4& a, const float4x4& b) {
        float4x4 r;
        for (int i = 0; i < 4; i++) {
            const float row[4] = {a[i].x, a[i].y, a[i].z, a[i].w};
            float out[4];
            rowTimes(row, b, out);
            r[i] = {out[0], out[1], out[2], out[3]};
        }
        return r;
    }
    // The world matrix times a column direction, normalised (length 0 kept).
    static void direction(const float4x4& w, const float v[3], float out[3]) {
        // This multiplies from the other side than rowTimes(). For a rotation that is the inverse,
        // so lights and look-at axes are brought into the model's space and the vertex normals
        // need no transform of their own.
        for (int i = 0; i < 3; i++) {
            out[i] = w[i].x * v[0] + w[i].y * v[1] + w[i].z * v[2];
        }
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        if (length > 0.0f) {
            for (int i = 0; i < 3; i++) {
                out[i] /= length;
            }
        }
    }
    static float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    // Screen position, texture coordinate and colour of vertex v.
    void vertex(std::uint32_t v, float pos[4], float tc[2], float col[4]) const {
        const float4x4& w = d.worldTransforms[d.worldIndices[v]];
        const float4x4 m = product(w, d.viewProjTransforms[d.viewProjIndices[v]]);
        float n[3];
        for (int i = 0; i < 3; i++) {
            // The colour bytes are read again as signed normals: 127 gives 1.0, and 129, which is
            // -127 as a signed byte, gives -1.0.
            n[i] = static_cast<float>(static_cast<std::int8_t>(d.colorsNormals[4 * v + i])) / 127.0f;
        }
        // A delta is the movement since the previous position, and keep is the share of it to take
        // back. With weights[1] at 0.75, a delta of 0.5 moves the position back by 0.125.
        const float keep = 1.0f - weights[1];
        const float p[4] = {d.positions[3 * v] - d.positionDeltas[3 * v] * keep,
                            d.positions[3 * v + 1] - d.positionDeltas[3 * v + 1] * keep,
                            d.positions[3 * v + 2] - d.positionDeltas[3 * v + 2] * keep, 1.0f};
        float c[4];
        rowTimes(p, m, c);

        // The fog index counts from 1, and 0 means no fog, in which case alpha comes from the
        // vertex colour. With multiplier 1500 and offset -1200, a depth of 0.9 gives 150 / 255,
        // about 0.59.
        const std::uint16_t f = d.fogIndices[v];
        if (f > 0) {
            const RSPFog& fog = d.fogs[f - 1];
            col[3] = std::clamp((std::max(c[2], 0.0f) / c[3] * fog.mul + fog.offset) / 255.0f, 0.0f, 1.0f);
        } else {
            col[3] = d.colorsNormals[4 * v + 3] / 255.0f;
        }

        tc[0] = d.texcoords[2 * v];
        tc[1] = d.texcoords[2 * v + 1];
        // Bit 0 turns texture coordinate generation on, bit 1 selects the arc cosine form, and the
        // remaining bits are the look-at index. The value 3 therefore means entry 0 with the arc
        // cosine.
        const std::uint16_t a = d.lookAtIndices[v];
        if ((a & 1u) == 0) {
            tc[0] -= d.texcoordDeltas[2 * v] * keep;
            tc[1] -= d.texcoordDeltas[2 * v + 1] * keep;
        } else {
            const RSPLookAt& lookAt = d.lookAts[a >> 2];
            const float lx[3] = {lookAt.x.x, lookAt.x.y, lookAt.x.z};
            const float ly[3] = {lookAt.y.x, lookAt.y.y, lookAt.y.z};
            float x[3], y[3];
            direction(w, lx, x);
            direction(w, ly, y);
            // The rounded normal can be slightly longer than 1, and without the clamp the arc
            // cosine could return NaN.
            const float dx = std::clamp(dot(n, x), -1.0f, 1.0f);
            const float dy = std::clamp(dot(n, y), -1.0f, 1.0f);
            const float pi = 3.14159265358979f;
            // Both forms run from 0 at -1 through 512 at 0 to 1024 at 1 and differ in between. The
            // stored coordinate then acts as a scale in 1/65536 units, so 32768 halves the result.
            const float gx = (a & 2u) != 0 ? std::acos(-dx) * 1024.0f / pi : (dx + 1.0f) * 512.0f;
            const float gy = (a & 2u) != 0 ? std::acos(-dy) * 1024.0f / pi : (dy + 1.0f) * 512.0f;
            tc[0] = tc[0] / 65536.0f * gx;
            tc[1] = tc[1] / 65536.0f * gy;
        }

        const std::uint8_t k = d.lightCounts[v];
        const std::uint16_t j0 = d.lightIndices[v];
        if (k == 0) {
            for (int i = 0; i < 3; i++) {
                col[i] = d.colorsNormals[4 * v + i] / 255.0f;
            }
        } else {
            // The count includes the ambient colour, which is the last entry of the run. A start
            // of 3 with a count of 2 means light 3 followed by ambient entry 4, and the loop below
            // stops before that entry.
            const RSPLight& ambient = d.lights[j0 + k - 1];
            float acc[3] = {ambient.col.x, ambient.col.y, ambient.col.z};
            for (std::uint32_t j = j0; j + 1 < static_cast<std::uint32_t>(j0 + k); j++) {
                const RSPLight& light = d.lights[j];
                const float lightColor[3] = {light.col.x, light.col.y, light.col.z};
                // A kc of zero marks a directional light, whose posDir is a direction; otherwise
                // posDir is a position in world space.
                if (light.kc == 0) {
                    const float dir[3] = {light.posDir.x, light.posDir.y, light.posDir.z};
                    float l[3];
                    direction(w, dir, l);
                    const float lambert = std::max(dot(n, l), 0.0f);
                    for (int i = 0; i < 3; i++) {
                        acc[i] += lightColor[i] * lambert;
                    }
                } else {
                    // The point light uses the position without the interpolation delta, unlike
                    // the screen position above.
                    const float raw[4] = {d.positions[3 * v], d.positions[3 * v + 1], d.positions[3 * v + 2], 1.0f};
                    float world[4];
                    rowTimes(raw, w, world);
                    float e[3] = {light.posDir.x - world[0], light.posDir.y - world[1], light.posDir.z - world[2]};
                    // The z part counts twice in this distance. It feeds the attenuation, while
                    // the direction is normalised again, so the uneven length does not bend it.
                    const float dist = std::sqrt(e[0] * e[0] + e[1] * e[1] + 2.0f * e[2] * e[2]);
                    float l[3] = {e[0], e[1], e[2]};
                    // A vertex exactly at the light keeps a zero direction, so its intensity is 0
                    // and nothing is divided by zero.
                    if (dist > 0.0f) {
                        const float scaled[3] = {e[0] / dist, e[1] / dist, e[2] / dist};
                        direction(w, scaled, l);
                    }
                    const float intensity = std::clamp(dot(n, l) * 4.0f, 0.0f, 1.0f);
                    float att = 1.0f / (0.5f + 0.0625f * light.kc + light.kl * dist / 32768.0f +
                                        light.kq * dist * dist / 524288.0f);
                    // Attenuation above 1 wraps round instead of saturating. With kc = 2 and a
                    // distance near zero it is 1 / 0.625 = 1.6, which becomes about 0.6.
                    att = std::fmod(att, 1.00000095f);
                    for (int i = 0; i < 3; i++) {
                        acc[i] += lightColor[i] * intensity * att;
                    }
                }
            }
            for (int i = 0; i < 3; i++) {
                col[i] = std::min(acc[i], 1.0f);
            }
        }

        // A zero w is replaced before the divisions, and the replacement is also what the fourth
        // output component returns.
        if (c[3] == 0.0f) {
            c[3] = 1e-6f;
        }
        // Viewports share the index of the view-projection transforms, so the two arrays have to
        // be filled in step.
        const RSPViewport& vp = d.viewports[d.viewProjIndices[v]];
        pos[0] = c[0] / c[3] * vp.scale.x + vp.translate.x;
        pos[1] = -c[1] / c[3] * vp.scale.y + vp.translate.y;
        pos[2] = c[2] / c[3] * vp.scale.z + vp.translate.z;
        pos[3] = c[3];
    }
};

std::int8_t normalByte(float value) {
    // Uses the same factor of 127 that the model divides by, so 1.0 becomes 127 and -1.0 becomes
    // -127.
    return static_cast<std::int8_t>(std::lround(value * 127.0f));
}

// A scene the way the RSP writes one: a perspective camera with its viewport,
// a rotated and moved model, and vertices of every kind by number.
void buildScene(DrawData& d, std::uint32_t count) {
    float4x4 perspective{};
    perspective[0] = {1.5f, 0.0f, 0.0f, 0.0f};
    perspective[1] = {0.0f, 2.0f, 0.0f, 0.0f};
    perspective[2] = {0.0f, 0.0f, -1.02f, -1.0f};
    // In row-vector form the -1 at the end of the row above makes w = -z, so the camera looks
    // along negative z. At the model's centre, z = -30, the depth is (30.6 - 2.02) / 30, about
    // 0.953, which gives a fog of about 229 out of 255.
    perspective[3] = {0.0f, 0.0f, -2.02f, 0.0f};
    d.viewProjTransforms.push_back(perspective);
    d.viewports.push_back(RSPViewport{{160.0f, 120.0f, 0.5f}, {160.0f, 120.0f, 0.5f}});
    const float angle = 0.3f;
    float4x4 world{};
    world[0] = {std::cos(angle), 0.0f, -std::sin(angle), 0.0f};
    world[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    world[2] = {std::sin(angle), 0.0f, std::cos(angle), 0.0f};
    world[3] = {1.0f, 2.0f, -30.0f, 1.0f};
    d.worldTransforms.push_back(world);
    d.fogs.push_back(RSPFog{1500.0f, -1200.0f});
    d.lookAts.push_back(RSPLookAt{{0.0f, 1.0f, 0.3f}, {1.0f, 0.0f, -0.2f}});
    // Two directional lights and the ambient colour, then a point light and its ambient.
    d.lights.push_back(RSPLight{{0.0f, 0.6f, 0.8f}, {0.5f, 0.4f, 0.3f}, {0.5f, 0.4f, 0.3f}, 0, 0, 0});
    d.lights.push_back(RSPLight{{-1.0f, 0.0f, 0.2f}, {0.2f, 0.3f, 0.6f}, {0.2f, 0.3f, 0.6f}, 0, 0, 0});
    d.lights.push_back(RSPLight{{}, {0.1f, 0.1f, 0.15f}, {0.1f, 0.1f, 0.15f}, 0, 0, 0});
    d.lights.push_back(RSPLight{{3.0f, 4.0f, -28.0f}, {0.9f, 0.8f, 0.7f}, {0.9f, 0.8f, 0.7f}, 2, 40, 9});
    d.lights.push_back(RSPLight{{}, {0.05f, 0.1f, 0.05f}, {0.05f, 0.1f, 0.05f}, 0, 0, 0});

    for (std::uint32_t v = 0; v < count; v++) {
        const float t = static_cast<float>(v);
        d.positions.insert(d.positions.end(),
                           {std::sin(t) * 8.0f, std::cos(t * 0.7f) * 6.0f, std::sin(t * 0.3f) * 5.0f});
        d.positionDeltas.insert(d.positionDeltas.end(), {0.5f, -0.25f, 0.125f});
        d.texcoords.insert(d.texcoords.end(), {32.0f + t, 2048.0f - t});
        d.texcoordDeltas.insert(d.texcoordDeltas.end(), {4.0f, -2.0f});
        const float nx = std::sin(t * 1.3f), ny = std::cos(t * 1.3f) * 0.6f, nz = 0.5f;
        const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
        const std::uint8_t normal[3] = {static_cast<std::uint8_t>(normalByte(nx / nl)),
                                        static_cast<std::uint8_t>(normalByte(ny / nl)),
                                        static_cast<std::uint8_t>(normalByte(nz / nl))};
        // The kind repeats every six vertices in the order of the names in the test below, so each
        // group of 64 contains all of them.
        const std::uint32_t kind = v % 6;
        const bool lit = kind == 1 || kind == 2 || kind == 4 || kind == 5;
        if (lit) {
            d.colorsNormals.insert(d.colorsNormals.end(), {normal[0], normal[1], normal[2], 200});
        } else {
            d.colorsNormals.insert(d.colorsNormals.end(),
                                   {static_cast<std::uint8_t>(v * 37), static_cast<std::uint8_t>(v * 11), 90, 77});
        }
        d.viewProjIndices.push_back(1);
        d.worldIndices.push_back(1);
        d.fogIndices.push_back(kind == 3 ? 1 : 0);
        d.lightIndices.push_back(kind == 2 ? 3 : (lit ? 0 : 0));
        // The counts include the ambient entry: two directional lights plus ambient make 3, and
        // one point light plus ambient make 2.
        d.lightCounts.push_back(kind == 2 ? 2 : (lit ? 3 : 0));
        std::uint16_t lookAt = 0;
        if (kind == 4) {
            lookAt = (0u << 2) | 1u;
        } else if (kind == 5) {
            lookAt = (0u << 2) | 3u;
        }
        d.lookAtIndices.push_back(lookAt);
        if (kind == 4 || kind == 5) {
            // With generation on the coordinates are texture scales.
            d.texcoords[2 * v] = 65535.0f - t * 100.0f;
            d.texcoords[2 * v + 1] = 32768.0f + t * 10.0f;
        }
    }
}

TEST_F(WorkloadGpuTest, ProcessMatchesTheModelForEveryKindOfVertex) {
    constexpr std::uint32_t Count = 150;
    DrawData& d = workload->drawData;
    buildScene(d, Count);
    uploadWorkload();
    // Weights other than 0 and 1 are needed for the deltas to show up in the results: a quarter of
    // each one is taken back.
    process(0.25f, 0.75f);
    const auto positions = readBack<float4>(workload->vertexOutputs[0].buffer.get(), Count);
    const auto texcoords = readBack<float2>(workload->vertexOutputs[1].buffer.get(), Count);
    const auto colors = readBack<float4>(workload->vertexOutputs[2].buffer.get(), Count);
    const Model model{d, {0.25f, 0.75f}};
    // The tolerance is relative for values above 1 and absolute below, so results near zero do not
    // demand an exact match.
    auto near = [](float gpu, float cpu) { return std::fabs(gpu - cpu) <= 1e-5f * std::max(1.0f, std::fabs(cpu)); };
    const char* kinds[] = {"unlit", "directional", "point", "fog", "texgen", "linear texgen"};
    for (std::uint32_t v = 0; v < Count; v++) {
        float pos[4], tc[2], col[4];
        model.vertex(v, pos, tc, col);
        const float gpuPos[4] = {positions[v].x, positions[v].y, positions[v].z, positions[v].w};
        const float gpuCol[4] = {colors[v].x, colors[v].y, colors[v].z, colors[v].w};
        for (int i = 0; i < 4; i++) {
            EXPECT_PRED2(near, gpuPos[i], pos[i]) << kinds[v % 6] << " vertex " << v << " position " << i;
            EXPECT_PRED2(near, gpuCol[i], col[i]) << kinds[v % 6] << " vertex " << v << " colour " << i;
        }
        // An error of 2e-4 radians becomes 2e-4 * 1024 / pi, about 0.065, which stays inside the
        // limit of 0.1.
        if (v % 6 == 5) {
            // The device's arc cosine is an approximation good to about 2e-4
            // radians: the generated coordinate (up to 1024 times the scale) is
            // held to 0.1 times the scale.
            EXPECT_NEAR(texcoords[v].x, tc[0], 0.1f * d.texcoords[2 * v] / 65536.0f) << "vertex " << v;
            EXPECT_NEAR(texcoords[v].y, tc[1], 0.1f * d.texcoords[2 * v + 1] / 65536.0f) << "vertex " << v;
        } else {
            EXPECT_PRED2(near, texcoords[v].x, tc[0]) << kinds[v % 6] << " vertex " << v;
            EXPECT_PRED2(near, texcoords[v].y, tc[1]) << kinds[v % 6] << " vertex " << v;
        }
    }
    // The scene reaches every path: fog between its ends, lights below saturation.
    EXPECT_GT(colors[3].w, 0.0f);
    EXPECT_LT(colors[3].w, 1.0f);
    float pointLit = 0.0f;
    // Vertices 2, 8, 14 and so on are the point-lit ones. Their ambient red is only 0.05, so a
    // maximum above 0.3 proves that the light itself arrived, and one below 1 shows that the upper
    // limit did not hide a difference.
    for (std::uint32_t v = 2; v < Count; v += 6) {
        pointLit = std::max(pointLit, colors[v].x);
    }
    EXPECT_GT(pointLit, 0.3f);
    EXPECT_LT(pointLit, 1.0f);
}

} // namespace
} // namespace Lanth::test
