// ShiftPagesFixture: the shell views' fixture with what the shift pages' tests share: the
// context provided under the mounted page, fakes answering at once, and lookups by id and
// by button text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../shell/shell_fixture.hpp"
#include "application/app_env.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "infrastructure/task.hpp"
#include "state/app_state.hpp"

namespace shift_pages_test {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::infrastructure::Task;

// value() makes a mistyped literal fail loudly instead of handing on an empty result.
inline Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
inline Uuid uuid(const char* text) {
    return Uuid::parse(text).value();
}

// The value is a parameter of the coroutine, so it is kept in its frame; nothing is awaited before
// it is returned.
template <class T>
Task<T> answer(T value) {
    co_return value;
}

class ShiftPagesFixture : public ShellFixture {
protected:
    // mount_page: the environment provided (its context kept in `ctx`), then the page.
    void mount_page(const std::function<toolkit::dom::Node()>& page_view) {
        // The order matters: the context must exist before before_page can change it, and both
        // come before the page, whose first render then sees the prepared state.
        mount([this, page_view] {
            ctx = quillmark_ui::application::app_env::provide_app_env().ctx;
            if (before_page) before_page(*ctx);
            return page_view();
        });
    }
    // Only these three tags are searched, so an id on another kind of element gives 0, the tests'
    // "no such node".
    toolkit::dom::NodeId by_id(std::string_view id) const {
        for (auto tag : {"div", "section", "article"})
            for (auto n : doc->find_all(doc->body(), tag))
                if (doc->attribute(n, "id") == std::string(id)) return n;
        return 0;
    }
    bool has_class(toolkit::dom::NodeId n, std::string_view name) const {
        auto c = doc->attribute(n, "class").value_or("");
        // Spaces on both sides make the match a whole class: "hidden" is not found in
        // "print:hidden".
        std::string padded = " " + c + " ";
        return padded.find(" " + std::string(name) + " ") != std::string::npos;
    }
    // The text must match exactly: "Imprimir" leaves out "Imprimir voucher".
    std::vector<toolkit::dom::NodeId> buttons(std::string_view label) const {
        std::vector<toolkit::dom::NodeId> out;
        for (auto b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b) == label) out.push_back(b);
        return out;
    }
    std::string last_path() const {
        return page->history.empty() ? std::string() : page->history.back().path;
    }
    // Sends the whole text as one input event, then settles so that later lookups see its effects.
    void type_into(toolkit::dom::NodeId field, const std::string& text) {
        toolkit::dom::EventData typed;
        typed.value = text;
        doc->dispatch(field, "input", typed);
        settle();
    }

    std::optional<quillmark_ui::state::app_state::PosContext> ctx;
    // Set it before mount_page; when empty, it is skipped.
    std::function<void(quillmark_ui::state::app_state::PosContext&)> before_page;
};

}  // namespace shift_pages_test
