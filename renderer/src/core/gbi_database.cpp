/*
 * Names the known graphics microcodes and ties hashes of their code and data to those names. A
 * fixed list of names is expanded once into descriptors that carry a family and three flags, and
 * the rows of the shipped tables store pointers into that list. Rows for text and data are kept
 * apart, because a match needs a descriptor that both sides share. Rows must pass through
 * sortBySize before GBIManager hashes against them, as it walks them from short to long.
 */
#include "lanth/core/gbi_database.hpp"

#include <algorithm>

namespace Lanth {

namespace {

// Derives the flags from the name alone, so the spelling of a name is part of the logic.
// "F3DEX2.NoN.fifo 2.08H" gets noN 1, special1 1 and pointLighting 0. The descriptor keeps the
// pointer it is given, so a name needs storage as lasting as a string literal's.
GBIDescriptor build(const char* name, GBIUCode ucode) {
    const std::string_view text(name);
    // The dot belongs to the search, and the text may stand anywhere: "2.0D, 04-01-96 (F3D.NoN SDK
    // 2.0E)" counts too.
    const std::uint8_t noN = text.find(".NoN") != std::string_view::npos ? 1 : 0;
    const std::uint8_t special1 = (text == "F3DEX2.fifo 2.04H" || text == "F3DEX2.NoN.fifo 2.08H") ? 1 : 0;
    const std::uint8_t pointLighting =
        (text == "F3DEX2.fifo 2.08 (POSLIGHT)" || text == "F3DZEX2.NoN.fifo 2.08I" || text == "F3DZEX2.NoN.fifo 2.08J")
            ? 1
            : 0;
    return GBIDescriptor{name, ucode, noN, special1, pointLighting};
}

std::vector<GBIDescriptor> buildDescriptors() {
    struct Family {
        GBIUCode ucode;
        std::initializer_list<const char*> names;
    };
    const Family families[] = {
        {GBIUCode::Unsupported,
         {"2.0D, 04-01-96 (F3D.NoN SDK Unknown)", "F3DTEX/A 1.23", "F3DFLX2.fifo 2.03F.ReJ", "F3DAM2.fifo 2.05",
          "F3DEX2.fifo 2.08 (Cruis'n Exotica)", "F3DEX2.NoN.fifo 2.05 (Acclaim)", "2.0H, 02-12-97 (S2D)",
          "2.0H, 02-12-97 (S2D Variant)", "2.0H, 02-12-97 (S2D.fifo)", "2.0H, 02-12-97 (S2D.fifo Variant)",
          "2.0D, 04-01-96 (L3D Blast Corps)", "L3DEX 1.00", "L3DEX 1.21", "L3DEX 1.23 (Variant)", "L3DEX 1.23",
          "L3DEX2.fifo 2.05 (Acclaim)", "ZSortp 0.33"}},
        {GBIUCode::F3D,
         {"2.0D, 04-01-96 (F3D SDK 2.0E)", "2.0D, 04-01-96 (F3D SDK 2.0F)", "2.0G, 09-30-96 (F3D SDK Unknown)",
          "2.0H, 02-12-97 (F3D SDK Unknown)", "2.0D, 04-01-96 (F3D.fifo SDK 2.0E)", "2.0D, 04-01-96 (F3D.NoN SDK 2.0E)",
          "2.0G, 09-30-96 (F3D.NoN SDK Unknown)", "2.0D, 04-01-96 (F3D.NoN.fifo SDK 2.0E)",
          "2.0D, 04-01-96 (F3D Blast Corps)", "2.0D, 04-01-96 (F3D.fifo SM64)",
          "2.0H, 02-12-97 (F3D.fifo SM64 SH/iQue)", "2.0D, 04-01-96 (F3D.fifo SDK 2.0F)",
          "2.0G, 09-30-96 (F3D Freaky Boy Proto)", "2.0D, 04-01-96 (F3D WG 3D Hockey)"}},
        {GBIUCode::F3DGE007, {"SW Version: 2.0G, 09-30-96 (GE007)"}},
        {GBIUCode::F3DPD, {"SW Version: Unknown (PD)"}},
        {GBIUCode::F3DWaveRace, {"SW Version: 2.0D, 04-01-96 (Wave Race)"}},
        {GBIUCode::F3DEX,
         {"F3DEX 0.95",
          "F3DLX 0.95",
          "F3DEX 0.96",
          "F3DEX 1.00",
          "F3DLP 0.96.Rej",
          "F3DEX 1.21",
          "F3DEX 1.23 (Variant)",
          "F3DEX 1.21 (Variant)",
          "F3DLX 1.21",
          "F3DLX 1.23 (Variant)",
          "F3DLX 1.21.Rej",
          "F3DLP 1.21.Rej",
          "F3DLX 1.22",
          "F3DEX 1.23",
          "F3DLX 1.23",
          "F3DLX 1.23.Rej",
          "F3DLX 1.23.Rej (Variant)",
          "F3DLP 1.23.Rej",
          "F3DEX.NoN 0.96",
          "F3DEX.NoN 1.00",
          "F3DLX.NoN 1.00",
          "F3DEX.NoN 1.21",
          "F3DEX.NoN 1.22",
          "F3DEX.NoN 1.23 (Variant)",
          "F3DEX.NoN 1.21 (Variant)",
          "F3DLX.NoN 1.21",
          "F3DLX.NoN 1.23 (Variant)",
          "F3DEX.NoN 1.22 (Variant)",
          "F3DEX.NoN 1.23",
          "F3DLX.NoN 1.23"}},
        {GBIUCode::F3DEX2,
         {"F3DLX2.xbus 2.08.Rej", "F3DEX2.fifo 2.03",     "F3DLX2.fifo 2.03.Rej",  "F3DEX2.fifo 2.04",
          "F3DEX2.fifo 2.04H",    "F3DEX2.fifo 2.05",     "F3DEX2.fifo 2.05.Rej",  "F3DEX2.fifo 2.06.Rej",
          "F3DLX2.fifo 2.05.Rej", "F3DLX2.fifo 2.06.Rej", "F3DEX2.fifo 2.06",      "F3DEX2.fifo 2.07",
          "F3DEX2.fifo 2.08",     "F3DEX2.fifo 2.08.Rej", "F3DLX2.fifo 2.08.Rej",  "F3DEX2.fifo 2.08 (POSLIGHT)",
          "F3DEX2.xbus 2.05",     "F3DEX2.xbus 2.07",     "F3DLX2.xbus 2.07.Rej",  "F3DEX2.xbus 2.08",
          "F3DEX2.NoN.fifo 2.03", "F3DEX2.NoN.fifo 2.04", "F3DEX2.NoN.fifo 2.05",  "F3DEX2.NoN.fifo 2.06",
          "F3DEX2.NoN.fifo 2.07", "F3DEX2.NoN.fifo 2.08", "F3DEX2.NoN.fifo 2.08H", "F3DEX2.NoN.xbus 2.06",
          "F3DEX2.NoN.xbus 2.08"}},
        {GBIUCode::F3DZEX2, {"F3DZEX2.NoN.fifo 2.06H", "F3DZEX2.NoN.fifo 2.08I", "F3DZEX2.NoN.fifo 2.08J"}},
        {GBIUCode::S2DEX, {"S2DEX 1.03", "S2DEX 1.05", "S2DEX 1.06", "S2DEX 1.07"}},
        {GBIUCode::S2DEX2,
         {"S2DEX2.fifo 2.04", "S2DEX2.fifo 2.05", "S2DEX2.fifo 2.06", "S2DEX2.fifo 2.07", "S2DEX2.fifo 2.05 [Safe]",
          "S2DEX2.fifo 2.08", "S2DEX2.xbus 2.06", "S2DEX2.xbus 2.08"}},
        {GBIUCode::L3DEX2, {"L3DEX2.fifo 2.05", "L3DEX2.fifo 2.08"}},
    };
    // No pointer into this vector is taken while it grows; findDescriptor hands out addresses from
    // the finished static list.
    std::vector<GBIDescriptor> all;
    for (const Family& family : families) {
        for (const char* name : family.names) {
            all.push_back(build(name, family.ucode));
        }
    }
    return all;
}

} // namespace

// Built on the first call and constant from then on. Rows hold raw pointers into the vector and
// matchGBI compares those pointers, so its elements must neither move nor exist twice.
const std::vector<GBIDescriptor>& GBIDatabase::descriptors() {
    static const std::vector<GBIDescriptor> all = buildDescriptors();
    return all;
}

// Compares characters, not addresses, and needs the exact full name. An unknown name gives null.
const GBIDescriptor* GBIDatabase::findDescriptor(std::string_view name) {
    for (const GBIDescriptor& descriptor : descriptors()) {
        if (name == descriptor.name) {
            return &descriptor;
        }
    }
    return nullptr;
}

GBIDatabaseEntry GBIDatabase::row(std::uint32_t size, std::uint64_t hash,
                                  std::initializer_list<std::string_view> names) {
    GBIDatabaseEntry entry;
    entry.size = size;
    entry.hash = hash;
    for (std::string_view name : names) {
        // An unknown name is left out without a message, so a misspelling shows up as a row that
        // matches by hash but lacks that candidate.
        if (const GBIDescriptor* descriptor = findDescriptor(name)) {
            entry.candidates.push_back(descriptor);
        }
    }
    return entry;
}

// The flag makes repeated calls cheap, since every GBIManager built on this database calls it.
// Rows added after the first sort stay where they were put unless the flag is cleared.
void GBIDatabase::sortBySize() {
    if (sorted) {
        return;
    }
    auto bySize = [](const GBIDatabaseEntry& a, const GBIDatabaseEntry& b) { return a.size < b.size; };
    // Stability matters for rows of equal size, such as the two of 0x1390 bytes: matchSegment lets
    // the last matching row win, so their written order is the tie-break.
    std::stable_sort(textEntries.begin(), textEntries.end(), bySize);
    std::stable_sort(dataEntries.begin(), dataEntries.end(), bySize);
    sorted = true;
}

// Only the rows whose hashes are published ship; other builds are not
// recognised until their rows are added here.
GBIDatabase& GBIDatabase::shipped() {
    // Runs once, on the first call. The result is not const because the manager sorts it in place,
    // and managers created without a database of their own share it.
    static GBIDatabase database = [] {
        GBIDatabase d;
        // The size is the number of leading bytes that the hash covers. A row may name several
        // builds with the same text; the data row then narrows the choice.
        d.textEntries = {
            row(0x1390, 0xCF55FAE288BFE48Dull, {"F3DEX2.fifo 2.08"}),
            row(0x1390, 0x4C12DAE0534D7135ull, {"F3DEX2.NoN.fifo 2.08"}),
            row(0x18C0, 0x9300F34F3B438634ull, {"S2DEX2.fifo 2.08"}),
            row(0x1400, 0x34EAA6E921BCF1B2ull,
                {"2.0D, 04-01-96 (F3D SDK 2.0F)", "2.0G, 09-30-96 (F3D SDK Unknown)",
                 "2.0H, 02-12-97 (F3D SDK Unknown)"}),
            row(0x1000, 0x748B4244A299527Eull, {"F3DLX2.xbus 2.08.Rej"}),
            row(0x10B0, 0xE8028E4BC6529E6Eull, {"ZSortp 0.33"}),
        };
        d.dataEntries = {
            row(0x420, 0x3D4CAB9C82AD3772ull, {"F3DEX2.fifo 2.08"}),
            row(0x420, 0x3BE3FAD9073FEB78ull, {"F3DEX2.NoN.fifo 2.08"}),
            row(0x390, 0x50EF0DFBD3A8CD0Full, {"S2DEX2.fifo 2.08"}),
            row(0x800, 0x276AC049785A7E70ull, {"2.0D, 04-01-96 (F3D.fifo SM64)", "2.0D, 04-01-96 (F3D.fifo SDK 2.0E)"}),
        };
        return d;
    }();
    return database;
}

} // namespace Lanth
