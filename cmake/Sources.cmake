# velmora_glob_sources(OUT DIR...): the .cpp files under DIRs for the native build.
# Files ending in _web.cpp use the browser (emscripten::val) and build only for WebAssembly.
function(velmora_glob_sources out)
  set(result "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "_web\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# velmora_test_code: how the native front end and its tests are compiled. They run only as
# tests (the shipped front end is the WebAssembly module), so they are built for compile
# speed: -Og compiles faster than -O0 and -O2 alike and keeps the tests quick.
add_library(velmora_test_code INTERFACE)
target_compile_options(velmora_test_code INTERFACE -Og -Winvalid-pch)

include(${CMAKE_CURRENT_LIST_DIR}/Frontend.cmake)

# velmora_add_test_dirs(ROOT dir LIBS lib... [PCH_FROM target] [LABEL label] [UNITY]): one GoogleTest
# program per folder under ROOT, named <folder>_tests, from that folder's *_test.cpp files;
# PCH_FROM names a target whose precompiled headers (and compile options) the programs
# share. UNITY compiles a program's files in batches: each file keeps its own names in a
# namespace named after the file (a file that must define names elsewhere sets
# SKIP_UNITY_BUILD_INCLUSION).
function(velmora_add_test_dirs)
  cmake_parse_arguments(arg "UNITY" "ROOT;PCH_FROM;LABEL" "LIBS" ${ARGN})
  set(label unit)
  if(arg_LABEL)
    set(label ${arg_LABEL})
  endif()
  file(GLOB children RELATIVE ${arg_ROOT} CONFIGURE_DEPENDS ${arg_ROOT}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${arg_ROOT}/${child})
      file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${arg_ROOT}/${child}/*_test.cpp)
      if(tests)
        set(name ${child}_tests)
        add_executable(${name} ${tests})
        target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                              velmora_test_code velmora_warnings)
        target_include_directories(${name} PRIVATE ${arg_ROOT}/${child})
        if(arg_PCH_FROM)
          target_precompile_headers(${name} REUSE_FROM ${arg_PCH_FROM})
        endif()
        if(arg_UNITY)
          set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
          # Within a batch g++ takes the other files for headers and warns about fixtures
          # from their anonymous namespaces; that warning means nothing there.
          target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
        # The label (unit unless LABEL names another containing it) picks the unit programs
        # out of a build: make asan runs only those.
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${label})
      endif()
    endif()
  endforeach()
endfunction()
