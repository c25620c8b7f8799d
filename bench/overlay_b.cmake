# The match overlay's helper library: distances, zone radii and angle
# differences of four actors through the guest call helper, against the same
# maths in host code.
zarn_add_benchmark(bench_overlay_b_helpers SOURCES overlay_b_helpers_bench.cpp LIBS game zarn vetrin)
# The state step's actor helpers for four actors a frame, as a share of a
# 150 us budget for the whole overlay.
zarn_add_benchmark(bench_overlay_b_actors SOURCES overlay_b_actors_bench.cpp LIBS game zarn vetrin)
# The state step with its dispatch for four actors, per actor against an
# actor's share of the 150 us overlay budget; the match set-up's reach pass
# for four actors with 255-frame animations against 100 ms.
zarn_add_benchmark(bench_overlay_b_state SOURCES overlay_b_state_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_overlay_b_state PRIVATE -Wl,--wrap=_Z13func_80011488PhP13guest_context)
# One frame of the movement body in its moving sub-step with the response
# decision and the action choices, against a memcpy of one actor record.
zarn_add_benchmark(bench_overlay_b_movement SOURCES overlay_b_movement_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_overlay_b_movement PRIVATE -Wl,--wrap=_Z13func_80011488PhP13guest_context)
# One frame of each match camera, against the 150 us overlay budget.
zarn_add_benchmark(bench_overlay_b_cameras SOURCES overlay_b_camera_bench.cpp LIBS game zarn vetrin)
# One frame of the HUD's banner, labels, selection box and timed event, and
# one frame of the whole HUD for four entries through its driver, against
# the 150 us overlay budget; one frame of the top loop with the pause menu
# open against the 16.7 ms of a frame (the graphics thread answers at once).
zarn_add_benchmark(bench_overlay_b_hud SOURCES overlay_b_hud_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_overlay_b_hud PRIVATE -Wl,--wrap=_Z16send_message_ctxPhP13guest_context)

# The actors' animation step: four actors a frame with the game's own posing,
# against the posing alone.
zarn_add_benchmark(bench_overlay_b_animation SOURCES overlay_b_animation_bench.cpp LIBS game zarn vetrin)

# The actors' bodies on the floor: the zone overlap test with full body zones
# and the wall constraint over all joints, four actors a frame.
zarn_add_benchmark(bench_overlay_b_bodies SOURCES overlay_b_bodies_bench.cpp LIBS game zarn vetrin)

# The actors' moves and input: a timed move set up and stepped, both button
# halves remapped and the history shifted, four actors a frame.
zarn_add_benchmark(bench_overlay_b_moves SOURCES overlay_b_moves_bench.cpp LIBS game zarn vetrin)

# The walking step of four actors in free mode with the others near.
zarn_add_benchmark(bench_overlay_b_walking SOURCES overlay_b_walking_bench.cpp LIBS game zarn vetrin)

# The world objects' motion and instance steps, the replay's recorder and a
# playback frame with the game's own posing, each a share of a 60 Hz frame.
zarn_add_benchmark(bench_overlay_b_objects SOURCES overlay_b_objects_bench.cpp LIBS game zarn vetrin)

# One full build of an actor's action table from full-size assets, against a
# memcpy of the 80 KB it loads.
zarn_add_benchmark(bench_overlay_b_actions SOURCES overlay_b_actions_bench.cpp LIBS game zarn vetrin)

# The approach's reach search at its worst and the reaction body's playing
# sub-step, four actors a frame, as a share of a 60 Hz frame.
zarn_add_benchmark(bench_overlay_b_contact SOURCES overlay_b_contact_bench.cpp LIBS game zarn vetrin)

# Two pairs in the turning hold, both bodies of each pair a frame, as a share
# of a 60 Hz frame.
zarn_add_benchmark(bench_overlay_b_pairs SOURCES overlay_b_pairs_bench.cpp LIBS game zarn vetrin)

# Two pairs in the carry walk, both bodies of each pair a frame, as a share
# of a 60 Hz frame.
zarn_add_benchmark(bench_overlay_b_carry SOURCES overlay_b_carry_bench.cpp LIBS game zarn vetrin)

# Two releasing pairs in sub-step 1 (the reply and periodic checks), both
# bodies of each pair a frame, as a share of a 60 Hz frame.
zarn_add_benchmark(bench_overlay_b_release SOURCES overlay_b_release_bench.cpp LIBS game zarn vetrin)

# Four actors in the glide-and-contact sub-step of the special approach, as a
# share of a 60 Hz frame.
zarn_add_benchmark(bench_overlay_b_special SOURCES overlay_b_special_bench.cpp LIBS game zarn vetrin)

# A carry frame (holder and held body) and a frame of the aimed swing's turn
# with the partner kept at its distance, against a memcpy of the two actor
# records.
zarn_add_benchmark(bench_overlay_b_cue_pairs SOURCES overlay_b_cue_pairs_bench.cpp LIBS game zarn vetrin)

# The contact test of kind 11 against three candidates of nineteen joints, in
# ns per call against a host loop of the same circle tests; the high strike's
# contact sub-step against three candidates, in ns per frame against a memcpy
# of one actor record.
zarn_add_benchmark(bench_overlay_b_contact_test SOURCES overlay_b_contact_test_bench.cpp LIBS game zarn vetrin)

# The match's event rules: the six of one play frame with nothing marked,
# against a native loop over the actors' event halves.
zarn_add_benchmark(bench_overlay_b_match_rules SOURCES overlay_b_match_rules_bench.cpp LIBS game zarn vetrin)
