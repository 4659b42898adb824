#include "ui/pages/layaways_page.hpp"

#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "core/money.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/layaway_payment_modal.hpp"

namespace quillmark_ui::ui::pages {

using namespace toolkit::dom;
using core::Decimal;
using core::Uuid;
using core::error::pos_user_error_message;
using core::money::format_cop_columbia;
using domain::shift::ShiftState;
using toolkit::async::Task;
using toolkit::reactive::Signal;
using Customer = LayawaysServices::Customer;
using Layaway = LayawaysServices::Layaway;

bool is_consumidor_final(const Customer& customer) {
    static constexpr std::string_view walk_in = "consumidor final";
    if (customer.name.size() != walk_in.size()) return false;
    for (std::size_t i = 0; i < walk_in.size(); ++i) {
        char c = customer.name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != walk_in[i]) return false;
    }
    return true;
}

std::string format_layaway_date(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{:02d}/{:02d}/{}", d.day, d.month, d.year);
}

namespace {

const char* const layaways_notice_box =
    "rounded-lg bg-amber-50 border border-amber-200 px-3 py-2 text-sm text-amber-800 break-words";
const char* const small_button =
    "px-3 py-1.5 rounded-lg text-xs font-semibold disabled:opacity-50 whitespace-nowrap";

bool has_identification(const Customer& c) {
    return c.identification && !c.identification->empty();
}

enum class PageAccess { NotAllowed, NoShift, Ready };
enum class ListView { NoCustomer, Loading, Failed, Empty, Rows };

struct LayawaysState {
    state::app_state::PosContext ctx;
    Signal<std::string> search_text{std::string()};
    Signal<std::vector<Customer>> results{{}};
    Signal<std::optional<Customer>> selected{std::nullopt};
    Signal<std::vector<Layaway>> layaways{{}};
    Signal<bool> loading{false};
    Signal<std::optional<std::string>> list_error{std::nullopt};
    Signal<bool> deposit_open{false};
    Signal<bool> deposit_busy{false};
    Signal<std::optional<std::string>> deposit_error{std::nullopt};
    Signal<std::optional<Uuid>> deposit_layaway{std::nullopt};
    Signal<Decimal> deposit_balance{Decimal{}};
    std::shared_ptr<bool> alive;
};

struct LayawaysActions {
    LayawaysState s;
    LayawaysServices services;

    void type(std::string text) const {
        s.search_text.set(text);
        s.selected.set(std::nullopt);
        s.layaways.set({});
        s.list_error.set(std::nullopt);
        auto st = s;
        auto sv = services;
        toolkit::async::spawn_local([st, sv, text]() -> Task<void> {
            auto searching = sv.search(text);
            auto found = co_await std::move(searching);
            if (!*st.alive) co_return;
            if (!found) {
                st.results.set({});
                co_return;
            }
            if (!*found) co_return;  // a newer search answers instead
            std::vector<Customer> offered;
            for (auto& c : **found)
                if (!is_consumidor_final(c)) offered.push_back(std::move(c));
            st.results.set(std::move(offered));
        });
    }

    void load(Uuid customer_id) const {
        s.loading.set(true);
        s.list_error.set(std::nullopt);
        auto st = s;
        auto sv = services;
        toolkit::async::spawn_local([st, sv, customer_id]() -> Task<void> {
            auto listing = sv.list_by_customer(customer_id);
            auto list = co_await std::move(listing);
            // A late list of a customer chosen before must not show (and be paid) under another.
            auto chosen = st.selected.get_untracked();
            if (!*st.alive || !chosen || chosen->id != customer_id) co_return;
            if (list) {
                std::vector<Layaway> active;
                for (auto& l : *list)
                    if (l.status == 0) active.push_back(std::move(l));
                st.layaways.set(std::move(active));
            } else {
                st.layaways.set({});
                st.list_error.set(pos_user_error_message(list.error()));
            }
            st.loading.set(false);
        });
    }

    void reload_selected() const {
        if (auto c = s.selected.get_untracked()) load(c->id);
    }

    void choose(const Customer& customer) const {
        s.selected.set(customer);
        s.search_text.set(customer.name);
        s.results.set({});
        load(customer.id);
    }

    void clear() const {
        s.selected.set(std::nullopt);
        s.search_text.set(std::string());
        s.results.set({});
        s.layaways.set({});
        s.list_error.set(std::nullopt);
    }

    void open_deposit(const Layaway& layaway) const {
        s.deposit_layaway.set(layaway.sales_layaway_id);
        s.deposit_balance.set(layaway.remaining());
        s.deposit_error.set(std::nullopt);
        s.deposit_open.set(true);
    }

    // confirm_deposit: what the deposit dialog hands over when confirmed.
    void confirm_deposit(Decimal amount, Uuid method_id) const {
        auto layaway = s.deposit_layaway.get_untracked();
        if (!layaway || s.deposit_busy.get_untracked()) return;
        s.deposit_busy.set(true);
        s.deposit_error.set(std::nullopt);
        auto self = *this;
        toolkit::async::spawn_local([self, id = *layaway, amount, method_id]() -> Task<void> {
            auto paying = self.services.add_deposit(id, amount, method_id);
            auto paid = co_await std::move(paying);
            const auto& st = self.s;
            if (!*st.alive) co_return;
            st.deposit_busy.set(false);
            if (paid) {
                st.deposit_open.set(false);
                self.reload_selected();
            } else {
                st.deposit_error.set(pos_user_error_message(paid.error()));
            }
        });
    }

    void cancel_deposit() const {
        s.deposit_error.set(std::nullopt);
        s.deposit_layaway.set(std::nullopt);
    }

    void settle(Uuid layaway_id, Signal<bool> settling) const {
        settling.set(true);
        s.list_error.set(std::nullopt);
        auto self = *this;
        toolkit::async::spawn_local([self, layaway_id, settling]() -> Task<void> {
            auto completing = self.services.complete(layaway_id);
            auto done = co_await std::move(completing);
            if (!*self.s.alive) co_return;
            if (done)
                self.reload_selected();
            else
                self.s.list_error.set(pos_user_error_message(done.error()));
            settling.set(false);
        });
    }
};

// run_detached: runs `fn` on copies, for a handler whose own button the change may remove
// (removing it frees the handler's captures while it still runs).
template <class F>
void run_detached(const LayawaysActions& act, const F& fn) {
    const LayawaysActions copy = act;  // NOLINT(performance-unnecessary-copy-initialization)
    const F call = fn;                 // NOLINT(performance-unnecessary-copy-initialization)
    call(copy);
}

Node CustomerBox(LayawaysActions act) {
    auto s = act.s;
    return div(
        cls("bg-white rounded-2xl border border-slate-200 shadow-sm p-4 flex flex-col gap-2"),
        div(cls("flex items-center justify-between"),
            span(cls("text-sm font-semibold text-slate-700"), "Cliente"),
            show([s] { return s.selected.get().has_value(); },
                 [act] {
                     return button(
                         attr("type", "button"), cls("text-sm text-indigo-700 hover:underline"),
                         on("click",
                            [act] { run_detached(act, [](const LayawaysActions& a) { a.clear(); }); }),
                         "Limpiar");
                 })),
        input(attr("type", "text"), attr("autocomplete", "off"),
              attr("placeholder", "Buscar por nombre o documento…"),
              attr("aria-label", "Buscar por nombre o documento…"),
              cls("w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 "
                  "focus:outline-none "
                  "focus:ring-2 focus:ring-indigo-500"),
              prop("value",
                   [s] {
                       auto c = s.selected.get();
                       if (!c) return s.search_text.get();
                       return has_identification(*c) ? fmt::format("{} ({})", c->name, *c->identification)
                                                     : c->name;
                   }),
              on("input", [act](Event& e) { act.type(e.target_value()); })),
        show([s] { return !s.selected.get() && !s.results.get().empty(); },
             [act, s] {
                 return div(cls("flex flex-col max-h-60 overflow-y-auto rounded-lg border border-slate-200"),
                            for_each([s] { return s.results.get(); }, [](const Customer& c) { return c.id; },
                                     [act](const Customer& c) {
                                         return button(
                                             attr("type", "button"),
                                             cls("text-left px-3 py-2 text-sm text-slate-800 "
                                                 "hover:bg-slate-50 border-b border-slate-100 break-words"),
                                             on("click",
                                                [act, c] {
                                                    run_detached(
                                                        act, [c](const LayawaysActions& a) { a.choose(c); });
                                                }),
                                             has_identification(c)
                                                 ? fmt::format("{} · {}", c.name, *c.identification)
                                                 : c.name);
                                     }));
             }));
}

Node LayawayRow(LayawaysActions act, const Layaway& l) {
    auto s = act.s;
    auto settling = toolkit::reactive::create_signal(false);
    const Decimal balance = l.remaining();
    const bool owes = balance > *Decimal::parse("0.01");
    return tr(
        cls("border-t border-slate-100"), td(cls("px-3 py-2 font-medium text-slate-900"), l.layaway_number),
        td(cls("px-3 py-2 whitespace-nowrap"), format_layaway_date(l.layaway_date)),
        td(cls("px-3 py-2 text-right whitespace-nowrap"), format_cop_columbia(l.total_amount)),
        td(cls("px-3 py-2 text-right whitespace-nowrap text-emerald-700"),
           format_cop_columbia(l.amount_paid)),
        td(cls("px-3 py-2 text-right whitespace-nowrap font-bold"), format_cop_columbia(balance)),
        td(cls("px-3 py-2 text-right"),
           owes
               ? button(attr("type", "button"), cls(std::string(small_button) + " bg-indigo-600 text-white"),
                        prop("disabled", [s, settling] { return s.deposit_busy.get() || settling.get(); }),
                        on("click", [act, l] { act.open_deposit(l); }), "Abonar")
               : button(attr("type", "button"), cls(std::string(small_button) + " bg-emerald-600 text-white"),
                        prop("disabled", [settling] { return settling.get(); }),
                        on("click",
                           [act, id = l.sales_layaway_id, settling] {
                               run_detached(
                                   act, [id, settling](const LayawaysActions& a) { a.settle(id, settling); });
                           }),
                        "Liquidar")));
}

Node LayawayList(LayawaysActions act) {
    auto s = act.s;
    // Gated: setting a cell to what it holds rebuilds nothing (rows keep their settling flags).
    // A reload keeps the table until its answer: another row being settled keeps its flag.
    auto view = toolkit::reactive::create_memo([s] {
        if (!s.selected.get()) return ListView::NoCustomer;
        const bool empty = s.layaways.get().empty();
        if (s.loading.get() && empty) return ListView::Loading;
        if (s.list_error.get()) return ListView::Failed;
        return empty ? ListView::Empty : ListView::Rows;
    });
    return dynamic([act, s, view]() -> Node {
        auto shown = view.get();
        if (shown == ListView::NoCustomer)
            return p(cls("text-sm text-slate-500"), "Seleccione un cliente para ver sus apartados.");
        if (shown == ListView::Loading) return p(cls("text-sm text-slate-500"), "Cargando…");
        if (shown == ListView::Failed)
            return div(
                cls("rounded-lg bg-red-50 border border-red-200 px-3 py-2 text-sm text-red-700 break-words"),
                [s] { return s.list_error.get().value_or(""); });
        if (shown == ListView::Empty)
            return p(cls("text-sm text-slate-500"), "Este cliente no tiene apartados activos.");
        return div(cls("bg-white rounded-2xl border border-slate-200 shadow-sm overflow-x-auto"),
                   table(cls("w-full text-sm text-slate-700"),
                         thead(cls("bg-slate-50 text-xs uppercase tracking-wide text-slate-500"),
                               tr(th(cls("px-3 py-2 text-left font-medium"), "Número"),
                                  th(cls("px-3 py-2 text-left font-medium"), "Fecha"),
                                  th(cls("px-3 py-2 text-right font-medium"), "Total"),
                                  th(cls("px-3 py-2 text-right font-medium"), "Abonado"),
                                  th(cls("px-3 py-2 text-right font-medium"), "Saldo"),
                                  th(cls("px-3 py-2 text-right font-medium"), "Acciones"))),
                         tbody(for_each([s] { return s.layaways.get(); },
                                        // A deposit changes the row: it is drawn again.
                                        [](const Layaway& l) {
                                            return l.sales_layaway_id.to_string() + l.amount_paid.to_string();
                                        },
                                        [act](const Layaway& l) { return LayawayRow(act, l); }))));
    });
}

Node DepositDialog(LayawaysActions act) {
    namespace lp = components::pos::layaway_payment_modal;
    auto s = act.s;
    auto balance = [s] { return s.deposit_balance.get(); };
    return lp::LayawayPaymentModal({
        .title = "Abonar saldo",
        .total_label = "Saldo pendiente",
        .max_amount = balance,
        .hint = std::string("El abono queda como anticipo vinculado al apartado."),
        .open = s.deposit_open,
        .busy = [s] { return s.deposit_busy.get(); },
        .error = s.deposit_error,
        .suggested_amount = [balance] { return std::optional<Decimal>(balance()); },
        .on_confirm =
            [act](lp::LayawayPaymentConfirm c) { act.confirm_deposit(c.amount, c.pos_payment_method_id); },
        .on_cancel = [act] { act.cancel_deposit(); },
    });
}

}  // namespace

Node LayawaysPageBody(LayawaysServices services) {
    LayawaysState s;
    s.ctx = state::app_state::expect_pos_context();
    s.alive = std::make_shared<bool>(true);
    toolkit::reactive::on_cleanup([alive = s.alive] { *alive = false; });
    LayawaysActions act{s, std::move(services)};
    auto ctx = s.ctx;
    // Gated: the shell's start-up sets the session and the shift state again (to what they
    // hold) on every page it mounts; read directly, that would rebuild the customer field
    // a moment after the first render and drop what the cashier typed into it.
    auto access = toolkit::reactive::create_memo([ctx] {
        auto session = ctx.session.cashier().get();
        if (!session || !session->allows_layaway) return PageAccess::NotAllowed;
        return ctx.session.shift_state().get() == ShiftState::Open ? PageAccess::Ready : PageAccess::NoShift;
    });
    return div(
        cls("flex flex-col gap-4 max-w-4xl mx-auto w-full px-4 pb-6"),
        div(cls("sticky top-0 z-10 -mx-4 px-4 py-3 bg-slate-50/95 backdrop-blur border-b border-slate-200 "
                "flex "
                "items-center gap-3"),
            button(attr("type", "button"), cls("text-sm font-medium text-indigo-700 hover:underline"),
                   on("click", [] { toolkit::router::navigate("/pos"); }), "← Volver"),
            h1(cls("text-xl font-bold text-slate-900 flex-1"), "Apartados"),
            show([s] { return s.selected.get().has_value(); },
                 [act, s] {
                     return button(
                         attr("type", "button"),
                         cls("px-4 py-2 rounded-lg border border-slate-300 bg-white text-sm font-medium "
                             "text-slate-700 hover:bg-slate-50 disabled:opacity-50"),
                         prop("disabled", [s] { return s.loading.get(); }),
                         on("click", [act] { act.reload_selected(); }), [s] {
                             return s.loading.get() ? std::string("Actualizando…")
                                                    : std::string("Actualizar");
                         });
                 })),
        p(cls("text-sm text-slate-600"),
          "Busque un cliente para ver sus apartados activos, abonar o liquidar. Para crear uno nuevo, use ",
          strong("Apartar"), " en el carrito del POS."),
        dynamic([act, access]() -> Node {
            switch (access.get()) {
                case PageAccess::NotAllowed:
                    return div(cls(layaways_notice_box), "Esta caja no tiene apartados habilitados.");
                case PageAccess::NoShift:
                    return div(cls(layaways_notice_box), "Abre un turno para gestionar apartados.");
                case PageAccess::Ready:
                    break;
            }
            return div(cls("flex flex-col gap-4"), CustomerBox(act), LayawayList(act));
        }),
        DepositDialog(act));
}

Node LayawaysPage() {
    return div(cls("h-full flex flex-col"), LayawaysPageBody(page_layaways_services()));
}

}  // namespace quillmark_ui::ui::pages
