// catalog_state: the product catalogue the sale screen sells from, and the error of its
// last load.
// Invariant: the list is never null (an empty list until a load, and after a failed one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/product.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::state::tabs_state {
class TabsState;
}

namespace quillmark_ui::state::catalog_state {

using domain::product::CatalogList;
using domain::product::CatalogProduct;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::Signal;

// CatalogState: a handle; copies share the cells, so the mutators are const.
class CatalogState {
public:
    ReadSignal<CatalogList> products() const { return ReadSignal(products_); }
    ReadSignal<std::optional<std::string>> error() const { return ReadSignal(error_); }

    // apply_catalog_products: a load that succeeded: the lines of every open tab take the
    // products' new data (not stored: the tabs are read again at the next load), then the
    // list is replaced and the error cleared.
    void apply_catalog_products(CatalogList products, const tabs_state::TabsState& tabs) const;
    void apply_catalog_products(std::vector<CatalogProduct> products,
                                const tabs_state::TabsState& tabs) const;
    // replace_products: the list alone, as the shell's refresh loads it; the tabs and the
    // error stay as they are.
    void replace_products(CatalogList products) const;
    void replace_products(std::vector<CatalogProduct> products) const;
    // fail_load: a load that failed: its error, and an empty list.
    void fail_load(std::string error) const;

    // note_sign_in_download / take_sign_in_download: the sign-in downloaded the shop's
    // catalogue at `at_ms` (milliseconds since 1970); the first sale screen after it takes
    // the mark, and downloads the list again only when the mark is older than `max_age_ms`.
    void note_sign_in_download(std::int64_t at_ms) const { sign_in_download_.set(at_ms); }
    bool take_sign_in_download(std::int64_t now_ms, std::int64_t max_age_ms) const;
    // sign_in_reading: the sign-in's catalogue answer is being read into the page; a sale
    // screen entered meanwhile waits for it instead of downloading the list a second time.
    ReadSignal<bool> sign_in_reading() const { return ReadSignal(sign_in_reading_); }
    void set_sign_in_reading(bool on) const { sign_in_reading_.set(on); }

private:
    Signal<CatalogList> products_{domain::product::make_catalog_list()};
    Signal<std::optional<std::string>> error_{std::nullopt};
    Signal<std::optional<std::int64_t>> sign_in_download_{std::nullopt};
    Signal<bool> sign_in_reading_{false};
};

}  // namespace quillmark_ui::state::catalog_state
