// Frame interpolation on lavapipe under the validation layer: the deltas and
// the four holders' arrays uploaded (read back bit for bit), and the world
// transform pass against a model of what it computes.

#include "../forwarding_command_list.hpp"
#include "../workers/worker_readback.hpp"
#include "interpolation_fixture.hpp"
#include "../shaders/shader_gpu.hpp"

#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/interpolated_data.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Lanth::test {
namespace {

// Checks on a real device that matching and interpolating three synthetic frames leaves the same
// bytes in the GPU buffers as in the CPU arrays. The fixture's buildFrames fills one ring entry
// per frame, closes it so its data is uploaded, then steps the matcher, which pairs it with the
// frame before. The tests take frame 2 and run each holder through start, copy and upload, in that
// order. The copies reach the device in finish, so it has to run before any read-back. The last
// test also dispatches the world transform pass and compares its three outputs with a model
// computed on the CPU.
const float4x4 Lens = perspective(2.0f);

class InterpolationGpuTest : public testing::Test {
protected:
    InterpolationGpuTest() {
        worker = std::make_unique<RenderWorker>(&device, "Test Interpolation", RenderCommandListType::DIRECT);
    }

    template <typename T>
    std::vector<T> readBack(RenderBuffer* buffer, std::size_t count) {
        return readBackBuffer<T>(*worker, buffer, count);
    }

    // Waits for the uploaders and records their copies on the worker.
    void finish(std::initializer_list<BufferUploader*> uploaders) {
        // All uploaders are idle before the first copy is recorded, and then each one's copies go
        // between its own two sets of barriers.
        for (BufferUploader* u : uploaders) {
            u->waitForIdle();
        }
        RenderWorkerExecution execution(worker.get());
        for (BufferUploader* u : uploaders) {
            u->commandListBeforeBarriers(worker.get());
            u->commandListCopies(worker.get());
            u->commandListAfterBarriers(worker.get());
        }
    }

    // The renderer core's closing sequence for one workload. Not the State's full
    // sync: matching needs transforms and groups set value by value per frame.
    void close(Workload& w) {
        // finish sits between the uploads and resetRanges, so the ranges are reset only after the
        // copies are recorded. It also leaves transformUploader free, because buildFrames lends it
        // to the matcher straight afterwards.
        DrawData::updateCounts(w);
        DrawData::upload(w, worker.get(), uploader);
        DrawData::growOutputBuffers(w, &device);
        DrawData::uploadTransforms(w, worker.get(), transformUploader);
        finish({&uploader, &transformUploader});
        DrawData::resetRanges(w);
    }

    // Three frames of a moving, scaling transform with vertex deltas on and a
    // still one with id 0; each closed, then matched with the deltas uploaded.
    void buildFrames() {
        for (std::uint32_t frame = 0; frame < 3; frame++) {
            const float f = static_cast<float>(frame);
            WorkloadBuilder b(run.workload(frame));
            b.pair();
            // The view's z runs -5, -6, -7 over the three frames, so weight 0.5 on frame 2 must
            // give -6.5.
            b.projection(b.camera(translation(0, 0, -5.0f - f), Lens));
            MatrixGroup moving;
            moving.vertex = 1;
            // world() stores the current vertex count as the transform's first vertex, so it is
            // called before vertices(). The moving transform starts at vertex 0 and the still one
            // at vertex 3. Their indices are 1 and 2, after the entry that is there from the
            // start.
            const std::uint32_t a =
                b.world(scaled(1.0f + f, 1.0f + f, 1.0f + f, {2.0f * f, 1.0f, 0.0f, 1.0f}), b.group(moving));
            // The vertices themselves move too, so they get position deltas.
            b.vertices({0.5f * f, 0, 0, 1, 0.25f * f, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0});
            const std::uint32_t still = b.world(translation(3, 0, 0), b.group(0));
            b.vertices({1, 1, 1, -1, 2, 0}, {0, 0, 0, 0});
            // Four bytes per vertex. Vertex 2 has a zero normal on purpose, to exercise the case
            // that cannot be normalised.
            b.d.colorsNormals = {127, 0, 0, 255, 0, 127, 0, 255, 0, 0, 0, 255, 0, 0, 127, 255, 90, 90, 0, 255};
            for (std::size_t v = 0; v < b.d.worldIndices.size(); v++) {
                // The camera added above is entry 1, because entry 0 exists before any camera is
                // added.
                b.d.viewProjIndices.push_back(1);
                b.d.fogIndices.push_back(0);
                b.d.lightIndices.push_back(0);
                b.d.lightCounts.push_back(0);
            }
            // This writes lookAtIndices[0], so vertex 0 must already exist. It also sets
            // triIndices to {0, 0, 0}, which is why the real triangle is assigned after it.
            addTurningScrollingDraws(b, f, a, still);
            b.d.triIndices = {0, 1, 2};
            close(b.w);
            // vertices() filled the deltas with zeros and close() ran with those. The match
            // computes the real ones, so they need this second trip through the uploader.
            run.step(frame, worker.get(), &transformUploader);
            if (run.uploadsSubmitted != 0) {
                finish({&transformUploader});
            }
        }
    }

    InterpolationArguments arguments(float weight, float weightPrevious) {
        return run.arguments(weight, weightPrevious, worker.get());
    }

    // Members are destroyed in reverse order, so the run with its workloads and then both
    // uploaders go before the worker. The device is only referenced here and outlives the fixture.
    RenderDevice& device = SharedLavapipeEnvironment::device();
    std::unique_ptr<RenderWorker> worker;
    BufferUploader uploader{&device};
    // A second uploader, because close() has vertex data and transforms pending at the same time
    // and finishes both together.
    BufferUploader transformUploader{&device};
    MatchingRun run;
};

template <typename T>
void expectSameBytes(const std::vector<T>& gpu, const std::vector<T>& cpu, const char* what) {
    // The size is asserted first so that memcmp cannot read past the shorter vector. The
    // comparison is of bits: 0.0 and -0.0 differ here, although == would call them equal.
    ASSERT_EQ(gpu.size(), cpu.size()) << what;
    EXPECT_EQ(std::memcmp(gpu.data(), cpu.data(), cpu.size() * sizeof(T)), 0) << what;
}

TEST_F(InterpolationGpuTest, DeltasAndHolderArraysReachTheirBuffers) {
    buildFrames();
    EXPECT_EQ(run.uploadsSubmitted, 1);
    Workload& w = run.workload(2);
    const DrawData& d = w.drawData;
    // Vertex 0 moved by 0.5 in x, vertex 1 by 0.25 in y; the still transform's stay 0.
    const std::vector<float> expectedDeltas = {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Frame 2 minus frame 1: 0.5 * 2 - 0.5 * 1 = 0.5 for vertex 0, and 0.25 * 2 - 0.25 * 1 = 0.25
    // for vertex 1.
    EXPECT_EQ(d.positionDeltas, expectedDeltas);
    expectSameBytes(readBack<float>(w.drawBuffers.positionDeltas.destination.get(), d.positionDeltas.size()),
                    d.positionDeltas, "position deltas");

    // The order matters to the checks after the loop, which look up Tiles as holder 0 and
    // Transforms as holder 2.
    InterpolatedDataHolder holders[] = {
        InterpolatedDataHolder(InterpolatedDataHolder::Kind::Tiles),
        InterpolatedDataHolder(InterpolatedDataHolder::Kind::LookAts),
        InterpolatedDataHolder(InterpolatedDataHolder::Kind::Transforms),
        InterpolatedDataHolder(InterpolatedDataHolder::Kind::Projections),
    };
    const InterpolationArguments a = arguments(0.5f, 0.25f);
    for (InterpolatedDataHolder& holder : holders) {
        holder.start(worker.get());
        // A second start replaces the uploader.
        const BufferUploader* first = holder.uploader.get();
        holder.start(worker.get());
        EXPECT_NE(holder.uploader.get(), nullptr);
        (void)first;
        holder.copy(a);
        holder.upload(a);
        finish({holder.uploader.get()});
    }
    // Three requests for the transforms, matching the three buffers read back below: interpolated,
    // previous and inverse transpose.
    EXPECT_EQ(holders[2].requests.size(), 3u);
    EXPECT_EQ(holders[0].requests.size(), 1u);
    // The tile's ULS is 4 * frame, so frames 1 and 2 hold 4 and 8, and weight 0.5 lands on 6.
    EXPECT_EQ(std::bit_cast<float>(d.interpolatedTiles[0].words[GPUTile::ULS]), 6.0f);
    const DrawBuffers& b = w.drawBuffers;
    expectSameBytes(readBack<GPUTile>(b.tiles.destination.get(), 1), d.interpolatedTiles, "tiles");
    expectSameBytes(readBack<RSPLookAt>(b.lookAts.destination.get(), 2), d.interpolatedLookAts, "look-ats");
    expectSameBytes(readBack<float4x4>(b.worldTransforms.destination.get(), 3), d.interpolatedWorldTransforms,
                    "world transforms");
    expectSameBytes(readBack<float4x4>(b.prevWorldTransforms.destination.get(), 3), d.prevWorldTransforms,
                    "previous world transforms");
    expectSameBytes(readBack<float4x4>(b.invTWorldTransforms.destination.get(), 3), d.invTWorldTransforms,
                    "inverse transposes");
    expectSameBytes(readBack<float4x4>(b.viewProjTransforms.destination.get(), 2), d.interpolatedViewProjTransforms,
                    "view-projections");
    EXPECT_EQ(d.interpolatedViewTransforms[1][3].z, -6.5f);
}

TEST_F(InterpolationGpuTest, UnmatchedWorkloadUploadsNoTilesButItsTransforms) {
    buildFrames();
    InterpolatedDataHolder tiles(InterpolatedDataHolder::Kind::Tiles);
    InterpolatedDataHolder transforms(InterpolatedDataHolder::Kind::Transforms);
    tiles.start(worker.get());
    transforms.start(worker.get());
    InterpolationArguments a = arguments(0.5f, 0.25f);
    // Without a previous matcher there is nothing to blend with. The tiles then make no request,
    // while the transforms still go up, with the frame's own matrices used as both the
    // interpolated and the previous ones.
    a.previous = nullptr;
    tiles.copy(a);
    tiles.upload(a);
    EXPECT_TRUE(tiles.requests.empty());
    transforms.copy(a);
    transforms.upload(a);
    // Only the transform holder's uploader is finished, since the tile holder made no request.
    finish({transforms.uploader.get()});
    const DrawData& d = run.workload(2).drawData;
    EXPECT_EQ(d.interpolatedWorldTransforms, d.worldTransforms);
    EXPECT_EQ(d.prevWorldTransforms, d.worldTransforms);
}

// The pass's model: each vertex through both frames' world matrices.
struct WorldModel {
    float4 position, normal, velocity;
};

// Row vector times matrix, so the translation sits in row 3 and applies only when v.w is 1. For
// example (1, 0, 0, 1) through a scale of 3 with translation (4, 1, 0) gives (7, 1, 0, 1).
float4 rowTimes(const float4& v, const float4x4& m) {
    float4 out;
    for (int j = 0; j < 4; j++) {
        out[j] = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j] + v.w * m[3][j];
    }
    return out;
}

WorldModel modelVertex(const DrawData& d, std::uint32_t v, float weight, float weightPrevious) {
    // A delta is the full step from the last frame, so a weight below 1 takes back (1 - weight) of
    // it. Vertex 0 has x = 1 and delta 0.5 in frame 2: weight 0.5 gives 0.75, and the previous
    // weight 0.25 gives 0.625.
    const std::uint32_t m = d.worldIndices[v];
    const float* p = &d.positions[3 * v];
    const float* dp = &d.positionDeltas[3 * v];
    const float4 current =
        rowTimes({p[0] - dp[0] * (1 - weight), p[1] - dp[1] * (1 - weight), p[2] - dp[2] * (1 - weight), 1.0f},
                 d.interpolatedWorldTransforms[m]);
    const float4 previous = rowTimes({p[0] - dp[0] * (1 - weightPrevious), p[1] - dp[1] * (1 - weightPrevious),
                                      p[2] - dp[2] * (1 - weightPrevious), 1.0f},
                                     d.prevWorldTransforms[m]);
    // The bytes are read as signed values and not scaled to -1..1, because the normalisation below
    // removes any common factor.
    const float n[3] = {static_cast<float>(static_cast<std::int8_t>(d.colorsNormals[4 * v])),
                        static_cast<float>(static_cast<std::int8_t>(d.colorsNormals[4 * v + 1])),
                        static_cast<float>(static_cast<std::int8_t>(d.colorsNormals[4 * v + 2]))};
    float4 normal;
    // A zero normal is left out, as its length would make the division 0 / 0. For the others w = 0
    // going in keeps translation out, and w is set to 1 in the result.
    if (n[0] != 0 || n[1] != 0 || n[2] != 0) {
        const float4 t = rowTimes({n[0], n[1], n[2], 0.0f}, d.invTWorldTransforms[m]);
        const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
        normal = {t.x / length, t.y / length, t.z / length, 1.0f};
    }
    return {current,
            normal,
            {current.x - previous.x, current.y - previous.y, current.z - previous.z, current.w - previous.w}};
}

void expectNear4(const float4& gpu, const float4& cpu, const char* what, std::uint32_t v) {
    for (int i = 0; i < 4; i++) {
        // The tolerance grows with the expected value: 1e-4 around 0, but 8e-4 around 7.
        EXPECT_NEAR(gpu[i], cpu[i], 1e-4f * (1.0f + std::abs(cpu[i]))) << what << " vertex " << v << " [" << i << "]";
    }
}

// Puts a recording wrapper in place of the worker's command list for the length of one dispatch,
// then runs the list and waits, so the outputs can be read back on return. Begin and end go to the
// real list directly and so do not show up among the returned calls.
std::vector<ForwardingCommandList::Call> recordPass(RenderWorker& worker, WorldTransformPass& pass) {
    std::unique_ptr<RenderCommandList> real = std::move(worker.commandList);
    ForwardingCommandList recording(real.get());
    real->begin();
    // The unique_ptr now points at a stack object. It has to be released before the real list is
    // moved back, or the assignment would delete the wrapper.
    worker.commandList.reset(&recording);
    pass.dispatch(worker.commandList.get(), LibraryEnvironment::library());
    (void)worker.commandList.release();
    worker.commandList = std::move(real);
    worker.commandList->end();
    worker.execute();
    worker.wait();
    return recording.calls;
}

TEST_F(InterpolationGpuTest, WorldTransformPassMatchesTheModel) {
    buildFrames();
    Workload& w = run.workload(2);
    const InterpolationArguments a = arguments(0.5f, 0.25f);
    InterpolatedDataHolder transforms(InterpolatedDataHolder::Kind::Transforms);
    transforms.start(worker.get());
    transforms.copy(a);
    transforms.upload(a);
    finish({transforms.uploader.get()});

    WorldTransformPass pass(&device);
    // prepare continues after the vertices already counted in the outputs, so they are reset for
    // it to start at vertex 0.
    DrawData::resetSecondaryOutputs(w);
    pass.prepare(w, a);
    EXPECT_EQ(pass.constants.vertexStart, 0u);
    EXPECT_EQ(pass.constants.vertexCount, 5u);
    EXPECT_EQ(pass.constants.curFrameWeight, 0.5f);
    EXPECT_EQ(pass.constants.prevFrameWeight, 0.25f);
    for (const OutputBuffer& output : w.secondaryOutputs) {
        // Five vertices of one float4 each: 5 * 16 = 80 bytes.
        EXPECT_EQ(output.used, 80u);
    }
    const auto calls = recordPass(*worker, pass);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "barriers");
    ASSERT_EQ(calls[0].buffers.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(calls[0].buffers[i].buffer, w.secondaryOutputs[i].buffer.get());
        EXPECT_EQ(calls[0].buffers[i].accessBits, RenderBufferAccess::WRITE);
        EXPECT_EQ(calls[2].buffers[i].accessBits, RenderBufferAccess::READ);
    }
    EXPECT_EQ(calls[1].name, "dispatch");
    EXPECT_EQ(calls[1].groups[0], 1u);

    const DrawData& d = w.drawData;
    const auto positions = readBack<float4>(w.secondaryOutputs[0].buffer.get(), 5);
    const auto normals = readBack<float4>(w.secondaryOutputs[1].buffer.get(), 5);
    const auto velocities = readBack<float4>(w.secondaryOutputs[2].buffer.get(), 5);
    for (std::uint32_t v = 0; v < 5; v++) {
        const WorldModel m = modelVertex(d, v, a.weight, a.weightPrevious);
        expectNear4(positions[v], m.position, "position", v);
        expectNear4(normals[v], m.normal, "normal", v);
        expectNear4(velocities[v], m.velocity, "velocity", v);
    }
    // The moving transform's vertices move; the still one's do not.
    EXPECT_NE(velocities[0].x, 0.0f);
    // Exact equality holds because the still transform has the same matrix and zero deltas on both
    // sides of the subtraction.
    EXPECT_EQ(velocities[3].x, 0.0f);
    EXPECT_EQ(normals[2].w, 0.0f) << "a zero normal stays zero";

    // Everything moved this frame: the next prepare finds nothing, and nothing is recorded.
    pass.prepare(w, a);
    // The outputs already hold 80 bytes, so the start moves to 80 / 16 = 5 and no vertices are
    // left.
    EXPECT_EQ(pass.constants.vertexStart, 5u);
    EXPECT_EQ(pass.constants.vertexCount, 0u);
    // With a count of 0 the pass records neither the dispatch nor the barriers around it.
    EXPECT_TRUE(recordPass(*worker, pass).empty());
}

} // namespace
} // namespace Lanth::test
