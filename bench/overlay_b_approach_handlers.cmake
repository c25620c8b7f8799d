# The computer player's approach, tracking and timed handlers, one call of
# each in a typical step, and the timed reaction's answer at sub-step 2,
# against a copy of the control record.
zarn_add_benchmark(bench_overlay_b_approach_handlers SOURCES overlay_b_approach_handlers_bench.cpp LIBS game zarn vetrin)
