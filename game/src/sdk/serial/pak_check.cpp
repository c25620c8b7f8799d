// The file-system check that ends every mount: directory entries whose page
// chains are broken or shared are dropped, and every inode page is rebuilt so
// that exactly the pages of the remaining files stay in use.
#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "pak_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::pak_calls;
namespace handle_field = game::pak_handle;

namespace {

// Marks that no inode page is loaded yet. It cannot clash with a bank being walked, since walkable
// keeps banks below an 8-bit bank count and so at 254 or less.
constexpr u8 no_bank = 0xFF;
constexpr u32 more_than_one = 2;

// A page read that found both tables damaged still gives the page as read.
GUEST_INLINE bool page_failed(s32 result) {
    return result != pak_ok && result != pak_inconsistent;
}

// The link table byte and bit for a page of bank t linked from bank b.
GUEST_INLINE u32 link_byte(u32 reference) {
    // Each bank has 32 bytes and each byte stands for four neighbouring pages: reference 0x0105,
    // page 5 of bank 1, gives 32 + 1 = 33, the byte for pages 4 to 7. The table is therefore only
    // a filter, and func_800380F8 still compares exact references.
    return (sll(bank_of(reference) & 7u, 5)) | (srl(reference, 2) & 0x1Fu);
}
GUEST_INLINE u8 link_bit(u32 bank) {
    // Banks eight apart share a bit, which can only make func_800380F8 search a bank too many, not
    // miss one.
    return static_cast<u8>(1u << (bank & 7u));
}

GUEST_INLINE void set_result(guest_context* ctx, s32 r) {
    set_reg(ctx, v0, static_cast<u32>(r));
}

} // namespace

// Checks the directory against the inode pages and rebuilds them.
void func_80037B40(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    s32 r = same_accessory(rdram, ctx, handle);
    // Another pak invalidates the layout held in the handle, so the id is read again before entry
    // count, bank count or data start are used.
    if (r == pak_new_accessory) {
        r = static_cast<s32>(call(rdram, ctx, func_80035998, {handle}));
    }
    if (r != pak_ok) {
        return set_result(ctx, r);
    }
    // The link count's work area, the walk's inode page, the old and new pages
    // of the rebuild, one entry and the start table.
    constexpr u32 work_size = (check_work_size + 7u) & ~7u;
    const Frame frame(ctx, 16 + work_size + 3 * pak_page_size + pak_block_size + 2 * pak_directory_entries);
    const u32 work = frame.address(16);
    const u32 walk = work + work_size;
    const u32 old_page = walk + pak_page_size;
    const u32 new_page = old_page + pak_page_size;
    const u32 entry = new_page + pak_page_size;
    const u32 starts = entry + pak_block_size;

    // The link table has to exist before the first count. It stays valid throughout the first
    // pass, because dropping an entry changes the directory and not the inode pages.
    r = static_cast<s32>(call(rdram, ctx, func_80037FA0, {handle, work}));
    if (r != pak_ok) {
        return set_result(ctx, r);
    }

    const s32 count = entry_count(rdram, handle);
    const s32 data_start = first_data_page(rdram, handle);
    u32 dropped = 0;
    for (s32 i = 0; i < count; i++) {
        const u32 block = entry_block(rdram, handle, i);
        r = read_block(rdram, ctx, handle, block, entry);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        const bool company = read_u16(rdram, entry + pak_entry_company) != 0;
        const bool game_code = read_u32(rdram, entry + pak_entry_game_code) != 0;
        // Both fields zero is an empty entry and is left alone. Just one of them zero is a damaged
        // entry: keep stays false and it is dropped.
        if (!company && !game_code) {
            continue;
        }
        bool keep = false;
        if (company && game_code) {
            u32 reference = read_u16(rdram, entry + pak_entry_first_page);
            // No inode entry may link to a file's first page, and exactly one to each later page.
            // A chain that loops back gives some page one link too many, which also ends the walk.
            u32 expected = 0;
            u32 bank_read = no_bank;
            bool counts_match = true;
            while (walkable(rdram, handle, reference)) {
                const u32 bank = bank_of(reference);
                // The walk needs a page buffer of its own, as func_800380F8 loads other banks into
                // the one inside work while it searches.
                if (bank != bank_read) {
                    bank_read = bank;
                    r = inode_page(rdram, ctx, handle, walk, 0, bank);
                    if (page_failed(r)) {
                        return set_result(ctx, r);
                    }
                }
                if (call(rdram, ctx, func_800380F8, {handle, sll(reference, 16), work}) != expected) {
                    counts_match = false;
                    break;
                }
                expected = 1;
                reference = next_page(rdram, walk, page_of(reference));
            }
            // The walk also stops at free, reserved or out-of-range references, so only the
            // last-page mark counts as a proper end. An entry whose first page is that mark passes
            // without owning a page.
            keep = counts_match && reference == pak_page_last;
        }
        if (!keep) {
            call(rdram, ctx, func_80031770, {entry, pak_block_size});
            // Directory entries lie in bank 0, so it must be selected before the block is written
            // back.
            r = select_bank0(rdram, ctx, handle);
            if (r == pak_ok) {
                r = write_block(rdram, ctx, handle, block, entry);
            }
            if (r != pak_ok) {
                return set_result(ctx, r);
            }
            dropped++;
        }
    }

    for (s32 i = 0; i < count; i++) {
        r = read_block(rdram, ctx, handle, entry_block(rdram, handle, i), entry);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
        const u16 first = read_u16(rdram, entry + pak_entry_first_page);
        const bool owns = entry_used(rdram, entry) && static_cast<s32>(first) >= data_start;
        // Zero stands for no chain: it lies below data_start, so the rebuild's walk ends before
        // touching a page.
        write_u16(rdram, starts + 2 * static_cast<u32>(i), owns ? first : u16{0});
    }

    const u32 banks = banks_of(rdram, handle);
    for (u32 bank = 0; bank < banks; bank++) {
        r = inode_page(rdram, ctx, handle, old_page, 0, bank);
        if (page_failed(r)) {
            return set_result(ctx, r);
        }
        const u32 reserved = bank_data_start(rdram, handle, bank);
        for (u32 p = 0; p < pak_pages_per_bank; p++) {
            // Reserved entries are carried over and all data pages begin as free; only chains
            // walked below claim them again. With one bank, data_start is 5, so entries 0 to 4 of
            // bank 0 are kept.
            set_next_page(rdram, new_page, p, p < reserved ? next_page(rdram, old_page, p) : pak_page_free);
        }
        for (s32 i = 0; i < count; i++) {
            const u32 start_at = starts + 2 * static_cast<u32>(i);
            u32 reference = read_u16(rdram, start_at);
            if (bank_of(reference) != bank) {
                continue;
            }
            // Within this bank; a chain that moves on resumes when its bank is rebuilt.
            while (static_cast<s32>(reference) >= data_start) {
                const u32 page = page_of(reference);
                reference = next_page(rdram, old_page, page);
                set_next_page(rdram, new_page, page, static_cast<u16>(reference));
                // The start table doubles as the resume point. For a chain 5, 6, 0x0110, bank 0's
                // turn copies entries 5 and 6 and stores 0x0110, and bank 1's turn goes on at page
                // 0x10.
                write_u16(rdram, start_at, static_cast<u16>(reference));
                if (bank_of(reference) != bank) {
                    break;
                }
            }
        }
        // Written even when no entry was dropped, since pages that belong to no file may have been
        // freed.
        r = inode_page(rdram, ctx, handle, new_page, 1, bank);
        if (r != pak_ok) {
            return set_result(ctx, r);
        }
    }

    if (dropped > 0) {
        set_status_bits(rdram, handle, handle_field::status_entries_dropped);
    } else {
        clear_status_bits(rdram, handle, handle_field::status_entries_dropped);
    }
    set_result(ctx, pak_ok);
}

// Builds the cross-bank link table: which banks link to pages of other banks.
void func_80037FA0(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 work = reg_u32(ctx, a1);
    const u32 page = work + check_work_page;
    const u32 links = work + check_work_links;
    fill_guest(rdram, links, 0, check_link_table_size);
    // The scan below fills the same page buffer without recording the bank, so the first count has
    // to load its page afresh.
    write_u8(rdram, work + check_work_bank, no_bank);
    const s32 data_start = first_data_page(rdram, handle);
    const u32 banks = banks_of(rdram, handle);
    for (u32 bank = 0; bank < banks; bank++) {
        const s32 r = inode_page(rdram, ctx, handle, page, 0, bank);
        if (page_failed(r)) {
            return set_result(ctx, r);
        }
        for (u32 p = bank_data_start(rdram, handle, bank); p < pak_pages_per_bank; p++) {
            const u32 value = next_page(rdram, page, p);
            // Values below data_start are marks, not links. Links within a bank are left out
            // because func_800380F8 searches the page's own bank regardless of the table.
            if (static_cast<s32>(value) >= data_start && bank_of(value) != bank) {
                const u32 at = links + link_byte(value);
                write_u8(rdram, at, static_cast<u8>(read_u8(rdram, at) | link_bit(bank)));
            }
        }
    }
    set_result(ctx, pak_ok);
}

// How many inode entries link to a page (the upper half of a1): 0, 1, or 2
// for more than one; the link table narrows the banks searched.
void func_800380F8(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 reference = srl(reg_u32(ctx, a1), 16);
    const u32 work = reg_u32(ctx, a2);
    const u32 page = work + check_work_page;
    const u8 linked_from = read_u8(rdram, work + check_work_links + link_byte(reference));
    const u32 banks = banks_of(rdram, handle);
    u32 count = 0;
    for (u32 bank = 0; bank < banks; bank++) {
        if (bank != bank_of(reference) && (linked_from & link_bit(bank)) == 0) {
            continue;
        }
        // The loaded bank is remembered in work between calls, so counting along a chain within
        // one bank does not fetch the page for every link.
        if (read_u8(rdram, work + check_work_bank) != bank) {
            const s32 r = inode_page(rdram, ctx, handle, page, 0, bank);
            if (page_failed(r)) {
                return set_result(ctx, r);
            }
            write_u8(rdram, work + check_work_bank, static_cast<u8>(bank));
        }
        // Starting at the bank's data pages keeps reserved entries from being counted as links,
        // and the search stops at the second match.
        for (u32 p = bank_data_start(rdram, handle, bank); p < pak_pages_per_bank && count < more_than_one; p++) {
            count += next_page(rdram, page, p) == reference ? 1 : 0;
        }
        if (count > 1) {
            return set_result(ctx, static_cast<s32>(more_than_one));
        }
    }
    set_result(ctx, static_cast<s32>(count));
}
