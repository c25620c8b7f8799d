# The host's tables, microcode routing, virtual pads and the audio output
# without a device: no display needed.
zarn_add_test(zarn_host_callbacks_tests
  SOURCES host_callbacks_test.cpp audio_output_test.cpp
  LIBS zarn_host vosk_rsp zarn vetrin)

# The window through a runtime start and the audio output on SDL's disk driver,
# under the virtual X server that scripts/test.sh starts.
zarn_add_test(zarn_host_sdl_tests
  SOURCES sdl_host_test.cpp
  LIBS zarn_host vosk_rsp zarn vetrin
  LABELS xvfb
  ENVIRONMENT SDL_VIDEODRIVER=x11 DISPLAY=:99)
