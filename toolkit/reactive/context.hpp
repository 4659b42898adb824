// context: values provided by type to everything created below an owner. A nearer
// provider shadows a farther one.
// Invariant: lookups walk the owner chain from the current owner; nothing is global.
#pragma once

#include <any>
#include <optional>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "toolkit/reactive/owner.hpp"

namespace toolkit::reactive {

// context_missing: reports a context asked for but not provided, then stops the program.
[[noreturn]] void context_missing(std::string_view type_name);

// provide_context: places `value` on the current owner for its descendants (and itself).
template <class T>
void provide_context(T value) {
    if (Owner* owner = current_owner())
        owner->set_context(std::type_index(typeid(T)), std::any(std::move(value)));
}

// use_context: the nearest provided T, or none.
template <class T>
std::optional<T> use_context() {
    for (const Owner* o = current_owner(); o; o = o->parent()) {
        if (const std::any* v = o->find_context(std::type_index(typeid(T)))) return std::any_cast<T>(*v);
    }
    return std::nullopt;
}

// expect_context: the nearest provided T; its absence is a programming error.
template <class T>
T expect_context() {
    if (auto v = use_context<T>()) return *std::move(v);
    context_missing(typeid(T).name());
}

}  // namespace toolkit::reactive
