// The browser's receipt print surface. The EM_JS bodies below are JavaScript, which
// clang-format mangles.
// clang-format off
#include <emscripten.h>
#include <emscripten/val.h>

#include "toolkit/async/promise.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/web/page.hpp"
#include "ui/components/pos/receipt_print.hpp"
#include "toolkit/fn.hpp"

// 0 absent, 1 loaded, 2 loading.
EM_JS(int, qm_receipt_logo_state_js, (), {
    var area = document.getElementById("pos-receipt-print-area");
    if (!area) return 0;
    var img = area.querySelector("img");
    if (!img || !(img instanceof HTMLImageElement)) return 0;
    return img.complete ? 1 : 2;
});

// A promise settled by the logo's first load or error event.
EM_JS(emscripten::EM_VAL, qm_receipt_logo_settled_js, (), {
    var area = document.getElementById("pos-receipt-print-area");
    var img = area ? area.querySelector("img") : null;
    return Emval.toHandle(new Promise(function(resolve) {
        // With no image the promise stays pending and the callback never runs, so logo() has to be
        // asked first; Loading is the state in which a wait makes sense.
        if (!img) return;
        img.addEventListener("load", function() { resolve(true); });
        // A failed logo resolves as well, with false, so the receipt still prints without it. Only
        // the first resolve counts, so one registration runs its callback at most once.
        img.addEventListener("error", function() { resolve(false); });
    }));
});

namespace quillmark_ui::ui::components::pos::receipt_print {

namespace {
class BrowserSurface final : public ReceiptPrintSurface {
public:
    ReceiptLogo logo() override {
        switch (qm_receipt_logo_state_js()) {
            case 1: return ReceiptLogo::Loaded;
            case 2: return ReceiptLogo::Loading;
            default: return ReceiptLogo::Absent;
        }
    }
    void on_logo_settled(toolkit::Fn<void()> fn) override {
        // The script hands over a fresh handle; take_ownership adopts it without another
        // reference, and the val releases it when the last copy goes.
        emscripten::val settled = emscripten::val::take_ownership(qm_receipt_logo_settled_js());
        // Registration returns at once; the task holds its own copies of the promise and the
        // callback.
        toolkit::async::spawn_local([settled, fn]() -> toolkit::async::Task<> {
            auto wait = toolkit::async::await_promise(settled);
            (void)co_await std::move(wait);
            // Both outcomes reach this call, because the awaited result is dropped.
            fn();
        });
    }
    void print() override { toolkit::web::page().print(); }
};
}  // namespace

std::shared_ptr<ReceiptPrintSurface> make_default_receipt_print_surface() { return std::make_shared<BrowserSurface>(); }

}  // namespace quillmark_ui::ui::components::pos::receipt_print
// clang-format on
