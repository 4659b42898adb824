# velmora_warnings: the warning set every target of the project's own code uses.
# VELMORA_WERROR makes those warnings errors; `make test` (what CI runs) turns it on, so a
# warning stops CI while a developer's `make build` still shows it and goes on.
option(VELMORA_WERROR "Treat warnings in the project's own code as errors" OFF)
set(VELMORA_WARNING_FLAGS -Wall -Wextra)
if(VELMORA_WERROR)
  list(APPEND VELMORA_WARNING_FLAGS -Werror)
endif()
add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE ${VELMORA_WARNING_FLAGS})
