# The match's HUD display routines and the model pose do nothing in these
# benchmarks: the screen is the frame function's and the poses the
# renderer's, which the rules' benchmarks do not build.
set(overlay_b_match_quiet_screen func_80011488 func_800210A0 func_800E3A24 func_800E91E4 func_800E9490 func_800E9504 func_800E9D8C
    func_800E9E54 func_800EA1A0 func_800EA5A8 func_800EA74C)
function(overlay_b_match_benchmark name source)
  zarn_add_benchmark(${name} SOURCES ${source} overlay_b_match_screen.cpp LIBS game zarn vetrin)
  foreach(routine ${overlay_b_match_quiet_screen})
    target_link_options(${name} PRIVATE -Wl,--wrap=_Z13${routine}PhP13guest_context)
  endforeach()
endfunction()

# The world step of a match in play with four computer-controlled actors,
# against a memcpy of their actor and control records and the 16.7 ms
# frame, and its allocations over 10,000 steps.
overlay_b_match_benchmark(bench_overlay_b_world_step overlay_b_world_step_bench.cpp)
# The phase machine in play with four computer-controlled actors, against a
# memcpy of their actor and control records and the 16.7 ms frame.
overlay_b_match_benchmark(bench_overlay_b_phases overlay_b_phases_bench.cpp)

# One frame of the attract match as the program runs it: the overlay's entry
# and per-match loop on the game thread, the graphics thread building each
# frame's display lists on its own, against the 16.7 ms frame, with the
# hand-overs between guest threads per frame and the tail of 10,000 frames.
zarn_add_benchmark(bench_overlay_b_attract_frame SOURCES overlay_b_attract_frame_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_overlay_b_attract_frame PRIVATE -Wl,--wrap=_Z13func_80004628PhP13guest_context)
