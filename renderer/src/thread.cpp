/*
 * Names, prioritises and pauses the calling thread. A name is checked as UTF-8 before it goes to
 * the platform layer. A priority is first turned into a number by priorityValue, then into a
 * platform level by platformPriority, so the two switches must be kept in step.
 */
#include "lanth/thread.hpp"

#include "platform/threads.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace Lanth {

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (lead < 0x80) {
            i++;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            // The low bits of the lead byte start the value and each following byte adds six: E2
            // 82 AC gives 2, 0x82, then 0x20AC.
            value = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07u;
        } else {
            // A stray continuation byte, 0x80 to 0xBF, ends here, as does a lead of 0xF8 or above.
            return false;
        }
        // Must precede the loop below, which reads length - 1 further bytes.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; k++) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3Fu);
        }
        constexpr std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below 0x80, and ED A0 80 to 0xD800, so both fail.
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The platform level of the same name as the priority's value.
platform::ThreadPriority platformPriority(Thread::Priority priority) {
    switch (Thread::priorityValue(priority)) {
    case -15: return platform::ThreadPriority::idle;
    case -2: return platform::ThreadPriority::lowest;
    case -1: return platform::ThreadPriority::below_normal;
    case 1: return platform::ThreadPriority::above_normal;
    case 2: return platform::ThreadPriority::highest;
    default: return platform::ThreadPriority::normal;
    }
}

} // namespace

void Thread::setCurrentThreadName(const std::string& name) {
    if (!isValidUtf8(name)) {
        // Thrown before the platform call, so a rejected name is not applied.
        throw std::range_error("thread name is not valid UTF-8");
    }
    platform::set_current_thread_name(name);
}

void Thread::setCurrentThreadPriority(Priority priority) {
    platform::set_current_thread_priority(platformPriority(priority));
}

std::int32_t Thread::priorityValue(Priority priority) {
    switch (priority) {
    case Priority::Idle: return -15;
    case Priority::Lowest: return -2;
    case Priority::Low: return -1;
    case Priority::Normal: return 0;
    case Priority::High: return 1;
    case Priority::Highest: return 2;
    default: return 0;
    }
}

void Thread::sleepMilliseconds(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Lanth
