// form: a form's state in one place: its text fields, its error line and its reset. An
// input binds to a field (a cell of its text); a dialog resets the form when it opens; the
// checks live in pure functions answering the checked input or the error's text, and the
// form shows that text (`accept`).
// Invariant: `reset` puts every field back to the text it was made with, or to the one last
// given by `load`, and clears the error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::kit {

class Form {
public:
    Form();

    // field: a new text field starting (and reset) at `initial`.
    toolkit::reactive::Signal<std::string> field(std::string initial = {}) const;
    // load: `field`'s text now and after each reset (a record being corrected).
    void load(const toolkit::reactive::Signal<std::string>& field, std::string text) const;
    // reset: every field back to its initial text, the error cleared.
    void reset() const;

    // error: the form's error line (tracked).
    std::optional<std::string> error() const { return s_->error.get(); }
    void fail(std::string message) const { s_->error.set(std::move(message)); }
    void clear_error() const { s_->error.set(std::nullopt); }

    // accept: the checked value, or none after showing why it was refused.
    template <class T>
    std::optional<T> accept(core::TextResult<T> checked) const {
        if (!checked) {
            fail(std::move(checked).error());
            return std::nullopt;
        }
        clear_error();
        return std::move(*checked);
    }

private:
    struct Entry {
        toolkit::reactive::Signal<std::string> cell;
        std::string initial;
    };
    struct State {
        std::vector<Entry> fields;
        toolkit::reactive::Signal<std::optional<std::string>> error{std::nullopt};
    };
    std::shared_ptr<State> s_;
};

}  // namespace quillmark_ui::ui::kit
