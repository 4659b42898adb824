// receipt_state: the receipt on screen. The checkout and the print services put an invoice
// snapshot here; the page shell's receipt dialog (one per document) shows it.
// Invariant: one receipt at a time: showing another replaces it, closing clears it.
#pragma once

#include <optional>
#include <utility>

#include "domain/invoice_snapshot.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::state::receipt_state {

using domain::invoice_snapshot::InvoiceSnapshot;
using toolkit::reactive::ReadSignal;
using toolkit::reactive::Signal;

// ReceiptState: a handle; copies share the cell, so the mutators are const.
class ReceiptState {
public:
    ReadSignal<std::optional<InvoiceSnapshot>> snapshot() const { return ReadSignal(snapshot_); }

    void show(InvoiceSnapshot snapshot) const { snapshot_.set(std::move(snapshot)); }
    void close() const { snapshot_.set(std::nullopt); }

private:
    Signal<std::optional<InvoiceSnapshot>> snapshot_{std::nullopt};
};

}  // namespace quillmark_ui::state::receipt_state
