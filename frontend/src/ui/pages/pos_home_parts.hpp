// pos_home_parts: the pieces both sale-screen layouts place: the banners under the search
// field, the catalogue area, the add-flow dialogs and the screen's dialogs.
#pragma once

#include "toolkit/dom/node.hpp"
#include "ui/pages/pos_home_model.hpp"

namespace quillmark_ui::ui::pages::pos_home_parts {

using toolkit::dom::Node;

// SearchBar: the search field that scans go through; the visible one carries the group
// filter, the visually hidden one keeps a scanner working from the compact cart panel.
Node SearchBar(PosHomeModelPtr m, bool visually_hidden);
// WarehouseLine: "Bodega: {label}".
Node WarehouseLine(PosHomeModelPtr m);
// Banners: the scan feedback and the out-of-stock banner, each with its "×".
Node Banners(PosHomeModelPtr m);
// CatalogueArea: the spinner, the empty-catalogue view with its retry, or the grid.
Node CatalogueArea(PosHomeModelPtr m, bool compact);
// StockConfirmation: "Producto sin stock" for the pending product.
Node StockConfirmation(PosHomeModelPtr m, bool compact);
// WarehousePicker: the picker while it is open.
Node WarehousePicker(PosHomeModelPtr m);
// ScreenDialogs: the payment, layaway, supervisor, gift-VAT, line editor and receipt
// dialogs, placed once, and the notice of a code read while charging.
Node ScreenDialogs(PosHomeModelPtr m);
// CustomerAlert: the customer-required notice with "Usar Consumidor final".
Node CustomerAlert(PosHomeModelPtr m, const char* text);
// PrimaryMessage: the primary action's message while it is set.
Node PrimaryMessage(PosHomeModelPtr m);

}  // namespace quillmark_ui::ui::pages::pos_home_parts
