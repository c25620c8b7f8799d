#include "zarn/core/save.hpp"
#include "zarn/core/save_testing.hpp"

#include "platform/threads.hpp"
#include "platform/backup_files.hpp"
#include "zarn/errors.hpp"
#include "platform/file_notices.hpp"
#include "zarn/guest.hpp"
#include "zarn/mods/mod_exports.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace zarn {

namespace {

namespace fs = std::filesystem;

constexpr const char* write_failed_text =
    "Failed to write to the save file. Check your file permissions and whether the save folder has been moved to "
    "Dropbox or similar, as this can cause issues.";

// The save mutex guards the buffer and the path against the save thread.
struct SaveData {
    std::mutex mutex;
    std::vector<std::uint8_t> buffer;
    fs::path path;
    // The file at the path is damaged and could not be moved aside: the next
    // write replaces it without keeping it as the backup.
    bool damaged_in_place = false;
    std::atomic<std::uint64_t> file_writes{0};
    std::atomic<std::uint64_t> failed_writes{0};
};

SaveData& data() {
    static SaveData instance;
    return instance;
}

// The save thread's hand-shake: write signals (of the save buffer or the
// Controller Pak image), change requests and their answers, all counted under
// one mutex so none can be missed.
struct SaveThread {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable answered;
    std::uint64_t pending_writes = 0;
    bool save_changed = false; // a signal came from the save buffer
    std::uint64_t change_requests = 0;
    std::uint64_t changes_answered = 0;
    bool stop = false;
    bool running = false;
    SaveTiming timing;
    SaveTiming next_timing;
    std::thread thread;

    bool change_pending() const { return change_requests != changes_answered; }
    bool wanted() const { return pending_writes > 0 || stop || change_pending(); }
};

SaveThread& worker() {
    static SaveThread instance;
    return instance;
}

fs::path utf8_path(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// The part of [offset, offset + count) that lies inside a buffer of size bytes.
std::size_t bounded_count(std::size_t size, std::uint32_t offset, std::uint32_t count) {
    if (offset >= size) {
        return 0;
    }
    return std::min<std::size_t>(count, size - offset);
}

void signal_write() {
    SaveThread& w = worker();
    {
        std::lock_guard lock(w.mutex);
        w.pending_writes++;
        w.save_changed = true;
    }
    w.wake.notify_one();
}

// Writes the save file when the save buffer changed, and the pak image when it
// is dirty; the thread's lock is held on entry and on return.
void write_changes(std::unique_lock<std::mutex>& lock, SaveThread& w) {
    const bool save = w.save_changed;
    w.save_changed = false;
    lock.unlock();
    if (save) {
        write_save_file();
    }
    write_back_pak_image();
    lock.lock();
}

// Saves everything signalled so far, at once.
void save_pending(std::unique_lock<std::mutex>& lock, SaveThread& w) {
    w.pending_writes = 0;
    write_changes(lock, w);
}

// Answers change requests once every write signalled before them is saved.
void answer_change_requests(std::unique_lock<std::mutex>& lock, SaveThread& w) {
    while (w.change_pending()) {
        std::uint64_t answering = w.change_requests;
        save_pending(lock, w);
        w.changes_answered = answering;
        w.answered.notify_all();
    }
}

void save_thread_main() {
    SaveThread& w = worker();
    std::unique_lock lock(w.mutex);
    while (!w.stop) {
        unsigned taken = 0;
        w.wake.wait_for(lock, w.timing.quiet_window, [&] { return w.wanted(); });
        if (w.pending_writes > 0) {
            w.pending_writes--;
            taken = 1;
            // Gather the burst: stop at the first quiet window, at the batch
            // limit, or when a stop or a change request wants the data now.
            while (taken < w.timing.max_batch) {
                if (w.pending_writes == 0 &&
                    !w.wake.wait_for(lock, w.timing.quiet_window, [&] { return w.wanted(); })) {
                    break;
                }
                if (w.pending_writes == 0) {
                    break;
                }
                w.pending_writes--;
                taken++;
            }
        }
        if (taken > 0) {
            write_changes(lock, w);
        }
        answer_change_requests(lock, w);
    }
    // A write signalled while the thread was stopping is still saved.
    save_pending(lock, w);
    answer_change_requests(lock, w);
    w.running = false;
}

void stop_save_thread() {
    SaveThread& w = worker();
    if (!w.thread.joinable()) {
        return;
    }
    if (w.thread.get_id() == std::this_thread::get_id()) {
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur), "join_save_thread");
    }
    {
        std::lock_guard lock(w.mutex);
        w.stop = true;
    }
    w.wake.notify_all();
    w.thread.join();
}

void start_save_thread() {
    SaveThread& w = worker();
    std::lock_guard lock(w.mutex);
    w.stop = false;
    w.running = true;
    // The buffer was just loaded from the file: nothing signalled before is due.
    w.pending_writes = 0;
    w.save_changed = false;
    w.timing = w.next_timing;
    w.thread = platform::start_thread(save_thread_main);
}

// Reads the file into the buffer; the save mutex is held. A save file that is
// not whole is kept aside and its backup read, so that the next write cannot
// make it the backup. A folder that cannot be made leaves the game without
// stored saves; the game runs on, and each failed write is told.
void load_locked(SaveData& d) {
    std::error_code error;
    fs::create_directories(d.path.parent_path(), error);
    if (error) {
        std::fprintf(stderr, "[qzv][save] cannot make the save folder %s: %s\n",
                     shown_path(d.path.parent_path()).c_str(), error.message().c_str());
    }
    if (d.buffer.empty()) {
        // A game without save memory reads nothing, and judges no file.
        return;
    }
    const FixedSizeRead read = read_fixed_size_file(d.path, d.buffer, "save file");
    d.damaged_in_place = read.damaged_in_place;
    if (read.source == FixedSizeRead::Source::None) {
        std::fill(d.buffer.begin(), d.buffer.end(), 0);
    }
}

void set_path_locked(SaveData& d, std::string_view subfolder, std::string_view name) {
    fs::path path = get_data_folder() / "saves";
    if (!subfolder.empty()) {
        path /= utf8_path(subfolder);
    }
    path /= utf8_path(std::string(name) + ".bin");
    d.path = std::move(path);
}

} // namespace

std::size_t save_size_for_type(SaveType type) {
    switch (type) {
    case SaveType::Eep4k: return 512;
    case SaveType::Eep16k: return 2048;
    case SaveType::Sram: return 32768;
    case SaveType::Flashram:
    case SaveType::AllowAll: return 131072;
    case SaveType::None: break;
    }
    return 0;
}

bool is_plain_file_name(std::string_view text) {
    if (text.empty() || text == "." || text == "..") {
        return false;
    }
    return std::none_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || byte < 0x20;
    });
}

void init_saving([[maybe_unused]] std::uint8_t* rdram) {
    stop_save_thread();
    set_save_file_path("", get_current_game_id());
    resize_save_buffer(save_size_for_type(get_save_type()));
    load_save_file();
    start_save_thread();
}

void set_save_file_path(std::string_view subfolder, std::string_view name) {
    SaveData& d = data();
    std::lock_guard lock(d.mutex);
    set_path_locked(d, subfolder, name);
}

fs::path get_save_file_path() {
    SaveData& d = data();
    std::lock_guard lock(d.mutex);
    return d.path;
}

void load_save_file() {
    SaveData& d = data();
    std::lock_guard lock(d.mutex);
    load_locked(d);
}

void resize_save_buffer(std::size_t size) {
    SaveData& d = data();
    std::lock_guard lock(d.mutex);
    d.buffer.resize(size, 0);
}

std::size_t save_buffer_size() {
    SaveData& d = data();
    std::lock_guard lock(d.mutex);
    return d.buffer.size();
}

void save_write_from_guest(const std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset,
                           std::uint32_t count) {
    SaveData& d = data();
    std::size_t n = 0;
    {
        std::lock_guard lock(d.mutex);
        n = bounded_count(d.buffer.size(), offset, count);
        if (n > 0) {
            guest::copy_from_guest(rdram, guest_address, d.buffer.data() + offset, n);
        }
    }
    if (n > 0) {
        signal_write();
    }
}

void save_write(const void* source, std::uint32_t offset, std::uint32_t count) {
    SaveData& d = data();
    std::size_t n = 0;
    {
        std::lock_guard lock(d.mutex);
        n = bounded_count(d.buffer.size(), offset, count);
        if (n > 0) {
            std::memcpy(d.buffer.data() + offset, source, n);
        }
    }
    if (n > 0) {
        signal_write();
    }
}

void save_read(void* destination, std::uint32_t offset, std::uint32_t count) {
    SaveData& d = data();
    std::lock_guard lock(d.mutex);
    std::size_t n = bounded_count(d.buffer.size(), offset, count);
    auto* bytes = static_cast<std::uint8_t*>(destination);
    if (n > 0) {
        std::memcpy(bytes, d.buffer.data() + offset, n);
    }
    std::memset(bytes + n, 0, count - n);
}

bool change_save_file(std::string_view subfolder, std::string_view name) {
    if ((!subfolder.empty() && !is_plain_file_name(subfolder)) || !is_plain_file_name(name)) {
        std::fprintf(stderr, "[qzv][save] refused save file change to subfolder \"%.*s\" name \"%.*s\"\n",
                     static_cast<int>(subfolder.size()), subfolder.data(), static_cast<int>(name.size()), name.data());
        return false;
    }
    SaveThread& w = worker();
    {
        std::unique_lock lock(w.mutex);
        if (w.running) {
            std::uint64_t ticket = ++w.change_requests;
            w.wake.notify_all();
            w.answered.wait(lock, [&] { return w.changes_answered >= ticket; });
        } else {
            // No save thread to ask: save what is pending here.
            save_pending(lock, w);
        }
    }
    SaveData& d = data();
    std::lock_guard lock(d.mutex);
    set_path_locked(d, subfolder, name);
    load_locked(d);
    return true;
}

bool write_save_file() {
    SaveData& d = data();
    fs::path path;
    std::string bytes;
    bool keep_backup = true;
    {
        std::lock_guard lock(d.mutex);
        path = d.path;
        bytes.assign(reinterpret_cast<const char*>(d.buffer.data()), d.buffer.size());
        keep_backup = !d.damaged_in_place;
    }
    if (path.empty()) {
        // Saving was never set up: there is no file to write.
        return false;
    }
    if (write_file_with_backup(path, bytes, keep_backup)) {
        d.failed_writes++;
        show_error_message(write_failed_text);
        return false;
    }
    {
        std::lock_guard lock(d.mutex);
        if (d.path == path) {
            d.damaged_in_place = false;
        }
    }
    d.file_writes++;
    return true;
}

void change_save_file_for_mod(std::uint8_t* rdram, guest_context* ctx, std::string_view mod_id) {
    change_save_file(mod_id, mods::read_guest_string(rdram, ctx));
}

void join_save_thread() {
    stop_save_thread();
}

bool queue_pak_write_back() {
    SaveThread& w = worker();
    {
        std::lock_guard lock(w.mutex);
        if (!w.running || w.stop) {
            return false;
        }
        w.pending_writes++;
    }
    w.wake.notify_one();
    return true;
}

bool save_thread_running() {
    SaveThread& w = worker();
    std::lock_guard lock(w.mutex);
    return w.running;
}

void set_save_timing(const SaveTiming& timing) {
    SaveThread& w = worker();
    std::lock_guard lock(w.mutex);
    w.next_timing = timing;
}

SaveStats save_stats() {
    SaveData& d = data();
    return {d.file_writes.load(), d.failed_writes.load()};
}

} // namespace zarn
