// Files on a mounted controller pak: find, create, delete, read and write in
// 32-byte blocks, a file's state, the free space and the directory's use.
// A file is a chain of pages through the inode pages.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_file_state.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "pak_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::guest_calls::stack_arg;
using namespace game::sdk;
using namespace game::pak_calls;
namespace handle_field = game::pak_handle;
namespace state_field = game::pak_file_state;

namespace {

// Both sentinels travel through guest memory as 32-bit words: func_80034870 stores no_file when
// its whole search fails, and func_80033F4C stores no_page when a bank has no free page. Read as
// signed, each is -1, so neither can be mistaken for an entry number or a page within a bank.
constexpr u32 no_file = 0xFFFFFFFFu;
constexpr u32 no_page = 0xFFFFFFFFu;
// Start value for the number of the bank whose inode page is in the local buffer. It makes the
// first step along a chain load a page instead of using a buffer that was never filled.
constexpr u8 no_bank_read = 0xFF;

// The result goes into v0, the register in which guest code expects a return value. The helper
// returns void, so the void functions below can set the result and leave in one return statement.
GUEST_INLINE void set_result(guest_context* ctx, s32 r) {
    set_reg(ctx, v0, static_cast<u32>(r));
}

// Compares raw bytes in guest memory over the full length. A zero byte does not end the
// comparison, so names match only if their padding matches too. A length of 0 counts as equal.
bool same_bytes(const u8* rdram, u32 a, u32 b, u32 length) {
    for (u32 i = 0; i < length; i++) {
        if (read_u8(rdram, a + i) != read_u8(rdram, b + i)) {
            return false;
        }
    }
    return true;
}

// Operations need a mounted file system on the same pak: 0, 5, or the check's result.
s32 ready(u8* rdram, guest_context* ctx, u32 handle) {
    // The mount test comes first, so an unmounted handle gets pak_invalid without the accessory
    // being checked.
    if (!mounted(rdram, handle)) {
        return pak_invalid;
    }
    return same_accessory(rdram, ctx, handle);
}

// Runs the guest search with this file's own calling convention: extension and file arrive there
// as stack arguments at 0x10 and 0x14. A name or extension address of 0 leaves that field out of
// the comparison.
s32 find(u8* rdram, guest_context* ctx, u32 handle, u32 company, u32 game_code, u32 name, u32 extension, u32 file) {
    return static_cast<s32>(call(rdram, ctx, func_80034870, {handle, company, game_code, name, extension, file}));
}

// Follows a file's chain one page on, loading the inode page of the current
// page's bank unless it is the one read last. Gives 0, the result of the page
// read, or the result for a next page that is not walkable (5 at the file's
// end, 3 otherwise).
s32 follow(u8* rdram, guest_context* ctx, u32 handle, u32 inode, u8& bank_read, u32& reference) {
    // The inode buffer and bank_read belong together: a caller must pass the same pair on every
    // step and not change the buffer in between, or the next link is looked up in the wrong bank's
    // table.
    const u32 bank = bank_of(reference);
    if (bank != bank_read) {
        const s32 r = inode_page(rdram, ctx, handle, inode, 0, bank);
        if (r != pak_ok) {
            return r;
        }
        // Recorded only after the read succeeded, so a failed read never marks the buffer as
        // holding this bank.
        bank_read = static_cast<u8>(bank);
    }
    const u32 next = next_page(rdram, inode, page_of(reference));
    if (!walkable(rdram, handle, next)) {
        return next == pak_page_last ? pak_invalid : pak_inconsistent;
    }
    // The reference moves only on success; after an error it still names the last page that was
    // reached.
    reference = next;
    return pak_ok;
}

} // namespace

// Creates a file of the given size: a free directory entry and a chain of
// free pages, bank after bank.
void func_80033C40(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u16 company = reg_u16(ctx, a1);
    const u32 game_code = reg_u32(ctx, a2);
    const u32 name = reg_u32(ctx, a3);
    const u32 extension = stack_arg(rdram, ctx, 0x10);
    const s32 size = static_cast<s32>(stack_arg(rdram, ctx, 0x14));
    const u32 file = stack_arg(rdram, ctx, 0x18);
    // Company 0 with game code 0 is what the search for a free entry looks for, so those values
    // cannot also identify a file.
    if (company == 0 || game_code == 0) {
        return set_result(ctx, pak_invalid);
    }
    // Rounds the size up to whole pages. With 256-byte pages, 257 bytes give (257 + 255) / 256 = 2
    // pages and 256 bytes give 1. A size of 0 gives 0 pages and is refused further down, after the
    // tests for an existing file and for free space.
    s32 wanted = quot_s32(size + static_cast<s32>(pak_page_size) - 1, static_cast<s32>(pak_page_size));

    s32 r = find(rdram, ctx, handle, company, game_code, name, extension, file);
    // pak_invalid is also the search's normal answer for no match, so it does not stop the
    // creation. The number stored through file then tells whether an entry was found.
    if (r != pak_ok && r != pak_invalid) {
        return set_result(ctx, r);
    }
    if (read_u32(rdram, file) != no_file) {
        return set_result(ctx, pak_file_exists);
    }

    // Locals: free bytes, first page taken, pages taken, last page, then the
    // current and the previous bank's inode pages and the new entry.
    const Frame frame(ctx, 32 + 2 * pak_page_size + pak_block_size);
    const u32 free_bytes = frame.address(16);
    const u32 first_taken = frame.address(20);
    const u32 taken = frame.address(24);
    const u32 last_taken = frame.address(28);
    const u32 inode = frame.address(32);
    const u32 saved = inode + pak_page_size;
    const u32 entry = saved + pak_page_size;

    call(rdram, ctx, func_80034D10, {handle, free_bytes});
    // The free space is a multiple of the page size, so comparing it with the unrounded size is
    // enough. With 256 bytes free, a size of 200 passes and needs one page, while 257 fails and
    // would need two.
    if (read_s32(rdram, free_bytes) < size) {
        return set_result(ctx, pak_no_space);
    }
    if (wanted == 0) {
        return set_result(ctx, pak_invalid);
    }
    // The second search reuses the caller's file word, replacing the no-match marker with the
    // number of the first free entry. That number selects the directory block at the end and is
    // also what the caller receives.
    r = find(rdram, ctx, handle, 0, 0, 0, 0, file);
    if (r != pak_ok && r != pak_invalid) {
        return set_result(ctx, r);
    }
    if (read_u32(rdram, file) == no_file) {
        return set_result(ctx, pak_directory_full);
    }

    // A bank's last page must point to the first page taken in the next bank that has one, which
    // is not known yet when the bank is processed. Its inode page therefore waits in saved.
    // Example: 5 pages wanted and 3 free in bank 0. Bank 0 is held back; bank 1 then supplies 2,
    // its first page is linked into saved, bank 0 is written, and bank 1 follows.
    u16 first_page = 0;
    bool started = false;
    u32 saved_bank = 0;
    u32 saved_last = 0;
    const u32 banks = banks_of(rdram, handle);
    for (u32 bank = 0; bank < banks && wanted > 0; bank++) {
        r = inode_page(rdram, ctx, handle, inode, 0, bank);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        // This call changes only the inode copy in the frame. Nothing reaches the pak until the
        // copy is written back with inode_page.
        call(rdram, ctx, func_80033F4C,
             {handle, inode, static_cast<u32>(wanted), first_taken, bank, taken, last_taken});
        // A full bank is passed over. The page held in saved stays pending and is linked to
        // whichever later bank has a free page.
        if (read_u32(rdram, first_taken) == no_page) {
            continue;
        }
        const u16 here = page_reference(bank, read_u32(rdram, first_taken));
        if (!started) {
            first_page = here;
            started = true;
        } else {
            set_next_page(rdram, saved, saved_last, here);
            r = inode_page(rdram, ctx, handle, saved, 1, saved_bank);
            if (r != pak_ok) {
                return set_result(ctx, r);
            }
        }
        const s32 count = read_s32(rdram, taken);
        // The bank covered the rest, so func_80033F4C has already put the end marker on the last
        // page and this copy can be written at once.
        if (count >= wanted) {
            r = inode_page(rdram, ctx, handle, inode, 1, bank);
            if (r != pak_ok) {
                return set_result(ctx, r);
            }
            wanted = 0;
            break;
        }
        // The source comes first and the destination second. The copy has to be made here because
        // the next round loads another bank into inode.
        call(rdram, ctx, func_80031450, {inode, saved, pak_page_size});
        saved_bank = bank;
        saved_last = read_u32(rdram, last_taken);
        wanted -= count;
    }
    // Reached with pages outstanding when the banks yielded fewer than were wanted. No directory
    // entry is written in that case.
    if (wanted > 0) {
        return set_result(ctx, pak_inconsistent);
    }

    // The entry starts zeroed: the bytes it does not set must not carry stack contents to the pak.
    call(rdram, ctx, func_80031770, {entry, pak_block_size});
    write_u16(rdram, entry + pak_entry_company, company);
    write_u16(rdram, entry + pak_entry_first_page, first_page);
    write_u32(rdram, entry + pak_entry_game_code, game_code);
    call(rdram, ctx, func_80031450, {name, entry + pak_entry_name, pak_name_size});
    call(rdram, ctx, func_80031450, {extension, entry + pak_entry_extension, pak_extension_size});
    write_u16(rdram, entry + pak_entry_reserved, 0);
    // The directory entry is written last, after the complete chain, so an error while writing
    // inode pages leaves no entry that refers to an unfinished chain.
    const s32 number = read_s32(rdram, file);
    set_result(ctx, write_block(rdram, ctx, handle, entry_block(rdram, handle, number), entry));
}

// Takes free pages of one bank's inode page, linked in page order; the last
// one ends the file unless the bank ran out first.
void func_80033F4C(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 inode = reg_u32(ctx, a1);
    const s32 wanted = reg_s32(ctx, a2);
    const u32 first_at = reg_u32(ctx, a3);
    const u32 bank = stack_arg(rdram, ctx, 0x10) & 0xFFu;
    const u32 taken_at = stack_arg(rdram, ctx, 0x14);
    const u32 last_at = stack_arg(rdram, ctx, 0x18);
    set_reg(ctx, v0, 0);

    // The search begins at the bank's first data page, so the entries before it are never handed
    // out.
    u32 first = bank_data_start(rdram, handle, bank);
    while (first < pak_pages_per_bank && next_page(rdram, inode, first) != pak_page_free) {
        first++;
    }
    // Only the first-page word is set here. The count and last-page words keep their old values,
    // so a caller must test for no_page before reading them.
    if (first >= pak_pages_per_bank) {
        write_u32(rdram, first_at, no_page);
        return;
    }
    // The first page is taken without looking at wanted, so wanted must be at least 1. Example:
    // pages 7, 9 and 10 are free and 2 are wanted. Page 7 is linked to 9, page 9 gets the end
    // marker, and the outputs are first 7, taken 2, last 0.
    s32 taken = 1;
    u32 previous = first;
    for (u32 page = first + 1; page < pak_pages_per_bank && taken < wanted; page++) {
        if (next_page(rdram, inode, page) == pak_page_free) {
            set_next_page(rdram, inode, previous, page_reference(bank, page));
            previous = page;
            taken++;
        }
    }
    if (taken < wanted) {
        // The bank ran out, so its last page has no link yet and is reported for the caller to
        // complete. With 7, 9 and 10 free and 4 wanted, the outputs are first 7, taken 3, last 10,
        // and page 10 still reads as free in this copy until the caller links it.
        write_u32(rdram, last_at, previous);
    } else {
        set_next_page(rdram, inode, previous, pak_page_last);
        write_u32(rdram, last_at, 0);
    }
    write_u32(rdram, first_at, first);
    write_u32(rdram, taken_at, static_cast<u32>(taken));
}

// Deletes a file: frees its pages bank by bank and zeroes its directory entry.
void func_80034070(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u16 company = reg_u16(ctx, a1);
    const u32 game_code = reg_u32(ctx, a2);
    const u32 name = reg_u32(ctx, a3);
    const u32 extension = stack_arg(rdram, ctx, 0x10);
    if (company == 0 || game_code == 0) {
        return set_result(ctx, pak_invalid);
    }
    const Frame frame(ctx, 24 + pak_block_size + pak_page_size);
    const u32 file = frame.address(16);
    const u32 stop = frame.address(20);
    const u32 entry = frame.address(24);
    const u32 inode = entry + pak_block_size;
    s32 r = find(rdram, ctx, handle, company, game_code, name, extension, file);
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    // The block number is kept because the same directory block is read now and overwritten with
    // zeros at the end.
    const u32 block = entry_block(rdram, handle, read_s32(rdram, file));
    r = read_block(rdram, ctx, handle, block, entry);
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    u32 reference = read_u16(rdram, entry + pak_entry_first_page);
    const u32 banks = banks_of(rdram, handle);
    // Each round handles the part of the chain that lies in one bank: load its inode page, free
    // the run, write the page back, then continue at the reference that left the bank. Loading
    // afresh each time means a chain that returns to an earlier bank works on the already updated
    // page.
    for (;;) {
        const u32 bank = bank_of(reference);
        if (bank >= banks) {
            return set_result(ctx, pak_inconsistent);
        }
        r = inode_page(rdram, ctx, handle, inode, 0, bank);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        call(rdram, ctx, func_8003421C, {handle, inode, page_of(reference), bank, stop});
        r = inode_page(rdram, ctx, handle, inode, 1, bank);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        reference = read_u16(rdram, stop);
        if (reference == pak_page_last) {
            break;
        }
    }
    // The entry is cleared only once the whole chain has been freed. If an inode page fails to
    // read or write, the file keeps its directory entry.
    call(rdram, ctx, func_80031770, {entry, pak_block_size});
    set_result(ctx, write_block(rdram, ctx, handle, block, entry));
}

// Frees a chain within one bank; the value that left the bank is stored at sp+0x10.
void func_8003421C(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 inode = reg_u32(ctx, a1);
    u32 page = reg_u8(ctx, a2);
    const u32 bank = reg_u8(ctx, a3);
    const u32 stop_at = stack_arg(rdram, ctx, 0x10);
    const s32 data_start = first_data_page(rdram, handle);
    u16 next;
    for (;;) {
        // The link must be read before the entry is overwritten, since it is the only record of
        // where the chain goes on.
        next = next_page(rdram, inode, page);
        set_next_page(rdram, inode, page, pak_page_free);
        // Values below the first data page are markers, not pages, and end the run just as a
        // change of bank does. The page holding such a value has already been freed. A chain 5, 6,
        // then page 2 of bank 1 frees 5 and 6 and stores the reference to bank 1.
        if (static_cast<s32>(next) < data_start || bank_of(next) != bank) {
            break;
        }
        page = page_of(next);
    }
    write_u16(rdram, stop_at, next);
    set_reg(ctx, v0, 0);
}

// Reads (a2 = 0) or writes (a2 = 1) a file's data: sp+0x10 bytes at offset a3
// of file a1, to or from the buffer at sp+0x14, in whole blocks.
void func_80034290(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const s32 file = reg_s32(ctx, a1);
    const bool write = reg_u8(ctx, a2) == 1;
    const s32 offset = reg_s32(ctx, a3);
    const s32 length = static_cast<s32>(stack_arg(rdram, ctx, 0x10));
    u32 buffer = stack_arg(rdram, ctx, 0x14);
    constexpr s32 block_bytes = static_cast<s32>(pak_block_size);
    // The masks test for multiples of the block size, which works because it is a power of two:
    // for 32-byte blocks, 64 & 31 is 0 and passes, while 40 & 31 is 8 and is refused. Partial
    // blocks are not supported, and neither is a length of 0.
    if (file < 0 || file >= entry_count(rdram, handle) || length <= 0 || (length & (block_bytes - 1)) != 0 ||
        offset < 0 || (offset & (block_bytes - 1)) != 0 || !mounted(rdram, handle)) {
        return set_result(ctx, pak_invalid);
    }
    // Unlike ready, this stops only for a new accessory. Other results are not returned here; the
    // block calls that follow have their own results checked.
    if (same_accessory(rdram, ctx, handle) == pak_new_accessory) {
        return set_result(ctx, pak_new_accessory);
    }
    const Frame frame(ctx, 16 + pak_block_size + pak_page_size);
    const u32 entry = frame.address(16);
    const u32 inode = entry + pak_block_size;
    const u32 entry_at = entry_block(rdram, handle, file);
    s32 r = read_block(rdram, ctx, handle, entry_at, entry);
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    if (!entry_used(rdram, entry)) {
        return set_result(ctx, pak_invalid);
    }
    u32 reference = read_u16(rdram, entry + pak_entry_first_page);
    if (!walkable(rdram, handle, reference)) {
        return set_result(ctx, reference == pak_page_last ? pak_invalid : pak_inconsistent);
    }
    const u8 status = read_u8(rdram, entry + pak_entry_status);
    // Reading is refused until a first write has set the written bit, so the old contents of newly
    // allocated pages are not returned as file data.
    if (!write && (status & pak_entry_written) == 0) {
        return set_result(ctx, pak_never_written);
    }

    u8 bank_read = no_bank_read;
    // Turns the offset into whole pages to walk and a block within the page reached. With 8 blocks
    // of 32 bytes per page, offset 320 is block 10: one step along the chain, then block 2 of the
    // second page.
    s32 skip = quot_s32(offset, block_bytes);
    while (skip >= static_cast<s32>(pak_blocks_per_page)) {
        r = follow(rdram, ctx, handle, inode, bank_read, reference);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        skip -= static_cast<s32>(pak_blocks_per_page);
    }
    u32 in_page = static_cast<u32>(skip);
    const s32 blocks = quot_s32(length, block_bytes);
    for (s32 i = 0; i < blocks; i++) {
        // The step to the next page waits until another block is needed. A transfer ending exactly
        // at the end of the file's last page therefore never meets the end marker, which follow
        // would report as pak_invalid.
        if (in_page == pak_blocks_per_page) {
            r = follow(rdram, ctx, handle, inode, bank_read, reference);
            if (r != pak_ok) {
                return set_result(ctx, r);
            }
            in_page = 0;
        }
        const u32 bank = bank_of(reference);
        // The handle records the selected bank, so a switch happens only when the page lies in
        // another one. The test is repeated for each block because follow may have crossed into a
        // new bank.
        if (read_u8(rdram, handle + handle_field::current_bank) != bank) {
            r = select_bank(rdram, ctx, handle, bank);
            if (r != pak_ok) {
                return set_result(ctx, r);
            }
        }
        // Block numbers count from the start of the selected bank. With 8 blocks per page, block 2
        // of page 6 is 8 * 6 + 2 = 50.
        const u32 block = pak_blocks_per_page * page_of(reference) + in_page;
        r = write ? write_block(rdram, ctx, handle, block, buffer) : read_block(rdram, ctx, handle, block, buffer);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        buffer += pak_block_size;
        in_page++;
    }
    // The first successful write sets the bit, after all the data is stored; a write that fails
    // midway leaves it clear. Bank 0 is selected again first, because the data loop may have ended
    // in another bank and the directory entry is written there.
    if (write && (status & pak_entry_written) == 0) {
        write_u8(rdram, entry + pak_entry_status, static_cast<u8>(status | pak_entry_written));
        r = select_bank0(rdram, ctx, handle);
        if (r == pak_ok) {
            r = write_block(rdram, ctx, handle, entry_at, entry);
        }
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
    }
    set_result(ctx, check_accessory(rdram, ctx, handle));
}

// Reports a file's size, codes, extension and name.
void func_800346D0(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const s32 file = reg_s32(ctx, a1);
    const u32 state = reg_u32(ctx, a2);
    if (file < 0 || file >= entry_count(rdram, handle)) {
        return set_result(ctx, pak_invalid);
    }
    s32 r = ready(rdram, ctx, handle);
    if (r == pak_ok) {
        r = select_bank0(rdram, ctx, handle);
    }
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    const Frame frame(ctx, 16 + pak_block_size + pak_page_size);
    const u32 entry = frame.address(16);
    const u32 inode = entry + pak_block_size;
    r = read_block(rdram, ctx, handle, entry_block(rdram, handle, file), entry);
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    if (!entry_used(rdram, entry)) {
        return set_result(ctx, pak_invalid);
    }
    // The size is not read from the entry but counted along the chain, so it is always in whole
    // pages: with 256-byte pages, a file created with 300 bytes reports 512.
    u32 pages = 0;
    u32 bank_read = no_bank_read;
    u32 reference = read_u16(rdram, entry + pak_entry_first_page);
    const s32 data_start = first_data_page(rdram, handle);
    while (static_cast<s32>(reference) >= data_start) {
        const u32 bank = bank_of(reference);
        if (bank != bank_read) {
            r = inode_page(rdram, ctx, handle, inode, 0, bank);
            if (r != pak_ok) {
                return set_result(ctx, r);
            }
            bank_read = bank;
        }
        pages++;
        reference = next_page(rdram, inode, page_of(reference));
    }
    // The walk stops at any value below the first data page, but only the end marker is a proper
    // end. Any other value means a broken chain, and the caller's state is left unwritten.
    if (reference != pak_page_last) {
        return set_result(ctx, pak_inconsistent);
    }
    write_u32(rdram, state + state_field::file_size, pages * pak_page_size);
    write_u32(rdram, state + state_field::game_code, read_u32(rdram, entry + pak_entry_game_code));
    write_u16(rdram, state + state_field::company, read_u16(rdram, entry + pak_entry_company));
    call(rdram, ctx, func_80031450, {entry + pak_entry_extension, state + state_field::extension, pak_extension_size});
    call(rdram, ctx, func_80031450, {entry + pak_entry_name, state + state_field::name, pak_name_size});
    // The state is already filled in at this point, so a caller must still check the result before
    // relying on it.
    set_result(ctx, check_accessory(rdram, ctx, handle));
}

// Finds a file by its codes and, when given, its name and extension; the file
// number (or -1) goes through sp+0x14. Codes 0 find the first free entry.
void func_80034870(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u16 company = reg_u16(ctx, a1);
    const u32 game_code = reg_u32(ctx, a2);
    const u32 name = reg_u32(ctx, a3);
    const u32 extension = stack_arg(rdram, ctx, 0x10);
    const u32 file = stack_arg(rdram, ctx, 0x14);
    s32 r = ready(rdram, ctx, handle);
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    const Frame frame(ctx, 16 + pak_block_size);
    const u32 entry = frame.address(16);
    const s32 count = entry_count(rdram, handle);
    for (s32 i = 0; i < count; i++) {
        r = read_block(rdram, ctx, handle, entry_block(rdram, handle, i), entry);
        // The accessory is checked after every block, before its contents are compared, so a match
        // is not accepted from a pak that fails the check.
        if (r == pak_ok) {
            r = check_accessory(rdram, ctx, handle);
        }
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        // The first match in directory order wins. Both codes are always compared, while an
        // address of 0 for name or extension accepts any value there.
        if (read_u16(rdram, entry + pak_entry_company) == company &&
            read_u32(rdram, entry + pak_entry_game_code) == game_code &&
            (name == 0 || same_bytes(rdram, entry + pak_entry_name, name, pak_name_size)) &&
            (extension == 0 || same_bytes(rdram, entry + pak_entry_extension, extension, pak_extension_size))) {
            write_u32(rdram, file, static_cast<u32>(i));
            return set_result(ctx, pak_ok);
        }
    }
    // Written only after every entry was read without a match. When a read or check fails earlier,
    // the caller's word keeps its old value, so the result has to be looked at as well.
    write_u32(rdram, file, no_file);
    set_result(ctx, pak_invalid);
}

// The free bytes of every bank's data pages, through a1.
void func_80034D10(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 out = reg_u32(ctx, a1);
    s32 r = ready(rdram, ctx, handle);
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    const Frame frame(ctx, 16 + pak_page_size);
    const u32 inode = frame.address(16);
    u32 pages = 0;
    const u32 banks = banks_of(rdram, handle);
    for (u32 bank = 0; bank < banks; bank++) {
        r = inode_page(rdram, ctx, handle, inode, 0, bank);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        // Counting starts at each bank's own first data page, the same start func_80033F4C uses,
        // so the total covers exactly the pages that can be allocated.
        for (u32 page = bank_data_start(rdram, handle, bank); page < pak_pages_per_bank; page++) {
            pages += next_page(rdram, inode, page) == pak_page_free ? 1 : 0;
        }
    }
    write_u32(rdram, out, pages * pak_page_size);
    set_result(ctx, pak_ok);
}

// The number of directory entries through a1 and of those in use through a2.
void func_80034E20(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 entries_at = reg_u32(ctx, a1);
    const u32 used_at = reg_u32(ctx, a2);
    s32 r = ready(rdram, ctx, handle);
    if (r == pak_ok) {
        // The directory is read through bank 0, and an earlier data transfer may have left another
        // bank selected.
        r = select_bank0(rdram, ctx, handle);
    }
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    const Frame frame(ctx, 16 + pak_block_size);
    const u32 entry = frame.address(16);
    const s32 count = entry_count(rdram, handle);
    u32 used = 0;
    for (s32 i = 0; i < count; i++) {
        r = read_block(rdram, ctx, handle, entry_block(rdram, handle, i), entry);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        used += entry_used(rdram, entry) ? 1 : 0;
    }
    // Both counts are stored together after the full scan, so a failed read leaves both outputs
    // untouched. The final accessory check can still report an error after they are set.
    write_u32(rdram, entries_at, static_cast<u32>(count));
    write_u32(rdram, used_at, used);
    set_result(ctx, check_accessory(rdram, ctx, handle));
}
