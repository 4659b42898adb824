#include "state/catalog_state.hpp"

#include <utility>

#include "state/tabs_state.hpp"

namespace quillmark_ui::state::catalog_state {

void CatalogState::apply_catalog_products(CatalogList products, const tabs_state::TabsState& tabs) const {
    if (!products) products = domain::product::make_catalog_list();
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

}  // namespace quillmark_ui::state::catalog_state
