/*
 * Asks Windows, through VirtualQuery, how the guest memory block is laid out across its life:
 * allocated, cleared and released. The steps share one block and depend on their order, since the
 * last query needs the address after its release.
 */
#include "zarn/guest_memory.hpp"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

MEMORY_BASIC_INFORMATION query(const std::uint8_t* address) {
    MEMORY_BASIC_INFORMATION info{};
    EXPECT_NE(VirtualQuery(address, &info, sizeof(info)), 0u);
    return info;
}

// The reservation is one allocation: its RAM window committed read-write, the rest reserved with no access.
TEST(GuestMemoryWindows, ReservesFourGiBAndCommitsTheRamWindow) {
    std::uint8_t* rdram = zarn::allocate_guest_memory();
    ASSERT_NE(rdram, nullptr);

    const MEMORY_BASIC_INFORMATION ram = query(rdram);
    EXPECT_EQ(ram.AllocationBase, rdram);
    EXPECT_EQ(ram.AllocationProtect, static_cast<DWORD>(PAGE_NOACCESS));
    EXPECT_EQ(ram.State, static_cast<DWORD>(MEM_COMMIT));
    EXPECT_EQ(ram.Protect, static_cast<DWORD>(PAGE_READWRITE));
    // RegionSize spans consecutive pages with equal attributes, so this equality shows that the
    // window is committed as a whole and ends exactly at guest_rw_size.
    EXPECT_EQ(ram.RegionSize, zarn::guest_rw_size);

    const MEMORY_BASIC_INFORMATION rest = query(rdram + zarn::guest_rw_size);
    EXPECT_EQ(rest.AllocationBase, rdram);
    EXPECT_EQ(rest.State, static_cast<DWORD>(MEM_RESERVE));
    EXPECT_EQ(rest.RegionSize, zarn::guest_reservation_size - zarn::guest_rw_size);

    // Clearing keeps the window committed and writable.
    rdram[zarn::guest_rw_size - 1] = 0x5A;
    ASSERT_TRUE(zarn::clear_guest_memory(rdram));
    EXPECT_EQ(rdram[zarn::guest_rw_size - 1], 0);
    EXPECT_EQ(query(rdram).Protect, static_cast<DWORD>(PAGE_READWRITE));

    ASSERT_TRUE(zarn::release_guest_memory(rdram));
    // The pointer is just queried here; reading through it after the release would fault.
    EXPECT_EQ(query(rdram).State, static_cast<DWORD>(MEM_FREE));
}

} // namespace
