// Random sequences of framebuffer-manager calls over guest memory: records
// anywhere in the 32-bit address range with any size, TMEM loads and clears,
// tile-copy and reinterpretation ids, RAM hashing, stored copies and the word
// swaps. Nothing may read or write outside guest memory, and the manager's
// results keep their invariants.
#include "fuzz_seeds.hpp"

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/word_swap.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Small, so records often reach past its end.
constexpr std::size_t GuestMemorySize = 1u << 20;

// Turns the input into call arguments. Past the end it hands out zeros, so a call cut off halfway
// still runs, with zero for what is left, and the main loop stops before the next one.
class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint32_t word() {
        // The first byte is the highest. When the input ends inside a word the low bytes are zero:
        // a lone 0x12 reads as 0x12000000.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; i++) {
            value = (value << 8) | byte();
        }
        return value;
    }
    // Near guest memory most of the time, anywhere otherwise.
    std::uint32_t address() {
        const std::uint8_t kind = byte();
        const std::uint32_t value = word();
        // Three of four kind values fold the word into guest memory plus 4096 bytes, so that
        // records can start just past the end; the fourth keeps all 32 bits. An address always
        // takes five input bytes.
        return (kind & 3u) != 0 ? value % (GuestMemorySize + 4096) : value;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// Aborts because the fuzzer keeps an input as a finding when the process dies; a plain return
// would lose it.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The index counts around: with 3 records, 7 takes one step from the first and gives the second.
// The empty case has to return first, since the remainder by a size of zero is undefined.
Lanth::Framebuffer* pick(Lanth::FramebufferManager& manager, std::uint8_t index) {
    if (manager.framebuffers.empty()) {
        return nullptr;
    }
    auto it = manager.framebuffers.begin();
    for (std::uint32_t i = index % manager.framebuffers.size(); i > 0; i--) {
        ++it;
    }
    return &it->second;
}

// Takes the length from the list, so zero bytes stay in the seed; a plain string literal would end
// at the first one.
std::string sequence(std::initializer_list<std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// These bytes are tied to the order of reads below: the first seed opens with case 0, address
// 0x1000 (kind 1), siz 2 and width 320. Renumbering a case or moving a read changes what they
// mean.
zarn::fuzz::Seeds seeds() {
    return {
        // A record, a load from it with a tile copy, a lookup.
        sequence({0,    1, 0, 0, 0x10, 0, 2, 0, 0,    1, 0x40, 0, 0, 0, 240, 8, 1, 0, 0, 0x10, 0, 0,    0, 0x10,
                  0x40, 0, 0, 0, 0x20, 0, 0, 0, 0x10, 0, 0,    0, 1, 9, 0,   0, 0, 0, 0, 0,    0, 0x10, 2, 0}),
        // A record at the end of guest memory that is hashed and stored.
        sequence({0, 1, 0, 0x0F, 0xFF, 0x00, 2, 0, 0, 1, 0x40, 0, 0, 0, 240, 5, 0, 0, 0xFF, 0xFF, 0xFF, 6, 0, 11, 0}),
        // TMEM loads and clears that wrap, with the upper half.
        sequence({7,    0, 0, 0, 0x01, 0xF8, 0, 0, 0, 0x20, 1,    8,    0, 0, 0, 0,    0, 0x01,
                  0x00, 0, 0, 0, 0x10, 3,    7, 0, 0, 0,    0x01, 0xFC, 0, 0, 0, 0x40, 0}),
        // Word swaps around the end of guest memory.
        sequence({12, 0, 0, 0x0F, 0xFF, 0xFD, 0, 0, 0, 0x09, 1, 13, 0, 0, 0x0F, 0xFF, 0xFF, 0xAA}),
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Allocated once and kept, so bytes changed by one input are still there for the next, while
    // the manager and the stored copies start empty each time.
    static std::vector<std::uint8_t> rdram(GuestMemorySize);
    Reader in(data, size);
    Lanth::FramebufferManager manager;
    Lanth::FramebufferRAMBuffer ramBuffer;
    std::vector<Lanth::FramebufferOperation> pending;
    std::vector<Lanth::Framebuffer*> changed;
    std::vector<Lanth::TMEMRegion*> regions;
    std::uint8_t scratch[64];
    // Hashing and storing touch every record's bytes: a few per input.
    int heavyCalls = 0;

    // Every step reads at least the byte that picks its case; the step limit bounds the time a
    // long input can take.
    for (int steps = 0; steps < 4096 && !in.done(); steps++) {
        switch (in.byte() % 14) {
        case 0: {
            const std::uint32_t address = in.address();
            const std::uint8_t siz = in.byte() & 3u;
            // Widths run from 0 to 2048 and heights from 0 to 1023, so empty images occur too.
            const std::uint32_t width = in.word() % 2049;
            const std::uint32_t height = in.byte() | (static_cast<std::uint32_t>(in.byte() & 3u) << 8);
            Lanth::Framebuffer& framebuffer = manager.get(address, siz, width, height);
            check(framebuffer.height >= height, "get keeps the larger height");
            framebuffer.fmt = in.byte() % 6;
            // Sometimes more bytes than the image holds.
            const std::uint32_t bytes = framebuffer.imageRowBytes() * framebuffer.height;
            // An odd byte takes the image's real byte count, an even one any size up to 32767
            // whatever the image holds.
            framebuffer.ramSize = (in.byte() & 1u) != 0 ? bytes : in.word() % (32u << 10);
            framebuffer.writeTimestamp = manager.nextWriteTimestamp();
            // Keeps the number of records low, which bounds the cost of each hash and store. The
            // reference may be gone afterwards, so this must stay its last use.
            if (manager.framebuffers.size() > 32) {
                manager.discardFramebuffers({framebuffer.addressStart});
            }
            break;
        }
        case 1: {
            const std::uint32_t start = in.address();
            // The sum may wrap at 32 bits: 0xFFFFFFF0 plus 0x20 ends at 0x10, below its start.
            const std::uint32_t end = start + in.word() % 0x20000;
            Lanth::Framebuffer* found = manager.findMostRecentContaining(start, end);
            if (found != nullptr) {
                // Ends are exclusive, so a record that ends at 0x2000 does not overlap a search
                // starting at 0x2000.
                check(start < found->addressEnd && found->addressStart < end, "the found record overlaps");
            }
            manager.find(start);
            break;
        }
        case 2:
            if (Lanth::Framebuffer* framebuffer = pick(manager, in.byte())) {
                manager.markOverlapping(*framebuffer, framebuffer->addressStart, framebuffer->addressEnd);
            }
            break;
        case 3:
            switch (in.byte() % 3) {
            case 0: manager.resetTracking(); break;
            case 1: manager.resetFramebufferFlags(); break;
            // Drops a timestamp, so the ones records get are not always consecutive.
            default: manager.nextWriteTimestamp(); break;
            }
            break;
        case 4: manager.discardFramebuffers({in.address(), in.address()}); break;
        case 5:
            // Storing and hashing share this one limit. A call over it leaves its argument byte
            // unread, and that byte then picks the next case.
            if (++heavyCalls > 8) {
                break;
            }
            // Emptied before a store and not after it, so that case 11 can still look up what the
            // last store kept. One store may therefore take the buffer past this size.
            if (ramBuffer.used > (1u << 20)) {
                ramBuffer.reset();
            }
            manager.storeRAM(ramBuffer, rdram.data(), rdram.size(), in.byte());
            break;
        case 6:
            if (++heavyCalls > 8) {
                break;
            }
            changed.clear();
            manager.checkRAMChanges(rdram.data(), rdram.size(), changed, (in.byte() & 1u) != 0);
            manager.hashTracking(rdram.data(), rdram.size());
            break;
        case 7: {
            const std::uint32_t address = in.word() % 1024;
            const std::uint32_t words = in.word() % 1100;
            // The mask is the highest word index, so the space wraps at 256 or 512 words.
            // Addresses and counts above go beyond both on purpose.
            const std::uint32_t mask = (in.byte() & 1u) != 0 ? 255 : 511;
            manager.clearTMEMRegion(address, words, mask);
            const std::uint32_t start = address & mask;
            // Only a range that does not wrap is checked: address 700 starts at 188, where 100
            // words end at 288, but with 400 words the end is 588 and the test is skipped.
            if (words > 0 && start + words <= mask + 1) {
                for (const Lanth::TMEMRegion& region : manager.tmemRegions) {
                    check(region.tmemStart < region.tmemEnd, "no empty region is kept");
                    check(!(region.tmemStart < start + words && start < region.tmemEnd), "the cleared range is free");
                }
            }
            break;
        }
        case 8: {
            Lanth::Framebuffer* framebuffer = pick(manager, in.byte());
            const std::uint32_t tmem = in.word() % 512;
            const std::uint32_t words = in.word() % 600;
            const std::uint32_t mask = (in.byte() & 1u) != 0 ? 255 : 511;
            const bool upper = (in.byte() & 1u) != 0;
            const std::uint32_t start = in.address();
            const std::uint32_t end = start + in.word() % 0x10000;
            const std::uint32_t loadWidth = in.word() % 4096;
            const std::uint32_t loadRows = in.byte();
            // Tested only after the arguments are read, so their bytes are not taken for further
            // calls when there is no record.
            if (framebuffer == nullptr) {
                break;
            }
            manager.createTileCopy(framebuffer->addressStart, tmem, words, mask, upper, (in.byte() & 1u) != 0,
                                   &regions);
            Lanth::TileDescriptor descriptor;
            if (manager.computeTileRegion(*framebuffer, start, end, loadWidth, loadRows, descriptor)) {
                check(descriptor.valid(), "a computed region is valid");
                check(descriptor.right <= framebuffer->width && descriptor.bottom <= framebuffer->height,
                      "a computed region lies inside the framebuffer");
                const std::uint64_t id = manager.assignTileCopy(*framebuffer, descriptor, pending);
                check(id != 0, "tile-copy ids start at 1");
                // The regions get their id here, which case 9 may then find. This has to come
                // before the trim below, which can delete regions.
                for (Lanth::TMEMRegion* region : regions) {
                    region->descriptor = descriptor;
                    region->tileCopyId = id;
                }
            }
            // Clears 1024 words in a space of 512, so the whole of it, to keep the list short.
            if (manager.tmemRegions.size() > 512) {
                manager.clearTMEMRegion(0, 1024, 511);
            }
            // The operations are only collected and never run here; dropping them just bounds
            // memory.
            if (pending.size() > 4096) {
                pending.clear();
            }
            break;
        }
        case 9: {
            const Lanth::TMEMTileCopy found =
                manager.findTMEMTileCopy(in.word() % 1024, in.word() % 4096, in.byte() & 3u, in.byte() % 6);
            // Id 0 means nothing was found, which is why valid ids must start at 1.
            if (found.tileCopyId == 0) {
                check(found.width == 0 && found.needsReinterpret == 0, "no copy reports nothing else");
            }
            break;
        }
        case 10: {
            Lanth::ReinterpretKey key;
            // Most fields have few values, so that the same key can come up again within one
            // input.
            key.sourceId = in.byte();
            key.tlutHash = in.byte();
            key.sourceSiz = in.byte() & 3u;
            key.texelMask = in.word();
            bool created = false;
            const std::uint64_t id = manager.findReinterpretId(key, in.word() % 4096, in.word() % 4096, created);
            check(id != 0, "reinterpretation ids start at 1");
            break;
        }
        case 11: {
            // The first argument has the same range as the one given to storeRAM, so lookups can
            // hit stored entries.
            const Lanth::FramebufferRAMEntry* entry = ramBuffer.find(in.byte(), in.address());
            if (entry != nullptr) {
                const std::uint8_t* bytes = ramBuffer.data(*entry);
                std::uint32_t sum = 0;
                // Touches each byte of the entry; only the reads matter, not the total.
                for (std::uint32_t i = 0; i < entry->size; i++) {
                    sum += bytes[i];
                }
                check(entry->offset + entry->size <= ramBuffer.bytes.size(), "an entry lies inside its buffer");
                (void)sum;
            }
            break;
        }
        case 12: {
            // Held in 64 bits, so that 0xFFFFFFFF plus a count stays far above guest memory
            // instead of wrapping to its start.
            const std::uint64_t address = in.address();
            // At most 63, so the count always fits the scratch buffer.
            const std::size_t count = in.byte() % sizeof scratch;
            if ((in.byte() & 1u) != 0) {
                Lanth::readConsoleBytes(rdram.data(), rdram.size(), address, scratch, count);
            } else {
                Lanth::writeConsoleBytes(rdram.data(), rdram.size(), address, scratch, count);
            }
            break;
        }
        default: {
            // Always inside guest memory; the changed byte gives later hash checks something to
            // notice.
            const std::uint32_t address = in.word() % GuestMemorySize;
            rdram[address] = in.byte();
            break;
        }
        }
    }
    return 0;
}
