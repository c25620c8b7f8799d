if(TARGET n64zarn)
  # Translation runs over assembled code (see tests/lib/N64VetrinRuntime/N64Zarn).
  include(ZarnMipsAssemble)
  foreach(program translate_bench_program live_kernels)
    zarn_assemble_mips(${program} OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated HEADERS translator_bench_programs)
  endforeach()
  set(translator_bench_sources translator_bench.cpp translate_bench.cpp)
  # Generated code against C and the reference interpreter, which the test build has.
  if(TARGET mips_interpreter)
    list(APPEND translator_bench_sources live_bench.cpp)
  endif()
  zarn_add_benchmark(bench_translator SOURCES ${translator_bench_sources} ${translator_bench_programs} LIBS n64zarn)
  target_include_directories(bench_translator PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated ${CMAKE_CURRENT_SOURCE_DIR}
                             ${PROJECT_SOURCE_DIR}/tests/lib/N64VetrinRuntime/N64Zarn)
  if(TARGET mips_interpreter)
    target_link_libraries(bench_translator PRIVATE mips_interpreter)
  endif()
  # The C kernels as translated code's reference: no contraction, as the guest has none;
  # compiled optimised, they cannot take the precompiled header made unoptimised.
  set_source_files_properties(live_bench.cpp PROPERTIES COMPILE_OPTIONS "-O2;-ffp-contract=off" SKIP_PRECOMPILE_HEADERS ON)
endif()
