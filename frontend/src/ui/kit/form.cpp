/*
 * Keeps each field's cell beside its reset text in a state that copies of the form share.
 */
#include "ui/kit/form.hpp"

#include "toolkit/reactive/computation.hpp"

namespace quillmark_ui::ui::kit {

Form::Form() : s_(std::make_shared<State>()) {}

toolkit::reactive::Signal<std::string> Form::field(std::string initial) const {
    toolkit::reactive::Signal<std::string> cell{initial};
    // `initial` was copied into the cell above, so it can be moved here.
    s_->fields.push_back({cell, std::move(initial)});
    return cell;
}

void Form::load(const toolkit::reactive::Signal<std::string>& field, std::string text) const {
    // A cell from elsewhere matches no entry: it is set, but `reset` won't restore it.
    for (auto& f : s_->fields)
        if (f.cell.same_cell(field)) f.initial = text;
    field.set(std::move(text));
}

void Form::reset() const {
    // Batched so dependents don't run between one field's reset and the next.
    toolkit::reactive::batch([&] {
        for (const auto& f : s_->fields) f.cell.set(f.initial);
        s_->error.set(std::nullopt);
    });
}

}  // namespace quillmark_ui::ui::kit
