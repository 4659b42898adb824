# velmora_version: the program's version, written once as project(VERSION) in the top
# CMakeLists.txt and generated into velmora_version.hpp for every build that needs it (the
# native one, the WebAssembly one, the fuzz and sanitizer ones). Projects of their own read
# the same line, so bumping the version is one edit.
if(PROJECT_NAME STREQUAL "velmora_pos")
  set(VELMORA_VERSION ${PROJECT_VERSION})
else()
  set(_top ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt)
  file(STRINGS ${_top} _project REGEX "^project\\(velmora_pos VERSION ")
  string(REGEX MATCH "VERSION ([0-9.]+)" _ok "${_project}")
  if(NOT _ok)
    message(FATAL_ERROR "no project(velmora_pos VERSION ...) line in ${_top}")
  endif()
  set(VELMORA_VERSION ${CMAKE_MATCH_1})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_top})
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora_version.hpp.in ${CMAKE_BINARY_DIR}/generated/velmora_version.hpp @ONLY)
add_library(velmora_version INTERFACE)
target_include_directories(velmora_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
