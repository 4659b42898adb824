/*
 * Turns dialog props into the toolkit's options and mounts a titled dialog from them.
 * `DialogFrame` passes its `dialog` part through `dialog_options`, which gets the panel's classes
 * from `panel_class`, and hands `modal` a closure that builds heading, body and footer.
 */
#include "ui/kit/dialog.hpp"

#include <memory>
#include <string>
#include <utility>

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::kit {

using namespace toolkit::dom;

namespace {

// Every class is written out whole: the stylesheet generator reads these sources.
constexpr const char* width_classes[4] = {"w-full md:max-w-md", "w-full md:max-w-lg", "w-full md:max-w-xl",
                                          "w-full md:max-w-2xl"};
// Indexed by `DialogReach`, as `width_classes` is by `DialogWidth`, so entries must keep the
// enum's order: `Most` is 1 and gives max-h-[90vh].
constexpr const char* reach_classes[2] = {"max-h-[95vh]", "max-h-[90vh]"};

// Padded takes a height limit only with `scrolls`, Sections always takes one, and FullScreen
// ignores both `reach` and `scrolls` because its own classes fix the height.
std::string panel_class(const DialogProps& p) {
    std::string panel = width_classes[static_cast<int>(p.width)];
    const char* reach = reach_classes[static_cast<int>(p.reach)];
    switch (p.shape) {
        case DialogShape::Padded:
            if (p.scrolls) panel = panel + " " + reach + " overflow-y-auto";
            return panel +
                   " bg-white rounded-t-2xl md:rounded-2xl shadow-xl p-5 flex flex-col gap-4 outline-none";
        case DialogShape::Sections:
            return panel + " " + reach +
                   " flex flex-col bg-white rounded-t-2xl md:rounded-2xl shadow-xl outline-none";
        case DialogShape::FullScreen:
            return panel +
                   " h-full md:h-auto md:max-h-[92vh] bg-white md:rounded-2xl shadow-xl flex flex-col "
                   "outline-none";
    }
    return panel;
}

}  // namespace

DialogOptions dialog_options(DialogProps p) {
    return DialogOptions{
        .layer = p.layer,
        .backdrop_class = p.shape == DialogShape::FullScreen
                              ? "bg-black/40 flex items-stretch justify-center md:items-center "
                                "print:hidden"
                              : "bg-black/40 flex items-end justify-center md:items-center "
                                "print:hidden",
        .panel_class = panel_class(p),
        .label = std::move(p.label),
        .on_escape = std::move(p.on_escape)};
}

Node DialogFrame(DialogFrameProps p) {
    // The props move to shared storage because the closure given to `modal` needs the title, body
    // and footer after this function's parameter is gone; the closure's copies share one set.
    auto frame = std::make_shared<DialogFrameProps>(std::move(p));
    return modal(dialog_options(frame->dialog), [frame] {
        return Node::fragment({
            h2(cls("text-lg font-semibold text-slate-900"), frame->title.node()),
            frame->body(),
            frame->footer
                ? div(cls("flex flex-col-reverse gap-2 md:flex-row md:justify-end"), frame->footer())
                : Node::fragment({}),
        });
    });
}

}  // namespace quillmark_ui::ui::kit
