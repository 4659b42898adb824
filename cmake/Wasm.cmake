# velmora_wasm_program: how every Emscripten program of the project compiles and links, in
# one place: the interface module (frontend/wasm), the benchmark module (frontend/bench/wasm)
# and the toolkit's smoke program (tests/toolkit/wasm_smoke). Each is a project of its own,
# configured with Emscripten's toolchain, that includes this file.
#
# Header-only libraries come from the host's Debian packages; only their own folders are
# exposed, so the host's C library headers never mix with Emscripten's.
get_filename_component(velmora_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(VELMORA_HOST_INCLUDE_DIR "/usr/include" CACHE PATH "where the header-only libraries of the host live")
include(${CMAKE_CURRENT_LIST_DIR}/Warnings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)

set(velmora_host_headers ${CMAKE_BINARY_DIR}/host_include)
file(MAKE_DIRECTORY ${velmora_host_headers})
foreach(lib tl fmt nlohmann)
  if(EXISTS ${VELMORA_HOST_INCLUDE_DIR}/${lib} AND NOT EXISTS ${velmora_host_headers}/${lib})
    file(CREATE_LINK ${VELMORA_HOST_INCLUDE_DIR}/${lib} ${velmora_host_headers}/${lib} SYMBOLIC)
  endif()
endforeach()

# velmora_wasm_program(target [SIZE] [BIND] [EXPORT_NAME name] [ENVIRONMENT env] [LINK flag...]):
# SIZE builds for the smallest download (the served module: -Oz, no run-time type
# information, emmalloc, fmt without its locale and floating-point writers), otherwise -O2;
# BIND links embind; EXPORT_NAME makes the loader a module factory of that name; LINK adds
# a program's own link settings.
function(velmora_wasm_program target)
  cmake_parse_arguments(arg "SIZE;BIND" "EXPORT_NAME;ENVIRONMENT" "LINK" ${ARGN})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_libraries(${target} PRIVATE velmora_warnings velmora_version)
  target_include_directories(${target} PRIVATE ${velmora_root})
  target_include_directories(${target} SYSTEM PRIVATE ${velmora_host_headers})
  target_compile_definitions(${target} PRIVATE FMT_HEADER_ONLY=1)
  if(arg_SIZE)
    # Size first: the module is downloaded and compiled by every page load. No run-time type
    # information (its names were a third of the data); fmt without std::locale (nothing
    # asks for a locale-aware format, and the locale pulls every facet in); fmt's writers for
    # float, double, long double and 128-bit integers left out, as nothing formats those
    # with fmt (a double given to it would print nothing).
    target_compile_definitions(${target} PRIVATE FMT_STATIC_THOUSANDS_SEPARATOR='.'
      FMT_USE_FLOAT=0 FMT_USE_DOUBLE=0 FMT_USE_LONG_DOUBLE=0 FMT_USE_INT128=0 FMT_REDUCE_INT_INSTANTIATIONS=1
      EMSCRIPTEN_HAS_UNBOUND_TYPE_NAMES=0)
    target_compile_options(${target} PRIVATE -Oz -fno-rtti)
    # -fno-rtti again at the link: it links the embind runtime built without type
    # information, as our sources are.
    target_link_options(${target} PRIVATE -Oz -fno-rtti -sMALLOC=emmalloc)
  else()
    target_compile_options(${target} PRIVATE -O2)
    target_link_options(${target} PRIVATE -O2)
  endif()
  if(arg_BIND)
    target_link_options(${target} PRIVATE --bind)
  endif()
  if(arg_EXPORT_NAME)
    target_link_options(${target} PRIVATE -sMODULARIZE=1 -sEXPORT_NAME=${arg_EXPORT_NAME})
  endif()
  # The heap grows as a program needs it: a till's catalogue has no fixed size.
  target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1)
  if(arg_ENVIRONMENT)
    target_link_options(${target} PRIVATE -sENVIRONMENT=${arg_ENVIRONMENT})
  endif()
  if(arg_LINK)
    target_link_options(${target} PRIVATE ${arg_LINK})
  endif()
endfunction()
