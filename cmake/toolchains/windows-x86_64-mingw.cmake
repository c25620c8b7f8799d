# Cross build for 64-bit Windows with Debian's mingw-w64 (POSIX thread model).
# Tests run through Wine: set WINEPREFIX and WINEDEBUG in the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZARN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${ZARN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

set(CMAKE_FIND_ROOT_PATH /usr/${ZARN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: no compiler runtime DLLs to ship or to find under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Executables with ENABLE_EXPORTS name their functions in stack traces, as on ELF hosts.
set(CMAKE_EXE_EXPORTS_C_FLAG "-Wl,--export-all-symbols")
set(CMAKE_EXE_EXPORTS_CXX_FLAG "-Wl,--export-all-symbols")

find_program(ZARN_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT ZARN_WINE)
  find_program(ZARN_WINE NAMES wine64 wine)
endif()
if(ZARN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARN_WINE})
endif()
