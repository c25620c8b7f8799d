# The computer player's perception: situation codes of every state id and
# one blurred copy of two actors, against the same work on host structs.
zarn_add_benchmark(bench_overlay_b_control SOURCES overlay_b_control_bench.cpp LIBS game zarn vetrin)
# The control step of four actors a frame with a handler that only presses a
# button, against a copy of their records, and its allocations.
zarn_add_benchmark(bench_overlay_b_control_step SOURCES overlay_b_control_step_bench.cpp LIBS game zarn vetrin)
# Four actors a frame on the side planes: the side-plane step and one
# state's sub-step each, as a share of the frame.
zarn_add_benchmark(bench_overlay_b_side_plane SOURCES overlay_b_side_plane_bench.cpp LIBS game zarn vetrin)
