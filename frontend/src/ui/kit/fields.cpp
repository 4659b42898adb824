/*
 * Builds the captioned inputs of a form over cells owned by the caller. Text, money and select
 * fields go through `captioned`, which wraps the control in its label, while the quantity field
 * lays out its own label beside the input. Typed text goes into the bound cell, and what depends
 * on it, such as a money field's error, is read back through closures that `FieldError` turns into
 * a line under the input.
 */
#include "ui/kit/fields.hpp"

#include <string>
#include <utility>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/element.hpp"
#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::kit {

using namespace toolkit::dom;

namespace {

// field_classes[look] and caption_classes[look], in the order of the enum.
constexpr const char* field_classes[2] = {
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500",
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 bg-white focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500 disabled:opacity-50",
};
// Both tables have one entry per `FieldLook`, Compact at 0 and Form at 1; a new look needs an
// entry in each.
constexpr const char* caption_classes[2] = {"text-xs font-medium text-slate-600",
                                            "text-sm font-medium text-slate-700"};

const char* field_class(FieldLook look) {
    return field_classes[static_cast<int>(look)];
}
constexpr const char* quantity_class =
    "w-28 rounded-lg border border-slate-300 px-2 py-1 text-right text-slate-900 focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500";

// Null means the attribute carries no value, whereas an empty string is still passed on as a
// value.
AttrArg optional_attr(const char* name, const char* value) {
    return value ? attr(name, std::string(value)) : AttrArg{name, {}, std::nullopt};
}

// captioned: `control` under its caption (and the caption's hint), or alone when there is none.
Node captioned(const Text& caption, FieldLook look, bool required, Node control, const Text& hint = {}) {
    // Without a caption the control is returned bare, so the required mark and the hint are not
    // drawn either.
    if (caption.empty()) return control;
    // The control sits inside the label element, which ties the caption to it without an id and
    // makes a click on the caption focus it.
    return label(cls("flex flex-col gap-1"),
                 span(cls(caption_classes[static_cast<int>(look)]), caption.node(),
                      required ? span(cls("text-red-600"), " *") : Node::fragment({})),
                 hint.empty() ? Node::fragment({}) : span(cls("text-xs text-slate-500"), hint.node()),
                 std::move(control));
}

}  // namespace

Node TextField(TextFieldProps p) {
    // The placeholder doubles as aria-label only when there is no caption; with one, the enclosing
    // label already names the input.
    const bool named_by_placeholder = p.label.empty() && p.placeholder;
    auto on_enter = std::move(p.on_enter);
    auto enter = on_key(keys::enter, [on_enter](Event& e) {
        // Returning before `prevent_default` leaves the browser's own Enter behaviour, such as
        // submitting the form, in place when no handler was given.
        if (!on_enter) return;
        e.prevent_default();
        on_enter();
    });
    // The text area is built without `enter`, so Enter starts a new line there and `on_enter` is
    // not called.
    if (p.rows > 0)
        return captioned(
            p.label, p.look, p.required,
            textarea(attr("rows", std::to_string(p.rows)), optional_attr("placeholder", p.placeholder),
                     optional_attr("aria-label", named_by_placeholder ? p.placeholder : nullptr),
                     cls(field_class(p.look)), bind_value(p.value)));
    return captioned(p.label, p.look, p.required,
                     input(attr("type", p.type), optional_attr("inputmode", p.inputmode),
                           attr("autocomplete", "off"), optional_attr("placeholder", p.placeholder),
                           optional_attr("aria-label", named_by_placeholder ? p.placeholder : nullptr),
                           cls(field_class(p.look)), bind_value(p.value), std::move(enter)));
}

Node MoneyField(MoneyFieldProps p) {
    // The error closure outlives `p`, so it captures this copy of the field's handles.
    auto field = p.field;
    return Node::fragment(
        {captioned(p.label, p.look, false,
                   input(attr("type", "text"), attr("inputmode", "decimal"), attr("autocomplete", "off"),
                         optional_attr("placeholder", p.placeholder), cls(field_class(p.look)),
                         bind_value(field.text))),
         FieldError([field] {
             // Reading the memo here makes the error line follow the parse: a valid amount answers
             // nullopt and hides it, a refused one answers the reader's message.
             auto amount = field.amount.get();
             return amount ? std::nullopt : std::optional<std::string>(amount.error());
         })});
}

Node QuantityField(QuantityFieldProps p) {
    auto value = p.value;
    return Node::fragment(
        {label(cls("flex items-center gap-2 text-sm"), span(cls("text-slate-700"), p.label.node()),
               input(attr("type", "text"), attr("inputmode", "decimal"), attr("autocomplete", "off"),
                     cls(quantity_class), prop("value", [value] { return value.get(); }),
                     on("input",
                        [value, on_input = std::move(p.on_input)](Event& e) {
                            std::string typed = e.target_value();
                            // The cell is set before the callback runs, so a handler that reads
                            // `value` finds the new text; `set` gets a copy because `typed` is
                            // moved on the next line.
                            value.set(typed);
                            if (on_input) on_input(std::move(typed));
                        }))),
         p.error ? FieldError(std::move(p.error)) : Node::fragment({})});
}

Node Select(SelectProps p) {
    // `name` is used only when the caption is empty, so the select does not carry two competing
    // names.
    const bool named = p.label.empty() && p.name;
    return captioned(p.label, p.look, p.required,
                     select(cls(field_class(p.look)), optional_attr("aria-label", named ? p.name : nullptr),
                            bind_select(p.value, std::move(p.options))),
                     p.hint);
}

// `message` is called both for the condition and for the text, so it should be cheap and free of
// side effects. The span's text is a closure too, letting one message replace another while the
// line stays up.
Node FieldError(toolkit::Fn<std::optional<std::string>()> message) {
    return show([message] { return message().has_value(); },
                [message] {
                    return span(cls("text-xs text-red-700"), attr("role", "alert"),
                                [message] { return message().value_or(""); });
                });
}

}  // namespace quillmark_ui::ui::kit
