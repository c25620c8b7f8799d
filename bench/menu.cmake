zarn_add_benchmark(bench_menu SOURCES menu_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_draw SOURCES menu_draw_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_logic SOURCES menu_logic_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_menu_logic PRIVATE -Wl,--wrap=_Z13func_8016CE8CPhP13guest_context
  -Wl,--wrap=_Z13func_8016CF08PhP13guest_context)
zarn_add_benchmark(bench_menu_text SOURCES menu_text_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_selection SOURCES menu_selection_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_frame_logic SOURCES menu_frame_logic_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_items SOURCES menu_items_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_picker SOURCES menu_picker_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_results SOURCES menu_results_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_season SOURCES menu_season_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_setup SOURCES menu_setup_bench.cpp LIBS game zarn vetrin)
zarn_add_benchmark(bench_menu_actions SOURCES menu_actions_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_menu_actions PRIVATE -Wl,--wrap=_Z13func_80153D94PhP13guest_context
  -Wl,--wrap=_Z13func_8014A000PhP13guest_context)
zarn_add_benchmark(bench_menu_titles SOURCES menu_titles_bench.cpp LIBS game zarn vetrin)

zarn_add_benchmark(bench_menu_models SOURCES menu_models_bench.cpp LIBS game zarn vetrin)
target_link_options(bench_menu_models PRIVATE
  -Wl,--wrap=_Z13func_80011B88PhP13guest_context -Wl,--wrap=_Z13func_800210A0PhP13guest_context
  -Wl,--wrap=_Z13func_800216F8PhP13guest_context -Wl,--wrap=_Z13func_8001A8ECPhP13guest_context
  -Wl,--wrap=_Z13func_80014D60PhP13guest_context -Wl,--wrap=_Z13func_800F6ED8PhP13guest_context
  -Wl,--wrap=_Z13func_80014AD4PhP13guest_context)
