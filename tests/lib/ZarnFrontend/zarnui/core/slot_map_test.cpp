/*
 * Checks a slot map whose 32-bit keys hold a slot index in the low 20 bits and a version above
 * them. Insertion hands out a key, and get, pop and is_live accept it only while both the index
 * and the version match the slot. A removed slot waits in a queue and comes back, oldest first and
 * with the next version, once more than 64 slots are waiting. Several tests therefore depend on
 * exact counts of insertions and removals. Others follow object lifetimes, stable addresses and
 * the fatal limit on capacity.
 */
#include "zarnui/slot_map.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Map = zarnui::SlotMap<std::string>;
using Key = std::uint32_t;

// Builds the expected key by hand, so the tests do not depend on the map's own packing. For
// example, key(0, 1) is 1 << 20 = 1048576 and key(70, 1) is 1048646. The index is not masked, so
// it has to stay below 1 << 20 or it would spill into the version.
constexpr Key key(std::uint32_t index, std::uint32_t version) {
    return index | (version << 20);
}

// Counts constructions and destructions of values through a counter the test owns.
struct Counted {
    explicit Counted(int* live_count, int tag = 0) : live(live_count), value(tag) { ++*live; }
    // A moved-from object still counts until its own destructor runs, so the counter shows whether
    // a pop really destroys the slot's object after moving from it.
    Counted(Counted&& other) noexcept : live(other.live), value(other.value) { ++*live; }
    Counted(const Counted&) = delete;
    ~Counted() { --*live; }
    int* live;
    int value;
};

TEST(SlotMapTest, FirstKeysCarryIndexAndVersionOne) {
    Map map;
    EXPECT_EQ(map.insert("a"), 1048576u);
    EXPECT_EQ(map.insert("b"), 1048577u);
    EXPECT_EQ(*map.get(1048576u), "a");
    EXPECT_EQ(*map.get(1048577u), "b");
    EXPECT_EQ(map.size(), 2u);
}

TEST(SlotMapTest, KeysOfAnEmptyOrShortMapAreNotLive) {
    Map map;
    // 0 and key(0, 0) are the same number, a version that is not live even for slot 0. Index 4096
    // lies beyond the first page of 4096 slots, so these lookups must cope with pages that do not
    // exist yet.
    for (Key probe : {0u, key(0, 1), key(0, 0), key(4096, 1), 0xFFFFFFFFu}) {
        EXPECT_FALSE(map.is_live(probe)) << probe;
        EXPECT_EQ(map.get(probe), nullptr) << probe;
        EXPECT_FALSE(map.pop(probe).has_value()) << probe;
    }
    map.insert("x");
    EXPECT_FALSE(map.is_live(key(1, 1))); // above the highest index handed out
    EXPECT_FALSE(map.is_live(key(0, 2))); // wrong version
    EXPECT_FALSE(map.is_live(key(0, 0)));
    EXPECT_TRUE(map.is_live(key(0, 1)));
}

TEST(SlotMapTest, FreedSlotComesBackOnlyAfterMoreThan64Removals) {
    Map map;
    std::vector<Key> keys;
    for (int i = 0; i < 70; i++) {
        keys.push_back(map.insert(std::to_string(i)));
    }
    // Leaves exactly 64 slots waiting, one too few for reuse, so the next insertion takes the
    // fresh index 70.
    for (int i = 0; i < 64; i++) {
        ASSERT_EQ(map.pop(keys[i]).value(), std::to_string(i));
    }
    const Key appended = map.insert("appended");
    EXPECT_EQ(appended, key(70, 1));

    // The 65th removal passes the threshold. Slot 0 has waited longest, so it returns first, with
    // version 2.
    ASSERT_TRUE(map.pop(keys[64]).has_value());
    const Key reused = map.insert("reused");
    EXPECT_EQ(reused, key(0, 2));
    EXPECT_EQ(*map.get(reused), "reused");
    // The next one comes from the queue only while more than 64 keys still wait.
    EXPECT_EQ(map.insert("appended again"), key(71, 1));
    EXPECT_EQ(map.size(), 70u - 65u + 3u);
}

TEST(SlotMapTest, VersionAfter1023IsOne) {
    Map map;
    std::vector<Key> keys;
    for (int i = 0; i < 65; i++) {
        keys.push_back(map.insert("v"));
    }
    for (Key k : keys) {
        map.pop(k);
    }
    // With 65 keys waiting, every insertion takes the oldest and its removal queues it again.
    std::vector<std::uint32_t> versions_of_slot_0;
    // The 65 slots take turns, so slot 0 comes up once in 65 insertions and the loop runs about 65
    // * 1024 times.
    while (versions_of_slot_0.size() < 1024) {
        const Key k = map.insert("cycled");
        if (Map::index_of(k) == 0) {
            versions_of_slot_0.push_back(Map::version_of(k));
        }
        ASSERT_TRUE(map.pop(k).has_value());
    }
    // Version 1 was used up during the setup, so entry 0 is 2 and entry 1021 is 1023. Entry 1022
    // then wraps to 1 and skips 0, which keeps keys of version 0 dead.
    for (std::size_t i = 0; i < 1022; i++) {
        ASSERT_EQ(versions_of_slot_0[i], i + 2) << i;
    }
    EXPECT_EQ(versions_of_slot_0[1022], 1u);
    EXPECT_EQ(versions_of_slot_0[1023], 2u);
}

TEST(SlotMapTest, RemovedKeyStaysDeadAfterItsSlotIsReused) {
    Map map;
    const Key first = map.insert("first");
    ASSERT_EQ(map.pop(first).value(), "first");
    EXPECT_FALSE(map.is_live(first));
    EXPECT_EQ(map.get(first), nullptr);
    EXPECT_FALSE(map.pop(first).has_value());
    // The key the slot will come back with is not live while it waits.
    EXPECT_FALSE(map.is_live(key(0, 2)));
    EXPECT_FALSE(map.pop(key(0, 2)).has_value());

    std::vector<Key> others;
    // Only slot 0 is waiting here, so these insertions take the fresh slots 1 to 65. Removing them
    // leaves 66 in the queue with slot 0 at its head.
    for (int i = 0; i < 65; i++) {
        others.push_back(map.insert("other"));
    }
    for (Key k : others) {
        map.pop(k);
    }
    const Key again = map.insert("again");
    ASSERT_EQ(again, key(0, 2));
    EXPECT_FALSE(map.is_live(first));
    EXPECT_EQ(map.get(first), nullptr);
    EXPECT_FALSE(map.pop(first).has_value());
    EXPECT_EQ(*map.get(again), "again");
}

TEST(SlotMapTest, IterationSkipsRemovedSlots) {
    Map map;
    const Key a = map.insert("zero");
    const Key b = map.insert("one");
    const Key c = map.insert("two");
    map.pop(b);
    std::vector<std::pair<Key, std::string>> seen;
    map.for_each([&](Key k, std::string& value) { seen.emplace_back(k, value); });
    const std::vector<std::pair<Key, std::string>> expected = {{a, "zero"}, {c, "two"}};
    EXPECT_EQ(seen, expected);

    Map empty;
    int visits = 0;
    empty.for_each([&](Key, std::string&) { visits++; });
    EXPECT_EQ(visits, 0);
}

TEST(SlotMapTest, ValuesKeepTheirAddressesAcrossPages) {
    zarnui::SlotMap<std::uint64_t> map;
    std::vector<std::pair<Key, const std::uint64_t*>> held;
    for (std::uint64_t i = 0; i < 100000; i++) {
        // Nothing is removed, so a key's index equals i and the value can be worked out again from
        // the key alone: index 997 holds 6982.
        const Key k = map.insert(i * 7 + 3);
        if (i % 997 == 0) {
            held.emplace_back(k, map.get(k));
        }
    }
    EXPECT_EQ(map.size(), 100000u);
    EXPECT_EQ(Map::index_of(map.insert(0)), 100000u);
    for (const auto& [k, address] : held) {
        ASSERT_EQ(map.get(k), address);
        ASSERT_EQ(*address, Map::index_of(k) * 7ull + 3);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(address) % alignof(std::uint64_t), 0u);
    }
}

TEST(SlotMapTest, PopMovesTheValueOutAndClearDestroysTheRest) {
    int live = 0;
    {
        zarnui::SlotMap<Counted> map;
        const Key a = map.insert(&live, 1);
        const Key b = map.insert(&live, 2);
        map.insert(&live, 3);
        EXPECT_EQ(live, 3);
        {
            std::optional<Counted> out = map.pop(b);
            ASSERT_TRUE(out.has_value());
            EXPECT_EQ(out->value, 2);
            EXPECT_EQ(live, 3); // the slot's object is gone, the moved-out one lives
        }
        EXPECT_EQ(live, 2);
        map.clear();
        EXPECT_EQ(live, 0);
        EXPECT_EQ(map.size(), 0u);
        EXPECT_FALSE(map.is_live(a));
        // clear starts the numbering over, so this key equals the old a. A key held from before a
        // clear can thus name a new value.
        EXPECT_EQ(map.insert(&live, 4), key(0, 1));
        map.insert(&live, 5);
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(live, 0); // the destructor clears
}

TEST(SlotMapDeathTest, InsertingPast256PagesIsFatal) {
    // The threadsafe style runs the test binary again for the death test instead of continuing
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            zarnui::SlotMap<std::uint8_t> map;
            for (std::uint32_t i = 0; i < 256u * 4096u; i++) {
                // Fills all 1048576 slots. The line printed afterwards is part of the expected
                // output, which proves that the extra insertion dies and not one of these.
                map.insert(static_cast<std::uint8_t>(i));
            }
            std::fprintf(stderr, "map is full\n");
            map.insert(std::uint8_t{0});
        },
        "map is full\nFatal error: a slot map cannot hold more than 1048576 values");
}

} // namespace
