# The audio microcode's command list, as the game's synthesizer builds it.
zarn_add_fuzz_target(audio_list_fuzz
  SOURCES audio_list_fuzz.cpp ../tests/support/guest_machine.cpp
  LIBS vosk_rsp zarn vetrin
  FOLDERS lib/N64VetrinRuntime/guest lib/N64VetrinRuntime/libzarn lib/N64VetrinRuntime/vetrin platform rsp
  SECONDS 30
  MAX_LEN 1024)
if(TARGET audio_list_fuzz)
  target_include_directories(audio_list_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests/rsp)
endif()
