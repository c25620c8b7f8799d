/*
 * Models device registers as two maps behind one mutex: what a read returns, and the last write to
 * each register, alongside a bounded history of writes. Addresses pass through device::physical
 * before they serve as keys, so addresses it maps to one value share an entry. A plain register
 * reads back what was written, while a status register changes only through device_set_register or
 * a reset.
 */
#include "zarn/trace.hpp"
#include "zarn/device_registers.hpp"
#include "zarn/device_registers_testing.hpp"

#include <cstdio>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace zarn {

namespace {

struct RegisterFile {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, std::uint32_t> reads;
    std::unordered_map<std::uint32_t, DeviceWrite> writes;
    std::deque<DeviceWrite> history;
    // Incremented before use, so the first write after start or reset carries 1; dropping old
    // history entries does not renumber later ones.
    std::uint64_t sequence = 0;
};

RegisterFile& registers() {
    static RegisterFile file;
    return file;
}

bool is_status(std::uint32_t physical) {
    switch (physical) {
    case device::sp_status:
    case device::vi_current_line:
    case device::ai_status:
    case device::pi_status:
    case device::disk_status: return true;
    default: return false;
    }
}

// Answers reads of registers with no stored value, so a reset brings these values back.
std::uint32_t idle_value(std::uint32_t physical) {
    return physical == device::sp_status ? device::sp_status_halted : 0u;
}

} // namespace

std::uint32_t device_read32(std::uint32_t address) {
    const std::uint32_t key = device::physical(address);
    RegisterFile& file = registers();
    const std::lock_guard lock(file.mutex);
    const auto it = file.reads.find(key);
    return it != file.reads.end() ? it->second : idle_value(key);
}

void device_write32(std::uint32_t address, std::uint32_t value) {
    const std::uint32_t key = device::physical(address);
    {
        RegisterFile& file = registers();
        const std::lock_guard lock(file.mutex);
        const DeviceWrite write{key, value, ++file.sequence};
        file.writes[key] = write;
        file.history.push_back(write);
        // Each call adds one entry, so removing one is enough to hold the limit.
        if (file.history.size() > device_write_history) {
            file.history.pop_front();
        }
        // A write to a status register acknowledges or commands; it does not change what it reports.
        if (!is_status(key)) {
            file.reads[key] = value;
        }
    }
    // The lock is already released here, so a slow stderr does not hold up other threads' register
    // accesses.
    if (zarn::trace_enabled()) {
        std::fprintf(stderr, "[qzvx][dev] write 0x%08X = 0x%08X\n", address, value);
    }
}

std::optional<DeviceWrite> device_last_write(std::uint32_t address) {
    RegisterFile& file = registers();
    const std::lock_guard lock(file.mutex);
    const auto it = file.writes.find(device::physical(address));
    if (it == file.writes.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<DeviceWrite> recent_device_writes() {
    RegisterFile& file = registers();
    const std::lock_guard lock(file.mutex);
    return {file.history.begin(), file.history.end()};
}

// Skips the status check and records no write, so device_last_write and the history do not show
// it.
void device_set_register(std::uint32_t address, std::uint32_t value) {
    RegisterFile& file = registers();
    const std::lock_guard lock(file.mutex);
    file.reads[device::physical(address)] = value;
}

void reset_device_registers() {
    RegisterFile& file = registers();
    const std::lock_guard lock(file.mutex);
    file.reads.clear();
    file.writes.clear();
    file.history.clear();
    file.sequence = 0;
}

} // namespace zarn
