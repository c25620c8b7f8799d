// The process killed at random moments while it writes the save file, the pak
// image and a settings page over and over: after every kill each file, and the
// ".bak" copy its reader falls back to, holds one whole version, the old or the
// new, never a torn mix.

#include "../config/config_fixture.hpp"
#include "scratch_files.hpp"
#include "zarn/config/config.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using zarn::test::read_bytes;
using zarn::test::read_text;

constexpr std::size_t SaveBytes = 32768;
// Long enough that a kill lands inside the page's write often.
constexpr std::size_t PageTextBytes = 64 * 1024;
constexpr int Kills = 210;

// The one value of a file whose bytes are all equal, or -1.
int uniform_value(const Bytes& bytes, std::size_t size) {
    if (bytes.size() != size || bytes.empty()) {
        return -1;
    }
    const bool whole = std::all_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) { return b == bytes[0]; });
    return whole ? bytes[0] : -1;
}

// Generation 1..255 as the page's text: that many copies of one letter.
std::string page_text(int generation) {
    return std::string(PageTextBytes, static_cast<char>('A' + generation % 26));
}

class KillLoop : public testing::Test {
protected:
    zarn::test::ScratchDataFolder data;

    void SetUp() override {
        zarn::set_save_file_path("", "kill.test");
        fs::create_directories(data / "saves");
        zarn::pak_image_enabled.store(true);
        zarn::reset_pak_image();
        zarn::resize_save_buffer(SaveBytes);
    }
    void TearDown() override {
        zarn::pak_image_enabled.store(false);
        zarn::reset_pak_image();
        zarn::resize_save_buffer(0);
    }

    static void declare(zarn::config::Config& config) {
        config.add_option(zarn::config::ConfigOption{"fill", "Fill", "", false, zarn::config::ConfigOptionType::String,
                                                     zarn::config::StringOptionData{"-"}});
    }

    // All three files at one generation, through their real writers.
    static bool write_all(zarn::config::Config& config, int generation) {
        const Bytes fill(SaveBytes, static_cast<std::uint8_t>(generation));
        zarn::save_write(fill.data(), 0, static_cast<std::uint32_t>(fill.size()));
        const bool saved = zarn::write_save_file();
        for (std::uint32_t block = 0; block < zarn::pak_image_size; block += zarn::pak_block_size) {
            zarn::write_pak_block(block, fill.data());
        }
        const bool pak = zarn::write_back_pak_image();
        config.set_option_value("fill", page_text(generation));
        return saved && pak && config.apply_and_save();
    }

    fs::path save_path() const { return data / "saves" / "kill.test.bin"; }
    fs::path pak_path() const { return data / "saves" / "kill.test.pak.bin"; }
    fs::path page_path() const { return data / "kill.json"; }

    // The generation a page file holds, or -1 when it is not one whole page.
    static int page_generation(const fs::path& path) {
        try {
            const std::string text = nlohmann::json::parse(read_text(path)).at("fill").get<std::string>();
            if (text.size() != PageTextBytes ||
                !std::all_of(text.begin(), text.end(), [&](char c) { return c == text[0]; })) {
                return -1;
            }
            return text[0];
        } catch (const nlohmann::json::exception&) {
            return -1;
        }
    }

    // Reads each file through its own reader with the file itself gone, so
    // that the reader takes the ".bak" copy.
    void expect_backups_read_whole() {
        fs::rename(save_path(), fs::path(save_path()) += ".aside");
        zarn::load_save_file();
        Bytes loaded(SaveBytes);
        zarn::save_read(loaded.data(), 0, static_cast<std::uint32_t>(loaded.size()));
        EXPECT_NE(uniform_value(loaded, SaveBytes), -1) << "save file backup";
        fs::rename(fs::path(save_path()) += ".aside", save_path());

        fs::rename(pak_path(), fs::path(pak_path()) += ".aside");
        zarn::reset_pak_image();
        Bytes card(zarn::pak_image_size);
        for (std::uint32_t block = 0; block < zarn::pak_image_size; block += zarn::pak_block_size) {
            zarn::read_pak_block(block, card.data() + block);
        }
        EXPECT_NE(uniform_value(card, zarn::pak_image_size), -1) << "pak image backup";
        fs::rename(fs::path(pak_path()) += ".aside", pak_path());

        fs::rename(page_path(), fs::path(page_path()) += ".aside");
        zarn::config::Config page("Kill", "kill", false);
        declare(page);
        ASSERT_TRUE(page.load());
        const std::string text = std::get<std::string>(page.get_option_value("fill"));
        EXPECT_TRUE(text.size() == PageTextBytes &&
                    std::all_of(text.begin(), text.end(), [&](char c) { return c == text[0]; }))
            << "settings page backup";
        fs::rename(fs::path(page_path()) += ".aside", page_path());
    }
};

TEST_F(KillLoop, EveryFileAndItsBackupStayWholeAcrossTwoHundredKills) {
    std::chrono::microseconds round{};
    {
        zarn::config::Config config("Kill", "kill", false);
        declare(config);
        // Twice, so that every file has its ".bak" from the start; the second
        // round tells how long one round of the three writes takes here.
        ASSERT_TRUE(write_all(config, 1));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(write_all(config, 2));
        round = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }
    // Kills spread over each child's first round, so they land in every part
    // of every write. A busy machine stretches the round past what was measured:
    // while kills land before any write finishes, the span widens; once writes
    // get through, it narrows back towards the measured round.
    std::mt19937 random(20261215);
    const std::int64_t measured_us = round.count() + 500;
    std::int64_t span_us = measured_us;
    int generation = 3;
    int previous = 2;
    int changed = 0;
    for (int kill = 0; kill < Kills; kill++) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const int first = generation;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            zarn::config::Config config("Kill", "kill", false);
            declare(config);
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (int g = first;; g = g == 255 ? 1 : g + 1) {
                write_all(config, g);
            }
        }
        ASSERT_GT(child, 0);
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, span_us)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const Bytes save = read_bytes(save_path());
        const int save_generation = uniform_value(save, SaveBytes);
        ASSERT_NE(save_generation, -1) << "save file torn";
        ASSERT_NE(uniform_value(read_bytes(pak_path()), zarn::pak_image_size), -1) << "pak image torn";
        ASSERT_NE(page_generation(page_path()), -1) << "settings page torn";
        ASSERT_NE(uniform_value(read_bytes(fs::path(save_path()) += ".bak"), SaveBytes), -1) << "save backup torn";
        ASSERT_NE(uniform_value(read_bytes(fs::path(pak_path()) += ".bak"), zarn::pak_image_size), -1)
            << "pak backup torn";
        ASSERT_NE(page_generation(fs::path(page_path()) += ".bak"), -1) << "settings page backup torn";
        expect_backups_read_whole();
        if (HasFailure()) {
            return;
        }
        if (save_generation != previous) {
            changed++;
            span_us = std::max(measured_us, span_us * 9 / 10);
        } else {
            span_us = std::min<std::int64_t>(span_us * 5 / 4, 20 * measured_us + 200'000);
        }
        previous = save_generation;
        // The next child goes on past what this one may have written.
        generation = save_generation == 255 ? 1 : save_generation + 1;
    }
    // The kills landed while writes made progress, not only before the first.
    EXPECT_GT(changed, Kills / 10);
}

} // namespace
