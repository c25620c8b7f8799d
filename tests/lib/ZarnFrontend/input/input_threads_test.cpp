// The game's read and the rumble on their own threads while the event and UI
// side adds profiles, rebinds and commits players.

#include "input_fixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace zarninput;

class InputThreads : public test::InputTest {};

TEST_F(InputThreads, ReadsDuringProfileAdditionsAndRebindsStayConsistent) {
    constexpr int additions = 3000;
    test::HeldKeys keys({SDL_SCANCODE_SPACE});
    set_general("rumble_strength", 100);
    const std::string& builtin_name = get_profile_name(get_keyboard_sp_profile());
    std::atomic<bool> done{false};
    std::atomic<int> odd_words{0};
    std::atomic<int> reads{0};

    std::thread game([&] {
        while (!done.load()) {
            poll_keyboard();
            for (int controller = 0; controller < 4; controller++) {
                std::uint16_t buttons = 0;
                float x = 0.0f;
                float y = 0.0f;
                get_input(controller, &buttons, &x, &y);
                // A is bound to Space or to an idle key, nothing else ever.
                if ((buttons & ~0x8000) != 0 || x != 0.0f || y != 0.0f) {
                    odd_words++;
                }
                set_rumble(controller, (reads.load() & 1) != 0);
            }
            reads++;
        }
    });
    std::thread vi([&] {
        while (!done.load()) {
            apply_rumble();
        }
    });

    for (int i = 0; i < additions; i++) {
        const std::int32_t index = add_profile("extra_" + std::to_string(i), "Extra", InputDevice::Keyboard, true);
        set_binding(index, GameInput::A, 0, {InputType::Keyboard, SDL_SCANCODE_SPACE});
        set_binding(get_keyboard_sp_profile(), GameInput::A, 0,
                    {InputType::Keyboard, (i & 1) != 0 ? SDL_SCANCODE_SPACE : SDL_SCANCODE_F20});
        if (i % 500 == 0) {
            start_player_assignment();
            add_keyboard_player();
            commit_player_assignment();
        }
        set_player_profile(i % 4, index, InputDevice::Keyboard);
    }
    // Let the readers overlap the last additions.
    while (reads.load() < 100) {
        std::this_thread::yield();
    }
    done = true;
    game.join();
    vi.join();

    EXPECT_EQ(odd_words.load(), 0);
    EXPECT_EQ(get_profile_count(), 2 + additions + 1);
    // A name handed out before the additions is still the profile's.
    EXPECT_EQ(builtin_name, "Keyboard (SP)");
    EXPECT_EQ(&builtin_name, &get_profile_name(get_keyboard_sp_profile()));
}

} // namespace
