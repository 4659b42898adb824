// FakeShiftInvoices: the open shift's invoices and queued sales a test scripts: every read
// answers at once what the test set; reprints, retries, refreshes, invoice reads and day
// summaries are kept or counted.
#pragma once

#include <optional>
#include <vector>

#include "application/shift_invoices.hpp"

namespace fakes {

// Feeds a view of a shift's invoices and of its sales still waiting to be sent. Reads hand back
// the preset fields whatever id is passed, while actions only leave a trace and succeed. No action
// changes what a later read returns, so a test that expects a retried sale to leave the queue must
// change `queue` itself before the next read.
class FakeShiftInvoices final : public quillmark_ui::application::shift_invoices::ShiftInvoices {
public:
    using Shift = quillmark_ui::application::shift_invoices::Shift;
    using Invoice = quillmark_ui::application::shift_invoices::Invoice;
    using QueuedSale = quillmark_ui::application::shift_invoices::QueuedSale;
    using DailySummary = quillmark_ui::domain::invoice::DailySummary;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::shift_invoices::Answer<T>;

    // Starts with a default-constructed shift present, so tests get past the open-shift check
    // without any setup; assign an empty optional to script having none.
    Result<std::optional<Shift>> shift = std::optional<Shift>(Shift{});
    Result<std::vector<Invoice>> invoices = std::vector<Invoice>{};
    Result<std::vector<QueuedSale>> queue = std::vector<QueuedSale>{};
    Result<DailySummary> summary = DailySummary{};
    std::vector<quillmark_ui::core::Uuid> reprinted, retried;
    int summaries = 0, refreshes = 0, fetches = 0;

    Answer<std::optional<Shift>> active_shift() override { return toolkit::async::ready(shift); }
    Answer<std::vector<Invoice>> shift_invoices(quillmark_ui::core::Uuid) override {
        ++fetches;
        return toolkit::async::ready(invoices);
    }
    Answer<void> reprint(quillmark_ui::core::Uuid, Invoice invoice) override {
        // Keeps the invoice's own id; the separate id passed as the first argument is ignored.
        reprinted.push_back(invoice.sales_invoice_id);
        return toolkit::async::ready(Result<void>{});
    }
    Answer<std::vector<QueuedSale>> queued_sales(quillmark_ui::core::Uuid) override {
        return toolkit::async::ready(queue);
    }
    Answer<void> refresh_status() override {
        // Counts the request and nothing more: `queue` and `invoices` stay as the test left them.
        ++refreshes;
        return toolkit::async::ready(Result<void>{});
    }
    Answer<void> retry(quillmark_ui::core::Uuid local_id) override {
        retried.push_back(local_id);
        return toolkit::async::ready(Result<void>{});
    }
    Answer<DailySummary> daily_summary() override {
        ++summaries;
        return toolkit::async::ready(summary);
    }
};

}  // namespace fakes
