# The computer player's perception: situation codes of every state id and
# one blurred copy of two actors, against the same work on host structs.
zarn_add_benchmark(bench_overlay_b_control SOURCES overlay_b_control_bench.cpp LIBS game zarn vetrin)
# The control step of four actors a frame with a handler that only presses a
# button, against a copy of their records, and its allocations.
zarn_add_benchmark(bench_overlay_b_control_step SOURCES overlay_b_control_step_bench.cpp LIBS game zarn vetrin)
# Four actors a frame on the side planes: the side-plane step and one
# state's sub-step each, as a share of the frame.
zarn_add_benchmark(bench_overlay_b_side_plane SOURCES overlay_b_side_plane_bench.cpp LIBS game zarn vetrin)
# The computer player's press handlers, each family once per actor for four
# actors a frame, as a share of the 16.7 ms frame; the state-84 cycle
# through whole visits against a copy of the control record; both sides of
# a repeated action exchange a frame.
zarn_add_benchmark(bench_overlay_b_press_handlers SOURCES overlay_b_press_handlers_bench.cpp LIBS game zarn vetrin)
# The computer player's choosers, each once for its class at a close and a
# far distance, and both close chains, against a copy of the control record;
# the main decisions, the decision driver and four actors' control steps
# deciding through handler 0, as shares of a frame.
zarn_add_benchmark(bench_overlay_b_choosers SOURCES overlay_b_choosers_bench.cpp LIBS game zarn vetrin)
# The index-keyed opener's angle-judged step, against a copy of the control
# record.
zarn_add_benchmark(bench_overlay_b_sequence SOURCES overlay_b_sequence_bench.cpp LIBS game zarn vetrin)
