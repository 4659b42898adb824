# velmora_warnings: the warning set every target of the project's own code uses.
add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE -Wall -Wextra)
