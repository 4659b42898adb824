// quillmark_lib::startup_failure: what the cashier and support read when the program cannot
// use its data: the folder, the reason, and what to do. The window shows it; the log and
// standard error carry the same text.
#pragma once

#include <string>
#include <string_view>

namespace quillmark_lib {

inline constexpr std::string_view startup_failure_title = "Velmora POS no puede usar sus datos";

inline std::string startup_failure_text(std::string_view folder, std::string_view reason) {
    return "No se pudo usar la carpeta de datos de la caja " + std::string(folder) + " (" +
           std::string(reason) +
           "). Revise que esa ruta sea una carpeta, que este usuario pueda escribir en ella y que el disco "
           "tenga "
           "espacio libre; luego abra el programa de nuevo. Si el problema sigue, llame a soporte: las "
           "ventas ya "
           "guardadas siguen en esa carpeta.";
}

}  // namespace quillmark_lib
