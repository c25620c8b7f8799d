/*
 * Runs a command list through the audio microcode function and, on request, through the reference
 * model, then compares the DMEM and guest memory the two leave behind. A test places its inputs
 * with put or put_halves, calls run, and then calls expect_model_agrees or reads single values.
 * Microcode DMEM is a global of the runtime and not part of the rig, so its contents can carry
 * over from one run to the next.
 */
#include "audio_rig.hpp"

#include "rsp/vosk_audio.hpp"
#include "zarn/core/rsp_run_task.hpp"

#include <array>

namespace audio_test {

namespace {

zarn::MicrocodeFn* select_audio(const OSTask* task) {
    return task->type == vetrin::task_type_audio ? &vosk_audio_ucode : nullptr;
}

std::uint32_t guest_of(std::uint32_t physical) {
    return guest::from_physical(physical);
}

} // namespace

// The task callback is registered outside the rig and the destructor clears it, so two rigs alive
// at once would share one registration.
AudioRig::AudioRig(std::uint32_t ram_size) : ram_size_(ram_size) {
    const zarn::HostRspCallbacks callbacks{&select_audio};
    zarn::set_rsp_callbacks(&callbacks);
}

AudioRig::~AudioRig() {
    zarn::set_rsp_callbacks(nullptr);
}

void AudioRig::put(std::uint32_t physical, const std::vector<std::uint8_t>& bytes) {
    machine_.put_bytes(guest_of(physical), bytes);
}

void AudioRig::put_halves(std::uint32_t physical, const std::vector<std::int16_t>& halves) {
    for (std::size_t i = 0; i < halves.size(); i++) {
        guest::write_u16_unaligned(machine_.rdram(), guest_of(physical + static_cast<std::uint32_t>(2 * i)),
                                   static_cast<std::uint16_t>(halves[i]));
    }
}

std::vector<std::uint8_t> AudioRig::bytes(std::uint32_t physical, std::size_t size) const {
    // The word path needs both address and size to be multiples of 4; other requests go to
    // bytes_at.
    if ((physical & 3u) != 0 || (size & 3u) != 0) {
        return machine_.bytes_at(guest_of(physical), size);
    }
    // Word by word: whole snapshots of guest memory stay quick.
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; i += 4) {
        const std::uint32_t w = machine_.u32_at(guest_of(physical + static_cast<std::uint32_t>(i)));
        out[i] = static_cast<std::uint8_t>(w >> 24);
        out[i + 1] = static_cast<std::uint8_t>(w >> 16);
        out[i + 2] = static_cast<std::uint8_t>(w >> 8);
        out[i + 3] = static_cast<std::uint8_t>(w);
    }
    return out;
}

std::int16_t AudioRig::half(std::uint32_t physical) const {
    return static_cast<std::int16_t>(guest::read_u16_unaligned(machine_.rdram(), guest_of(physical)));
}

bool AudioRig::run(const UcodeImage& image, const std::vector<Cmd>& list, std::optional<std::uint32_t> size,
                   bool with_model) {
    // Command words are laid out high byte first, as put expects guest bytes: 0x02000010 becomes
    // 02 00 00 10.
    std::vector<std::uint8_t> words;
    for (const Cmd& c : list) {
        for (std::uint32_t w : {c.w0, c.w1}) {
            for (int b = 3; b >= 0; b--) {
                words.push_back(static_cast<std::uint8_t>(w >> (8 * b)));
            }
        }
    }
    put(list_at, words);
    put(data_at, image.bytes);

    // An explicit size replaces the real length in the task record only, so a test can announce a
    // list shorter or longer than the one stored.
    const std::uint32_t list_size = size.value_or(static_cast<std::uint32_t>(8 * list.size()));
    std::array<std::uint32_t, 16> task{};
    task[0] = vetrin::task_type_audio;
    task[4] = 0x80100000u;       // microcode text: not read
    task[6] = guest_of(data_at); // microcode data
    task[7] = static_cast<std::uint32_t>(image.bytes.size());
    task[12] = guest_of(list_at); // the command list
    task[13] = list_size;
    for (std::uint32_t k = 0; k < 16; k++) {
        machine_.put_u32(guest_of(task_at + 4 * k), task[k]);
    }

    // Recorded on every run, so a run without the model makes expect_model_agrees fail instead of
    // comparing with older results.
    model_ran_ = with_model;
    if (with_model) {
        // The model takes its copy of DMEM and guest memory before the microcode runs; afterwards
        // it would start from finished results. Its exit value goes to model_exit_, while run
        // returns what rsp_run_task reports.
        for (std::uint32_t a = 0; a < zarn::rsp_dmem_size; a++) {
            model_.dmem[a] = dmem_byte(a);
        }
        model_.ram = bytes(0, ram_size_);
        model_exit_ = model_.run_task(task);
    }
    const auto* record = reinterpret_cast<const OSTask*>(guest::word_ptr(machine_.rdram(), guest_of(task_at)));
    return zarn::rsp_run_task(machine_.rdram(), record);
}

// Stops at the first difference, and looks at guest memory only once DMEM matches. Exit values are
// not compared here.
void AudioRig::expect_model_agrees() const {
    ASSERT_TRUE(model_ran_);
    for (std::uint32_t a = 0; a < zarn::rsp_dmem_size; a++) {
        if (dmem_byte(a) != model_.dmem[a]) {
            ADD_FAILURE() << "DMEM differs from the model first at 0x" << std::hex << a << ": 0x" << int{dmem_byte(a)}
                          << " instead of 0x" << int{model_.dmem[a]};
            return;
        }
    }
    const std::vector<std::uint8_t> ram = bytes(0, ram_size_);
    for (std::uint32_t a = 0; a < ram_size_; a++) {
        if (ram[a] != model_.ram[a]) {
            ADD_FAILURE() << "guest memory differs from the model first at physical 0x" << std::hex << a << ": 0x"
                          << int{ram[a]} << " instead of 0x" << int{model_.ram[a]};
            return;
        }
    }
}

std::uint8_t AudioRig::dmem_byte(std::uint32_t address) {
    // Each DMEM word is kept in host order, so the byte index within it is reversed: address 0x2B0
    // is read at 0x2B3. Addresses wrap at 4096.
    return zarn::rsp_dmem[(address & 0xFFF) ^ 3];
}

std::int16_t AudioRig::dmem_half(std::uint32_t address) {
    return static_cast<std::int16_t>((dmem_byte(address) << 8) | dmem_byte(address + 1));
}

std::uint32_t AudioRig::dmem_word(std::uint32_t address) {
    // Both halves pass through an unsigned type, since a negative low half would otherwise set all
    // the upper bits: 0x0001 and 0xFFFF must give 0x0001FFFF.
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(dmem_half(address))) << 16) |
           static_cast<std::uint16_t>(dmem_half(address + 2));
}

} // namespace audio_test
