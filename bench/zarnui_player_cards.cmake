# The player cards' per-frame update over the real input layer.
zarn_add_benchmark(bench_zarnui_player_cards SOURCES zarnui_player_cards_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/zarnui_standins.cpp
  LIBS zarnui markup zarninput zarn vetrin)
target_include_directories(bench_zarnui_player_cards PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
