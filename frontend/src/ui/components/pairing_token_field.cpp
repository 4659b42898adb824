/*
 * Keeps a text signal filled with a cleaned token and offers a button to resolve it. Each input
 * event passes the typed text through the sanitizer before storing it, and the field shows the
 * stored text. The button's state and its click handler share one length test on that signal, so
 * both judge the cleaned token.
 */
#include "ui/components/pairing_token_field.hpp"

#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components {

using namespace toolkit::dom;

std::string sanitize_pairing_token(std::string_view typed) {
    std::string out;
    for (char c : typed) {
        // Tested before the append, so the result never grows past the limit. The input's
        // maxlength and its label repeat the 12 and must change along with the constant.
        if (out.size() == pairing_token_length) break;
        // Plain ASCII ranges do not depend on the locale, and they drop every byte of a multi-byte
        // UTF-8 letter.
        bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum) out.push_back(c);
    }
    return out;
}

Node PairingTokenField(toolkit::reactive::Signal<std::string> value, toolkit::Fn<bool()> disabled,
                       toolkit::Fn<void()> on_resolve) {
    // Counts cleaned characters: "ab-12 c" is stored as "ab12c", which is 5, so the button stays
    // disabled.
    auto too_short = [value] { return value.get().size() < pairing_token_min_length; };
    return div(
        cls("space-y-2"),
        label(cls("block text-sm font-semibold text-slate-700"), attr("for", "pos-pairing-token"),
              "Token de la caja (12 caracteres)"),
        p(cls("text-xs text-slate-500"), "Pídelo en Configuración → Cajas POS, en el sistema central."),
        div(cls("flex flex-col sm:flex-row gap-2"),
            input(
                attr("id", "pos-pairing-token"), attr("type", "text"), attr("maxlength", "12"),
                attr("placeholder", "A1B2C3D4E5F6"), attr("autocomplete", "off"), attr("spellcheck", "false"),
                attr("autocapitalize", "characters"),
                cls("flex-1 min-w-0 rounded-xl border border-slate-300 bg-white px-4 py-3 text-lg font-mono "
                    "uppercase tracking-[0.2em] text-slate-900 placeholder:text-slate-300 focus:outline-none "
                    "focus:ring-2 focus:ring-indigo-500 focus:border-indigo-500 disabled:bg-slate-100"),
                prop("value", [value] { return value.get(); }), prop("disabled", disabled),
                on("input", [value](Event& e) { value.set(sanitize_pairing_token(e.target_value())); })),
            button(attr("type", "button"),
                   cls("rounded-xl bg-indigo-600 px-5 py-3 font-semibold text-white hover:bg-indigo-700 "
                       "disabled:opacity-50 disabled:cursor-not-allowed"),
                   prop("disabled", [disabled, too_short] { return disabled() || too_short(); }),
                   on("click",
                      [on_resolve, disabled, too_short] {
                          // Repeats the button's own condition at the moment of the click.
                          if (!disabled() && !too_short()) on_resolve();
                      }),
                   "Emparejar")));
}

}  // namespace quillmark_ui::ui::components
