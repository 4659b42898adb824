// FakeInventoryAdjustments: the stock adjustments a test scripts: the catalogue and each
// send answered at once (every read counted, every request kept); with `hold` set, a single
// movement waits until the test fills `pending`.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "application/inventory_adjustments.hpp"
#include "held.hpp"

namespace fakes {

// Records stock adjustments and answers them from fields the test sets. The catalogue and bulk
// adjustments are answered at once; a single adjustment either returns adjust_result or, with hold
// on, stays open until the test completes it through pending. The request is recorded before that
// choice, so a test can inspect it while the answer is still outstanding.
class FakeInventoryAdjustments final
    : public quillmark_ui::application::inventory_adjustments::InventoryAdjustments {
public:
    template <class T>
    using Answer = toolkit::async::Task<quillmark_ui::core::Result<T>>;
    using CatalogProduct = quillmark_ui::domain::product::CatalogProduct;
    using Request = quillmark_ui::application::inventory_adjustments::InventoryAdjustRequest;
    using BulkRequest = quillmark_ui::application::inventory_adjustments::BulkInventoryAdjustmentRequest;
    using BulkResult = quillmark_ui::application::inventory_adjustments::BulkInventoryAdjustmentResult;

    quillmark_ui::core::Result<std::vector<CatalogProduct>> catalog = std::vector<CatalogProduct>{};
    quillmark_ui::core::Result<void> adjust_result{};
    quillmark_ui::core::Result<BulkResult> bulk_result =
        BulkResult{"AJM-0001", 2, std::nullopt, std::nullopt};
    std::vector<Request> adjusted;
    std::vector<BulkRequest> bulk_sent;
    int catalog_reads = 0;
    bool hold = false;
    // Empty until the first held adjustment. It has one slot, so a second held adjustment replaces
    // the first one's handle; a test that needs to finish the first must do so, or copy the
    // handle, beforehand.
    std::optional<Held<quillmark_ui::core::Result<void>>> pending;

    Answer<std::vector<CatalogProduct>> catalogue() override {
        ++catalog_reads;
        return toolkit::async::ready(catalog);
    }
    Answer<void> adjust(Request request) override {
        adjusted.push_back(std::move(request));
        if (!hold) return toolkit::async::ready(adjust_result);
        // A fresh handle is made for each held call, and it must exist before it is dereferenced
        // below. adjust_result is not consulted on this path.
        pending.emplace();
        return held(*pending);
    }
    Answer<BulkResult> adjust_bulk(BulkRequest request) override {
        bulk_sent.push_back(std::move(request));
        return toolkit::async::ready(bulk_result);
    }

private:
    // Taking the handle by value gives the coroutine its own copy, so replacing or resetting
    // pending does not destroy the object being awaited.
    static Answer<void> held(Held<quillmark_ui::core::Result<void>> done) { co_return co_await done; }
};

}  // namespace fakes
