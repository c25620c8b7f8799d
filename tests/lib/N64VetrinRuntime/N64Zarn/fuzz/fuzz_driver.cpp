// Runs a fuzz target for a fixed time on inputs mutated from its seeds. Built
// with the address and undefined-behaviour sanitizers, whose reports end the run.
// The target's own diagnostics are silenced; sanitizer reports still show.

#include "fuzz_driver.hpp"

#include <sanitizer/common_interface_defs.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Seed inputs run first unchanged, then a timed loop copies a pool entry, mutates it, hands it to
// the target and sometimes keeps the mutant for later rounds. One generator drives both the
// mutations and the pool choices, so a given seed repeats the same sequence of inputs, though the
// clock decides how far it gets. Output is redirected before the first target call, and from then
// on messages reach the user only through the saved descriptor report_fd.
int report_fd = 2;

using Input = std::vector<std::uint8_t>;

constexpr std::uint32_t interesting[] = {0,          1,          2,          3,          4,          6,
                                         0x7F,       0x80,       0xFF,       0x100,      0x7FFF,     0x8000,
                                         0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000, 0x80000001, 0x80010000,
                                         0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF, 0x1000,     0x2000};

// Applies one to four random edits in place. An edit whose size check fails does nothing but still
// uses up its step, so an input can come back unchanged.
void mutate(Input& input, std::mt19937_64& rng) {
    // Yields 0 to n - 1. n must not be zero, which is why the cases check the size before they
    // pick.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    int steps = 1 + static_cast<int>(pick(4));
    for (int s = 0; s < steps; s++) {
        switch (pick(7)) {
        case 0: // flip a bit
            if (!input.empty()) {
                input[pick(input.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
            }
            break;
        case 1: // a random byte
            if (!input.empty()) {
                input[pick(input.size())] = static_cast<std::uint8_t>(rng());
            }
            break;
        case 2: { // a field-sized value at an aligned offset
            if (input.size() >= 4) {
                // Only whole words are chosen: with 10 bytes, at is 0 or 4, so the four-byte copy
                // stays inside the input.
                std::size_t at = pick(input.size() / 4) * 4;
                std::uint32_t value =
                    pick(4) == 0 ? static_cast<std::uint32_t>(rng()) : interesting[pick(std::size(interesting))];
                std::memcpy(input.data() + at, &value, 4);
            }
            break;
        }
        case 3: { // insert bytes
            std::size_t at = pick(input.size() + 1);
            std::size_t count = 1 + pick(16);
            // One random value is repeated count times.
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), count, static_cast<std::uint8_t>(rng()));
            break;
        }
        case 4: // erase bytes
            if (!input.empty()) {
                std::size_t at = pick(input.size());
                std::size_t count = 1 + pick(std::min<std::size_t>(16, input.size() - at));
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                            input.begin() + static_cast<std::ptrdiff_t>(at + count));
            }
            break;
        case 5: // cut the end
            if (!input.empty()) {
                // The new length is below the old one and may be zero, so later steps and the
                // target can meet an empty input.
                input.resize(pick(input.size()));
            }
            break;
        default: { // repeat a chunk
            if (input.size() >= 4) {
                std::size_t from = pick(input.size() - 3);
                // Reaches at most the end of the input: with 10 bytes and from = 2, the pick is
                // below 5 and count is 4 to 8.
                std::size_t count = 4 + pick(std::min<std::size_t>(28, input.size() - from - 3));
                count = std::min(count, input.size() - from);
                // The chunk is copied out first because a vector's insert must not take its range
                // from the same vector.
                Input chunk(input.begin() + static_cast<std::ptrdiff_t>(from),
                            input.begin() + static_cast<std::ptrdiff_t>(from + count));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)), chunk.begin(),
                             chunk.end());
            }
            break;
        }
        }
    }
    // Checked once after all steps, so growth across generations stops at 65536 bytes.
    if (input.size() > (1u << 16)) {
        input.resize(1u << 16);
    }
}

void silence_output() {
    // The duplicate must be taken before descriptor 2 is redirected, or it would point to
    // /dev/null as well.
    report_fd = dup(2);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(report_fd)));
    int null_fd = open("/dev/null", O_WRONLY);
    // Text still buffered here goes to the old destinations; flushed after dup2 it would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    close(null_fd);
}

void say(const std::string& text) {
    ssize_t written = write(report_fd, text.data(), text.size());
    (void)written;
}

} // namespace

namespace n64zarn_fuzz {

// The message bypasses stdio, so nothing is left in a buffer when abort ends the process.
void fail(const char* what) {
    say(std::string("fuzz: property failed: ") + what + "\n");
    std::abort();
}

} // namespace n64zarn_fuzz

// fuzz_x [--seconds N] [--seed S]
int main(int argc, char** argv) {
    double seconds = 10;
    std::uint64_t seed = 1;
    // Arguments are read in pairs: an unknown name is skipped with its value, and a lone last
    // argument is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        }
    }
    std::vector<Input> pool = n64zarn_fuzz::seeds();
    // Must come before the silencing to be seen, and keeps the modulo by pool.size() below from
    // dividing by zero.
    if (pool.empty()) {
        std::fprintf(stderr, "fuzz: no seeds\n");
        return 1;
    }
    silence_output();
    for (const Input& input : pool) {
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    const std::size_t seed_count = pool.size();
    std::mt19937_64 rng(seed);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::uint64_t runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        // The clock is read once per 64 inputs, so a run can overshoot its time by up to a batch.
        for (int batch = 0; batch < 64; batch++, runs++) {
            Input input = pool[static_cast<std::size_t>(rng() % pool.size())];
            mutate(input, rng);
            LLVMFuzzerTestOneInput(input.data(), input.size());
            // Keep some mutants, so that mutations pile up over generations.
            if (rng() % 8 == 0) {
                // Seeds keep the front slots and are never replaced. With 7 seeds the pool grows
                // to 519 entries, then new mutants overwrite random slots from 7 to 518.
                if (pool.size() < seed_count + 512) {
                    pool.push_back(std::move(input));
                } else {
                    pool[seed_count + static_cast<std::size_t>(rng() % 512)] = std::move(input);
                }
            }
        }
    }
    say("fuzz: " + std::to_string(runs) + " inputs, no fault\n");
    return 0;
}
