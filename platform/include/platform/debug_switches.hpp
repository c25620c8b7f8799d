#pragma once

// The diagnostic switches: environment variables that turn on trace lines, logs,
// captures, watches and the automatic boot. Each is named here and nowhere else;
// code reads a switch through text(), is_set() or integer(). What each one does,
// and where it is read, is in docs/debug-switches.md.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace platform::debug_switches {

struct Switch {
    const char* name;
};

// The host program.
inline constexpr Switch autoboot{"QZV_AUTOBOOT"};
inline constexpr Switch virtual_pads{"QZV_VPADS"};
inline constexpr Switch audio_log{"QZV_AUDIO_LOG"};
inline constexpr Switch capture_delay{"QZV_RDC_T"};
inline constexpr Switch sample{"QZV_SAMPLE"};
inline constexpr Switch write_watch{"QZVX_WRITEWATCH"};
// The runtime, the OS layer and the game's code.
inline constexpr Switch trace{"QZV_TRACE"};
inline constexpr Switch input_log{"QZV_INPUT_LOG"};
inline constexpr Switch block_log{"QZV_BLOCK_LOG"};
inline constexpr Switch health_log{"QZV_HEALTH_LOG"};
inline constexpr Switch sched_log{"QZV_SCHED_LOG"};
inline constexpr Switch spray_watch{"QZVX_SPRAYWATCH"};
inline constexpr Switch task_watch{"QZVX_TASKWATCH"};
inline constexpr Switch vi_log{"QZV_VI_LOG"};
// The renderer.
inline constexpr Switch inspector{"QZV_INSPECTOR"};
inline constexpr Switch present_log{"QZV_PRESENT_LOG"};
inline constexpr Switch present_lum{"QZV_PRESENT_LUM"};
inline constexpr Switch gpu_time{"QZV_GPU_TIME"};
inline constexpr Switch hash_log{"QZV_HASH_LOG"};
inline constexpr Switch hash_pairs{"QZV_HASH_PAIRS"};
inline constexpr Switch hash_dump{"QZV_HASH_DUMP"};
inline constexpr Switch lum_end{"QZV_LUM_END"};
inline constexpr Switch bmp_start{"QZV_BMP_START"};
inline constexpr Switch bmp_count{"QZV_BMP_COUNT"};
inline constexpr Switch no_interp{"QZV_NO_INTERP"};
inline constexpr Switch no_pair_reuse{"QZV_NO_PAIR_REUSE"};
inline constexpr Switch no_picture_repeat{"QZV_NO_PICTURE_REPEAT"};
inline constexpr Switch picture_bands{"QZV_PICTURE_BANDS"};
inline constexpr Switch crop{"QZV_CROP"};
inline constexpr Switch vertex_log{"QZVX_VTXLOG"};
inline constexpr Switch matrix_log{"QZVX_MTXLOG"};

inline constexpr std::array all{
    autoboot,   virtual_pads,      audio_log,     capture_delay, sample,        write_watch, trace,
    input_log,  block_log,         health_log,    sched_log,     spray_watch,   task_watch,  vi_log,
    inspector,  present_log,       present_lum,   gpu_time,      hash_log,      hash_pairs,  hash_dump,
    lum_end,    bmp_start,         bmp_count,     no_interp,     no_pair_reuse, crop,        vertex_log,
    matrix_log, no_picture_repeat, picture_bands,
};

// The switch's value as the environment holds it now; null when it is not set.
inline const char* text(Switch s) {
    return std::getenv(s.name);
}

// Set at all, to any value (an empty one too).
inline bool is_set(Switch s) {
    return text(s) != nullptr;
}

// The value as a decimal number: leading white space and a sign are taken,
// whatever follows the digits is not, and a number beyond 32 bits stops at
// the nearest end. The fallback when the switch is not set or its value does
// not start with a number.
inline std::int32_t integer(Switch s, std::int32_t fallback) {
    const char* value = text(s);
    if (value == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    const long long parsed = std::strtoll(value, &end, 10);
    if (end == value) {
        return fallback;
    }
    return static_cast<std::int32_t>(std::clamp<long long>(parsed, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

} // namespace platform::debug_switches
