# The game's synthesizer frame, over the sound tests' scene of synthetic game data.
zarn_add_benchmark(bench_sound
  SOURCES sound_bench.cpp ${PROJECT_SOURCE_DIR}/tests/game/sound/synth_scene.cpp
  LIBS game vosk_rsp zarn vetrin)
target_include_directories(bench_sound PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/sound ${PROJECT_SOURCE_DIR}/tests/rsp)
