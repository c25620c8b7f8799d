// One controller transfer as the runtime performs it (the poll, then the read
// of controllers 0 to 3) over four virtual SDL pads, one per player, against
// the floor: the same SDL queries for the same bindings, made directly from a
// list built once. Reports microseconds per transfer and the ratio to the floor
// measured in the same run.

#include "zarninput/input_layer.hpp"

#include "zarn/config/config.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace zarninput;

// One SDL query the read makes for a binding.
struct Query {
    // Null for a keyboard binding, which is looked up in SDL's key state and needs no pad.
    SDL_GameController* controller;
    InputField field;
};

// Sets up the process-wide state of SDL and the input layer for one benchmark and takes it down
// again. Because that state is global, only one Rig may exist at a time.
struct Rig {
    // The input layer is handed a pointer to this object, so it has to live as long as the layer
    // may use it. Being a member, it is destroyed only after the destructor's body has reset the
    // layer.
    zarn::config::Config general{"General", "general", false};
    std::vector<std::vector<Query>> queries; // per console controller

    explicit Rig(bool single_player) {
        // The final 0 keeps a driver already chosen in the environment. It has to be set before
        // SDL starts its video part, which reads it then.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            std::exit(1);
        }
        reset_input_layer();
        general.add_percent_option("joystick_deadzone", "", "", 5);
        set_general_config(&general);
        // The path is meant to match no file, so the bindings measured do not depend on a controls
        // file of the machine running the benchmark.
        load_controls("/nonexistent-zarn-bench/controls.json");
        for (std::uint16_t i = 0; i < 4; i++) {
            SDL_VirtualJoystickDesc desc{};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            // The pads differ only in vendor id, 0x1000 to 0x1003.
            desc.vendor_id = static_cast<Uint16>(0x1000 + i);
            desc.product_id = 0x2000;
            desc.name = "Bench Pad";
            SDL_JoystickAttachVirtualEx(&desc);
        }
        // Lets SDL notice the newly attached pads and queue their events before the input layer
        // polls for them.
        SDL_PumpEvents();
        poll_input(); // the pads become players 1 to 4
        set_single_player_mode(single_player);
        poll_keyboard();

        // The bindings a read evaluates: the button word's and the stick's, of both profiles.
        const GameInput read_inputs[] = {GameInput::A,          GameInput::B,          GameInput::Z,
                                         GameInput::START,      GameInput::DPAD_UP,    GameInput::DPAD_DOWN,
                                         GameInput::DPAD_LEFT,  GameInput::DPAD_RIGHT, GameInput::L,
                                         GameInput::R,          GameInput::C_UP,       GameInput::C_DOWN,
                                         GameInput::C_LEFT,     GameInput::C_RIGHT,    GameInput::X_AXIS_POS,
                                         GameInput::X_AXIS_NEG, GameInput::Y_AXIS_POS, GameInput::Y_AXIS_NEG};
        const std::vector<SDL_GameController*> all = get_controller_list();
        for (int n = 0; n < 4; n++) {
            // In single-player mode each console controller gets all the pads; otherwise it gets
            // only the one in its player's slot. The lookup works only after the poll above has
            // filled the slots.
            std::vector<SDL_GameController*> pads =
                single_player ? all : std::vector<SDL_GameController*>{get_player_slot(n, false).controller};
            std::vector<Query> list;
            for (InputDevice device : {InputDevice::Controller, InputDevice::Keyboard}) {
                const std::int32_t profile =
                    single_player
                        ? (device == InputDevice::Controller ? get_controller_sp_profile() : get_keyboard_sp_profile())
                        : get_player_profile(n, device);
                // A negative index means no profile for this device, so the device adds no
                // queries.
                if (profile < 0) {
                    continue;
                }
                const InputMappings m = get_profile_mappings(profile);
                for (GameInput input : read_inputs) {
                    // An input can have several bindings, and each becomes its own query. A
                    // keyboard binding is listed once, a pad binding once per pad: with four pads
                    // in single-player mode that makes four queries for each binding, against one
                    // with four players. Fields of other kinds are listed too, and floor() passes
                    // over them.
                    for (const InputField& field : m[static_cast<std::size_t>(input)]) {
                        if (field.input_type == InputType::Keyboard) {
                            list.push_back({nullptr, field});
                        } else {
                            for (SDL_GameController* pad : pads) {
                                list.push_back({pad, field});
                            }
                        }
                    }
                }
            }
            queries.push_back(std::move(list));
        }
    }
    // The layer is reset first, while SDL's controller subsystem and the general config both still
    // exist.
    ~Rig() {
        reset_input_layer();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Static because it works only on the input layer's global state, but it still needs a living
    // Rig to have set that up. The keyboard is polled once for all four reads.
    static void transfer() {
        poll_keyboard();
        for (int n = 0; n < 4; n++) {
            std::uint16_t buttons = 0;
            float x = 0.0f;
            float y = 0.0f;
            get_input(n, &buttons, &x, &y);
            benchmark::DoNotOptimize(buttons);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    }

    // Walks the lists built by the constructor, so finding profiles and bindings costs nothing
    // here; only the SDL queries and the loop are timed. The results are summed so that the
    // compiler cannot drop the queries.
    void floor() const {
        int length = 0;
        const Uint8* keys = SDL_GetKeyboardState(&length);
        for (const std::vector<Query>& list : queries) {
            int sum = 0;
            for (const Query& q : list) {
                switch (q.field.input_type) {
                case InputType::Keyboard: sum += keys[q.field.input_id]; break;
                case InputType::ControllerButton:
                    sum += SDL_GameControllerGetButton(q.controller,
                                                       static_cast<SDL_GameControllerButton>(q.field.input_id));
                    break;
                case InputType::ControllerAxis:
                    // Axis ids are signed and count from 1, so that both directions of axis 0 can
                    // be told apart. Dropping the sign and subtracting 1 gives SDL's number: 2 and
                    // -2 both read axis 1.
                    sum += SDL_GameControllerGetAxis(
                        q.controller, static_cast<SDL_GameControllerAxis>(std::abs(q.field.input_id) - 1));
                    break;
                default: break;
                }
            }
            benchmark::DoNotOptimize(sum);
        }
    }
};

// Reads the clock once before and once after the whole batch, so its cost is spread over all the
// calls. calls must not be zero.
template <typename Body>
double microseconds_per_call(Body body, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; i++) {
        body();
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / calls;
}

void report_transfers(benchmark::State& state, bool single_player) {
    Rig rig(single_player);
    // The floor is timed on the same rig just before the transfers, so both see the same pads and
    // bindings. It uses a fixed number of calls because the benchmark library chooses iterations
    // only for its own loop.
    constexpr int floor_calls = 20000;
    const double floor_us = microseconds_per_call([&] { rig.floor(); }, floor_calls);
    std::int64_t transfers = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Rig::transfer();
        transfers++;
    }
    const double elapsed_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    // Avoids dividing by zero when the loop body never ran.
    const double per_transfer = transfers > 0 ? elapsed_us / static_cast<double>(transfers) : 0.0;
    zarn::bench::report_against_floor(state, "us_per_transfer", per_transfer, floor_us);
}

// Four players, each with its own pad and profiles.
void BM_TransferFourPlayers(benchmark::State& state) {
    report_transfers(state, false);
}
BENCHMARK(BM_TransferFourPlayers)->Unit(benchmark::kMicrosecond);

// Single-player mode: every console controller reads all four pads and the keyboard.
void BM_TransferSinglePlayer(benchmark::State& state) {
    report_transfers(state, true);
}
BENCHMARK(BM_TransferSinglePlayer)->Unit(benchmark::kMicrosecond);

} // namespace
