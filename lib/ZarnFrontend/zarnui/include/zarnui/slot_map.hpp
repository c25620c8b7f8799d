#pragma once

// A versioned slot map: 32-bit keys carry a slot index and a version, lookups
// need no hashing, values never move while they live, and a key goes stale once
// its value is removed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace zarnui {

namespace slot_map_detail {
// Ends the process: a map cannot hand out more slots than its keys can name.
[[noreturn]] void fail_full();
} // namespace slot_map_detail

template <typename T>
class SlotMap {
public:
    using Key = std::uint32_t;

    static constexpr std::uint32_t page_slots = 4096;
    static constexpr std::uint32_t max_pages = 256;
    static constexpr std::uint32_t max_version = 1023;
    // A freed slot comes back only once more than this many keys wait.
    static constexpr std::size_t reuse_after = 64;

    static constexpr std::uint32_t index_of(Key key) { return key & 0xFFFFFu; }
    static constexpr std::uint32_t page_of(Key key) { return (key >> 12) & 0xFFu; }
    static constexpr std::uint32_t slot_of(Key key) { return key & 0xFFFu; }
    static constexpr std::uint32_t version_of(Key key) { return (key >> 20) & 0x3FFu; }
    static constexpr Key make_key(std::uint32_t index, std::uint32_t version) { return index | (version << 20); }

    SlotMap() = default;
    SlotMap(const SlotMap&) = delete;
    SlotMap& operator=(const SlotMap&) = delete;
    ~SlotMap() { clear(); }

    template <typename... Args>
    Key insert(Args&&... args) {
        if (free_keys.size() > reuse_after) {
            const Key key = free_keys.front();
            Page& page = pages[page_of(key)];
            const std::uint32_t slot = slot_of(key);
            ::new (static_cast<void*>(page.values + slot)) T(std::forward<Args>(args)...);
            free_keys.pop_front();
            page.meta[slot].tombstone = 0;
            live++;
            return key;
        }
        if (pages.empty() || pages.back().used == page_slots) {
            add_page();
        }
        Page& page = pages.back();
        const std::uint32_t slot = page.used;
        const std::uint32_t index = static_cast<std::uint32_t>(pages.size() - 1) * page_slots + slot;
        ::new (static_cast<void*>(page.values + slot)) T(std::forward<Args>(args)...);
        page.used++;
        page.meta[slot] = Meta{1, 0};
        max_index = std::max(max_index, index);
        live++;
        return make_key(index, 1);
    }

    // The removed value, or nothing for a key that is not live.
    std::optional<T> pop(Key key) {
        T* value = find(key);
        if (value == nullptr) {
            return std::nullopt;
        }
        Page& page = pages[page_of(key)];
        const std::uint32_t slot = slot_of(key);
        std::optional<T> out(std::move(*value));
        value->~T();
        const std::uint32_t version = version_of(key);
        const std::uint32_t next = version == max_version ? 1 : version + 1;
        page.meta[slot] = Meta{static_cast<std::uint16_t>(next), 1};
        live--;
        free_keys.push_back(make_key(index_of(key), next));
        return out;
    }

    // Also false for a removed slot's next key, which waits in the free queue
    // with its version already advanced.
    bool is_live(Key key) const { return find(key) != nullptr; }

    T* get(Key key) { return find(key); }
    const T* get(Key key) const { return find(key); }

    std::uint32_t size() const { return live; }
    bool empty() const { return live == 0; }

    // Calls fn(key, value) for every live value in ascending index order.
    template <typename Fn>
    void for_each(Fn&& fn) {
        if (pages.empty()) {
            return;
        }
        for (std::uint32_t index = 0; index <= max_index; index++) {
            Page& page = pages[index / page_slots];
            const std::uint32_t slot = index % page_slots;
            if (page.meta == nullptr || page.meta[slot].tombstone != 0) {
                continue;
            }
            fn(make_key(index, page.meta[slot].version), page.values[slot]);
        }
    }

    void clear() {
        for (Page& page : pages) {
            for (std::uint32_t slot = 0; slot < page.used; slot++) {
                if (page.meta[slot].tombstone == 0) {
                    page.values[slot].~T();
                }
            }
            ::operator delete(page.raw, std::align_val_t(block_alignment));
        }
        pages.clear();
        pages.shrink_to_fit();
        free_keys.clear();
        live = 0;
        max_index = 0;
    }

private:
    struct Meta {
        std::uint16_t version;
        std::uint8_t tombstone;
    };

    struct Page {
        void* raw;
        T* values;
        Meta* meta;
        std::uint32_t used;
    };

    static constexpr std::size_t block_alignment = std::max<std::size_t>(16, alignof(T));
    static constexpr std::size_t meta_offset =
        (sizeof(T) * page_slots + alignof(Meta) - 1) / alignof(Meta) * alignof(Meta);

    // The value of a live key, else null.
    T* find(Key key) const {
        const std::uint32_t page_index = page_of(key);
        if (index_of(key) > max_index || page_index >= pages.size()) {
            return nullptr;
        }
        const Page& page = pages[page_index];
        if (page.meta == nullptr || page.values == nullptr) {
            return nullptr;
        }
        const std::uint32_t slot = slot_of(key);
        const Meta meta = page.meta[slot];
        return meta.version == version_of(key) && meta.tombstone == 0 ? page.values + slot : nullptr;
    }

    void add_page() {
        if (pages.size() == max_pages) {
            slot_map_detail::fail_full();
        }
        if (pages.capacity() < 8) {
            pages.reserve(8);
        }
        void* raw = ::operator new(meta_offset + sizeof(Meta) * page_slots, std::align_val_t(block_alignment));
        auto* bytes = static_cast<unsigned char*>(raw);
        Meta* meta = ::new (static_cast<void*>(bytes + meta_offset)) Meta[page_slots]();
        pages.push_back(Page{raw, reinterpret_cast<T*>(bytes), meta, 0});
    }

    std::vector<Page> pages;
    std::deque<Key> free_keys;
    std::uint32_t live = 0;
    std::uint32_t max_index = 0;
};

} // namespace zarnui
