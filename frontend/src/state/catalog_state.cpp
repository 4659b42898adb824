/*
 * Swaps whole product lists into the catalogue cell, turning a null list into an empty one first,
 * and keeps a one-use mark of the sign-in's download.
 */
#include "state/catalog_state.hpp"

#include <utility>

#include "state/tabs_state.hpp"

namespace quillmark_ui::state::catalog_state {

void CatalogState::apply_catalog_products(CatalogList products, const tabs_state::TabsState& tabs) const {
    if (!products) products = domain::product::make_catalog_list();
    // Runs before the list is moved away below, and lets the tabs take the new data before the
    // catalogue cell changes.
    tabs.sync_catalog_unsaved(*products);
    products_.set(std::move(products));
    error_.set(std::nullopt);
}

void CatalogState::apply_catalog_products(std::vector<CatalogProduct> products,
                                          const tabs_state::TabsState& tabs) const {
    apply_catalog_products(domain::product::make_catalog_list(std::move(products)), tabs);
}

void CatalogState::replace_products(CatalogList products) const {
    products_.set(products ? std::move(products) : domain::product::make_catalog_list());
}

void CatalogState::replace_products(std::vector<CatalogProduct> products) const {
    products_.set(domain::product::make_catalog_list(std::move(products)));
}

void CatalogState::fail_load(std::string error) const {
    error_.set(std::move(error));
    products_.set(domain::product::make_catalog_list());
}

bool CatalogState::take_sign_in_download(std::int64_t now_ms, std::int64_t max_age_ms) const {
    auto at = sign_in_download_.get_untracked();
    if (!at) return false;
    // Cleared before the age test, so a stale mark is used up too. With a mark at 1000 and a
    // maximum age of 500, a call at 1500 answers true, while 1501 and 999 (a clock set back)
    // answer false.
    sign_in_download_.set(std::nullopt);
    return now_ms >= *at && now_ms - *at <= max_age_ms;
}

}  // namespace quillmark_ui::state::catalog_state
