// OfficePageFixture: the shell fixture with the finders the back-office page tests share
// (fields by placeholder, buttons by their accessible name) and small value helpers.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "../shell/shell_fixture.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "infrastructure/task.hpp"

namespace office_page_test {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;

// Text that is not a number makes value() throw, so a mistyped amount fails its test instead of
// being compared as something else.
inline Decimal dec(std::string_view text) {
    return Decimal::parse(text).value();
}
// id(n): a distinct, recognisable UUID per small number.
inline Uuid id(int n) {
    // 36 characters of a UUID and the closing zero. The number fills the last twelve digits, so
    // id(301) ends in 000000000301.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

// The value is taken by copy or move and lives in the coroutine's own frame, so it is still there
// if the task is resumed after the caller's variable is gone.
template <class T>
quillmark_ui::infrastructure::Task<T> answer(T value) {
    co_return value;
}

class OfficePageFixture : public ShellFixture {
protected:
    // Gives the first match in document order, or 0 for none, which the tests compare against.
    toolkit::dom::NodeId input_with(std::string_view placeholder) const {
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "placeholder") == placeholder) return n;
        return 0;
    }
    std::vector<toolkit::dom::NodeId> inputs_with(std::string_view attribute, std::string_view value) const {
        std::vector<toolkit::dom::NodeId> found;
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, attribute) == value) found.push_back(n);
        return found;
    }
    toolkit::dom::NodeId button_named(std::string_view aria_label) const {
        for (auto n : doc->find_all(doc->body(), "button"))
            if (doc->attribute(n, "aria-label") == aria_label) return n;
        return 0;
    }
    // A node without a value property reads as empty text.
    std::string value_of(toolkit::dom::NodeId node) const {
        auto v = doc->property(node, "value");
        return v ? std::get<std::string>(*v) : std::string();
    }
    // Sends the whole text as one input event, not key by key, and settles so the page has reacted
    // on return.
    void type(toolkit::dom::NodeId node, const std::string& text) {
        ASSERT_NE(node, 0u);
        toolkit::dom::EventData typed;
        typed.value = text;
        doc->dispatch(node, "input", typed);
        settle();
    }
    void press_enter(toolkit::dom::NodeId node) {
        toolkit::dom::EventData key;
        key.key = "Enter";
        doc->dispatch(node, "keydown", key);
        settle();
    }
    void change(toolkit::dom::NodeId node, const std::string& value) {
        ASSERT_NE(node, 0u);
        toolkit::dom::EventData changed;
        changed.value = value;
        doc->dispatch(node, "change", changed);
        settle();
    }
    // Settles after moving the time, so work started by the timers that came due is done before
    // the next check.
    void advance(std::chrono::milliseconds by) {
        loop->advance(by);
        settle();
    }
};

}  // namespace office_page_test
