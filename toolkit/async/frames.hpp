// frames: work paced by the page's paints. A cell that follows another at most once a frame
// lets a view draw a burst of changes (keystrokes faster than a frame) once, with the last.
#pragma once

#include <memory>
#include <utility>

#include "toolkit/async/event_loop.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"

namespace toolkit::async {

// once_per_frame: a call that asks for `fn` at the next frame; every ask before that frame
// comes to one call. Owned by the current owner: no call comes after it is disposed.
inline toolkit::Fn<void()> once_per_frame(toolkit::Fn<void()> fn) {
    struct State {
        bool alive = true;
        bool pending = false;
    };
    auto state = std::make_shared<State>();
    reactive::on_cleanup([state] { state->alive = false; });
    return [state, fn] {
        if (state->pending) return;
        state->pending = true;
        event_loop().request_frame([state, fn] {
            state->pending = false;
            if (state->alive) fn();
        });
    };
}

// follow_per_frame: a cell holding what `source` answers, brought up to date once a frame
// after `source` changes (the frame's last value wins). Owned by the current owner: no
// update comes after it is disposed.
template <class T>
reactive::Signal<T> follow_per_frame(toolkit::Fn<T()> source) {
    auto out = reactive::create_signal(reactive::untrack([&] { return source(); }));
    auto catch_up = once_per_frame([out, source] { out.set(reactive::untrack([&] { return source(); })); });
    auto first = std::make_shared<bool>(true);
    reactive::create_effect([first, source, catch_up] {
        (void)source();  // what the cell follows
        if (std::exchange(*first, false)) return;
        catch_up();
    });
    return out;
}

}  // namespace toolkit::async
