// Runs the display-list fuzz entry over generated lists for a fixed time, and
// a few hundred of them through the full sync's GPU work and the workload
// thread on lavapipe; the address and undefined-behaviour sanitizers fail the
// test on any report.

#include "platform/thread_inspection.hpp"
#include "platform/threads.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern std::uint64_t lanthFuzzTriangles;
extern std::uint64_t lanthFuzzRenderedWorkloads;
bool lanthFuzzUseGPU(bool on);
void lanthFuzzEnd();

namespace {

// The name of a thread of this process, as the system has it.
std::string threadName(std::uint64_t id) {
    std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The renderer and its threads end before the process does: the sanitizers'
// leak check at exit, which stops every thread it finds, then finds only this one.
class EndsTheRenderer : public ::testing::Environment {
public:
    void TearDown() override {
        lanthFuzzEnd();
        std::string left;
        for (const std::uint64_t id : platform::list_process_threads()) {
            if (id != platform::current_thread_id()) {
                left += " " + threadName(id);
            }
        }
        EXPECT_EQ(left, "") << "threads still running once the renderer ended";
    }
};
const ::testing::Environment* const endsTheRenderer = ::testing::AddGlobalTestEnvironment(new EndsTheRenderer);

class Generator {
public:
    explicit Generator(std::uint64_t seed) : state(seed | 1) {}
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 16);
    }
    std::uint32_t below(std::uint32_t limit) { return limit == 0 ? 0 : next() % limit; }

    // A value of the kind that breaks bounds: segment addresses, the ends of
    // guest memory, huge counts and indices.
    std::uint32_t word() {
        const std::uint32_t interesting[] = {0,           1,           0xFFFFFFFFu, 0x80000000u,
                                             0x001FFFF8u, 0x00200000u, 0x00FFFFF8u, 0x06000000u,
                                             0x7FFFFFF8u, 0x0000FFFFu, 0x4C4E54u,   0x00000040u};
        switch (below(4)) {
        case 0: return interesting[below(sizeof interesting / sizeof interesting[0])];
        case 1: return (below(16) << 24) | (below(0x8000) << 3);
        default: return next();
        }
    }

    // With bounded set, colour images, scissors and tiles stay a few hundred
    // pixels or texels wide, so that each list renders in moments on the CPU's GPU.
    std::vector<std::uint8_t> input(bool bounded = false) {
        std::vector<std::uint8_t> bytes(8);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(next());
        }
        // Opcodes the synthetic build and the RDP know, and some it does not.
        static const std::uint8_t opcodes[] = {0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0xD7, 0xD8, 0xD9, 0xDA,
                                               0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4,
                                               0xE5, 0xE9, 0xED, 0xEF, 0xF0, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6,
                                               0xF7, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF, 0x08, 0x0F, 0x24, 0x33};
        const std::uint32_t commands = 1 + below(200);
        for (std::uint32_t i = 0; i < commands; i++) {
            std::uint32_t w0 = word();
            if (below(4) != 0) {
                const std::uint8_t op = below(3) == 0 ? bytes[1] : opcodes[below(sizeof opcodes)];
                w0 = (w0 & 0x00FFFFFFu) | (static_cast<std::uint32_t>(op) << 24);
            }
            if (below(8) == 0) {
                w0 = 0xE04C4E54u;
            }
            std::uint32_t w1 = word();
            if (bounded) {
                bound(w0, w1);
            }
            for (std::uint32_t w : {w0, w1}) {
                for (int k = 0; k < 4; k++) {
                    bytes.push_back(static_cast<std::uint8_t>(w >> (8 * k)));
                }
            }
        }
        return bytes;
    }

private:
    static void bound(std::uint32_t& w0, std::uint32_t& w1) {
        switch (w0 >> 24) {
        case 0xFF: // colour image: width
            w0 &= ~0xE00u;
            break;
        case 0xED: // scissor
        case 0xF2: // tile size
        case 0xF4: // tile load
            w0 &= ~0x00800800u;
            w1 &= ~0x00800800u;
            break;
        case 0xF5: // tile: masks below 8
            w1 &= ~((1u << 7) | (1u << 17));
            break;
        default: break;
        }
    }

    std::uint64_t state;
};

TEST(DisplayListFuzzTest, GeneratedListsRunCleanForAFixedTime) {
    // Seconds to spend; CI runs the default.
    double seconds = 5.0;
    if (const char* value = std::getenv("LANTH_FUZZ_SECONDS")) {
        seconds = std::atof(value);
    }
    Generator generator(0x5EED1234u);
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t inputs = 0;
    // At least a fixed number of inputs, whatever the machine's speed.
    while (inputs < 2000 || std::chrono::steady_clock::now() < stop) {
        const std::vector<std::uint8_t> input = generator.input();
        LLVMFuzzerTestOneInput(input.data(), input.size());
        inputs++;
    }
    RecordProperty("inputs", static_cast<int>(inputs));
    RecordProperty("triangles", static_cast<int>(lanthFuzzTriangles));
    // The generated lists reach the triangle and rectangle emitters.
    EXPECT_GT(lanthFuzzTriangles, inputs / 100);
}

// The 300 lists, each rendered before the next, in shards that CTest runs side
// by side: shard k renders lists k*50 to k*50+49 of the one generated sequence,
// making and dropping the lists before them, so every shard renders the lists
// an unsharded run would. Shard 0 runs first and leaves the driver's compiled
// pipelines in its shader cache for the others (tests/renderer/CMakeLists.txt).
constexpr std::uint64_t Lists = 300;
constexpr std::uint64_t Shards = 6;

class DisplayListFuzzGpuTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(DisplayListFuzzGpuTest, GeneratedListsRunThroughTheWorkloadThreadOnLavapipe) {
    if (!lanthFuzzUseGPU(true)) {
        GTEST_SKIP() << "no Vulkan device";
    }
    // Lists the other case does not make.
    Generator generator(0xC0FFEE77u);
    const std::uint64_t first = GetParam() * Lists / Shards;
    const std::uint64_t last = (GetParam() + 1) * Lists / Shards;
    for (std::uint64_t i = 0; i < first; i++) {
        generator.input(true);
    }
    const std::uint64_t before = lanthFuzzRenderedWorkloads;
    const std::uint64_t trianglesBefore = lanthFuzzTriangles;
    for (std::uint64_t i = first; i < last; i++) {
        const std::vector<std::uint8_t> input = generator.input(true);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    lanthFuzzUseGPU(false);
    EXPECT_EQ(lanthFuzzRenderedWorkloads - before, last - first);
    // The lists reach the emitters in every shard.
    EXPECT_GT(lanthFuzzTriangles - trianglesBefore, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shards, DisplayListFuzzGpuTest, ::testing::Range<std::uint64_t>(0, Shards));

} // namespace
