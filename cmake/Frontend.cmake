# How the front end's sources compile, shared by the native build and the WebAssembly one.

# The standard and third-party headers nearly every front-end source includes, precompiled
# once per kind of target. Never one of our own headers: an edit to it would rebuild the
# precompiled header and with it every source, and a source that forgot to include it would
# still compile.
set(VELMORA_FRONTEND_PCH
  <algorithm> <array> <charconv> <chrono> <compare> <concepts> <cstddef> <cstdint>
  <functional> <limits> <map> <memory> <optional> <string> <string_view> <tuple>
  <type_traits> <unordered_map> <utility> <variant> <vector>
  <fmt/format.h> <tl/expected.hpp>)

# velmora_frontend_batches(target): compiles the target's sources eight at a time: most of a
# source's time is the templates every file shares, and a batch instantiates them once.
# Views (frontend/src/ui) compile one by one: each is mostly lambdas of its own, which a batch
# does not share, so an edited view recompiles alone (8 s for a page instead of 24 s with its
# seven neighbours) for about 30 s more of a full build.
function(velmora_frontend_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "/frontend/src/ui/")
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # g++ takes every source of a batch for a header and warns about coroutine frames holding
  # types of their anonymous namespaces; in a batch that warning means nothing.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
