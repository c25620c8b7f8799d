// An audio task's command list as the game's synthesizer builds it, run by the
// translated audio microcode with the game's microcode data: whatever the
// commands, their lengths and the addresses they name, every access stays
// inside the signal processor's memory and guest memory.
#include "fuzz_seeds.hpp"

#include "audio_commands.hpp"
#include "guest_machine.hpp"
#include "rsp/vosk_audio.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rsp_run_task.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint32_t task_at = 0x1000;
constexpr std::uint32_t data_at = 0x2000;
constexpr std::uint32_t list_at = 0x4000;
constexpr std::size_t list_limit = 0x2000;

std::string words(std::initializer_list<std::uint32_t> list) {
    std::string bytes;
    for (std::uint32_t w : list) {
        for (int b = 3; b >= 0; b--) {
            bytes.push_back(static_cast<char>(w >> (8 * b)));
        }
    }
    return bytes;
}

// Short lists of the command words the synthesizer emits: segment, set
// buffers, clear, load a buffer, resample, envelope mix, save a buffer.
zarn::fuzz::Seeds seeds() {
    return {
        words({0x06000000, 0x00020000, 0x08000000, 0x01700170, 0x02000000, 0x01700140}),
        words({0x04000000, 0x00030000, 0x08000170, 0x00000140, 0x05000000, 0x00040000, 0x0D000000, 0x00050000}),
        words({0x09000000, 0x80400000, 0x07000000, 0x00060000, 0x0B000000, 0x00000000}),
        words({0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x00000000}),
        "",
    };
}

zarn::MicrocodeFn* select_audio(const OSTask* task) {
    return task->type == vetrin::task_type_audio ? &vosk_audio_ucode : nullptr;
}

zarn::test::GuestMachine& machine() {
    static zarn::test::GuestMachine guest;
    static const zarn::HostRspCallbacks callbacks{&select_audio};
    zarn::set_rsp_callbacks(&callbacks);
    return guest;
}

std::uint32_t guest_of(std::uint32_t physical) {
    return guest::from_physical(physical);
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarn::test::GuestMachine& guest = machine();
    static const audio_test::UcodeImage image = audio_test::game_ucode_image();
    guest.put_bytes(guest_of(data_at), image.bytes);
    const std::size_t length = size < list_limit ? size : list_limit;
    guest.put_bytes(guest_of(list_at), std::vector<std::uint8_t>(data, data + length));
    std::array<std::uint32_t, 16> task{};
    task[0] = vetrin::task_type_audio;
    task[4] = 0x80100000u;
    task[6] = guest_of(data_at);
    task[7] = static_cast<std::uint32_t>(image.bytes.size());
    task[12] = guest_of(list_at);
    task[13] = static_cast<std::uint32_t>(length);
    for (std::uint32_t k = 0; k < 16; k++) {
        guest.put_u32(guest_of(task_at + 4 * k), task[k]);
    }
    const auto* record = reinterpret_cast<const OSTask*>(guest::word_ptr(guest.rdram(), guest_of(task_at)));
    zarn::rsp_run_task(guest.rdram(), record);
    return 0;
}
