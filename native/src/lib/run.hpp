// quillmark_lib::run: the native side's one entry. Builds the application context on a
// thread with an 8 MiB stack, opens window "main" through the desktop shell, calls the
// setup step once the window exists, hands the page's commands to the dispatcher, and
// ends the process with the event loop's exit code (101 on a fatal start-up error).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "deskhost/app_handle.hpp"

namespace quillmark_lib {

using SetupFn = std::function<void(deskhost::AppHandle&)>;
// The shell's reply shape, (ok, payload); payload is compact JSON when ok, else the error.
using ErasedReplyFn = std::function<void(bool ok, std::string payload)>;
using DispatchFn = std::function<void(deskhost::AppHandle&, std::string_view name, std::string_view args_json,
                                      ErasedReplyFn)>;

[[noreturn]] void run_erased(SetupFn setup, DispatchFn dispatch, std::span<char*> args);

// run: takes the setup step and the dispatcher as they are declared; Reply is any type with
// `bool ok` and `std::string payload`, so the dispatcher keeps its own reply type.
template <class Reply>
[[noreturn]] void run(void (*setup)(deskhost::AppHandle&),
                      void (*dispatch)(deskhost::AppHandle&, std::string_view, std::string_view,
                                       std::function<void(Reply)>),
                      int argc, char** argv) {
    run_erased(
        setup,
        [dispatch](deskhost::AppHandle& app, std::string_view name, std::string_view args,
                   ErasedReplyFn reply) {
            dispatch(app, name, args,
                     [reply = std::move(reply)](Reply r) { reply(r.ok, std::move(r.payload)); });
        },
        std::span<char*>(argv, static_cast<std::size_t>(argc)));
}

}  // namespace quillmark_lib
