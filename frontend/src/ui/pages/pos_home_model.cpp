// pos_home_model: the sale screen's shared logic.
#include "ui/pages/pos_home_model.hpp"

#include <chrono>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "application/cart_service.hpp"
#include "application/catalog_add_policy.hpp"
#include "application/catalog_service.hpp"
#include "application/scan_service.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "toolkit/async/frames.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/scanner_reader.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/pages/pos_home_loading.hpp"

namespace quillmark_ui::ui::pages {

using namespace std::chrono_literals;
using application::cart_service::CartCommands;
using application::catalog_service::CatalogIndex;
using application::catalog_service::CatalogService;
using application::catalog_service::ShownProducts;
using application::scan_service::ScanOne;
using application::scan_service::ScanService;
using core::Decimal;
using core::Uuid;
using toolkit::async::Task;
using toolkit::reactive::create_effect;
using toolkit::reactive::create_memo;

// Holds the sale screen's shared state and turns scans, tile clicks and dialog answers into cart
// lines. The model is built first, with its derived values, and then mounted, which starts the
// loading jobs and the reactions. A scanned code passes from scan_read to scan_submit to
// add_product, where the catalogue policy blocks it, opens a question or lets it into the cart;
// the answers come back through confirm_stock_add and select_warehouse. Products let in while no
// tab is active wait in a list that a mount reaction empties. Focus requests travel as a growing
// counter that the search field follows.
PosHomeModelPtr make_pos_home_model(state::app_state::PosContext ctx) {
    using application::services::use_service;
    auto m = std::make_shared<PosHomeModel>(ctx, use_service<application::sale_screen::SaleScreen>(),
                                            use_service<application::sale_actions::SaleActions>());
    // The prompts must already be provided above this view; PosHomePage does that before it picks
    // a layout.
    m->prompts = sale_prompts::expect_sale_prompts();
    m->cart_empty =
        create_memo([ctx] { return ctx.till.cart.with([](const auto& c) { return c.lines.empty(); }); });
    // As the cart's own rule, from the totals already computed for the screen.
    m->can_checkout = create_memo([ctx] {
        const auto& active = ctx.tabs.active();
        return active.cart.with([&](const auto& c) {
            // Cart and totals are both read here, so a change in either recomputes the answer.
            // Until there are totals the cart's rule receives a null pointer.
            return active.totals.with([&](const auto& t) { return c.can_checkout(t ? &*t : nullptr); });
        });
    });
    m->line_count =
        create_memo([ctx] { return ctx.till.cart.with([](const auto& c) { return c.lines.size(); }); });
    m->total = create_memo(
        [ctx] { return ctx.till.totals.with([](const auto& t) { return t ? t->total : Decimal(0); }); });
    m->order_mode = create_memo([ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->is_order_mode();
    });
    // False without a session, and false in order mode even when the session allows layaways.
    m->layaway_allowed = create_memo([ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->allows_layaway && !s->is_order_mode();
    });
    // The model holds these cells, so their computations hold it weakly.
    std::weak_ptr<PosHomeModel> weak = m;
    m->grid_search = toolkit::async::follow_per_frame<std::string>([weak] {
        // A shared pointer captured here would close a circle: the model holds the cell, the cell
        // its computation, the computation the model, and none would be freed.
        auto model = weak.lock();
        return model ? model->search.get() : std::string();
    });
    m->catalog_index = toolkit::reactive::make_memo<std::shared_ptr<const CatalogIndex>>(
        [ctx] {
            return std::make_shared<const CatalogIndex>(CatalogService::index(ctx.catalog.products().get()));
        },
        {});
    // Assigned after grid_search and catalog_index because its computation reads both through the
    // model; run earlier, it would find a memo not yet set.
    m->shown = toolkit::reactive::make_memo<std::shared_ptr<const ShownProducts>>(
        [weak, ctx]() -> std::shared_ptr<const ShownProducts> {
            auto model = weak.lock();
            // With the model gone there is no text or group to filter by, so the plain catalogue
            // is used, read untracked to leave no new dependency behind.
            if (!model)
                return std::make_shared<const ShownProducts>(
                    ShownProducts{ctx.catalog.products().get_untracked(), {}});
            auto index = model->catalog_index.get();
            // Each run allocates a new object, so the comparison below looks at the contents: two
            // pointers would differ even when the text typed leaves the same products shown.
            return std::make_shared<const ShownProducts>(CatalogService::shown_for_pos_home(
                *index, model->grid_search.get(), model->selected_group_ids.get()));
        },
        [](const auto& a, const auto& b) { return *a == *b; });
    m->warehouse_label = create_memo([ctx] {
        auto s = ctx.session.cashier().get();
        auto warehouse = ctx.till.cart.with([](const auto& c) { return c.selected_warehouse_id; });
        // The dash covers a missing session and a cart without a warehouse; the line below gives
        // it also for a warehouse the session has no label for.
        if (!s || !warehouse) return std::string("—");
        return s->warehouse_display_label(warehouse).value_or("—");
    });
    return m;
}
namespace {

// The banner's timer holds the page weakly: it does not keep a page that was left.
Task<void> clear_feedback_later(std::weak_ptr<PosHomeModel> weak, std::uint64_t generation) {
    co_await toolkit::async::sleep(2000ms);
    // Locked after the wait, not before it, so the two seconds pass without a strong hold on the
    // page. A generation that has moved on means a newer success banner is up, with its own timer.
    auto m = weak.lock();
    if (m && m->feedback_generation.get_untracked() == generation) m->scan_feedback.set(std::nullopt);
}

// Counts 0 without a session. The read is untracked, so a caller inside a reaction does not come
// to depend on the session.
std::size_t warehouse_count(const PosHomeModel& m) {
    auto s = m.ctx.session.cashier().get_untracked();
    return s ? s->allowed_warehouse_ids.size() : 0;
}

// Adding one makes each request a change of value, even two in a row, where setting a flag to true
// twice would not. The untracked read keeps a reaction from depending on the counter it writes.
void bump_focus(const PosHomeModelPtr& m) {
    m->focus_nonce.set(m->focus_nonce.get_untracked() + 1);
}

// The last step of an add: the policy or the cashier has already agreed. Without an active tab a
// copy of the product is queued, so the caller's reference may end.
void add_to_cart(const PosHomeModelPtr& m, const CatalogProduct& product) {
    if (!m->ctx.tabs.active_id().get_untracked()) {
        m->adds_waiting_for_tab.push_back(product);
        return;
    }
    CartCommands(m->ctx.tabs).add_line(product);
}

}  // namespace

// Call it once per model, after make_pos_home_model has set the memos: a second call would start
// the jobs and reactions again.
void mount_pos_home(const PosHomeModelPtr& m) {
    m->services->start_sync();
    // Jobs of the page, started in this order; each runs to its end as before.
    toolkit::async::jobs([m] { return m->services->load_tenant_info(); }).run();
    toolkit::async::jobs([m] { return pos_home_loading::load_tabs_with_retries(m); }).run();
    pos_home_loading::refresh(m, true);
    // This job lasts as long as the page, so it gets a weak pointer; a strong one would keep the
    // page alive through its long waits.
    toolkit::async::jobs([weak = std::weak_ptr<PosHomeModel>(m)] {
        return pos_home_loading::refresh_every_30_minutes(weak);
    }).run();
    toolkit::async::jobs([m] { return pos_home_loading::load_product_groups(m); }).run();

    auto ctx = m->ctx;
    // Gives an id when the session allows exactly one warehouse. With none or with two there is no
    // obvious default, and the cart is left as it is.
    auto single_warehouse = create_memo([ctx] {
        auto s = ctx.session.cashier().get();
        return s && s->allowed_warehouse_ids.size() == 1
                   ? std::optional<Uuid>(s->allowed_warehouse_ids.front())
                   : std::nullopt;
    });
    create_effect([ctx, single_warehouse] {
        auto only = single_warehouse.get();
        bool has_tab = ctx.till.tab.with([](const auto& t) { return t.has_value(); });
        // The session and the tab may arrive in either order. Both are read before this test, so
        // the reaction depends on both and runs again when the later one comes.
        if (!only || !has_tab) return;
        // Untracked, so that whatever the command reads from the cart does not make this reaction
        // run again on cart changes.
        toolkit::reactive::untrack([&] { CartCommands(ctx.tabs).default_warehouse(*only); });
    });
    auto modal_open = create_memo(
        [ctx] { return ctx.till.tab.with([](const auto& t) { return t && t->payment_modal_open; }); });
    // The previous value sits behind a shared pointer because the lambda's own captures are const.
    // Just the step from true to false acts: the first run with false does nothing, opening
    // records true, and closing clears the notice and asks for the focus.
    create_effect([m, modal_open, was = std::make_shared<bool>(false)] {
        bool now = modal_open.get();
        if (*was && !now)
            toolkit::reactive::untrack([&] {
                m->charging_notice.set(std::nullopt);
                bump_focus(m);
            });
        *was = now;
    });
    // The same closing step for the layaway dialog. scan_read counts it as charging too, so a
    // notice raised over it has to go when it closes.
    create_effect([m, was = std::make_shared<bool>(false)] {
        bool now = m->layaway_open.get();
        if (*was && !now)
            toolkit::reactive::untrack([&] {
                m->charging_notice.set(std::nullopt);
                bump_focus(m);
            });
        *was = now;
    });
    // A customer chosen (or cleared): the list or chip that had the focus is gone.
    create_effect([m, ctx, was = std::make_shared<std::optional<domain::customer::CustomerDraft>>()] {
        auto now = ctx.tabs.customer_draft().get();
        // The first run has no earlier draft to compare with, so mounting does not count as a
        // change. The label is compared as well as the id, which catches a draft that changed its
        // text under the same id.
        bool changed = was->has_value() && ((*was)->id != now.id || (*was)->label != now.label);
        if (changed) toolkit::reactive::untrack([&] { bump_focus(m); });
        *was = std::move(now);
    });
    create_effect([m, was = std::make_shared<bool>(false)] {
        // Reduced to whether an editor is open: going straight from one line to another stays true
        // and leaves the focus alone.
        bool now = m->prompts.editing_line().get().has_value();
        if (*was && !now) toolkit::reactive::untrack([&] { bump_focus(m); });
        *was = now;
    });
    toolkit::dom::read_scans([weak = std::weak_ptr<PosHomeModel>(m)](std::string code) {
        if (auto model = weak.lock()) scan_read(model, std::move(code));
    });
    // The first cart on screen takes what was added while there was none.
    create_effect([m, ctx] {
        // The id is read first, so the reaction subscribes to it even when nothing waits. The
        // waiting list is a plain vector and cannot trigger a run itself.
        if (!ctx.tabs.active_id().get() || m->adds_waiting_for_tab.empty()) return;
        // The list is emptied before the loop because add_to_cart may push to it again if the tab
        // goes away, and growing a vector while walking it would break the iteration. The products
        // skip add_product, as each has already passed the policy or its question.
        auto waiting = std::exchange(m->adds_waiting_for_tab, {});
        toolkit::reactive::untrack([&] {
            for (const auto& product : waiting) add_to_cart(m, product);
        });
    });
    // Another tab on screen (a chip, a new tab, the sold one closed): the scanner types into
    // the search field, never into the chip that was pressed.
    create_effect([m, ctx, was = std::make_shared<std::optional<std::optional<Uuid>>>()] {
        // The outer optional tells the first run apart from "no tab", which is an empty inner one.
        // Mounting with no tab stores the empty id; when tab A then appears the two differ and the
        // focus is requested.
        auto now = ctx.tabs.active_id().get();
        if (was->has_value() && **was != now) toolkit::reactive::untrack([&] { bump_focus(m); });
        *was = now;
    });
}

std::vector<CatalogProduct> visible_products(const PosHomeModel& m) {
    std::vector<CatalogProduct> out;
    m.shown.with([&](const auto& shown) {
        for (std::size_t i = 0; i < shown->size(); ++i) out.push_back((*shown)[i]);
    });
    return out;
}

void scan_submit(const PosHomeModelPtr& m, std::string text) {
    // Resolved against the whole catalogue's index, not the grid's list, so selected groups do not
    // hide a product from the scanner and the text need not wait for the next frame.
    auto outcome = ScanService::resolve_scan_submit(*m->catalog_index.get_untracked(), text);
    // Just a single match empties the field. With another outcome the text stays there and goes on
    // filtering the grid.
    if (const auto* one = std::get_if<ScanOne>(&outcome)) {
        add_product(m, one->product);
        m->search.set(std::string());
        bump_focus(m);
    }
    auto feedback = ScanService::feedback_message(outcome);
    if (!feedback) return;
    m->scan_feedback.set(ScanBanner{feedback->success, feedback->text});
    if (!feedback->success) return;
    // Two successes one second apart take generations 1 and 2. At two seconds the first timer
    // finds 2 and leaves the banner; at three the second finds its own number and clears it.
    const std::uint64_t generation = m->feedback_generation.get_untracked() + 1;
    m->feedback_generation.set(generation);
    m->background.run([weak = std::weak_ptr<PosHomeModel>(m), generation] {
        return clear_feedback_later(weak, generation);
    });
}

void scan_read(const PosHomeModelPtr& m, std::string code) {
    // Tested before anything is touched, so a code read while charging leaves the receipt, the
    // search text and the cart as they were. No active tab counts as no payment dialog.
    const bool charging = m->layaway_open.get_untracked() || [&] {
        auto tab = m->ctx.tabs.active_tab_untracked();
        return tab && tab->payment_modal_open;
    }();
    if (charging) {
        m->charging_notice.set(fmt::format("Código {} leído: no se agregó porque se está cobrando.", code));
        return;
    }
    // The scan starts the next sale: the receipt of the last one gives way.
    if (m->ctx.receipt.snapshot().get_untracked()) m->ctx.receipt.close();
    // A filter typed by hand or an unknown code gives way too: the field holds this code now.
    m->search.set(code);
    // Comes after the field is set, because a single match clears it; in the other order the code
    // would stay behind as a filter.
    scan_submit(m, std::move(code));
}

void add_product(const PosHomeModelPtr& m, const CatalogProduct& product) {
    auto cart = m->ctx.till.cart.get();
    // The policy also gets the quantity already in the cart, so it can judge the stock against the
    // sale so far and not one unit alone.
    auto decision = application::catalog_add_policy::evaluate_catalog_add(
        product, cart.selected_warehouse_id, warehouse_count(*m), cart.quantity_of(product.id));
    using namespace application::catalog_add_policy;
    if (const auto* blocked = std::get_if<BlockedNoStock>(&decision)) {
        m->out_of_stock_name.set(blocked->name);
        return;
    }
    // A red notice about an earlier product ends as soon as another one is not blocked, even if a
    // question follows.
    m->out_of_stock_name.set(std::nullopt);
    if (const auto* ask = std::get_if<NeedsStockConfirmation>(&decision)) {
        m->pending_stock_confirmation.set(ask->product);
    } else if (const auto* pick = std::get_if<NeedsWarehouse>(&decision)) {
        // Set before the picker opens, since select_warehouse takes its product from here and adds
        // nothing when it is empty.
        m->pending_warehouse_product.set(pick->product);
        m->warehouse_picker_open.set(true);
    } else if (const auto* add = std::get_if<Add>(&decision)) {
        add_to_cart(m, add->product);
    }
}

void add_from_grid(const PosHomeModelPtr& m, const CatalogProduct& product) {
    add_product(m, product);
    // A tile keeps the focus after its click: the scanner's next digits would be lost and its
    // Enter would press the tile again. A dialog the add opened hands it on when it closes.
    bump_focus(m);
}

void confirm_stock_add(const PosHomeModelPtr& m) {
    // Copied before the signal is cleared, which closes the question. A second confirmation finds
    // it empty and adds nothing.
    auto product = m->pending_stock_confirmation.get_untracked();
    m->pending_stock_confirmation.set(std::nullopt);
    if (product) {
        // The stock question came before any about the warehouse, so that one is checked now; a
        // product may need both answers in turn.
        if (application::catalog_add_policy::needs_warehouse_before_add(
                m->ctx.till.cart.get().selected_warehouse_id, warehouse_count(*m))) {
            m->pending_warehouse_product.set(product);
            m->warehouse_picker_open.set(true);
        } else {
            add_to_cart(m, *product);
        }
    }
    bump_focus(m);
}

void cancel_stock_add(const PosHomeModelPtr& m) {
    m->pending_stock_confirmation.set(std::nullopt);
    bump_focus(m);
}

void select_warehouse(const PosHomeModelPtr& m, const Uuid& warehouse) {
    m->warehouse_picker_open.set(false);
    if (auto product = m->pending_warehouse_product.get_untracked()) {
        m->pending_warehouse_product.set(std::nullopt);
        CartCommands(m->ctx.tabs).add_line_from(*product, warehouse);
    }
    bump_focus(m);
}

void cancel_warehouse(const PosHomeModelPtr& m) {
    m->warehouse_picker_open.set(false);
    // The product is dropped with the picker, so a later choice of warehouse cannot add it.
    m->pending_warehouse_product.set(std::nullopt);
    bump_focus(m);
}

std::string stock_question(const CatalogProduct& product, bool line_break) {
    const char* ask =
        line_break ? "\n¿Deseas agregarlo de todas formas?" : " ¿Deseas agregarlo de todas formas?";
    // A missing figure is taken as zero. With 3 in stock the question says the add would exceed
    // the 3 available.
    Decimal stock = product.stock.value_or(Decimal(0));
    if (stock.is_positive())
        return fmt::format("\"{}\" superaría el stock disponible ({}).{}", product.name,
                           stock.normalize().to_string(), ask);
    return fmt::format("\"{}\" no tiene stock disponible.{}", product.name, ask);
}

std::vector<Uuid> picker_warehouses(const PosHomeModel& m) {
    auto s = m.ctx.session.cashier().get();
    return s ? s->allowed_warehouse_ids : std::vector<Uuid>{};
}

std::vector<std::string> picker_labels(const PosHomeModel& m) {
    auto s = m.ctx.session.cashier().get();
    std::vector<std::string> labels;
    if (!s) return labels;
    // One label per id, in the order of picker_warehouses, because the picker receives the two
    // lists side by side.
    for (std::size_t i = 0; i < s->allowed_warehouse_ids.size(); ++i) {
        std::optional<std::string> label;
        // The name is preferred, then the code. If the second id has neither, or no entry at all,
        // its label is "Bodega 2". A later entry with the same id replaces an earlier one's label.
        for (const auto& w : s->allowed_warehouses)
            if (w.warehouse_id == s->allowed_warehouse_ids[i]) label = w.name ? w.name : w.code;
        labels.push_back(label.value_or(fmt::format("Bodega {}", i + 1)));
    }
    return labels;
}

void open_layaway(const PosHomeModelPtr& m) {
    if (pos_actions::guard_layaway_action(m->screen, m->cart_empty.get_untracked(),
                                          m->primary.processing.get_untracked(),
                                          m->primary) == pos_actions::PrimaryGuard::Blocked)
        return;
    // Cleared before opening, so the dialog does not start with the error of an earlier attempt.
    m->layaway_error.set(std::nullopt);
    m->layaway_open.set(true);
}

void submit_layaway(const PosHomeModelPtr& m, Decimal deposit, Uuid payment_method_id) {
    pos_actions::submit_layaway_from_cart(m->screen, deposit, payment_method_id, m->primary, m->layaway_open,
                                          m->layaway_error);
}

bool run_primary(const PosHomeModelPtr& m, bool compact) {
    // False stands for blocked, for the payment dialog opened and for a publication started, so a
    // caller should act on true alone.
    if (pos_actions::guard_primary_action(m->screen, m->cart_empty.get_untracked(), m->total.get_untracked(),
                                          m->primary.processing.get_untracked(),
                                          m->primary) == pos_actions::PrimaryGuard::Blocked)
        return false;
    if (!m->order_mode.get_untracked()) {
        pos_actions::open_payment_modal(m->screen, m->primary);
        return false;
    }
    if (compact) return true;
    pos_actions::run_publish_order(m->screen, m->primary);
    return false;
}

std::string primary_label(const PosHomeModel& m) {
    const bool order = m.order_mode.get();
    // While processing, the total is not read, so a change in it does not touch the label.
    if (m.primary.processing.get()) return order ? "Publicando orden…" : "Abriendo cobro…";
    return (order ? "Publicar Orden " : "Cobrar ") + core::money::format_cop_columbia(m.total.get());
}

}  // namespace quillmark_ui::ui::pages
