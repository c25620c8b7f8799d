/*
 * Chooses the microcode function for each RSP task and, when the audio log switch is on, reports
 * what the audio command lists contain. route_rsp_task gives non-audio tasks a no-op and audio
 * tasks the real audio microcode. With the log on it returns dump_audio_task instead, after saving
 * the task's list pointer and size in the shared Routing state. dump_audio_task then reads that
 * state, prints or counts the commands, and still runs the real microcode, so logging does not
 * replace the audio work.
 */
#include "zarn_host/rsp_routing.hpp"
#include "zarn_host/rsp_routing_testing.hpp"

#include "rsp/vosk_audio.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"
#include "platform/debug_switches.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace zarn_host {

namespace {

constexpr unsigned described_tasks = 4;
constexpr unsigned described_audio_tasks = 8;
constexpr unsigned listed_dumps = 2;
constexpr std::uint32_t listed_commands = 40;
constexpr unsigned histogram_period = 256;

// Guest words the sound-driver line reads.
constexpr std::uint32_t mix_input_a = 0x80104DB0u;
constexpr std::uint32_t mix_input_b = 0x80105850u;
constexpr std::uint32_t mix_input_c = 0x80106610u;
constexpr std::uint32_t queue_write = 0x80060508u;
constexpr std::uint32_t queue_read = 0x80060504u;
constexpr std::uint32_t sound_handles = 0x800604E8u;
constexpr std::uint32_t current_track = 0x80036748u;
constexpr std::uint32_t music_handle = 0x8002EED0u;
constexpr std::uint32_t voice_count = 0x800604C8u;
constexpr std::uint32_t voice_array = 0x800604D0u;
constexpr std::uint32_t voice_record_size = 344;
constexpr std::uint32_t max_voices = 64;
constexpr std::uint32_t audio_list_head = 0x80036F54u;

// Counters and the last audio task's list, kept between calls. histogram has one slot for each
// opcode 0x00 to 0x0F; audio_log stays empty until the switch is first looked up.
struct Routing {
    unsigned tasks_seen = 0;
    unsigned audio_tasks_seen = 0;
    unsigned dumps = 0;
    std::uint32_t data_ptr = 0;
    std::uint32_t data_size = 0;
    std::array<unsigned, 16> histogram{};
    std::optional<bool> audio_log;
};

Routing& routing() {
    static Routing instance;
    return instance;
}

// Asks for the switch once and keeps the answer, so later changes to it go unnoticed until
// reset_rsp_routing.
bool audio_log() {
    Routing& r = routing();
    if (!r.audio_log) {
        r.audio_log = platform::debug_switches::is_set(platform::debug_switches::audio_log);
    }
    return *r.audio_log;
}

// Inside guest RAM: a pointer beyond the read-write window would fault the host.
bool is_guest_address(std::uint32_t address) {
    return address >= zarn::guest_ram_base && address - zarn::guest_ram_base < zarn::guest_rw_size;
}

// ORs 16 consecutive words, 64 bytes, into one value: zero means that the whole stretch is zero,
// anything else that at least one bit is set.
std::uint32_t or_of_words(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 16; i++) {
        value |= guest::read_u32(rdram, address + 4 * i);
    }
    return value;
}

void print_list(const std::uint8_t* rdram, const Routing& r) {
    std::fprintf(stderr, "[rsp][acmd] list @0x%08X size=0x%X:\n", r.data_ptr, r.data_size);
    // A command is two words, 8 bytes, and a partial one at the end is left out: size 0x18 lists
    // three commands, 0x14 lists two.
    for (std::uint32_t i = 0; i < listed_commands && 8 * (i + 1) <= r.data_size; i++) {
        const std::uint32_t w0 = guest::read_u32(rdram, r.data_ptr + 8 * i);
        const std::uint32_t w1 = guest::read_u32(rdram, r.data_ptr + 8 * i + 4);
        // The top byte of the first word is the opcode and the low 24 bits its parameters, so
        // 0x01000040 prints as 01 000040.
        std::fprintf(stderr, "  %02X %06X %08X\n", w0 >> 24, w0 & 0xFFFFFFu, w1);
    }
}

void count_commands(const std::uint8_t* rdram, Routing& r) {
    for (std::uint32_t offset = 0; offset + 8 <= r.data_size; offset += 8) {
        const std::uint32_t opcode = guest::read_u32(rdram, r.data_ptr + offset) >> 24;
        // Opcodes above 0x0F share the last slot, which keeps the index inside the array: 0x1F is
        // counted under 0F.
        r.histogram[opcode < 0x10 ? opcode : 0x0F]++;
    }
}

void print_sound_driver(const std::uint8_t* rdram) {
    const std::uint32_t voices = guest::read_u32(rdram, voice_count);
    const std::uint32_t array = guest::read_u32(rdram, voice_array);
    unsigned active = 0;
    unsigned flagged = 0;
    // The unsigned subtraction rejects zero and too many voices in one test: 0 - 1 wraps to
    // 0xFFFFFFFF and fails, 64 - 1 is 63 and passes. Otherwise the scan is skipped and both counts
    // stay 0.
    if (voices - 1 < max_voices && is_guest_address(array)) {
        for (std::uint32_t i = 0; i < voices; i++) {
            const std::uint32_t voice = array + i * voice_record_size;
            active += guest::read_u32(rdram, voice + 4) != 0 ? 1 : 0;
            flagged += (guest::read_u32(rdram, voice) & 1u) != 0 ? 1 : 0;
        }
    }
    // Follows a chain of guest pointers: the word at audio_list_head points to a slot, the slot
    // holds the head, and the handler is 8 bytes into the head. Each pointer is range-checked
    // before it is read through, and a bad one makes the later values 0.
    const std::uint32_t head_slot = guest::read_u32(rdram, audio_list_head);
    const std::uint32_t head = is_guest_address(head_slot) ? guest::read_u32(rdram, head_slot) : 0;
    const std::uint32_t handler = is_guest_address(head) ? guest::read_u32(rdram, head + 8) : 0;
    std::fprintf(stderr,
                 "[voice] qw=%u qr=%u handles=%u track=%u hmus=%08X voices=%u act=%u flag=%u alhead=%08X "
                 "handler=%08X\n",
                 guest::read_u32(rdram, queue_write), guest::read_u32(rdram, queue_read),
                 guest::read_u32(rdram, sound_handles), guest::read_u16(rdram, current_track),
                 guest::read_u32(rdram, music_handle), voices, active, flagged, head, handler);
}

void print_histogram(const std::uint8_t* rdram, const Routing& r) {
    std::fputs("[rsp][acmd-histo] ", stderr);
    for (unsigned opcode = 0; opcode < r.histogram.size(); opcode++) {
        if (r.histogram[opcode] != 0) {
            std::fprintf(stderr, "%02X:%u ", opcode, r.histogram[opcode]);
        }
    }
    std::fprintf(stderr, "| in104DB0=%08X in105850=%08X in106610=%08X\n", or_of_words(rdram, mix_input_a),
                 or_of_words(rdram, mix_input_b), or_of_words(rdram, mix_input_c));
    print_sound_driver(rdram);
}

} // namespace

zarn::MicrocodeFn* route_rsp_task(const OSTask* task) {
    Routing& r = routing();
    if (r.tasks_seen < described_tasks) {
        r.tasks_seen++;
        std::fprintf(stderr, "[rsp] task type=%u ucode=0x%08X ucode_data=0x%08X ucode_size=0x%X\n", task->type,
                     task->ucode, task->ucode_data, task->ucode_size);
    }
    // Tested before the audio log, so the audio counters and the saved list are left alone by
    // other task types.
    if (task->type != vetrin::task_type_audio) {
        std::fprintf(stderr, "[rsp] unknown task type=%u \u2014 running no-op ucode\n", task->type);
        return &noop_ucode;
    }
    if (!audio_log()) {
        return &vosk_audio_ucode;
    }
    if (r.audio_tasks_seen < described_audio_tasks) {
        r.audio_tasks_seen++;
        std::fprintf(stderr, "[rsp][aud] data_ptr=0x%08X data_size=0x%X yield_data_ptr=0x%08X output_buff=0x%08X\n",
                     task->data_ptr, task->data_size, task->yield_data_ptr, task->output_buff);
    }
    // A microcode function receives just rdram and an address, so the list travels through the
    // shared state. The returned function has to run before the next audio task is routed, or it
    // would report that task's list.
    r.data_ptr = task->data_ptr;
    r.data_size = task->data_size;
    return &dump_audio_task;
}

int noop_ucode(std::uint8_t*, std::uint32_t) {
    return 1;
}

void report_audio_task(const std::uint8_t* rdram) {
    Routing& r = routing();
    // Counted even when the list pointer is outside guest RAM, so such a task still uses up one of
    // the listed dumps and moves the histogram period on.
    r.dumps++;
    const bool in_guest = is_guest_address(r.data_ptr);
    if (r.dumps <= listed_dumps && in_guest) {
        print_list(rdram, r);
    }
    if (in_guest) {
        count_commands(rdram, r);
    }
    // Prints at dumps 256, 512 and so on. The histogram is not cleared afterwards, so its numbers
    // are totals since the last reset.
    if (r.dumps % histogram_period == 0) {
        print_histogram(rdram, r);
    }
}

int dump_audio_task(std::uint8_t* rdram, std::uint32_t ucode_address) {
    report_audio_task(rdram);
    return vosk_audio_ucode(rdram, ucode_address);
}

// Clears all counters. An empty argument makes the next audio_log call look the switch up again,
// while true or false overrides it.
void reset_rsp_routing(std::optional<bool> audio_log_enabled) {
    Routing& r = routing();
    r = Routing{};
    r.audio_log = audio_log_enabled;
}

} // namespace zarn_host
