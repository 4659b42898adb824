// ViewFixture: an in-memory document, a fake page and a manual event loop for the view
// tests, with small helpers to find text and buttons and to run posted work. Folders that
// need a provided context mount through mount_under.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/fake_page.hpp"

class ViewFixture : public ::testing::Test {
public:
    void SetUp() override {
        doc = std::make_shared<toolkit::dom::MemoryDom>();
        toolkit::dom::set_backend(doc);
        page = std::make_shared<toolkit::web::FakePage>();
        toolkit::web::set_page(page);
        toolkit::router::attach_to_page();
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
    }
    void TearDown() override {
        dispose_view();
        release_backends();
    }
    // dispose_view / release_backends: the two halves of TearDown, for fixtures that drop
    // state of their own in between.
    void dispose_view() {
        root.dispose();
        loop->run_until_idle();
    }
    void release_backends() {
        toolkit::async::set_event_loop(nullptr);
        toolkit::dom::set_backend(nullptr);
        toolkit::web::set_page(nullptr);
    }

    void mount(const std::function<toolkit::dom::Node()>& view) {
        root = toolkit::dom::mount(view);
        settle();
    }
    // mount_under: `provide` runs first under the new root (to provide a context), then `view`.
    void mount_under(std::function<void()> provide, std::function<toolkit::dom::Node()> view) {
        root = toolkit::dom::mount([provide, view] {
            provide();
            return view();
        });
        settle();
    }
    void settle() { loop->run_until_idle(); }
    std::string text() const { return doc->text_content(doc->body()); }
    bool shows(std::string_view s) const { return text().find(s) != std::string::npos; }
    toolkit::dom::NodeId button(std::string_view label) const {
        return doc->find_by_text(doc->body(), "button", label);
    }
    bool disabled(toolkit::dom::NodeId node) const {
        if (doc->attribute(node, "disabled")) return true;
        auto p = doc->property(node, "disabled");
        return p && std::holds_alternative<bool>(*p) && std::get<bool>(*p);
    }
    void click(toolkit::dom::NodeId node) {
        ASSERT_NE(node, 0u);
        doc->dispatch(node, "click");
        settle();
    }

    std::shared_ptr<toolkit::dom::MemoryDom> doc;
    std::shared_ptr<toolkit::web::FakePage> page;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    toolkit::reactive::Root root;
};
