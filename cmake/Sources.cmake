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

# velmora_add_test_dirs(ROOT LIBS...): one GoogleTest program per folder under ROOT,
# named <folder>_tests, from that folder's *_test.cpp files.
function(velmora_add_test_dirs root)
  file(GLOB children RELATIVE ${root} CONFIGURE_DEPENDS ${root}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${root}/${child})
      file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${root}/${child}/*_test.cpp)
      if(tests)
        set(name ${child}_tests)
        add_executable(${name} ${tests})
        target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main velmora_warnings)
        target_include_directories(${name} PRIVATE ${root}/${child})
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
      endif()
    endif()
  endforeach()
endfunction()
