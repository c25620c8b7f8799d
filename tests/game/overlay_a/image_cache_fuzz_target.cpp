/*
 * Turns a byte string into operations on the guest's image cache and repeats each one in a
 * host-side model of the table. run() picks an operation from one byte, the operation draws its
 * parameters through next(), calls the guest and changes model_ by the rule the guest should
 * follow. check_table() then compares the two tables entry by entry. Only the first mismatch is
 * kept, since model and guest cannot be expected to agree after it. The sequence ends with a
 * release of everything, which must bring the heap back to its starting state.
 */
#include "image_cache_fuzz.hpp"

#include "character_world.hpp"
#include "heap_view.hpp"
#include "lzss_encoder.hpp"
#include "overlay_a_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace overlay_a_test {

namespace {

namespace cache = game::image_cache;
namespace slot = game::text_sprite_slot;

constexpr u32 entry_count = cache::entry_count;

// A file placed in the archive, with the bytes it must read back as once loaded, whether stored
// plain or packed.
struct File {
    s32 id;
    std::vector<u8> bytes;
};

// What a text key and style stand for.
struct TextKey {
    // A string's guest address, or the character code itself when as_code is set.
    u32 key;
    u32 style;
    bool as_code; // asked for through the character-code lookup
};

// The expected state of one used table entry; a free entry is an empty optional in model_.
struct ModelEntry {
    // The file id for a file, the address of its text slot for a text.
    s32 key;
    // How long the entry may stay: 2 for a new file, 3 for a new text, one more for each later
    // lookup it answers. age() lowers it and drops the entry below 0.
    s32 keep;
    // Set from a file's first lookup until load() has fetched it; texts are ready at once.
    bool pending;
    bool text;
};

class Sequence {
public:
    Sequence(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        files_ = {{40, patterned(300, 3)}, {41, lzss_test::sample_data(2000, 11)}, {42, patterned(3000, 5)}};
        w_.put_file(40, files_[0].bytes);
        w_.put_packed_file(41, files_[1].bytes);
        w_.put_file(42, files_[2].bytes);
        const char* strings[] = {"I", "WW", "L.L", "@$%#"};
        // Two styles of one string are two separate texts, so texts_ ends up with 4 x 2 strings
        // and 3 codes, 11 in all.
        for (u32 i = 0; i < 4; i++) {
            const u32 address = w_.text(i, strings[i]);
            texts_.push_back({address, 0x8000, false});
            texts_.push_back({address, 0x0010, false});
        }
        for (u32 code : {1u, 77u, 0x3FFFFFu}) {
            texts_.push_back({code, 0x8010, true});
        }
        text_slots_.resize(texts_.size());
        // Taken last, so that blocks the setup itself allocated count as part of the starting
        // state.
        earlier_ = heap_view::allocated(w_);
    }

    // Ends for any input, because each step consumes at least its operation byte.
    std::string run() {
        for (std::size_t step = 0; more(); step++) {
            // Three of the nine values are file lookups. A byte of 12 gives 12 % 9 = 3, a text
            // lookup.
            const u8 op = next() % 9;
            switch (op) {
            case 0:
            case 1:
            case 2: file_lookup(); break;
            case 3: text_lookup(); break;
            case 4: age(); break;
            case 5: load(); break;
            case 6: release_one(); break;
            case 7: release_all(); break;
            default: switch_heap(); break;
            }
            check_table();
            if (!failure_.empty()) {
                std::ostringstream out;
                out << "step " << step << " (operation " << int(op) << "): " << failure_;
                return out.str();
            }
        }
        // Allocations must be answered again before the closing release and its heap comparison.
        if (exhausted_) {
            switch_heap();
        }
        release_all();
        return failure_;
    }

private:
    bool more() const { return at_ < size_; }
    // Past the end it answers 0, so an operation whose parameters are cut off still runs: a lone 0
    // byte looks up file 40.
    u8 next() { return at_ < size_ ? data_[at_++] : 0; }

    void fail(const std::string& what) {
        if (failure_.empty()) {
            failure_ = what;
        }
    }

    std::optional<u32> index_of(s32 key) const {
        for (u32 i = 0; i < entry_count; i++) {
            if (model_[i] && model_[i]->key == key) {
                return i;
            }
        }
        return std::nullopt;
    }
    // New entries go to the lowest free index. The model relies on the guest doing the same, so
    // that index i means the same entry in both tables.
    std::optional<u32> first_free() const {
        for (u32 i = 0; i < entry_count; i++) {
            if (!model_[i]) {
                return i;
            }
        }
        return std::nullopt;
    }

    // The low two bits choose the kind of id and the rest choose within it. 4 gives 4 >> 2 = 1,
    // the second placed file (41); 5 gives the second odd id, 0; 6 gives the empty file 206.
    s32 file_key() {
        const u8 b = next();
        switch (b % 4) {
        case 0: return files_[(b >> 2) % files_.size()].id;
        case 1: {
            const s32 odd[] = {-1, 0, 10312, 0x7FFFFFFF, 20000, 10311, 1};
            return odd[(b >> 2) % 7];
        }
        default: return 200 + b; // 128 files with nothing in them
        }
    }

    // Null for an id without placed contents; load() then has no bytes to compare.
    const File* placed(s32 id) const {
        for (const File& f : files_) {
            if (f.id == id) {
                return &f;
            }
        }
        return nullptr;
    }

    // A loaded file answers its address and gains one keep. A pending one answers 0 and gains
    // nothing, so repeated requests do not prolong it. A new one takes a free entry and answers 0.
    // An id out of range, or a new one on a full table, answers 0 and changes nothing.
    void file_lookup() {
        const s32 key = file_key();
        const u32 answer = w_.image(key, 0x1234); // a style, which file ids ignore
        u32 expected = 0;
        if (key >= 1 && key <= cache::last_file_id) {
            if (const auto i = index_of(key)) {
                ModelEntry& e = *model_[*i];
                if (!e.pending) {
                    e.keep++;
                    // The model cannot foresee where the heap puts a file, so the address is read
                    // from the guest's entry; check_table() requires it to be non-zero.
                    expected = w_.cache_entry(*i).data;
                }
            } else if (const auto f = first_free()) {
                model_[*f] = ModelEntry{key, 2, true, false};
            }
        }
        if (answer != expected) {
            fail("file " + std::to_string(key) + " answered " + std::to_string(answer) + ", the model " +
                 std::to_string(expected));
        }
    }

    // Whether a new text gets a slot is left to the guest, so 0 is accepted for it. A non-zero
    // answer needs a free entry and a slot no other entry holds. A text already cached must answer
    // the same slot again.
    void text_lookup() {
        const std::size_t t = next() % texts_.size();
        const TextKey& k = texts_[t];
        const u32 answer =
            k.as_code ? w_.call(func_800EC0F0, {k.key, k.style}) : w_.image(static_cast<s32>(k.key), k.style);
        if (text_slots_[t] != 0) {
            const auto i = index_of(static_cast<s32>(text_slots_[t]));
            if (!i) {
                fail("a text the model holds has no entry");
                return;
            }
            model_[*i]->keep++;
            if (answer != text_slots_[t]) {
                fail("a cached text answered another slot");
            }
            return;
        }
        if (answer == 0) {
            return; // the renderer refused, or the table is full
        }
        const auto f = first_free();
        if (!f) {
            fail("a full table answered a new text");
            return;
        }
        if (index_of(static_cast<s32>(answer))) {
            fail("a new text answered a slot another entry holds");
            return;
        }
        model_[*f] = ModelEntry{static_cast<s32>(answer), 3, false, true};
        text_slots_[t] = answer;
    }

    // Entry i must be in use. The text's remembered slot is cleared too, or its next lookup would
    // be checked as a repeat.
    void forget(u32 i) {
        if (model_[i]->text) {
            for (u32& s : text_slots_) {
                if (s == static_cast<u32>(model_[i]->key)) {
                    s = 0;
                }
            }
        }
        model_[i].reset();
    }

    void age() {
        // A non-zero value first, so that the pass can be seen to clear it.
        w_.put_u32(game::text::budget, 0x100);
        w_.call(func_800EC274);
        if (w_.u32_at(game::text::budget) != 0) {
            fail("the pass left the text budget");
        }
        for (u32 i = 0; i < entry_count; i++) {
            if (!model_[i]) {
                continue;
            }
            ModelEntry& e = *model_[i];
            // The cap drops any surplus from many lookups: a keep of 7 becomes 2, then 1, 0 and
            // -1, so without further lookups an entry is gone by the fourth pass. A new file,
            // starting at 2, goes in the third.
            e.keep = std::min(e.keep - 1, 2);
            if (e.keep < 0) {
                forget(i);
            }
        }
    }

    void load() {
        w_.call(func_800EC374);
        for (u32 i = 0; i < entry_count; i++) {
            if (!model_[i] || !model_[i]->pending) {
                continue;
            }
            // With the heap refusing, a file stays pending and a later pass tries it again.
            if (exhausted_) {
                continue;
            }
            model_[i]->pending = false;
            const File* f = placed(model_[i]->key);
            const u32 data = w_.cache_entry(i).data;
            // Packed files are compared with their unpacked contents. Missing data is left to
            // check_table(), which reports it for files without placed bytes as well.
            if (f != nullptr && data != 0 && w_.file_at(data, f->bytes.size()) != f->bytes) {
                fail("file " + std::to_string(f->id) + " loaded other bytes");
            }
        }
    }

    void release_one() {
        const u8 b = next();
        // Drawn even when a text's slot replaces it below, so the operation always takes two
        // bytes.
        s32 key = file_key();
        if (b % 3 == 0) {
            const auto s = text_slots_[b % text_slots_.size()];
            key = s != 0 ? static_cast<s32>(s) : -1;
        }
        w_.call(func_800EC110, {static_cast<u32>(key)});
        // Free table entries carry -1 as their key, so releasing -1 is expected to change nothing.
        if (key == -1) {
            return;
        }
        if (const auto i = index_of(key)) {
            forget(*i);
        }
    }

    void release_all() {
        w_.call(func_800EC1B8);
        for (u32 i = 0; i < entry_count; i++) {
            if (model_[i]) {
                forget(i);
            }
        }
        // Run before the heap comparison, so that a leftover entry is reported by its index rather
        // than as a block count.
        check_table();
        // The heap holds what it held before the sequence.
        const std::vector<heap_view::Block> now = heap_view::allocated(w_);
        if (now != earlier_) {
            fail("after releasing all the heap holds " + std::to_string(now.size()) + " blocks, not the " +
                 std::to_string(earlier_.size()) + " it held before");
        }
        const u32 slots = w_.u32_at(game::text::slot_table);
        for (u32 s = 0; s < slot::count; s++) {
            if (w_.u32_at(slots + slot::size * s + slot::key) != 0) {
                fail("a text slot is still taken after releasing all");
            }
        }
    }

    // The heap refuses every allocation, or answers again. (Filling it instead
    // would leave one free block, below which a free corrupts the free list.)
    void switch_heap() {
        exhausted_ = !exhausted_;
        // Counts from the allocations recorded so far: after 12 of them, number 12 and all later
        // ones are refused. -1 refuses none.
        character_test::neighbours().fail_allocations_from =
            exhausted_ ? static_cast<int>(character_test::neighbours().allocations.size()) : -1;
    }

    void check_table() {
        std::vector<s32> keys;
        for (u32 i = 0; i < entry_count; i++) {
            const CacheEntry e = w_.cache_entry(i);
            const std::string where = "entry " + std::to_string(i) + ": ";
            if (!model_[i]) {
                // keep is not compared here; a free entry is told by its key, data and flags.
                if (e.key != -1 || e.data != 0 || e.flags != 0) {
                    fail(where + "free in the model, used in the table");
                }
                continue;
            }
            const ModelEntry& m = *model_[i];
            // Only used entries are gathered, as the free ones all share -1 and would look like
            // duplicates.
            keys.push_back(e.key);
            if (e.key != m.key || e.keep != m.keep) {
                fail(where + "key " + std::to_string(e.key) + " keep " + std::to_string(e.keep) + ", the model's " +
                     std::to_string(m.key) + " keep " + std::to_string(m.keep));
            }
            // A pending file has flags 1, a loaded file 0, a text 2.
            const u32 flags = (m.pending ? 1u : 0u) | (m.text ? 2u : 0u);
            if (e.flags != flags) {
                fail(where + "flags " + std::to_string(e.flags) + ", the model's " + std::to_string(flags));
            }
            if (m.pending && e.data != 0) {
                fail(where + "pending with data");
            }
            if (m.text && e.data != static_cast<u32>(e.key)) {
                fail(where + "a text whose data is not its slot");
            }
            if (!m.pending && !m.text && e.data == 0) {
                fail(where + "loaded without data");
            }
        }
        std::sort(keys.begin(), keys.end());
        if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) {
            fail("a key stands in two entries");
        }
        // Every taken text slot belongs to a text entry: fresh slots the cache could not keep went back.
        const u32 slots = w_.u32_at(game::text::slot_table);
        for (u32 s = 0; s < slot::count; s++) {
            const u32 address = slots + slot::size * s;
            const u32 key = w_.u32_at(address + slot::key);
            if (key != 0 && !index_of(static_cast<s32>(address))) {
                fail("text slot " + std::to_string(s) + " is taken with no entry");
            }
        }
    }

    // Borrowed from the caller, who must keep the bytes alive until run() returns.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    OverlayAWorld w_;
    std::vector<File> files_;
    std::vector<TextKey> texts_;
    // Runs parallel to texts_.
    std::vector<u32> text_slots_; // the slot each text's entry holds, 0 without one
    // Index i stands for the guest's entry i.
    std::array<std::optional<ModelEntry>, entry_count> model_{};
    std::vector<heap_view::Block> earlier_;
    bool exhausted_ = false;
    std::string failure_;
};

} // namespace

std::string run_image_cache_sequence(const std::uint8_t* data, std::size_t size) {
    Sequence sequence(data, size);
    return sequence.run();
}

} // namespace overlay_a_test

// The message is printed before abort(), which is how libFuzzer learns that the input failed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = overlay_a_test::run_image_cache_sequence(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "image cache: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
