// The audio microcode against the clock it must beat: one task of a 16-voice
// list produces 184 stereo frames, 5.75 ms of sound at the 32 kHz output rate.
#include "audio_commands.hpp"
#include "rsp/vosk_audio.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/core/rsp_run_task.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using audio_test::Cmd;

// Builds audio command lists and their data in guest memory and times running them as whole RSP
// tasks. A machine object owns the memory, registers the callback that answers with the microcode,
// and keeps the task record that prepare fills and run executes, so prepare must come first. One
// benchmark relates the mean time of a 16-voice task to the length of its sound; the other turns
// repeated ADPCM decodes into frames per second and a voice count. Both write their lists before
// the clock starts, so the timed loop only reruns a finished task.
constexpr double output_rate = 32000.0;
constexpr double seconds_per_task = 184.0 / output_rate;
// One ADPCM frame decodes to 16 samples, so a voice played at the output rate uses 32000 / 16 =
// 2000 frames a second.
constexpr double adpcm_frames_per_second_of_sound = output_rate / 16.0;

// These are physical addresses, which from_physical turns into guest addresses. The gaps set the
// limits: the data has 0x2000 bytes before it meets the list, and the list 0xC000 bytes, or 6144
// commands, before it meets the voices.
constexpr std::uint32_t task_at = 0x1000;
constexpr std::uint32_t data_at = 0x2000;
constexpr std::uint32_t list_at = 0x4000;
constexpr std::uint32_t voices_at = 0x10000;
constexpr std::uint32_t output_at = 0x40000;

zarn::MicrocodeFn* select_audio(const OSTask*) {
    return &vosk_audio_ucode;
}

class Machine {
public:
    Machine() : rdram_(zarn::bench::reserve_guest_memory()) {
        const zarn::HostRspCallbacks callbacks{&select_audio};
        zarn::set_rsp_callbacks(&callbacks);
    }
    // The destructor releases the guest memory, hence the deleted copies: two objects with one
    // pointer would release it twice.
    ~Machine() { zarn::release_guest_memory(rdram_); }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    void put(std::uint32_t physical, const std::vector<std::uint8_t>& bytes) {
        guest::copy_to_guest(rdram_, guest::from_physical(physical), bytes.data(), bytes.size());
    }

    // Places the list and the data and fills in the task record.
    void prepare(const audio_test::UcodeImage& image, const std::vector<Cmd>& list) {
        std::vector<std::uint8_t> words;
        // Each command becomes eight bytes, w0 before w1 and the highest byte first: a w0 of
        // 0x01020304 is stored as 01 02 03 04. The data_size below counts on these eight bytes.
        for (const Cmd& c : list) {
            for (std::uint32_t w : {c.w0, c.w1}) {
                for (int s = 24; s >= 0; s -= 8) {
                    words.push_back(static_cast<std::uint8_t>(w >> s));
                }
            }
        }
        put(list_at, words);
        put(data_at, image.bytes);
        task_ = reinterpret_cast<OSTask*>(guest::word_ptr(rdram_, guest::from_physical(task_at)));
        *task_ = OSTask{};
        task_->type = vetrin::task_type_audio;
        task_->ucode_data = guest::from_physical(data_at);
        task_->ucode_data_size = static_cast<std::uint32_t>(image.bytes.size());
        task_->data_ptr = guest::from_physical(list_at);
        task_->data_size = static_cast<std::uint32_t>(8 * list.size());
    }

    // Needs an earlier prepare, as task_ is null until then. The record stays in place, so one
    // prepare serves many runs.
    bool run() { return zarn::rsp_run_task(rdram_, task_); }

private:
    std::uint8_t* rdram_;
    OSTask* task_ = nullptr;
};

// Loads the codebook and sample frames of each voice at the addresses the voice itself names, and
// returns the voices for building lists.
std::vector<audio_test::Voice> place_voices(Machine& m, int count) {
    std::vector<audio_test::Voice> voices;
    for (const audio_test::PlacedVoice& p : audio_test::game_voices(count, voices_at, 7)) {
        m.put(p.voice.codebook, audio_test::game_codebook());
        m.put(p.voice.samples, p.frames);
        voices.push_back(p.voice);
    }
    return voices;
}

// One audio task of a 16-voice frame, against the budget of the sound it
// makes: its 184 frames must take less time to make than to play.
void BM_AudioTask16Voices(benchmark::State& state) {
    Machine m;
    std::vector<audio_test::Voice> voices = place_voices(m, 16);
    const audio_test::UcodeImage image = audio_test::game_ucode_image();
    m.prepare(image, audio_test::game_frame(voices, output_at));
    // This untimed run leaves the saved states that the second list continues from.
    if (!m.run()) {
        state.SkipWithError("the first task failed");
        return;
    }
    // Voices then continue from their saved states, as in play.
    for (audio_test::Voice& v : voices) {
        v.first = false;
    }
    // The first list is already in guest memory as bytes, so clearing the flags in the vector
    // takes effect only once the list is built and written again.
    m.prepare(image, audio_test::game_frame(voices, output_at));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.run());
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_task", us, seconds_per_task * 1e6);
}
BENCHMARK(BM_AudioTask16Voices);

// Forty decodes of 16 frames each per task, from data the task itself brings.
void BM_AdpcmFrames(benchmark::State& state) {
    Machine m;
    audio_test::UcodeImage image = audio_test::game_ucode_image();
    const std::vector<std::uint8_t> book = audio_test::game_codebook();
    // The codebook has 0x100 bytes before the frames at 0x4F0; a longer one would be partly
    // overwritten by them. Sixteen frames of 9 bytes end at 0x580, so the image must be at least
    // that long.
    std::copy(book.begin(), book.end(), image.bytes.begin() + 0x3F0);
    // The fixed seed gives every run the same bytes to decode.
    std::mt19937 rng(11);
    for (std::uint32_t f = 0; f < 16; f++) {
        // The header's high half stays 8 while the low half alternates: frame 2 gets 0x80 and
        // frame 3 gets 0x81. Eight data bytes follow, two samples to a byte.
        image.bytes[0x4F0 + 9 * f] = static_cast<std::uint8_t>((f % 2) | (8 << 4));
        for (std::uint32_t b = 1; b < 9; b++) {
            image.bytes[0x4F0 + 9 * f + b] = static_cast<std::uint8_t>(rng());
        }
    }
    std::vector<Cmd> list;
    constexpr int decodes = 40;
    constexpr int frames_per_decode = 16;
    for (int i = 0; i < decodes; i++) {
        // Each decode gets an address of its own, 0x40 past the last. The length is that of the
        // output: 16 frames of 16 two-byte samples make 512 bytes.
        list.push_back(audio_test::decode_adpcm(voices_at + 0x40 * static_cast<std::uint32_t>(i), i % 2,
                                                32 * frames_per_decode, 0, 0x100));
    }
    m.prepare(image, list);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.run());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(decodes * frames_per_decode) * static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "adpcm_frames_per_s", frames / seconds);
    // How many voices one core could decode as fast as they play.
    zarn::bench::report_figure(state, "realtime_voices", frames / seconds / adpcm_frames_per_second_of_sound);
}
BENCHMARK(BM_AdpcmFrames);

} // namespace
