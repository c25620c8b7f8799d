#pragma once

// Audio frames of the synthesizer scene as the audio thread makes them, run on
// the runtime's audio microcode: the sample DMA cache's collection, the
// synthesizer's frame (which runs its players), the frame's task.

#include "audio_commands.hpp"
#include "guest_machine.hpp"
#include "synth_scene.hpp"

#include "game/functions.hpp"
#include "rsp/vosk_audio.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/os_task.hpp"
#include "vetrin/threads.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/core/rsp_run_task.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sound_test {

class MicrocodeFrames {
public:
    static constexpr std::uint32_t task_at = 0x80001000u;
    static constexpr std::uint32_t ucode_data_at = 0x80002000u;

    explicit MicrocodeFrames(zarn::test::GuestMachine& m) : m_(m) {
        const zarn::HostRspCallbacks callbacks{&select_audio};
        zarn::set_rsp_callbacks(&callbacks);
        m_.put_bytes(ucode_data_at, audio_test::game_ucode_image().bytes);
        vetrin::set_game_thread_flag(true);
    }
    ~MicrocodeFrames() {
        zarn::set_rsp_callbacks(nullptr);
        vetrin::handle_external_messages(m_.rdram());
        vetrin::set_game_thread_flag(false);
        zarn::set_rom_image({});
    }
    MicrocodeFrames(const MicrocodeFrames&) = delete;
    MicrocodeFrames& operator=(const MicrocodeFrames&) = delete;

    // One frame of this many sample frames; returns its left channel.
    std::vector<std::int16_t> render(std::uint32_t samples) {
        m_.call(func_80026944);
        synth_scene::frame(m_.rdram(), m_.ctx(), static_cast<std::int32_t>(samples));
        OSTask* task = reinterpret_cast<OSTask*>(guest::word_ptr(m_.rdram(), task_at));
        *task = OSTask{};
        task->type = vetrin::task_type_audio;
        task->ucode_data = ucode_data_at;
        task->ucode_data_size = static_cast<std::uint32_t>(audio_test::game_ucode_image().bytes.size());
        task->data_ptr = synth_scene::list_at;
        task->data_size = 8 * m_.u32_at(synth_scene::count_at);
        EXPECT_TRUE(zarn::rsp_run_task(m_.rdram(), task));
        std::vector<std::int16_t> left;
        for (std::uint32_t i = 0; i < samples; i++) {
            left.push_back(static_cast<std::int16_t>(m_.u16_at(synth_scene::output_at + 4 * i)));
        }
        return left;
    }

private:
    static zarn::MicrocodeFn* select_audio(const OSTask* task) {
        return task->type == vetrin::task_type_audio ? &vosk_audio_ucode : nullptr;
    }

    zarn::test::GuestMachine& m_;
};

} // namespace sound_test
