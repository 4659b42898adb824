// context: values provided by type to everything created below an owner. A nearer
// provider shadows a farther one.
// Invariant: lookups walk the owner chain from the current owner; nothing is global.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "toolkit/reactive/owner.hpp"

namespace toolkit::reactive {

// context_missing: reports a context asked for but not provided, then stops the program.
[[noreturn]] void context_missing(std::string_view type_name);

// type_name: T's name as the compiler writes it, for the missing-context report (the
// WebAssembly build has no run-time type information).
template <class T>
constexpr std::string_view type_name() {
    return __PRETTY_FUNCTION__;
}

// provide_context: places `value` on the current owner for its descendants (and itself).
template <class T>
void provide_context(T value) {
    if (Owner* owner = current_owner())
        owner->set_context(context_key<T>(), std::make_shared<const T>(std::move(value)));
}

// use_context: the nearest provided T, or none.
template <class T>
std::optional<T> use_context() {
    for (const Owner* o = current_owner(); o; o = o->parent()) {
        if (const void* v = o->find_context(context_key<T>())) return *static_cast<const T*>(v);
    }
    return std::nullopt;
}

// expect_context: the nearest provided T; its absence is a programming error.
template <class T>
T expect_context() {
    if (auto v = use_context<T>()) return *std::move(v);
    context_missing(type_name<T>());
}

}  // namespace toolkit::reactive
