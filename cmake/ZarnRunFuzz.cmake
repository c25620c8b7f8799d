# Runs one fuzz target (cmake -P): writes its seeds into a fresh corpus folder,
# runs each seed once in full, then fuzzes for SECONDS (inputs up to MAX_LEN
# bytes when that is set). Crashing inputs are kept in ARTIFACTS.
#   -DFUZZER=<program> -DCORPUS=<folder> -DARTIFACTS=<folder> -DSECONDS=<n> [-DMAX_LEN=<bytes>]
foreach(required FUZZER CORPUS ARTIFACTS SECONDS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ZarnRunFuzz: ${required} is not set")
  endif()
endforeach()
if(NOT EXISTS ${FUZZER})
  message(FATAL_ERROR "ZarnRunFuzz: ${FUZZER} was not built")
endif()

file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS} ${ARTIFACTS})
execute_process(COMMAND ${FUZZER} -zarn_write_seeds=${CORPUS} RESULT_VARIABLE result)
file(GLOB seeds ${CORPUS}/*)
list(LENGTH seeds seed_count)
if(NOT result EQUAL 0 OR seed_count EQUAL 0)
  message(FATAL_ERROR "ZarnRunFuzz: ${FUZZER} wrote no seeds (status ${result})")
endif()

# Every seed whole, however long: fuzzing may cut them to MAX_LEN.
execute_process(COMMAND ${FUZZER} -timeout=60 -rss_limit_mb=2048 -artifact_prefix=${ARTIFACTS}/ ${seeds}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ZarnRunFuzz: ${FUZZER} failed on a seed (status ${result})")
endif()

message(STATUS "${seed_count} seeds ran; fuzzing for ${SECONDS} s")
set(length_limit "")
if(MAX_LEN)
  set(length_limit -max_len=${MAX_LEN})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
          ${length_limit} -artifact_prefix=${ARTIFACTS}/ ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ZarnRunFuzz: ${FUZZER} failed (status ${result}); the input is in ${ARTIFACTS}")
endif()
