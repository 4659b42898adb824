// pos_home_model: the logic both layouts of the sale screen share: the mount tasks, the
// screen refresh, scans turned into cart lines under the catalogue add policy, and the
// primary and layaway buttons. Each layout makes one model per mount.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/catalog_service.hpp"
#include "application/sale_actions.hpp"
#include "application/sale_screen.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/product.hpp"
#include "state/app_state.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/pages/sale_prompts.hpp"
#include "ui/pos_actions/pos_actions.hpp"

namespace quillmark_ui::ui::pages {

using domain::product::CatalogProduct;
using toolkit::reactive::Memo;
using toolkit::reactive::Signal;

enum class MobileTab { Products, Cart };

struct ScanBanner {
    bool success = false;
    std::string text;
    friend bool operator==(const ScanBanner&, const ScanBanner&) = default;
};

struct PosHomeModel {
    PosHomeModel(state::app_state::PosContext c, std::shared_ptr<application::sale_screen::SaleScreen> s,
                 std::shared_ptr<application::sale_actions::SaleActions> actions)
        : ctx(std::move(c)), services(std::move(s)), screen{ctx, std::move(actions)} {}

    state::app_state::PosContext ctx;
    std::shared_ptr<application::sale_screen::SaleScreen> services;
    pos_actions::SaleScreen screen;
    // The screen's questions about one line, as the page provided them to its components.
    sale_prompts::SalePrompts prompts;

    Signal<std::string> search{std::string()};
    // The search text the grid draws: `search` once a frame, so a burst of keystrokes (a
    // scanner's) is filtered and drawn once.
    Signal<std::string> grid_search{std::string()};
    // catalog_loading: a refresh is loading the catalogue (the header says so).
    Signal<bool> catalog_loading{true};
    // catalog_waiting: the screen has no catalogue to show until the load ends (the grid's
    // spinner); the shown or cached one stays on screen, searchable, while a refresh runs.
    Signal<bool> catalog_waiting{ctx.catalog.products().get_untracked()->empty()};
    Signal<bool> session_syncing{false};
    Signal<std::vector<application::sale_screen::ProductGroup>> product_groups{{}};
    Signal<std::vector<core::Uuid>> selected_group_ids{{}};
    Signal<std::optional<ScanBanner>> scan_feedback{std::nullopt};
    // charging_notice: a code read while the sale is being charged, not added; shown over the
    // dialog until it closes.
    Signal<std::optional<std::string>> charging_notice{std::nullopt};
    Signal<std::uint64_t> feedback_generation{0};
    Signal<std::optional<std::string>> out_of_stock_name{std::nullopt};
    Signal<std::optional<CatalogProduct>> pending_stock_confirmation{std::nullopt};
    Signal<std::optional<CatalogProduct>> pending_warehouse_product{std::nullopt};
    Signal<bool> warehouse_picker_open{false};
    Signal<std::uint32_t> focus_nonce{0};
    // Products added before the shift's first cart is on screen (a scan right after the shift
    // opened), in order; they go into that cart as soon as it is.
    std::vector<CatalogProduct> adds_waiting_for_tab;
    pos_actions::PrimaryActionSignals primary;
    // background: the page's own runs (a refresh, the scan banner's timer); they overlap and
    // always finish.
    pos_actions::Background background = pos_actions::background_runs();
    Signal<bool> layaway_open{false};
    Signal<std::optional<std::string>> layaway_error{std::nullopt};
    Signal<MobileTab> visible_panel{MobileTab::Products};

    // Derived values.
    Memo<bool> cart_empty;
    Memo<bool> can_checkout;
    Memo<std::size_t> line_count;
    Memo<core::Decimal> total;
    Memo<bool> order_mode;
    Memo<bool> layaway_allowed;
    Memo<std::string> warehouse_label;
    // The catalogue made searchable (once per catalogue) and what the grid shows of it (once
    // per text, groups and catalogue).
    Memo<std::shared_ptr<const application::catalog_service::CatalogIndex>> catalog_index;
    Memo<std::shared_ptr<const application::catalog_service::ShownProducts>> shown;
};

using PosHomeModelPtr = std::shared_ptr<PosHomeModel>;

// make_pos_home_model: the page state at its initial values and the derived values, owned
// by the current view; the prompts and services are the ones provided.
PosHomeModelPtr make_pos_home_model(state::app_state::PosContext ctx);

// mount_pos_home: the mount steps in their order: the upload loop, the shop's information,
// the shift's tabs, the refresh and its 30-minute timer, the product groups and the
// reactions, and the page's scanner reader (scan_read).
void mount_pos_home(const PosHomeModelPtr& m);

void refresh_screen(const PosHomeModelPtr& m);
// visible_products: what the grid shows, as a list (for tests; the grid reads `shown`).
std::vector<CatalogProduct> visible_products(const PosHomeModel& m);
void scan_submit(const PosHomeModelPtr& m, std::string text);
// scan_read: a code the scanner read, wherever the focus was. While the sale is charged it is
// only named in a notice; otherwise an open receipt closes and the code replaces the search
// text, then goes to the cart as the search field's Enter sends it.
void scan_read(const PosHomeModelPtr& m, std::string code);
void add_product(const PosHomeModelPtr& m, const CatalogProduct& product);
// add_from_grid: a tile's click: the product added, then the focus back to the search field.
void add_from_grid(const PosHomeModelPtr& m, const CatalogProduct& product);
void confirm_stock_add(const PosHomeModelPtr& m);
void cancel_stock_add(const PosHomeModelPtr& m);
void select_warehouse(const PosHomeModelPtr& m, const core::Uuid& warehouse);
void cancel_warehouse(const PosHomeModelPtr& m);
// stock_question: the "Producto sin stock" text for the pending product.
std::string stock_question(const CatalogProduct& product, bool line_break);
// warehouse lists of the picker: the session's ids and their labels ("Bodega {n}" without).
std::vector<core::Uuid> picker_warehouses(const PosHomeModel& m);
std::vector<std::string> picker_labels(const PosHomeModel& m);
void open_layaway(const PosHomeModelPtr& m);
void submit_layaway(const PosHomeModelPtr& m, core::Decimal deposit, core::Uuid payment_method_id);
// run_primary: the guard, then the payment dialog or, in order mode on the desktop, the
// publication. Answers true when the compact layout must ask before publishing.
bool run_primary(const PosHomeModelPtr& m, bool compact);
// primary_label: the desktop button's text.
std::string primary_label(const PosHomeModel& m);

}  // namespace quillmark_ui::ui::pages
