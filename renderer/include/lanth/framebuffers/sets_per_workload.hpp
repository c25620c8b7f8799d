#pragma once

// Descriptor sets kept per workload of the queue's ring. Each workload draws
// from buffers of its own, so one set shared by all of them would be
// rewritten every frame; with a set per workload a frame finds its set as
// its workload's last frame left it, and writing the same buffers again
// writes nothing (a slot written with what it holds is left alone).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lanth {

// One per workload of the queue's ring (WorkloadQueue::Size).
inline constexpr std::size_t SetsPerWorkloadCount = 4;

template <typename Sets>
class SetsPerWorkload {
public:
    // The sets of the workload that owns key, made by make() on first use.
    // Past SetsPerWorkloadCount keys the one unused the longest is taken
    // over: its slots are written again, so any key is correct, only slower.
    template <typename Make>
    Sets& of(const void* key, Make&& make) {
        uses++;
        // Never moved, so a caller may keep the sets it was given.
        entries.reserve(SetsPerWorkloadCount);
        Entry* chosen = nullptr;
        for (Entry& entry : entries) {
            if (entry.key == key) {
                entry.lastUse = uses;
                return entry.sets;
            }
            if (chosen == nullptr || entry.lastUse < chosen->lastUse) {
                chosen = &entry;
            }
        }
        if (entries.size() < SetsPerWorkloadCount) {
            entries.push_back({key, uses, make()});
            return entries.back().sets;
        }
        chosen->key = key;
        chosen->lastUse = uses;
        return chosen->sets;
    }

    void clear() { entries.clear(); }

private:
    struct Entry {
        const void* key = nullptr;
        std::uint64_t lastUse = 0;
        Sets sets;
    };
    std::vector<Entry> entries;
    std::uint64_t uses = 0;
};

} // namespace Lanth
