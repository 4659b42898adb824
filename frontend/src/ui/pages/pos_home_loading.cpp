// pos_home_loading: the sale screen's loads (see the header).
#include "ui/pages/pos_home_loading.hpp"

#include <chrono>
#include <utility>

#include "toolkit/async/timers.hpp"

namespace quillmark_ui::ui::pages::pos_home_loading {

using namespace std::chrono_literals;

Task<void> load_tabs_with_retries(PosHomeModelPtr m) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (attempt > 0) co_await toolkit::async::sleep(80ms);
        auto finding = m->services->active_shift();
        auto shift = co_await std::move(finding);
        if (!shift || !*shift) continue;
        auto loading = m->services->load_tabs((*shift)->id);
        auto loaded = co_await std::move(loading);
        if (loaded) co_return;
    }
}

Task<void> load_product_groups(PosHomeModelPtr m) {
    for (int check = 1; check < 10 && !m->ctx.session.cashier().get_untracked(); ++check)
        co_await toolkit::async::sleep(300ms);
    auto session = m->ctx.session.cashier().get_untracked();
    if (!session) co_return;
    auto fetching = m->services->product_groups(session->tenant_id);
    auto groups = co_await std::move(fetching);
    if (groups) m->product_groups.set(std::move(*groups));
}

Task<void> refresh_every_30_minutes(std::weak_ptr<PosHomeModel> weak) {
    for (;;) {
        co_await toolkit::async::sleep(1800 * 1000ms);
        auto m = weak.lock();
        if (!m) co_return;  // the page was left: its timer ends with it
        refresh_screen(m);
    }
}

namespace {

// How long a first entry waits for the sign-in's catalogue answer to be read before it
// downloads its own, and how often it looks.
constexpr int sign_in_read_wait_ms = 30000;
constexpr int sign_in_read_poll_ms = 20;

bool same_list(const domain::product::CatalogList& a, const domain::product::CatalogList& b) {
    return a == b || (a && b && *a == *b);
}

// show_cached: the cached catalogue, on a screen that has none to show yet.
Task<void> show_cached(PosHomeModelPtr m) {
    auto reading = m->services->cached_catalogue();
    auto cached = co_await std::move(reading);
    if (cached && *cached && !(*cached)->empty()) {
        m->ctx.catalog.apply_catalog_products(std::move(*cached), m->ctx.tabs);
        m->catalog_waiting.set(false);
    }
}

// reload_and_refresh: a screen with nothing to show shows the cached catalogue first, or,
// entered while the sign-in's catalogue answer is being read, that answer; the refresh then
// replaces the shown list only when it brings a different one (the grid keeps its scroll,
// the search its text). A failed refresh leaves a shown list where it is.
Task<void> reload_and_refresh(PosHomeModelPtr m, bool catalogue_fresh, bool after_sign_in_read) {
    // While the sign-in's answer is being read, the cache is being written: it is not read.
    if (m->catalog_waiting.get_untracked() && !after_sign_in_read) {
        auto showing = show_cached(m);
        co_await std::move(showing);
    }
    auto reloading = m->services->reload_session();
    (void)co_await std::move(reloading);
    m->session_syncing.set(false);
    if (after_sign_in_read) {
        // The sign-in's answer is this entry's download.
        for (int waited = 0;
             m->ctx.catalog.sign_in_reading().get_untracked() && waited < sign_in_read_wait_ms;
             waited += sign_in_read_poll_ms)
            co_await toolkit::async::sleep(std::chrono::milliseconds(sign_in_read_poll_ms));
        if (!m->ctx.catalog.products().get_untracked()->empty()) {
            m->catalog_waiting.set(false);
            catalogue_fresh = m->services->downloaded_at_sign_in();
        } else {
            auto showing = show_cached(m);
            co_await std::move(showing);
        }
    }
    if (catalogue_fresh) {
        m->catalog_loading.set(false);
        co_return;
    }
    auto refreshing = m->services->force_refresh();
    auto products = co_await std::move(refreshing);
    if (products) {
        if (!same_list(*products, m->ctx.catalog.products().get_untracked()))
            m->ctx.catalog.apply_catalog_products(std::move(*products), m->ctx.tabs);
    } else if (m->catalog_waiting.get_untracked()) {
        m->ctx.catalog.fail_load(products.error().display());
    }
    m->catalog_waiting.set(false);
    m->catalog_loading.set(false);
}

}  // namespace

// refresh: the screen refresh; a catalogue the sign-in downloaded a moment ago is not
// downloaded again, so the first entry after a sign-in costs one download.
void refresh(const PosHomeModelPtr& m, bool entering) {
    const bool shown = !m->ctx.catalog.products().get_untracked()->empty();
    const bool fresh = entering && shown && m->services->downloaded_at_sign_in();
    const bool reading = entering && !shown && m->ctx.catalog.sign_in_reading().get_untracked();
    m->catalog_loading.set(true);
    m->catalog_waiting.set(!shown);
    m->session_syncing.set(true);
    m->background.run([m, fresh, reading] { return reload_and_refresh(m, fresh, reading); });
}

}  // namespace quillmark_ui::ui::pages::pos_home_loading

namespace quillmark_ui::ui::pages {

void refresh_screen(const PosHomeModelPtr& m) {
    pos_home_loading::refresh(m, false);
}

}  // namespace quillmark_ui::ui::pages
