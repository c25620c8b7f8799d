# Header-only libraries in a Windows cross build: Debian installs them for the host
# only, in /usr/include, which the cross compiler must not search (it holds glibc's
# headers). Their headers are staged in a folder of their own, put on every
# target's include path, and offered to pkg-config and find_package as the native
# build finds them, without libraries.
set(ZARN_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
set(zarn_host_include /usr/include)

# name in /usr/include (file or folder)
set(zarn_header_only xxhash.h xxh3.h concurrentqueue nlohmann fmt)
file(MAKE_DIRECTORY ${ZARN_HOST_HEADERS})
foreach(entry ${zarn_header_only})
  if(EXISTS ${zarn_host_include}/${entry})
    file(CREATE_LINK ${zarn_host_include}/${entry} ${ZARN_HOST_HEADERS}/${entry} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${ZARN_HOST_HEADERS})

# pkg-config sees only these descriptions, never the host's libraries.
set(zarn_pc_dir ${CMAKE_BINARY_DIR}/host-headers-pkgconfig)
file(MAKE_DIRECTORY ${zarn_pc_dir})
if(EXISTS ${ZARN_HOST_HEADERS}/xxhash.h)
  file(WRITE ${zarn_pc_dir}/libxxhash.pc
       "Name: xxhash\nDescription: xxHash in inline mode\nVersion: 0.8.1\n"
       "Cflags: -I${ZARN_HOST_HEADERS} -DXXH_INLINE_ALL\n")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${zarn_pc_dir})
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# find_package(nlohmann_json) and find_package(fmt) answer with header-only targets.
function(zarn_header_only_package package target definitions)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${package}-config.cmake
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED GLOBAL)\n"
       "  set_target_properties(${target} PROPERTIES\n"
       "    INTERFACE_INCLUDE_DIRECTORIES \"${ZARN_HOST_HEADERS}\"\n"
       "    INTERFACE_COMPILE_DEFINITIONS \"${definitions}\")\n"
       "endif()\n"
       "foreach(alias ${ARGN})\n"
       "  if(NOT TARGET \${alias})\n"
       "    add_library(\${alias} ALIAS ${target})\n"
       "  endif()\n"
       "endforeach()\n")
endfunction()
if(EXISTS ${ZARN_HOST_HEADERS}/nlohmann)
  zarn_header_only_package(nlohmann_json nlohmann_json::nlohmann_json "")
endif()
if(EXISTS ${ZARN_HOST_HEADERS}/fmt)
  zarn_header_only_package(fmt fmt::fmt-header-only "FMT_HEADER_ONLY=1" fmt::fmt)
endif()
