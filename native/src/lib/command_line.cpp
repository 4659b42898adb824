// quillmark_lib::command_line: GOptionContext over a copy of the arguments.
#include "lib/command_line.hpp"

#include <string>
#include <vector>

#include <glib.h>

#include "lib/version.hpp"

namespace quillmark_lib::command_line {

std::variant<Options, Exit> read(std::span<char*> args, std::FILE* out, std::FILE* err) {
    gboolean automation = FALSE;
    gboolean version = FALSE;
    gboolean help = FALSE;
    // Help is handled here, so that it is printed to `out` and GLib never ends the process.
    GOptionEntry entries[] = {
        {"help", 'h', 0, G_OPTION_ARG_NONE, &help, "Muestra las opciones y termina", nullptr},
        {"version", 'v', 0, G_OPTION_ARG_NONE, &version, "Muestra la versión del programa y termina",
         nullptr},
        {"automation", 0, G_OPTION_FLAG_HIDDEN, G_OPTION_ARG_NONE, &automation, nullptr, nullptr},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };
    GOptionContext* context = g_option_context_new(nullptr);
    g_option_context_set_summary(context, "Velmora POS: el punto de venta de la tienda.");
    g_option_context_set_help_enabled(context, FALSE);
    g_option_context_add_main_entries(context, entries, nullptr);

    // GLib removes what it parsed; the caller's arguments stay as they are.
    std::vector<char*> copy(args.begin(), args.end());
    int argc = static_cast<int>(copy.size());
    char** argv = copy.data();
    GError* error = nullptr;
    const bool parsed = g_option_context_parse(context, &argc, &argv, &error);
    auto usage = [&](std::FILE* to) {
        gchar* text = g_option_context_get_help(context, TRUE, nullptr);
        std::fputs(text, to);
        g_free(text);
    };
    std::variant<Options, Exit> outcome = Options{automation == TRUE};
    if (!parsed) {
        std::fprintf(err, "velmora-pos: %s\n\n", error ? error->message : "opción no válida");
        usage(err);
        outcome = Exit{usage_status};
    } else if (argc > 1) {
        std::fprintf(err, "velmora-pos: argumento no esperado: %s\n\n", argv[1]);
        usage(err);
        outcome = Exit{usage_status};
    } else if (help) {
        usage(out);
        outcome = Exit{0};
    } else if (version) {
        std::fprintf(out, "Velmora POS %.*s\n", static_cast<int>(app_version.size()), app_version.data());
        outcome = Exit{0};
    }
    if (error) g_error_free(error);
    g_option_context_free(context);
    return outcome;
}

}  // namespace quillmark_lib::command_line
