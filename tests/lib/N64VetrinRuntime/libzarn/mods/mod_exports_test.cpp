/*
 * Calls the functions that mods import from the runtime the way guest code does: arguments go into
 * registers and guest memory, and results come back in v0, f0 or memory. The fixture refills the
 * process-wide mod context, gives alpha options of several kinds and points the data folder at a
 * scratch directory. Functions that act for a mod take its index as their last argument, here 0
 * for alpha, 1 for beta and 2 for gamma. Returned strings lie in the guest heap, which must be
 * initialised before one is asked for.
 */
#include "guest_machine.hpp"
#include "mod_runtime_fixture.hpp"
#include "scratch_files.hpp"
#include "zarn/config/config.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/heap.hpp"
#include "zarn/core/heap_testing.hpp"
#include "zarn/mods/mod_exports.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#ifdef ZARN_TEST_SHIMS
#include "n64zarn/argument_shim.hpp"
#endif

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>

namespace {

namespace fs = std::filesystem;
using zarn::mods::ModContextTestAccess;
using zarn::test::GuestMachine;

constexpr std::uint32_t kText = 0x80300000u; // where tests put the strings they pass
// Guest address 0x81000000 less the 0x80000000 where guest memory begins, since the heap
// statistics are read through a host pointer.
constexpr std::uint32_t kHeapOffset = 0x01000000u;

zarn::mods::ModContext& context() {
    return zarn::mods::mod_context();
}

// Mods alpha (needs beta 1.0.0, may use delta), beta 1.2.0 and gamma (needs
// beta 1.3.0), all loaded; alpha has the options the configuration cases read.
class ModExportsTest : public testing::Test {
protected:
    void SetUp() override {
        // The data folder is a setting of the whole process, so the old one is kept for TearDown
        // to put back.
        saved_folder = zarn::get_data_folder();
        zarn::set_data_folder(dir.path());
        {
            // Held for the reset only: the block ends before the mods are added.
            std::lock_guard lock(zarn::mods::mod_mutex());
            context().reset_mods();
        }
        zarn::test::add_mod(
            context(),
            {.id = "alpha", .requires_ids = {"beta:1.0.0"}, .optional_ids = {"delta"}, .version = {3, 14, 159, "-rc"}});
        zarn::test::add_mod(context(), {.id = "beta", .version = {1, 2, 0, {}}});
        zarn::test::add_mod(context(), {.id = "gamma", .requires_ids = {"beta:1.3.0"}});
        for (const char* id : {"alpha", "beta", "gamma"}) {
            ModContextTestAccess::mark_loaded(context(), id);
        }
        zarn::config::Config& config = ModContextTestAccess::handle(context(), 0).config;
        auto number = [&](const char* id, double default_value) {
            // The range is wide enough to let 1e12 through, so any limiting the tests see comes
            // from the export and not from the option.
            config.add_number_option(id, id, "", -1e300, 1e300, 0.1, 1, false, default_value);
        };
        number("count", 0.5);
        // Differs from the default of 0.5, so reading 2.9 back shows that the set value counts.
        config.set_option_value("count", 2.9);
        number("negative", -2.9);
        number("nan", std::numeric_limits<double>::quiet_NaN());
        number("huge", 1e12);
        number("tiny", -1e12);
        // The second value has bit 31 set, which separates the sign-extended word from the double
        // that stays positive.
        config.add_enum_option("mode", "Mode", "", {{0, "a"}, {0x80000001u, "b"}}, 0);
        config.set_option_value("mode", std::uint32_t{0x80000001u});
        config.add_bool_option("on", "On", "", true);
        config.add_bool_option("off", "Off", "", false);
        auto text = [&](const char* id, std::string value) {
            config.add_option({id, id, "", false, zarn::config::ConfigOptionType::String,
                               zarn::config::StringOptionData{std::move(value)}});
        };
        text("fifteen", "abcdefghijklmno");
        text("sixteen", "abcdefghijklmnop");
        text("empty", "");
        text("long", std::string(100, 'x'));
        zarn::init_heap(m.rdram(), zarn::mod_area_start);
    }
    void TearDown() override { zarn::set_data_folder(saved_folder); }

    // Passes a string as guest code does, by address in a0. Each call overwrites the previous
    // text, so the export has to be called before the next one.
    void pass_string(std::string_view text) {
        m.put_string(kText, text);
        m.set_reg(guest::a0, kText);
    }

    zarn::HeapArenaStats heap_stats() const { return zarn::heap_arena_stats(m.rdram() + kHeapOffset); }

    zarn::test::ScratchDir dir;
    fs::path saved_folder;
    GuestMachine m;
};

TEST_F(ModExportsTest, NumbersEnumsAndFlagsAsWordsAndDoubles) {
    struct Case {
        const char* id;
        std::uint64_t v0;
        double f0;
    };
    // A number is cut towards zero, limited to the signed 32-bit range and sign-extended to 64
    // bits: 2.9 gives 2, -2.9 gives -2, and 1e12 stops at 0x7FFFFFFF. NaN gives 0 as a word but
    // stays NaN as a double. String options and unknown ids read as zero both ways.
    const Case cases[] = {
        {"count", 2, 2.9},
        {"negative", 0xFFFFFFFFFFFFFFFEull, -2.9},
        {"nan", 0, std::numeric_limits<double>::quiet_NaN()},
        {"huge", 0x7FFFFFFF, 1e12},
        {"tiny", 0xFFFFFFFF80000000ull, -1e12},
        {"mode", 0xFFFFFFFF80000001ull, 2147483649.0},
        {"on", 1, 1.0},
        {"off", 0, 0.0},
        {"fifteen", 0, 0.0},
        {"unknown", 0, 0.0},
        {"flag", 0, 0.0},
    };
    for (const Case& c : cases) {
        pass_string(c.id);
        // A leftover wider than 32 bits: it stays visible if the export writes nothing or only the
        // low half, also in the rows that expect 0.
        m.ctx()->gpr[guest::v0] = 0x123456789ull;
        zarn_get_config_u32(m.rdram(), m.ctx(), 0);
        EXPECT_EQ(m.reg64(guest::v0), c.v0) << c.id;
        m.ctx()->fpr[0].u64 = 0xFFF0123456789ABCull;
        zarn_get_config_double(m.rdram(), m.ctx(), 0);
        // NaN is unequal even to itself and has many bit patterns, so only its kind is checked.
        // The other values must match bit for bit.
        if (std::isnan(c.f0)) {
            EXPECT_TRUE(std::isnan(m.ctx()->fpr[0].d)) << c.id;
        } else {
            EXPECT_EQ(m.ctx()->fpr[0].u64, std::bit_cast<std::uint64_t>(c.f0)) << c.id;
        }
    }
    // Another mod's options are not this mod's.
    pass_string("count");
    zarn_get_config_u32(m.rdram(), m.ctx(), 1);
    EXPECT_EQ(m.reg64(guest::v0), 0u);
}

TEST_F(ModExportsTest, StringsTakeBlocksOfWholeSixteens) {
    // The last field is the size asked of the heap: the text and its closing zero, rounded up to a
    // multiple of 16. Fifteen letters make exactly 16 bytes; sixteen need 17 and so take 32; a
    // hundred need 101 and so take 112.
    struct Case {
        const char* id;
        std::string text;
        std::uint32_t block;
    };
    const Case cases[] = {
        {"fifteen", "abcdefghijklmno", 16},
        {"sixteen", "abcdefghijklmnop", 32},
        {"empty", "", 16},
        {"long", std::string(100, 'x'), 112},
    };
    for (const Case& c : cases) {
        // The block's bytes are not zero before the string goes in.
        guest::fill_guest(m.rdram(), 0x81000000u, 0xEE, 0x400);
        // Has to come after the fill, which also overwrites the heap's own records at the start of
        // the area. A fresh heap per case also keeps the peak request from carrying over.
        zarn::init_heap(m.rdram(), zarn::mod_area_start);
        pass_string(c.id);
        zarn_get_config_string(m.rdram(), m.ctx(), 0);
        const std::uint32_t block = m.reg(guest::v0);
        ASSERT_NE(block, 0u) << c.id;
        // Guest addresses have bit 31 set, so the upper half of the 64-bit register is all ones.
        EXPECT_EQ(m.reg64(guest::v0), 0xFFFFFFFF00000000ull | block) << "sign-extended";
        EXPECT_EQ(heap_stats().peak_request, c.block) << c.id;
        EXPECT_EQ(m.string_at(block), c.text) << c.id;
        // The memory was filled with 0xEE, so a zero here was written along with the string.
        EXPECT_EQ(m.u8_at(block + static_cast<std::uint32_t>(c.text.size())), 0u) << c.id;

        m.set_reg(guest::a0, block);
        zarn_free_config_string(m.rdram(), m.ctx());
        EXPECT_EQ(heap_stats().allocated, 0u) << c.id;
    }
}

TEST_F(ModExportsTest, OnlyStringOptionsGiveStrings) {
    for (const char* id : {"on", "count", "mode", "unknown"}) {
        pass_string(id);
        m.set_reg(guest::v0, 0x1234u);
        zarn_get_config_string(m.rdram(), m.ctx(), 0);
        EXPECT_EQ(m.reg64(guest::v0), 0u) << id;
    }
    EXPECT_EQ(heap_stats().allocated, 0u);
    // Zero is what a mod gets when there is no string, and it may hand that straight back, so
    // freeing it must do nothing.
    m.set_reg(guest::a0, 0);
    zarn_free_config_string(m.rdram(), m.ctx());
    EXPECT_EQ(heap_stats().allocated, 0u);
}

TEST_F(ModExportsTest, AFullHeapGivesNoString) {
    // 256 bytes of heap at the very end of guest memory.
    zarn::init_heap(m.rdram(), 0x9FFFFF00u);
    pass_string("long");
    m.set_reg(guest::v0, 0x1234u);
    // The string needs a block of 112 bytes, which does not fit because the heap's own records
    // take part of the 256.
    zarn_get_config_string(m.rdram(), m.ctx(), 0);
    EXPECT_EQ(m.reg64(guest::v0), 0u);
    // Once the rest of it is taken, even a short path no longer fits.
    ASSERT_NE(zarn::heap_alloc(m.rdram(), 16), nullptr);
    ASSERT_NE(zarn::heap_alloc(m.rdram(), 48), nullptr);
    m.ctx()->gpr[guest::v0] = 7;
    zarn_get_mod_folder_path(m.rdram(), m.ctx());
    EXPECT_EQ(m.reg64(guest::v0), 0u);
}

TEST_F(ModExportsTest, VersionWordsGoWhereTheCallerSays) {
    // The three addresses are out of order and leave gaps. Writing three words in a row from any
    // of them would hit a gap or the wrong slot, and the gaps are checked to be still zero.
    m.set_reg(guest::a0, 0x80400010u);
    m.set_reg(guest::a1, 0x80400000u);
    m.set_reg(guest::a2, 0x80400008u);
    zarn_get_mod_version(m.rdram(), m.ctx(), 0);
    EXPECT_EQ(m.u32_at(0x80400010u), 3u);
    EXPECT_EQ(m.u32_at(0x80400000u), 14u);
    EXPECT_EQ(m.u32_at(0x80400008u), 159u);
    EXPECT_EQ(m.u32_at(0x80400004u), 0u);
    EXPECT_EQ(m.u32_at(0x8040000Cu), 0u);
}

TEST_F(ModExportsTest, SaveFileMovesIntoTheModsFolderOfSaves) {
    zarn::set_save_file_path("", "game");
    pass_string("slot1");
    zarn_change_save_file(m.rdram(), m.ctx(), 1);
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "beta" / "slot1.bin");
    EXPECT_TRUE(fs::is_directory(dir / "saves" / "beta"));

    // A name that leads out of the mod's folder is refused, and the path set before stays in
    // force.
    pass_string("../escape");
    zarn_change_save_file(m.rdram(), m.ctx(), 1);
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "beta" / "slot1.bin");

    zarn_get_save_file_path(m.rdram(), m.ctx());
    ASSERT_NE(m.reg(guest::v0), 0u);
    EXPECT_EQ(fs::path(m.string_at(m.reg(guest::v0))), dir / "saves" / "beta" / "slot1.bin");
}

TEST_F(ModExportsTest, PathsAreAbsoluteAndEachModGetsItsOwn) {
    // These have a root directory but no drive, so on Windows they are not absolute yet; the
    // expected side goes through fs::absolute for that reason.
    const std::string paths[] = {"/mods/alpha.nzm", "/mods/beta.nzm"};
    for (std::size_t index : {0u, 1u}) {
        zarn_get_mod_file_path(m.rdram(), m.ctx(), index);
        ASSERT_NE(m.reg(guest::v0), 0u);
        EXPECT_EQ(fs::path(m.string_at(m.reg(guest::v0))), fs::absolute(paths[index]));
    }

    // A relative folder, so the result can be absolute only if the export makes it so.
    zarn::set_data_folder("relative_data");
    zarn_get_mod_folder_path(m.rdram(), m.ctx());
    ASSERT_NE(m.reg(guest::v0), 0u);
    EXPECT_EQ(fs::path(m.string_at(m.reg(guest::v0))), fs::current_path() / "relative_data" / "mods");

    // A built-in mod has no path, and an empty path cannot be made absolute.
    ModContextTestAccess::handle(context(), 2).manifest.mod_root_path.clear();
    m.set_reg(guest::v0, 0x1234u);
    zarn_get_mod_file_path(m.rdram(), m.ctx(), 2);
    EXPECT_EQ(m.reg64(guest::v0), 0u);
}

TEST_F(ModExportsTest, DependencyStatesAreThoseOfTheCallingMod) {
    struct Case {
        std::size_t mod;
        const char* id;
        std::uint32_t state;
    };
    // State 0 means met, 1 not a dependency of the asking mod, 2 not installed and 3 too old.
    // Gamma wants beta 1.3.0 and finds 1.2.0, which gives 3, while the same beta satisfies alpha's
    // 1.0.0. Delta is named by alpha but was not added.
    const Case cases[] = {
        {0, "beta", 0}, {0, "gamma", 1}, {0, "delta", 2}, {2, "beta", 3}, {2, "alpha", 1}, {1, "beta", 1},
    };
    for (const Case& c : cases) {
        pass_string(c.id);
        m.set_reg(guest::v0, 0x77u);
        zarn_is_dependency_met(m.rdram(), m.ctx(), c.mod);
        EXPECT_EQ(m.reg64(guest::v0), c.state) << c.mod << " " << c.id;
    }
}

TEST_F(ModExportsTest, StringArgumentsEndWithGuestMemory) {
    // The letters fill guest memory up to its last byte with no zero after them, so the read has
    // to stop at the end of memory by itself.
    m.put_bytes(0x9FFFFFF8u, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});
    EXPECT_EQ(zarn::mods::read_guest_string(m.rdram(), 0x9FFFFFF8u), "ABCDEFGH");
    EXPECT_EQ(zarn::mods::read_guest_string(m.rdram(), 0x9FFFFFFFu), "H");
    // The first address past the end and one below the start both give an empty string.
    EXPECT_EQ(zarn::mods::read_guest_string(m.rdram(), 0xA0000000u), "");
    EXPECT_EQ(zarn::mods::read_guest_string(m.rdram(), 0x00000010u), "");
    // No length limit below the end.
    const std::string long_text(10000, 'q');
    m.put_string(kText, long_text);
    EXPECT_EQ(zarn::mods::read_guest_string(m.rdram(), kText), long_text);

    // The same unterminated text now goes through two exports: as a dependency id it is unknown,
    // which gives 1, and as a save name it is used whole.
    m.set_reg(guest::a0, 0x9FFFFFF8u);
    zarn_is_dependency_met(m.rdram(), m.ctx(), 0);
    EXPECT_EQ(m.reg(guest::v0), 1u);
    zarn_change_save_file(m.rdram(), m.ctx(), 0);
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "alpha" / "ABCDEFGH.bin");
}

TEST_F(ModExportsTest, ExportsAreRegisteredInTheirTables) {
    zarn::mods::register_config_exports();
    zarn::register_heap_exports();
    using Plain = zarn::GuestFunction;
    using WithIndex = zarn::ModCallbackFunction;
    const std::pair<const char*, Plain*> plain[] = {
        {"zarn_alloc", zarn_alloc},
        {"zarn_free", zarn_free},
        {"zarn_free_config_string", zarn_free_config_string},
        {"zarn_get_save_file_path", zarn_get_save_file_path},
        {"zarn_get_mod_folder_path", zarn_get_mod_folder_path},
    };
    const std::pair<const char*, WithIndex*> with_index[] = {
        {"zarn_get_config_u32", zarn_get_config_u32},       {"zarn_get_config_double", zarn_get_config_double},
        {"zarn_get_config_string", zarn_get_config_string}, {"zarn_get_mod_version", zarn_get_mod_version},
        {"zarn_change_save_file", zarn_change_save_file},   {"zarn_get_mod_file_path", zarn_get_mod_file_path},
        {"zarn_is_dependency_met", zarn_is_dependency_met},
    };
    // Each name may be in one table only. The two kinds of function differ in signature, and one
    // found in the wrong table would be called without its mod index, or with one it does not
    // take.
    for (const auto& [name, func] : plain) {
        EXPECT_EQ(zarn::find_mod_export(name), func) << name;
        EXPECT_EQ(zarn::find_mod_callback_export(name), nullptr) << name;
    }
    for (const auto& [name, func] : with_index) {
        EXPECT_EQ(zarn::find_mod_callback_export(name), func) << name;
        EXPECT_EQ(zarn::find_mod_export(name), nullptr) << name;
    }
}

#ifdef ZARN_TEST_SHIMS
// The loader binds an export that takes the mod index through a shim per
// importing mod: each mod's import then acts for that mod.
TEST_F(ModExportsTest, ImportsBoundThroughShimsActForTheirOwnMod) {
    zarn::mods::register_config_exports();
    zarn::ModCallbackFunction* target = zarn::find_mod_callback_export("zarn_get_mod_file_path");
    ASSERT_NE(target, nullptr);
    // A shim fixes the index and offers an entry that takes only memory and context, the form of a
    // plain export. Two shims on one target must keep their indices apart.
    N64Zarn::ArgumentShim for_alpha(target, 0);
    N64Zarn::ArgumentShim for_beta(target, 1);
    ASSERT_NE(for_alpha.entry, nullptr);
    ASSERT_NE(for_beta.entry, nullptr);
    for_beta.entry(m.rdram(), m.ctx());
    EXPECT_EQ(fs::path(m.string_at(m.reg(guest::v0))), fs::absolute("/mods/beta.nzm"));
    for_alpha.entry(m.rdram(), m.ctx());
    EXPECT_EQ(fs::path(m.string_at(m.reg(guest::v0))), fs::absolute("/mods/alpha.nzm"));
}
#endif

} // namespace
