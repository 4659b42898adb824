/*
 * Reads and writes the returns of the open shift through the Returns service and keeps the page's
 * cells in step with the answers. Selecting an invoice changes `pick`, which is the source of the
 * `lines` resource, so the lines are read again. A return passes from ask_confirmation to
 * register_return, then to send_return, and its Outcome ends in `registered`, which updates the
 * panel and opens the voucher. The pick number is shared by loads and searches, and it shows
 * whether a search answer still fits the current selection.
 */
#include "ui/pages/returns_flow.hpp"

#include <utility>

#include <fmt/format.h>

#include "application/services.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/reactive/computation.hpp"

namespace quillmark_ui::ui::pages::returns_flow {

using kit::NoticeTone;
using toolkit::async::Task;

namespace {

// The reads keep the page's own texts for their failures.
Task<Listing<std::vector<Invoice>>> shift_invoices(std::shared_ptr<Returns> service) {
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    if (!shift) co_return tl::unexpected(shift.error().display());
    // `shift` holds either an error or an optional id, hence the two tests and the double
    // dereference below. Having no open shift counts as a failure here, so the page can tell the
    // cashier to open one.
    if (!*shift)
        co_return tl::unexpected(std::string("No hay turno activo. Abre turno para registrar devoluciones."));
    auto fetching = service->shift_invoices(**shift);
    auto list = co_await std::move(fetching);
    if (!list)
        co_return tl::unexpected(
            fmt::format("No se pudieron cargar las facturas del turno: {}", list.error().display()));
    co_return std::move(*list);
}

Task<Listing<std::vector<ShiftReturn>>> shift_returns(std::shared_ptr<Returns> service) {
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    if (!shift) co_return tl::unexpected(shift.error().display());
    // Without an open shift there are simply no returns. shift_invoices already reports that case,
    // so an error here would show it twice.
    if (!*shift) co_return std::vector<ShiftReturn>{};
    auto fetching = service->shift_returns(**shift);
    auto list = co_await std::move(fetching);
    if (!list)
        co_return tl::unexpected(
            fmt::format("No se pudieron cargar las devoluciones: {}", list.error().display()));
    co_return std::move(*list);
}

Task<Listing<std::vector<Line>>> invoice_lines(std::shared_ptr<Returns> service, Pick pick) {
    // The initial Pick and the one set by deselect carry no invoice, and then no request is sent.
    if (!pick.invoice) co_return std::vector<Line>{};
    auto fetching = service->invoice_lines(*pick.invoice);
    auto lines = co_await std::move(fetching);
    if (!lines)
        co_return tl::unexpected(
            fmt::format("No se pudieron cargar las líneas de la factura: {}", lines.error().display()));
    co_return std::move(*lines);
}

// shift_id: the active shift's id for a voucher; nil without one or when it cannot be read.
Task<core::Uuid> shift_id(std::shared_ptr<Returns> service) {
    auto reading = service->active_shift();
    auto shift = co_await std::move(reading);
    // The result is tested before the optional inside it. A failed read and a missing shift both
    // give the nil id, so neither of them stops the voucher.
    co_return shift&&* shift ? **shift : core::Uuid{};
}

Task<Searched> find_invoice(std::shared_ptr<Returns> service, std::string number, std::uint64_t asked_at) {
    auto looking = service->invoice_by_number(std::move(number));
    auto found = co_await std::move(looking);
    co_return Searched{std::move(found), asked_at};
}

Task<Outcome> send_return(std::shared_ptr<Returns> service, application::returns::Request request,
                          Invoice invoice) {
    // `request` is moved only after the answer is in, because the Outcome keeps it: its lines are
    // needed for the success text and for the voucher.
    auto sending = service->submit_return(request);
    auto answer = co_await std::move(sending);
    Outcome out{std::move(answer), std::move(request), std::move(invoice), std::nullopt, {}};
    // After a failure neither the credit nor the shift is read, so `balance` stays empty and
    // `shift` nil.
    if (!out.answer) co_return out;
    // The credit is read only when the answer carries a credit memo number. If that read fails,
    // `balance` stays empty and the return still counts as registered.
    if (out.answer->credit_memo_number) {
        auto reading = service->credit_balance(out.request.customer_id);
        auto credit = co_await std::move(reading);
        if (credit) out.balance = credit->total_available;
    }
    auto finding = shift_id(service);
    out.shift = co_await std::move(finding);
    co_return out;
}

Task<Reprinted> reprint_voucher(std::shared_ptr<Returns> service, ShiftReturn summary) {
    auto finding = shift_id(service);
    auto shift = co_await std::move(finding);
    co_return Reprinted{std::move(summary), shift};
}

// searched: a found invoice is selected unless the cashier picked another one meanwhile.
void searched(const ReturnsState& s, const Searched& r) {
    if (!r.found)
        s.search_message.set(search_failure_text(r.found.error()));
    else if (!is_returnable_invoice(*r.found, true))
        s.search_message.set(std::string("La factura está anulada y no se puede devolver."));
    else if (s.pick.get_untracked().n == r.asked_at)
        s.select(*r.found);
}

// registered: the outcome in the panel; after a return the lines (when still selected) and
// the shift's returns are read again and the voucher opens.
void registered(const ReturnsState& s, const ReturnsRead& returns, const std::shared_ptr<Returns>& service,
                const Outcome& out) {
    if (!out.answer) {
        s.say(NoticeTone::Error, fmt::format("Error al registrar: {}", out.answer.error().display()));
        s.confirm_open.set(false);
        return;
    }
    s.say(NoticeTone::Success, return_registered_text(*out.answer, out.request.lines, out.balance));
    s.confirm_open.set(false);
    // Another invoice may have been selected while the return was sent, and its typed quantities
    // must survive. `load` is used instead of `select` because `select` would clear the success
    // message set above.
    if (auto current = s.selected.get_untracked();
        current && current->sales_invoice_id == out.invoice.sales_invoice_id)
        s.load(out.invoice.sales_invoice_id);
    returns.refetch();
    service->show_voucher(out.invoice, out.request.lines, *out.answer, out.shift);
}

}  // namespace

void ReturnsState::say(NoticeTone tone, std::string text) const {
    panel_tone.set(tone);
    panel_message.set(std::move(text));
}

void ReturnsState::load(std::optional<core::Uuid> invoice) const {
    quantities.set({});
    // The higher number makes the new Pick unequal to the old one even for the same invoice: {3,
    // A} becomes {4, A}, so the lines are read again.
    pick.set(Pick{pick.get_untracked().n + 1, invoice});
}

void ReturnsState::select(const Invoice& invoice) const {
    // Batched so that the invoice and its pick are published together and no reader sees the new
    // invoice paired with the old load.
    toolkit::reactive::batch([&] {
        selected.set(invoice);
        panel_message.set(std::nullopt);
        load(invoice.sales_invoice_id);
    });
}

// Unlike `select`, this leaves `panel_message` alone, so starting a search does not erase the
// outcome of the last return.
void ReturnsState::deselect() const {
    toolkit::reactive::batch([&] {
        selected.set(std::nullopt);
        load(std::nullopt);
    });
}

void ReturnsState::toggle_lines(const core::Uuid& return_id) const {
    auto e = expanded.get_untracked();
    // A single id is kept, so opening one return closes the one that was open.
    expanded.set(e && *e == return_id ? std::nullopt : std::optional<core::Uuid>(return_id));
}

std::vector<Line> ReturnsFlow::shown_lines() const {
    return lines.value().value_or(std::vector<Line>{});
}

std::vector<Invoice> ReturnsFlow::invoices_shown() const {
    return invoices.with_value([&](const std::optional<std::vector<Invoice>>& list) {
        return list ? filter_returnable_invoices(*list, s.filter_text.get()) : std::vector<Invoice>{};
    });
}

std::vector<ShiftReturn> ReturnsFlow::returns_listed() const {
    return returns.value().value_or(std::vector<ShiftReturn>{});
}

Shown ReturnsFlow::lines_shown() const {
    // `n` goes into the result of every view, so {Lines, 4} and {Lines, 5} differ although the
    // view is the same.
    const std::uint64_t n = s.pick.get().n;
    if (!s.selected.get()) return Shown{LinesView::NoInvoice, n};
    if (lines.loading()) return Shown{LinesView::Loading, n};
    if (lines.error()) return Shown{LinesView::Failed, n};
    auto view = lines.with_value([](const std::optional<std::vector<Line>>& read) {
        // The empty list is tested first, so an invoice without lines is not reported as fully
        // returned.
        if (!read || read->empty()) return LinesView::NoLines;
        return all_lines_returned(*read) ? LinesView::AllReturned : LinesView::Lines;
    });
    return Shown{view, n};
}

std::string ReturnsFlow::total_to_return_text() const {
    auto total = total_to_return(shown_lines(), s.quantities.get());
    return total ? core::money::format_cop_columbia(*total) : std::string("—");
}

std::string ReturnsFlow::returns_total_text() const {
    // `sum` is itself a result: once an addition fails, the remaining amounts are skipped and the
    // text is a dash, not a partial sum.
    core::DecimalResult sum = Decimal{};
    for (const auto& r : returns_listed())
        if (sum) sum = *sum + r.amount;
    return sum ? core::money::format_cop_columbia(*sum) : std::string("—");
}

void ReturnsFlow::find() const {
    // The Enter key reaches this handler without passing through the button, so disabling the
    // button alone would not stop a second search.
    if (search.pending()) return;
    std::string number(core::text::trim(s.search_text.get_untracked()));
    if (number.empty()) {
        s.search_message.set(std::string("Ingresa o escanea el número de factura."));
        return;
    }
    s.search_message.set(std::nullopt);
    // This must come before `n` is read on the next line, because it raises the number. From pick
    // 4 it makes 5, and the search is asked at 5; asked at 4, its own answer would be dropped as
    // outdated.
    s.deselect();
    search.run(std::move(number), s.pick.get_untracked().n);
}

// The answer is also none when nothing is selected, so callers have to check the selection
// themselves. The cells are read untracked because this serves event handlers.
Message ReturnsFlow::refusal() const {
    auto invoice = s.selected.get_untracked();
    if (!invoice) return std::nullopt;
    if (!invoice->customer_id)
        return std::string(
            "Esta factura no tiene cliente asociado; no se puede registrar la devolución desde el POS.");
    auto total = total_to_return(toolkit::reactive::untrack([&] { return shown_lines(); }),
                                 s.quantities.get_untracked());
    if (!total) return total.error().message;
    if (!total->is_positive()) return std::string("Indica al menos una cantidad mayor a cero para devolver.");
    return std::nullopt;
}

ReturnsFlow::Typed ReturnsFlow::type_quantity(const Line& line, const std::string& typed) const {
    auto q = typed_quantity(typed, line);
    Typed out;
    if (!q) {
        if (!core::text::trim(typed).empty())
            out.error = "Cantidad inválida. Escribe un número (ejemplo: 1,5).";
        return out;
    }
    s.quantities.update([&](ReturnQuantities& m) { m[line.sales_detail_id] = *q; });
    // The field is rewritten only when the stored quantity differs from the typed one: if 5 is
    // typed and 2 is stored, the field changes to 2. Otherwise the cashier's own spelling stays.
    if (auto parsed = parse_typed_quantity(typed); !parsed || *parsed != *q)
        out.replace = core::money::typed_text(*q);
    return out;
}

void ReturnsFlow::ask_confirmation() const {
    if (!s.selected.get_untracked()) return;
    if (auto refused = refusal()) {
        s.say(NoticeTone::Warning, std::move(*refused));
        return;
    }
    s.confirm_open.set(true);
}

void ReturnsFlow::cancel_confirmation() const {
    // While a return is being sent the dialog stays open; `registered` closes it once the answer
    // arrives.
    if (!submit.pending()) s.confirm_open.set(false);
}

void ReturnsFlow::register_return() const {
    if (submit.pending()) return;
    auto invoice = s.selected.get_untracked();
    if (!invoice) return;
    // Checked again at the moment of sending, not only when the dialog was opened. A pass also
    // guarantees the customer id that is dereferenced in `submit.run` below.
    if (auto refused = refusal()) {
        s.say(NoticeTone::Warning, std::move(*refused));
        s.confirm_open.set(false);
        return;
    }
    auto built = lines_to_return(toolkit::reactive::untrack([&] { return shown_lines(); }),
                                 s.quantities.get_untracked());
    // A positive total does not ensure that a line can be sent: the list built may still be empty,
    // and an empty return is refused here.
    if (!built || built->empty()) {
        s.say(NoticeTone::Warning,
              built ? std::string("No hay líneas devolvibles (falta variante de producto).")
                    : built.error().message);
        s.confirm_open.set(false);
        return;
    }
    s.panel_message.set(std::nullopt);
    // The whole invoice travels with the request, so `registered` can compare it with the
    // selection and print its voucher even if the cashier has moved on.
    submit.run({invoice->sales_invoice_id, *invoice->customer_id, std::nullopt, *built}, *invoice);
}

toolkit::async::Action<Reprinted, ShiftReturn> ReturnsFlow::reprint_action() const {
    // The lambdas copy the shared pointer instead of capturing `this`, so the action does not
    // depend on the ReturnsFlow object it was made from.
    return toolkit::async::action(
        [service = service](ShiftReturn summary) { return reprint_voucher(service, std::move(summary)); },
        [service = service](const Reprinted& done) { service->reprint(done.summary, done.shift); });
}

ReturnsFlow make_flow() {
    ReturnsState s;
    auto service = application::services::use_service<Returns>();
    // The source of this read and of the next is a constant, so a change of cells does not repeat
    // them; the returns are read again through `refetch`. The lines, in contrast, follow `pick`.
    auto invoices =
        toolkit::async::resource([] { return 0; }, [service](int) { return shift_invoices(service); });
    auto returns =
        toolkit::async::resource([] { return 0; }, [service](int) { return shift_returns(service); });
    auto lines = toolkit::async::resource([s] { return s.pick.get(); },
                                          [service](Pick pick) { return invoice_lines(service, pick); });
    auto search = toolkit::async::action(
        [service](std::string number, std::uint64_t asked_at) {
            return find_invoice(service, std::move(number), asked_at);
        },
        [s](const Searched& r) { searched(s, r); });
    auto submit = toolkit::async::action(
        [service](application::returns::Request request, Invoice invoice) {
            return send_return(service, std::move(request), std::move(invoice));
        },
        [s, returns, service](const Outcome& out) { registered(s, returns, service, out); });
    return ReturnsFlow{s, service, invoices, returns, lines, search, submit};
}

}  // namespace quillmark_ui::ui::pages::returns_flow
