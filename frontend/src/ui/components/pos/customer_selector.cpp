/*
 * Lets the cashier pick the customer of the current sale and shows the credit that customer has.
 * Typing goes through `on_typed` to a debounced search, whose answer `show_found` puts in the
 * list. A pick from the list, "Consumidor Final" or a newly created customer all end in `choose`,
 * which hands the draft to the cart. The chosen customer is then read back from the context, which
 * swaps the search field for a chip and, through the customer's id, triggers the request for the
 * credit balance.
 */
#include "ui/components/pos/customer_selector.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "application/cart_service.hpp"
#include "application/customer_service.hpp"
#include "application/customers.hpp"
#include "application/debounced_search.hpp"
#include "application/sale_checkout.hpp"
#include "application/services.hpp"
#include "core/ascii.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "domain/credit_balance.hpp"
#include "domain/customer.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "ui/components/pos/customer_quick_add_modal.hpp"

namespace quillmark_ui::ui::components::pos::customer_selector {

using namespace toolkit::dom;
using application::customer_service::CustomerService;
using application::debounced_search::DebouncedSearch;
using core::Uuid;
using core::money::format_cop_columbia;
using domain::credit_balance::CustomerCreditBalance;
using domain::customer::CustomerDraft;
using domain::customer::CustomerSummary;
using toolkit::async::Task;
using toolkit::reactive::Memo;
using toolkit::reactive::Signal;

namespace {

using Found = core::Result<std::optional<std::vector<CustomerSummary>>>;

// Copied freely into closures; the signals and the debouncer are shared between the copies.
// `balance` and `searches` are filled in by `CustomerSelector` after construction, so a copy taken
// earlier does not have them.
struct SelectorState {
    Signal<std::string> search{std::string()};
    Signal<bool> list_open{false};
    Signal<std::vector<CustomerSummary>> results{std::vector<CustomerSummary>{}};
    Signal<bool> searching{false};
    Signal<bool> quick_add_open{false};
    std::shared_ptr<DebouncedSearch> debounce = DebouncedSearch::new_arc();
    toolkit::reactive::Memo<std::optional<CustomerCreditBalance>> balance;
    // searches: jobs, as each keystroke's search waits out the typing pause on its own; a late
    // answer is dropped once the selector has gone. Set once the state is made.
    std::optional<toolkit::async::Jobs<Found, std::string>> searches{};

    // Closes the list and empties the field in one batch. It is called after a choice or a
    // removal, so the next search starts blank.
    void reset_search() const {
        toolkit::reactive::batch([&] {
            search.set(std::string());
            results.set({});
            list_open.set(false);
        });
    }
};

bool long_enough(std::string_view text) {
    // In UTF-8 a single accented letter such as "é" takes two bytes and is enough for a search,
    // while "a" is not. Surrounding blanks do not count, so "a " is too short as well.
    return core::text::trim(text).size() >= 2;  // counted in bytes
}

// Recognised by the label, in any letter case, and only when there is no id. A registered customer
// who happens to bear that name is therefore treated as an ordinary one.
bool is_final_consumer(const CustomerDraft& c) {
    if (c.id) return false;
    return core::ascii::iequals(c.label, "consumidor final");
}

// The tab's customer, else the context's draft when it names someone.
std::optional<CustomerDraft> current_customer(const state::app_state::PosContext& ctx) {
    // The tab takes precedence; the draft is read only when the tab has no customer. A draft with
    // a blank label counts as nobody, which makes the selector show the search field.
    auto tab = ctx.till.tab.get();
    if (tab && tab->customer) return tab->customer;
    auto draft = ctx.tabs.customer_draft().get();
    if (core::text::is_blank(draft.label)) return std::nullopt;
    return draft;
}

std::string result_details(const CustomerSummary& c) {
    // Joins whatever is present: identification 123 and phone 555 give "123  ·  555", either one
    // alone stands without the dot, and neither gives an empty text. Empty strings are skipped
    // just like missing values.
    std::vector<std::string> parts;
    if (c.identification && !c.identification->empty()) parts.push_back(*c.identification);
    if (c.phone && !c.phone->empty()) parts.push_back(*c.phone);
    if (parts.empty()) return {};
    return parts.size() == 1 ? parts[0] : parts[0] + "  ·  " + parts[1];
}

void on_typed(const SelectorState& st, std::string text) {
    // The field and the open list change together. `text` is copied here because it is still
    // needed below.
    toolkit::reactive::batch([&] {
        st.search.set(text);
        st.list_open.set(true);
    });
    // The text has become too short to search for, for example after deleting letters. Results of
    // the earlier text are removed and the searching state ends here, because no answer will come
    // to do it.
    if (!long_enough(text)) {
        // A new token also silences a search still waiting for a longer text.
        st.debounce->next_token();
        toolkit::reactive::batch([&] {
            st.results.set({});
            st.searching.set(false);
        });
        return;
    }
    // Set before the search starts, so "Buscando…" is visible during the typing pause too.
    // `show_found` turns it off when an answer arrives that has not been superseded.
    st.searching.set(true);
    st.searches->run(std::move(text));
}

void show_found(const SelectorState& st, const Found& found) {
    // A successful result without a list means this search was superseded. Nothing is touched, not
    // even `searching`, because the search that replaced it will bring its own answer.
    if (found && !found->has_value()) return;  // a newer search took over
    toolkit::reactive::batch([&] {
        // A failed search is shown as an empty list. The double dereference goes first through the
        // result and then through the optional, whose presence the line above has established.
        st.results.set(found ? **found : std::vector<CustomerSummary>{});
        st.searching.set(false);
    });
}

// ask_balance: the customer's credit when it is positive; none without a customer, and a
// failed request counts as none.
Task<core::Result<std::optional<CustomerCreditBalance>>> ask_balance(
    std::shared_ptr<application::sale_checkout::SaleCheckout> services, std::optional<Uuid> customer) {
    // Without a customer id no request is made. This covers the empty selector as well as
    // customers that have no id, such as an unregistered draft.
    if (!customer) co_return std::optional<CustomerCreditBalance>();
    auto fetching = services->fetch_balance(*customer);
    auto balance = co_await std::move(fetching);
    // A zero balance is turned into none, so the box is hidden and does not show a credit of
    // nothing.
    if (!balance || !balance->total_available.is_positive()) co_return std::optional<CustomerCreditBalance>();
    co_return std::optional<CustomerCreditBalance>(std::move(*balance));
}

// CustomerChip: the chosen customer with its "×"; the final consumer in grey.
Node CustomerChip(Memo<std::optional<CustomerDraft>> customer, toolkit::Fn<void()> clear,
                  std::string name_size) {
    // The colours are computed in closures, so replacing one customer with another restyles the
    // same chip. `value_or` supplies an empty draft if the customer is removed while the chip is
    // still mounted; its blank label does not count as the final consumer.
    return div(
        cls("flex items-center justify-between gap-2 rounded-lg border px-3 py-2"),
        class_if("border-indigo-200",
                 [customer] { return !is_final_consumer(customer.get().value_or(CustomerDraft{})); }),
        class_if("bg-indigo-50",
                 [customer] { return !is_final_consumer(customer.get().value_or(CustomerDraft{})); }),
        class_if("border-slate-200",
                 [customer] { return is_final_consumer(customer.get().value_or(CustomerDraft{})); }),
        class_if("bg-slate-50",
                 [customer] { return is_final_consumer(customer.get().value_or(CustomerDraft{})); }),
        div(cls("min-w-0 flex flex-col"),
            span(
                cls("font-medium truncate " + name_size),
                class_if("text-indigo-800",
                         [customer] { return !is_final_consumer(customer.get().value_or(CustomerDraft{})); }),
                class_if("text-slate-500",
                         [customer] { return is_final_consumer(customer.get().value_or(CustomerDraft{})); }),
                [customer] { return customer.get().value_or(CustomerDraft{}).label; }),
            show([customer] { return customer.get() && customer.get()->identification; },
                 [customer] {
                     // Reads the identification afresh on each change, with empty text as the
                     // fallback when either the customer or the number is missing.
                     return span(cls("text-xs text-slate-500 truncate"), [customer] {
                         return customer.get().value_or(CustomerDraft{}).identification.value_or("");
                     });
                 })),
        button(attr("type", "button"), attr("aria-label", "Quitar cliente"),
               cls("shrink-0 w-8 h-8 rounded-full text-xl leading-none text-slate-500 hover:bg-slate-200"),
               on("click", clear), "×"));
}

// ResultList: "Consumidor Final", the search state, the customers found and "+ Crear".
Node ResultList(SelectorState st, toolkit::Fn<void(CustomerDraft)> choose, std::string row_class) {
    // Positioned absolutely under the field, so opening the list covers what lies below without
    // moving it. The first and last entries are always offered, whatever the search finds.
    return div(
        cls("absolute left-0 right-0 top-full mt-1 z-30 max-h-80 overflow-y-auto rounded-lg border "
            "border-slate-200 bg-white shadow-lg divide-y divide-slate-100"),
        button(attr("type", "button"), cls(row_class + " font-medium text-slate-700"),
               on("click", [choose] { choose(CustomerDraft::consumidor_final()); }), "Consumidor Final"),
        show([st] { return st.searching.get(); },
             [] { return div(cls("px-3 py-2 text-sm text-slate-500"), "Buscando…"); },
             [st] {
                 // "Sin coincidencias" needs a text long enough to have been searched. Merely
                 // opening the list on an empty field therefore does not claim that nothing was
                 // found.
                 return show(
                     [st] { return st.results.get().empty() && long_enough(st.search.get()); },
                     [] { return div(cls("px-3 py-2 text-sm text-slate-500"), "Sin coincidencias"); });
             }),
        dynamic([st, choose, row_class] {
            // All rows are rebuilt whenever the results change. Each click handler holds its own
            // copy of the customer, so it does not depend on the list that produced it.
            std::vector<Node> rows;
            for (const auto& found : st.results.get()) {
                std::string details = result_details(found);
                // Typed as a plain button, so that it cannot submit a form that might surround the
                // selector.
                rows.push_back(button(
                    attr("type", "button"), cls(row_class + " flex flex-col"),
                    on("click", [choose, found] { choose(CustomerService::to_draft(found)); }),
                    span(cls("font-medium text-slate-900"), found.name),
                    details.empty() ? Node::fragment({}) : span(cls("text-xs text-slate-500"), details)));
            }
            return Node::fragment(std::move(rows));
        }),
        button(attr("type", "button"), cls(row_class + " font-medium text-indigo-700"),
               on("click", [st] { st.quick_add_open.set(true); }), "+ Crear nuevo cliente"));
}

// SearchBlock: the search field and, while open, its list.
Node SearchBlock(SelectorState st, toolkit::Fn<void(CustomerDraft)> choose, std::string row_class,
                 std::string name_size) {
    // Bound to both focus and click. A field that already has the focus sends no new focus event,
    // so the click is what reopens the list in that case.
    auto open = [st] { st.list_open.set(true); };
    // The relative position makes this block the anchor for the absolutely placed list.
    // `bind_value` ties the field to the signal, while `on_typed` handles what typing sets off.
    return div(cls("relative"),
               input(attr("type", "search"), attr("autocomplete", "off"),
                     attr("placeholder", "Buscar cliente por nombre, NIT, teléfono…"),
                     cls("w-full rounded-lg border border-slate-300 px-3 py-2 text-slate-900 " + name_size),
                     bind_value(st.search), on("focus", open), on("click", open),
                     on("input", [st](Event& e) { on_typed(st, e.target_value()); })),
               show([st] { return st.list_open.get(); },
                    [st, choose, row_class] { return ResultList(st, choose, row_class); }));
}

// BalanceBox: the customer's available credit and what of it this sale can use.
Node BalanceBox(state::app_state::PosContext ctx, SelectorState st) {
    // Mounted only while there is a balance. The fallback to an empty balance covers a read made
    // just as the customer is being removed.
    return div(
        cls("rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 text-sm text-emerald-900"),
        p(span("Saldo total disponible: "), strong([st] {
              return format_cop_columbia(st.balance.get().value_or(CustomerCreditBalance{}).total_available);
          }),
          span(" (anticipos y notas crédito; se aplica hasta el total de la venta al cobrar).")),
        dynamic([ctx, st] {
            // Both values are read before the test, so the line follows the totals and the balance
            // alike. With no totals, or a total of zero or less, there is nothing to apply the
            // credit to and the line is left out.
            auto totals = ctx.till.totals.get();
            auto balance = st.balance.get();
            if (!totals || !totals->total.is_positive() || !balance) return Node::fragment({});
            return p(span("Aplicable en esta venta: "),
                     strong(format_cop_columbia(
                         domain::credit_balance::total_credit_to_apply(*balance, totals->total))));
        }));
}

}  // namespace

Node CustomerSelector(CustomerSelectorProps props) {
    auto ctx = state::app_state::expect_pos_context();
    auto customers = application::services::use_service<application::customers::Customers>();
    SelectorState st;
    // The callback captures a copy of `st` taken before `searches` is set. That is enough, because
    // `show_found` uses only the signals, which are shared. The debouncer is passed to each
    // search, so a later token from `on_typed` can silence it.
    st.searches.emplace(toolkit::async::jobs(
        [debounce = st.debounce, customers](std::string text) {
            return customers->search(debounce, std::move(text));
        },
        [st](const Found& found) { show_found(st, found); }));
    // The one source for the chip, the choice between chip and search field, and the id below.
    auto customer = toolkit::reactive::create_memo([ctx] { return current_customer(ctx); });
    // Narrows the customer to the id, which is the only part the balance request depends on. No
    // customer and a customer without an id both give none.
    auto customer_id = toolkit::reactive::create_memo([customer] {
        auto c = customer.get();
        return c ? c->id : std::optional<Uuid>();
    });
    // Asks again when the id changes. The service is captured once, here, and handed to each
    // request.
    auto asked = toolkit::async::resource(
        [customer_id] { return customer_id.get(); },
        [services = application::services::use_service<application::sale_checkout::SaleCheckout>()](
            std::optional<Uuid> id) { return ask_balance(services, id); });
    // Must be assigned before the view closures below copy `st`, or they would hold an unset
    // `balance`. While there is no answer yet, the value reads as no credit and the box stays
    // hidden.
    st.balance = toolkit::reactive::create_derived([asked] {
        auto got = asked.value();
        return got ? *got : std::optional<CustomerCreditBalance>();
    });

    // The single path for every choice, including the customer made in the quick-add dialog. The
    // batch makes the new customer and the cleared alert visible together, so the selector is not
    // redrawn with a customer and the warning at once.
    auto choose = [ctx, st, props](CustomerDraft draft) {
        toolkit::reactive::batch([&] {
            application::cart_service::CartCommands(ctx.tabs).choose_customer(draft);
            // Both alert props are optional pointers, so each is tested. The counter goes up on
            // every choice, even when the same customer is picked again, so its readers see a
            // change each time.
            if (props.customer_alert_generation)
                props.customer_alert_generation->update([](std::uint32_t& n) { ++n; });
            if (props.customer_required_alert) props.customer_required_alert->set(false);
        });
        st.reset_search();
    };
    // Removes the customer by choosing none. Unlike `choose`, it touches neither the counter nor
    // the required flag.
    auto clear = [ctx, st] {
        toolkit::reactive::batch(
            [&] { application::cart_service::CartCommands(ctx.tabs).choose_customer(std::nullopt); });
        st.reset_search();
    };
    // Without the prop the answer is false and the selector never shows the warning. With it, the
    // ring and the text below follow the flag.
    auto alerting = [props] { return props.customer_required_alert && props.customer_required_alert->get(); };
    // The compact form only changes the text size, and `row_class` carries that size on to the
    // list's rows.
    const std::string name_size = props.compact ? "text-sm" : "text-base";
    const std::string row_class = "w-full text-left px-3 py-2 hover:bg-slate-50 " + name_size;

    // The customer's presence decides between chip and search field. The quick-add dialog stands
    // outside that switch, so it stays mounted, with what was typed in it, when the search list
    // closes or a customer is chosen.
    return div(
        cls("flex flex-col gap-2 rounded-xl p-1"), class_if("ring-2", alerting),
        class_if("ring-rose-500", alerting),
        show([customer] { return customer.get().has_value(); },
             [customer, clear, name_size] { return CustomerChip(customer, clear, name_size); },
             [st, choose, row_class, name_size] { return SearchBlock(st, choose, row_class, name_size); }),
        show([st] { return st.balance.get().has_value(); }, [ctx, st] { return BalanceBox(ctx, st); }),
        show(alerting,
             [] {
                 // Disappears as soon as `choose` lowers the flag, and picking "Consumidor Final"
                 // is enough for that.
                 return p(
                     cls("text-sm text-rose-700"),
                     "Cliente obligatorio antes de cobrar o publicar. Elija Consumidor final o busque un "
                     "cliente.");
             }),
        customer_quick_add_modal::CustomerQuickAddModal(
            {st.quick_add_open,
             [choose](CustomerSummary created) { choose(CustomerService::to_draft(created)); }}));
}

}  // namespace quillmark_ui::ui::components::pos::customer_selector
