// page: the browser page as the front end sees it: globals read with their type, the two
// web storages, location and history, print, confirm, random UUIDs and the console.
// The browser backend lives in page_web.cpp; FakePage (fake_page.hpp) stands in natively.
// Invariant: nothing here throws into C++: a failing browser call reads as "not there"
// and a failing write reports false.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/fn.hpp"

namespace toolkit::web {

// JsValue: one page value with its JS type kept (objects and functions read as Object).
struct JsValue {
    enum class Type { Undefined, Null, Boolean, Number, String, Object };
    Type type = Type::Undefined;
    bool boolean = false;
    double number = 0;
    std::string string;

    static JsValue undefined() { return {}; }
    static JsValue null() { return {Type::Null, false, 0, {}}; }
    static JsValue of(bool b) { return {Type::Boolean, b, 0, {}}; }
    static JsValue of(double n) { return {Type::Number, false, n, {}}; }
    static JsValue of(std::string s) { return {Type::String, false, 0, std::move(s)}; }
    static JsValue of(const char* s) { return of(std::string(s)); }
    static JsValue object() { return {Type::Object, false, 0, {}}; }

    bool is_nullish() const { return type == Type::Undefined || type == Type::Null; }
};

enum class StorageKind { Local, Session };

class Page {
public:
    virtual ~Page() = default;

    // has_window: whether the page has a window object at all.
    virtual bool has_window() const = 0;
    // global: window[name]; none when there is no window or reading it failed.
    virtual std::optional<JsValue> global(std::string_view name) const = 0;
    // inner_width: window.innerWidth as read; none when reading failed.
    virtual std::optional<JsValue> inner_width() const = 0;

    // Storage: none / false when the storage is missing, refused or failing.
    virtual std::optional<std::string> storage_get(StorageKind kind, std::string_view key) const = 0;
    virtual bool storage_set(StorageKind kind, std::string_view key, std::string_view value) = 0;
    virtual bool storage_remove(StorageKind kind, std::string_view key) = 0;
    virtual bool storage_available(StorageKind kind) const = 0;

    // location_origin: scheme, host and port; none when it cannot be read.
    virtual std::optional<std::string> location_origin() const = 0;
    virtual std::string location_pathname() const = 0;
    // location_assign: a full page load of `url`.
    virtual void location_assign(std::string_view url) = 0;

    virtual void history_push(std::string_view path) = 0;
    virtual void history_replace(std::string_view path) = 0;
    // on_popstate: the one handler told when the user moves through the history.
    virtual void on_popstate(toolkit::Fn<void()> handler) = 0;

    virtual void print() = 0;
    virtual bool confirm(std::string_view message) = 0;
    virtual std::string random_uuid() = 0;
    virtual void console_log(std::string_view text) = 0;
    virtual void console_error(std::string_view text) = 0;
};

// page: the page in use (the browser's in WebAssembly; natively a FakePage without a
// window until set_page installs another).
Page& page();
void set_page(std::shared_ptr<Page> page);
std::shared_ptr<Page> make_default_page();

}  // namespace toolkit::web
