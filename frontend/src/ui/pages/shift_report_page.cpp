#include "ui/pages/shift_report_page.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "application/app_env.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/context.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "toolkit/web/page.hpp"
#include "ui/layouts/shift_guard.hpp"
#include "ui/pages/shift_page_text.hpp"
#include "ui/pages/shift_report_sections.hpp"
#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using application::shift_cash_balance::ShiftCashBalance;
using core::money::format_cop_columbia;
using domain::shift::ShiftState;
using infrastructure::storage::sale_store::SaleCounts;
using toolkit::async::Task;
using toolkit::reactive::create_signal;

namespace {

// Late answers find `alive` false once the page has gone and are dropped; the services they
// called (a close above all) still run to their end.
std::shared_ptr<bool> make_report_alive() {
    auto alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive] { *alive = false; });
    return alive;
}

enum class PrintTarget { Report, Voucher };

const char* const report_card_class = "rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";
const char* const report_button_class =
    "rounded-lg border border-slate-300 px-3 py-2 text-sm font-medium text-slate-700 hover:bg-slate-50 "
    "disabled:opacity-50";
const char* const report_primary_button =
    "rounded-lg bg-indigo-600 px-4 py-2 text-sm font-semibold text-white hover:bg-indigo-700 "
    "disabled:opacity-50";
const char* const report_field_class =
    "w-full rounded-xl border border-slate-300 px-3 py-2 text-base text-slate-900 focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500";

Node box(const char* classes, toolkit::Fn<std::string()> text) {
    return div(cls(classes), std::move(text));
}

Node amount_line(const char* label, std::string value, bool strong = false) {
    return div(cls(strong ? "flex justify-between gap-3 text-sm font-semibold text-slate-900"
                          : "flex justify-between gap-3 text-sm text-slate-700"),
               span(label), span(cls("tabular-nums"), std::move(value)));
}

}  // namespace

Node ShiftReportPageBody(ShiftReportServices services) {
    auto ctx = state::app_state::expect_pos_context();
    auto clock = application::app_env::expect_app_env().clock;
    auto hold = toolkit::reactive::use_context<layouts::ShiftGuardHold>();
    auto alive = make_report_alive();
    auto shift = create_signal<std::optional<ShiftLocal>>(std::nullopt);
    auto local = create_signal(LocalReport{});
    auto remote = create_signal<std::optional<ShiftReportRemote>>(std::nullopt);
    auto expenses = create_signal<std::vector<PosExpense>>({});
    auto receipts = create_signal<std::vector<PosReceipt>>({});
    auto returns = create_signal<std::vector<ShiftReturnSummary>>({});
    auto loading = create_signal(true);
    auto load_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto closing = create_signal(false);
    auto close_error = create_signal<std::optional<std::string>>(std::nullopt);
    auto counts = create_signal(SaleCounts{});
    auto counted_text = create_signal(std::string());
    auto notes = create_signal(std::string());
    auto voucher = create_signal<std::optional<PosShiftCloseVoucher>>(std::nullopt);
    auto balance = create_signal<std::optional<ShiftCashBalance>>(std::nullopt);
    auto print_target = create_signal(PrintTarget::Report);

    toolkit::async::spawn_local([=]() -> Task<void> {
        load_error.set(std::nullopt);
        auto reading = services.get_active_shift();
        auto active = co_await std::move(reading);
        if (!*alive) co_return;
        if (!active || !*active) {
            loading.set(false);
            co_return;
        }
        const ShiftLocal s = **active;
        shift.set(s);

        auto listing = services.list_sales(s.id);
        auto sales = co_await std::move(listing);
        if (!*alive) co_return;
        if (sales)
            local.set(LocalReport::from_sales(*sales));
        else
            load_error.set("No se pudieron leer las ventas locales: " + sales.error().display());

        auto counting = services.count_status();
        auto c = co_await std::move(counting);
        if (!*alive) co_return;
        if (c) counts.set(*c);

        auto fetching = services.fetch_report(s.id);
        auto report = co_await std::move(fetching);
        if (!*alive) co_return;
        if (report) {
            returns.set(report->returns);
            remote.set(std::move(*report));
        } else {
            auto earlier = load_error.get_untracked();
            std::string text = "Reporte remoto no disponible: " + report.error().display();
            load_error.set(earlier ? *earlier + " · " + text : text);
        }

        auto listing_expenses = services.list_expenses(s.id);
        auto e = co_await std::move(listing_expenses);
        if (!*alive) co_return;
        if (e) expenses.set(std::move(*e));

        auto listing_receipts = services.list_receipts(s.id);
        auto r = co_await std::move(listing_receipts);
        if (!*alive) co_return;
        if (r) receipts.set(std::move(*r));

        auto balancing = services.cash_balance(s);
        auto b = co_await std::move(balancing);
        if (!*alive) co_return;
        if (b) balance.set(*b);
        loading.set(false);
    });

    auto queued = [counts] {
        auto c = counts.get();
        return c.pending + c.syncing;
    };

    auto close = [=] {
        if (closing.get_untracked()) return;
        closing.set(true);
        close_error.set(std::nullopt);
        auto counted = core::money::parse_initial_cash(counted_text.get_untracked());
        std::string typed_notes = notes.get_untracked();
        std::optional<std::string> note;
        if (!core::text::is_blank(typed_notes)) note = typed_notes;
        auto s = shift.get_untracked();
        if (!s) {
            closing.set(false);
            return;
        }
        if (!counted) {
            close_error.set(counted.error());
            closing.set(false);
            return;
        }
        // The close takes the shift away under the guard; the voucher must stay on screen.
        if (hold) hold->held.set(true);
        toolkit::async::spawn_local([=, id = s->id, amount = *counted]() -> Task<void> {
            auto closing_call = services.close_shift(id, amount, note);
            auto closed = co_await std::move(closing_call);
            if (!*alive) co_return;
            if (closed) {
                ctx.session.mark_shift_closed();
                voucher.set(std::move(*closed));
            } else {
                close_error.set("Error al cerrar: " + closed.error().display());
                if (hold) hold->held.set(false);
            }
            closing.set(false);
        });
    };

    auto retry_uploads = [=] {
        toolkit::async::spawn_local([=]() -> Task<void> {
            auto flushing = services.flush_one();
            (void)co_await std::move(flushing);
            if (!*alive) co_return;
            auto counting = services.count_status();
            auto c = co_await std::move(counting);
            if (!*alive) co_return;
            if (c) counts.set(*c);
        });
    };

    // The print rules show every print area: the one not asked for leaves the printout. The
    // dialog opens after this handler's updates reached the document.
    auto print = [print_target](PrintTarget target) {
        print_target.set(target);
        toolkit::async::spawn_local([]() -> Task<void> {
            toolkit::web::page().print();
            co_return;
        });
    };

    auto figures = [=] {
        ReportFigures f;
        f.shift = *shift.get();
        auto tenant = ctx.session.tenant_info().get();
        f.company_name = tenant && !core::text::is_blank(tenant->company_name) ? tenant->company_name
                                                                               : std::string("EMPRESA");
        auto session = ctx.session.cashier().get();
        f.cashier_name = session ? session->display_name : std::string("—");
        f.local = local.get();
        f.remote = remote.get();
        f.expenses = expenses.get();
        f.receipts = receipts.get();
        f.returns = returns.get();
        f.expenses_total = expenses_total_of(f.remote, f.expenses);
        f.receipts_total = receipts_total_of(f.receipts);
        f.returns_total = returns_total_of(f.remote, f.returns);
        f.generated_at = clock();
        return f;
    };

    return div(
        cls("mx-auto flex w-full max-w-3xl flex-col gap-4 p-4 md:p-6"),
        div(cls("print:hidden flex flex-wrap items-center gap-2"),
            button(attr("type", "button"), cls(report_button_class),
                   on("click", [] { toolkit::router::navigate("/pos"); }), "← Volver"),
            h1(cls("mr-auto text-xl font-bold text-slate-900"), "Cierre del día"),
            button(attr("type", "button"), cls(report_button_class),
                   on("click", [print] { print(PrintTarget::Report); }), "Imprimir"),
            button(attr("type", "button"), cls(report_primary_button),
                   prop("disabled",
                        [=] {
                            return closing.get() || !shift.get().has_value() || voucher.get().has_value() ||
                                   queued() > 0;
                        }),
                   on("click", close), [closing] { return closing.get() ? "Cerrando…" : "Cerrar turno"; })),
        dynamic([=] {
            auto c = counts.get();
            if (c.pending + c.syncing > 0)
                return div(
                    cls("print:hidden flex flex-wrap items-center gap-3 rounded-xl border border-amber-200 "
                        "bg-amber-50 px-4 py-3 text-sm text-amber-800"),
                    span(cls("min-w-0 flex-1"),
                         fmt::format("No puedes cerrar el turno. Hay {} ventas pendientes de sincronizar. "
                                     "Verifica tu conexión.",
                                     c.pending + c.syncing)),
                    button(attr("type", "button"), cls(report_button_class), on("click", retry_uploads),
                           "Reintentar sincronización"));
            if (c.failed > 0)
                return div(
                    cls("print:hidden rounded-xl border border-amber-200 bg-amber-50 px-4 py-3 text-sm "
                        "text-amber-800"),
                    fmt::format(
                        "Hay {} ventas con error de sincronización. El cierre podría tener descuadre.",
                        c.failed));
            return Node::fragment({});
        }),
        show([=] { return shift.get().has_value() && !voucher.get().has_value(); },
             [=] {
                 return div(
                     cls(std::string("print:hidden flex flex-col gap-3 ") + report_card_class),
                     label(cls("flex flex-col gap-1"),
                           span(cls("text-sm font-medium text-slate-700"), "Efectivo real contado en caja"),
                           input(attr("type", "text"), attr("inputmode", "decimal"),
                                 attr("placeholder", "Ej: 150000"), cls(report_field_class),
                                 bind_value(counted_text))),
                     label(cls("flex flex-col gap-1"),
                           span(cls("text-sm font-medium text-slate-700"), "Notas del cierre (opcional)"),
                           textarea(attr("rows", "2"), attr("placeholder", "Observaciones…"),
                                    cls(report_field_class), bind_value(notes))));
             }),
        show([close_error] { return close_error.get().has_value(); },
             [close_error] {
                 return box(
                     "print:hidden rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700",
                     [close_error] { return close_error.get().value_or(""); });
             }),
        show([balance] { return balance.get().has_value(); },
             [balance] {
                 return dynamic([balance] {
                     auto b = balance.get();
                     if (!b) return Node::fragment({});
                     auto net = b->net_in_drawer();
                     return div(cls("print:hidden flex flex-col gap-1 rounded-xl border border-indigo-100 "
                                    "bg-indigo-50 px-4 py-3"),
                                span(cls("text-sm font-semibold text-indigo-900"),
                                     "Efectivo estimado en caja (turno abierto)"),
                                amount_line("Base inicial", format_cop_columbia(b->initial_cash)),
                                amount_line("+ Ventas en efectivo", format_cop_columbia(b->cash_sales)),
                                amount_line("+ Cobros", money_or_zero(b->receipts)),
                                amount_line("- Gastos", money_minus(b->expenses)),
                                amount_line("Total estimado",
                                            net ? format_cop_columbia(*net) : std::string("—"), true));
                 });
             }),
        show([load_error] { return load_error.get().has_value(); },
             [load_error] {
                 return box("rounded-xl border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700",
                            [load_error] { return load_error.get().value_or(""); });
             }),
        show([voucher] { return voucher.get().has_value(); },
             [=] {
                 return div(
                     attr("id", shift_close_voucher_print_area_id),
                     cls(std::string("flex flex-col gap-3 ") + report_card_class),
                     class_if("print:hidden",
                              [print_target] { return print_target.get() != PrintTarget::Voucher; }),
                     dynamic([voucher] {
                         auto v = voucher.get();
                         return v ? CloseVoucherDetails(*v) : Node::fragment({});
                     }),
                     div(cls("print:hidden flex flex-wrap gap-2"),
                         button(attr("type", "button"), cls(report_primary_button),
                                on("click", [print] { print(PrintTarget::Voucher); }), "Imprimir voucher"),
                         button(attr("type", "button"), cls(report_button_class),
                                on("click", [] { toolkit::router::navigate("/shift"); }),
                                "Volver al inicio")));
             }),
        div(attr("id", shift_report_print_area_id), cls(report_card_class),
            class_if("print:hidden", [print_target] { return print_target.get() != PrintTarget::Report; }),
            dynamic([=] {
                if (loading.get()) return p(cls("text-sm text-slate-500"), "Cargando reporte del turno…");
                if (!shift.get())
                    return p(cls("text-sm text-slate-600"), "No hay un turno abierto para reportar.");
                return ReportSections(figures());
            })));
}

Node ShiftReportPageWith(ShiftReportServices services) {
    if (!platform::is_compact_layout()) return ShiftReportPageBody(std::move(services));
    return div(cls("pos-compact-page h-full min-h-0"), div(cls("pos-compact-scroll h-full overflow-y-auto"),
                                                           ShiftReportPageBody(std::move(services))));
}

Node ShiftReportPage() {
    return ShiftReportPageWith(page_shift_report_services());
}

}  // namespace quillmark_ui::ui::pages
