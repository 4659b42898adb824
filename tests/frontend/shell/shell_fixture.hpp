// ShellFixture: an in-memory document, a fake page and a manual event loop for the shell
// views, with small helpers to find text and buttons and to run posted work.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/fake_page.hpp"

class ShellFixture : public ::testing::Test {
protected:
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
        root.dispose();
        loop->run_until_idle();
        toolkit::async::set_event_loop(nullptr);
        toolkit::dom::set_backend(nullptr);
        toolkit::web::set_page(nullptr);
    }

    void mount(const std::function<toolkit::dom::Node()>& view) {
        root = toolkit::dom::mount(view);
        settle();
    }
    void settle() { loop->run_until_idle(); }
    std::string text() const { return doc->text_content(doc->body()); }
    bool shows(std::string_view s) const { return text().find(s) != std::string::npos; }
    toolkit::dom::NodeId button(std::string_view label) const {
        return doc->find_by_text(doc->body(), "button", label);
    }
    bool disabled(toolkit::dom::NodeId node) const {
        auto p = doc->property(node, "disabled");
        return p && std::get<bool>(*p);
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
