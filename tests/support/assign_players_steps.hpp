#pragma once

// The steps of a player assignment at which "Assign Players" is left with
// Escape: who was committed before it opened, who joins once it is open, where
// the user moved the focus, and whether "Reassign" was pressed in the kept
// layout. The unit's and the whole program's tests walk the same ten.

#include <vector>

namespace zarn::test {

enum class AssignFocus { Nowhere, Confirm, Retry };

struct AssignStep {
    const char* name;
    bool committed_keyboard; // a keyboard player committed before the window opens
    int pads_joining;        // pads that join once it is open
    bool keyboard_joins;     // then a key joins the keyboard
    AssignFocus focus;       // where the user moved the focus
    bool reassign;           // "Reassign" pressed in the kept layout
};

// players: how many players there are, every one of them a pad in the step
// where every player joins.
inline std::vector<AssignStep> assign_players_steps(int players) {
    using F = AssignFocus;
    return {
        {"nobody joined yet", false, 0, false, F::Nowhere, false},
        {"one pad joined, the sink has the focus", false, 1, false, F::Nowhere, false},
        {"one pad joined, the focus on Confirm", false, 1, false, F::Confirm, false},
        {"one pad joined, the focus on Retry", false, 1, false, F::Retry, false},
        {"the keyboard joined", false, 0, true, F::Nowhere, false},
        {"every player joined", false, players, false, F::Nowhere, false},
        {"a pad and the keyboard joined, the focus on Confirm", false, 1, true, F::Confirm, false},
        {"the kept layout", true, 0, false, F::Nowhere, false},
        {"reassigning from the kept layout", true, 0, false, F::Nowhere, true},
        {"reassigning, a pad joined", true, 1, false, F::Nowhere, true},
    };
}

} // namespace zarn::test
