# Joins Emscripten's glue (GLUE) and the ES-module entry (TAIL) into the loader (OUT).
file(READ ${GLUE} glue)
file(READ ${TAIL} tail)
file(WRITE ${OUT}.tmp "${glue}\n${tail}")
file(RENAME ${OUT}.tmp ${OUT})
