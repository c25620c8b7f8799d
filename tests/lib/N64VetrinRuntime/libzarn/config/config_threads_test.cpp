#include "zarn/config/config.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zarn::config;

// The input layer reads the general page on the VI, game and main threads
// while the UI thread changes it: every read sees one whole value.
TEST(ConfigThreads, ReadersOnOtherThreadsSeeWholeValues) {
    Config config("General", "general", false);
    const std::string short_text = "short";
    const std::string long_text(200, 'x');
    config.add_percent_number_option("joystick_deadzone", "", "", 5.0);
    config.add_option(ConfigOption{"label", "", "", false, ConfigOptionType::String, StringOptionData{short_text}});

    constexpr int writes = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; r++) {
        readers.emplace_back([&] {
            while (!done.load()) {
                ConfigValue number = config.get_option_value("joystick_deadzone");
                ConfigValue text = config.get_option_value("label");
                const double* value = std::get_if<double>(&number);
                const std::string* label = std::get_if<std::string>(&text);
                if (value == nullptr || (*value != 5.0 && *value != 40.0) || label == nullptr ||
                    (*label != short_text && *label != long_text)) {
                    torn++;
                }
            }
        });
    }
    for (int i = 0; i < writes; i++) {
        config.set_option_value("joystick_deadzone", (i % 2) != 0 ? 5.0 : 40.0);
        config.set_option_value("label", (i % 2) != 0 ? short_text : long_text);
    }
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(torn.load(), 0);
}

// The renderer's thread disables and describes graphics options while the UI
// thread drains the queue: no update is lost between a read and the clear.
TEST(ConfigThreads, UpdatesQueuedFromAnotherThreadAreNeverLost) {
    Config config("Graphics", "graphics", true);
    config.add_bool_option("msaa", "", "", false);
    config.add_bool_option("refresh", "", "", false);

    constexpr int toggles = 5000;
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        for (int i = 0; i < toggles; i++) {
            config.set_option_disabled("msaa", i % 2 == 0);
            config.set_option_description("refresh", "Display: " + std::to_string(i) + " Hz");
        }
        done = true;
    });
    std::size_t disabled = 0;
    std::size_t described = 0;
    auto drain = [&] {
        for (const QueuedOptionUpdate& update : config.take_queued_updates()) {
            for (OptionUpdateType type : update.types) {
                disabled += type == OptionUpdateType::Disabled;
                described += type == OptionUpdateType::Description;
            }
            // What the row shows when it refreshes its description.
            (void)config.get_option_description(update.option_index);
        }
    };
    while (!done.load()) {
        drain();
    }
    renderer.join();
    drain();
    EXPECT_EQ(disabled, static_cast<std::size_t>(toggles));
    EXPECT_EQ(described, static_cast<std::size_t>(toggles));
    EXPECT_EQ(config.get_option_description(1), "Display: " + std::to_string(toggles - 1) + " Hz");
}

} // namespace
