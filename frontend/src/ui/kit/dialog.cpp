#include "ui/kit/dialog.hpp"

#include <memory>
#include <string>
#include <utility>

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::kit {

using namespace toolkit::dom;

DialogOptions dialog_options(DialogProps p) {
    std::string panel = p.width == DialogWidth::Large ? "w-full md:max-w-lg" : "w-full md:max-w-md";
    if (p.scrolls) panel += " max-h-[95vh] overflow-y-auto";
    panel += " bg-white rounded-t-2xl md:rounded-2xl shadow-xl p-5 flex flex-col gap-4 outline-none";
    return DialogOptions{
        .layer = p.layer,
        .backdrop_class = "bg-black/40 flex items-end justify-center md:items-center print:hidden",
        .panel_class = std::move(panel),
        .label = std::move(p.label),
        .on_escape = std::move(p.on_escape)};
}

Node DialogFrame(DialogFrameProps p) {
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
