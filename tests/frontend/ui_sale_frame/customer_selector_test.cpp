// The customer selector: the debounced search, choosing (and what it does to the tab and
// the sale screen's alert), the available credit, and the quick-add dialog's checks and
// server answers.
#include <gtest/gtest.h>

#include <chrono>

#include "domain/payment.hpp"
#include "sale_frame_fixture.hpp"
#include "ui/components/pos/customer_selector.hpp"

namespace customer_selector_test {

namespace {

using namespace frame;
using quillmark_ui::domain::customer::CustomerDraft;
using quillmark_ui::ui::components::pos::customer_selector::CustomerSelector;
using std::chrono::milliseconds;

const char* search_path = "/api/tenant/pos-customers/search";
// Differs from the search path by what follows the slash. The helpers below compare whole paths,
// so a search is not counted as a creation.
const char* create_path = "/api/tenant/pos-customers/";

// A null `identification` or `phone` leaves the key out, as for a customer without that detail.
// The values are put in without escaping, so a name holding a quote or a backslash would give
// broken JSON.
std::string customer_json(std::uint8_t n, const char* name, const char* identification, const char* phone) {
    std::string out = R"({"id":")" + uuid_n(n).to_string() + R"(","name":")" + name + "\"";
    if (identification) out += R"(,"identification":")" + std::string(identification) + "\"";
    if (phone) out += R"(,"phone":")" + std::string(phone) + "\"";
    return out + "}";
}

std::string balance_path(std::uint8_t n) {
    return "/pos/customer-credit-balance/" + uuid_n(n).to_string();
}

// `total` is inserted without quotes and becomes a JSON number. The one advance carries the full
// amount and there are no memos, so the parts add up to the total.
std::string balance_json(std::uint8_t n, const char* total) {
    return R"({"customerId":")" + uuid_n(n).to_string() + R"(","totalAvailable":)" + total +
           R"(,"advances":[{"customerAdvanceId":")" + uuid_n(90).to_string() +
           R"(","displayNumber":"A-1","amountAvailable":)" + total + R"(}],"memos":[]})";
}

class CustomerSelectorTest : public SaleFrameFixture {
protected:
    // The alert starts raised and the generation at 0, so a test can see both change when a
    // customer is chosen. They must be created before mount, because the function passed to it
    // dereferences them.
    void mount_selector(std::vector<CartLine> lines = {}) {
        alert.emplace(true);
        generation.emplace(0u);
        mount({tab(100, "Cuenta 1", std::move(lines))}, [this] {
            return CustomerSelector({*alert, *generation, false});
        });
    }
    // The search comes before the quick-add dialog's inputs, so it stays at 0 while the dialog is
    // open. Once a customer is chosen it is gone, and 0 no longer refers to it.
    NodeId search_field() const { return input_at(0); }
    // Focuses the field before typing, as a user would. An empty text opens the list with its
    // fixed rows and sends no search.
    void type_search(const std::string& text) {
        doc->dispatch(search_field(), "focus");
        type(search_field(), text);
    }
    std::optional<CustomerDraft> tab_customer() const { return ctx->tabs.active_tab_untracked()->customer; }
    // body_sent_to: the body of the last request to `path`.
    std::optional<std::string> body_sent_to(const std::string& path) const {
        // Walks back from the newest request, so the first match is the last one sent. The index
        // is tested before it is lowered, which keeps the unsigned counter from wrapping below
        // zero. Paths and requests share their positions.
        auto paths = server->paths();
        for (std::size_t i = paths.size(); i-- > 0;)
            if (paths[i] == path) return server->requests[i].body;
        return std::nullopt;
    }
    std::size_t sent(const std::string& path) const {
        std::size_t n = 0;
        // The comparison gives true or false, which adds 1 or 0 to the count.
        for (const auto& p : server->paths()) n += p == path;
        return n;
    }

    std::optional<toolkit::reactive::Signal<bool>> alert;
    std::optional<toolkit::reactive::Signal<std::uint32_t>> generation;
};

// A search needs two characters. With one, the fixed rows are offered and nothing is sent, even
// after 300 ms; nor is a lack of matches reported, since nothing was looked for.
TEST_F(CustomerSelectorTest, OneCharacterOnlyOffersTheFixedRows) {
    mount_selector();
    EXPECT_TRUE(
        shows("Cliente obligatorio antes de cobrar o publicar. Elija Consumidor final o busque un cliente."));
    EXPECT_EQ(doc->attribute(search_field(), "placeholder"), "Buscar cliente por nombre, NIT, teléfono…");
    type_search("a");
    loop->advance(milliseconds(300));
    settle();
    EXPECT_TRUE(shows("Consumidor Final"));
    EXPECT_TRUE(shows("+ Crear nuevo cliente"));
    EXPECT_FALSE(shows("Sin coincidencias"));
    EXPECT_TRUE(server->requests.empty());
}

// Each keystroke starts the wait of 250 ms again. "ab" is typed at 0 and "abc" at 100, so the one
// search goes out at 350 and asks for "abc".
TEST_F(CustomerSelectorTest, TypingWithinTheDelaySearchesOnceForTheLastText) {
    mount_selector();
    server->reply(search_path, 200,
                  "[" + customer_json(1, "Ana <b>Ruiz</b>", "900123", "3001234567") + "," +
                      customer_json(2, "Luis", nullptr, "310") + "," +
                      customer_json(3, "Sol", nullptr, nullptr) + "]");
    type_search("ab");
    loop->advance(milliseconds(100));
    type_search("abc");
    // The searching notice is already up during the wait, before any request has gone out.
    EXPECT_TRUE(shows("Buscando…"));
    loop->advance(milliseconds(250));
    settle();
    ASSERT_EQ(server->requests.size(), 1u);
    EXPECT_NE(server->requests[0].url.find("q=abc&take=20"), std::string::npos);
    EXPECT_FALSE(shows("Buscando…"));
    // The fixed rows enclose the results. The dot between identification and phone appears when a
    // customer has both: Luis shows just a phone and Sol just the name.
    EXPECT_TRUE(shows("Consumidor FinalAna <b>Ruiz</b>900123  ·  3001234567Luis310Sol+ Crear nuevo cliente"));
    EXPECT_TRUE(all("b").empty());

    // Back under two characters: the results go and the waiting search is dropped.
    type_search("abcd");
    // Typed before the wait for "abcd" has passed, so that search must be dropped. Otherwise a
    // second request would go out and its results would appear under a single letter.
    type_search("a");
    loop->advance(milliseconds(300));
    settle();
    EXPECT_FALSE(shows("Luis"));
    EXPECT_EQ(server->requests.size(), 1u);
}

// An empty answer and a server error end in the same message, so a failed search does not leave
// the list waiting.
TEST_F(CustomerSelectorTest, NoAnswerOrAFailureShowsNoMatches) {
    mount_selector();
    server->reply(search_path, 200, "[]");
    type_search("zz");
    loop->advance(milliseconds(250));
    settle();
    EXPECT_TRUE(shows("Sin coincidencias"));
    server->reply(search_path, 500, "boom");
    type_search("zzz");
    loop->advance(milliseconds(250));
    settle();
    EXPECT_TRUE(shows("Sin coincidencias"));
}

// A choice reaches several places at once: the tab, the shared customer draft, the storage, the
// alert and the generation counter. The tab's payments are dropped as well. The cross on the chip
// takes the customer out again.
TEST_F(CustomerSelectorTest, ChoosingAResultSetsTheTabAndClearsTheAlert) {
    mount_selector();
    // A payment is put in the tab first, so that the later check for an empty list shows it was
    // removed by the choice.
    ctx->tabs.mutate_active([](ParkedSale& t) {
        quillmark_ui::domain::payment::PaymentDraft d;
        d.amount = dec("1000");
        t.payment_drafts = {d};
    });
    server->reply(search_path, 200, "[" + customer_json(1, "Ana", "900123", nullptr) + "]");
    server->reply(balance_path(1), 200, balance_json(1, "0"));
    type_search("an");
    loop->advance(milliseconds(250));
    settle();
    // A row is clicked by its whole text, which is the name and the identification run together.
    click("Ana900123");

    ASSERT_TRUE(tab_customer());
    EXPECT_EQ(tab_customer()->id, uuid_n(1));
    EXPECT_EQ(tab_customer()->label, "Ana");
    EXPECT_EQ(ctx->tabs.customer_draft().get_untracked().label, "Ana");
    EXPECT_TRUE(ctx->tabs.active_tab_untracked()->payment_drafts.empty());
    EXPECT_FALSE(alert->get_untracked());
    // From 0 to 1: one choice raises the counter once.
    EXPECT_EQ(generation->get_untracked(), 1u);
    EXPECT_FALSE(shows("Cliente obligatorio"));
    EXPECT_TRUE(all("input").empty());  // the chip replaces the search
    EXPECT_TRUE(shows("Ana900123×"));
    EXPECT_EQ(doc->attribute(button("×"), "aria-label"), "Quitar cliente");
    EXPECT_EQ(stored_tabs().at(0).customer, tab_customer());
    // A balance of 0 shows nothing.
    EXPECT_EQ(sent(balance_path(1)), 1u);
    EXPECT_FALSE(shows("Saldo total disponible"));

    // Removing the customer brings back an empty search field with its list closed, and the stored
    // tab loses the customer too.
    click("×");
    EXPECT_FALSE(tab_customer());
    EXPECT_EQ(ctx->tabs.customer_draft().get_untracked(), CustomerDraft{});
    ASSERT_EQ(all("input").size(), 1u);
    EXPECT_EQ(value_of(search_field()), "");
    EXPECT_FALSE(shows("Consumidor Final"));  // the list is closed
    EXPECT_FALSE(stored_tabs().at(0).customer);
}

// The final consumer is a fixed row, so choosing it needs no search. No balance is asked for
// either, unlike for a customer found by the server.
TEST_F(CustomerSelectorTest, TheFinalConsumerIsGreyAndHasNoCredit) {
    mount_selector();
    type_search("");
    click("Consumidor Final");
    EXPECT_EQ(tab_customer(), CustomerDraft::consumidor_final());
    EXPECT_TRUE(shows("Consumidor Final×"));
    NodeId label = doc->find_by_text(doc->body(), "span", "Consumidor Final");
    EXPECT_NE(doc->attribute(label, "class")->find("text-slate-500"), std::string::npos);
    EXPECT_TRUE(server->requests.empty());
}

// The sale can use no more than its own total: with 50000 available and a sale of 30000 the second
// line shows 30000.
TEST_F(CustomerSelectorTest, ThePositiveCreditOfTheCustomerIsShown) {
    mount_selector({line(1, "Café", "30000", "19", "1")});
    server->reply(balance_path(7), 200, balance_json(7, "50000"));
    // The customer is set on the tab directly, without the selector's list. The balance is loaded
    // all the same, so it follows the tab's customer and not the click.
    ctx->tabs.set_active_customer(CustomerDraft{uuid_n(7), "Marta", std::nullopt});
    settle();
    EXPECT_TRUE(shows(
        "Saldo total disponible: $50.000 (anticipos y notas crédito; se aplica hasta el total de la venta al "
        "cobrar).Aplicable en esta venta: $30.000"));

    // With an empty cart only the first line; a failure or another customer clears it.
    ctx->tabs.update_active_cart([](quillmark_ui::domain::cart::PosCart& cart) { cart.lines.clear(); });
    settle();
    EXPECT_TRUE(shows("Saldo total disponible: $50.000"));
    EXPECT_FALSE(shows("Aplicable en esta venta"));
    // The failure also shows that the 50000 of the customer before does not stay on screen under
    // another name.
    server->fail(balance_path(8), "Failed to fetch");
    ctx->tabs.set_active_customer(CustomerDraft{uuid_n(8), "Pedro", std::nullopt});
    settle();
    EXPECT_FALSE(shows("Saldo total disponible"));
}

// The form is checked in the page before anything is sent: first the name, then the number where
// the document type requires one. Optional fields left blank do not appear in the request at all.
TEST_F(CustomerSelectorTest, QuickAddChecksTheFormBeforeSending) {
    mount_selector();
    type_search("");
    click("+ Crear nuevo cliente");
    EXPECT_TRUE(shows("Nuevo cliente"));
    NodeId type_choice = all("select").at(0);
    EXPECT_EQ(value_of(type_choice), "CC");
    // Fields: search, number, name, phone, city, email.
    ASSERT_EQ(all("input").size(), 6u);
    NodeId form = all("form").at(0);

    // Both name and number are empty here and the type is CC, yet the name's message is the one
    // shown, because it is checked first.
    doc->dispatch(form, "submit");
    settle();
    EXPECT_TRUE(shows("El nombre es obligatorio."));
    type(input_at(2), "Ferretería El Tornillo");
    choose(type_choice, "NIT");
    // Choosing NIT adds the DV field right after the number, which moves the name from position 2
    // to 3. Positions have to be read again after each change of type.
    ASSERT_EQ(all("input").size(), 7u);  // with the DV
    EXPECT_EQ(doc->attribute(input_at(2), "maxlength"), "2");
    doc->dispatch(form, "submit");
    settle();
    EXPECT_TRUE(shows("El número de identificación es obligatorio para este tipo."));
    EXPECT_TRUE(server->requests.empty());

    // This type needs no number, so the same form now passes with just the name.
    choose(type_choice, "Sin documento");
    server->reply(create_path, 201, customer_json(9, "Ferretería El Tornillo", nullptr, nullptr));
    doc->dispatch(form, "submit");
    settle();
    // Counted by path and not over all requests, since choosing the new customer may ask for a
    // balance as well.
    ASSERT_EQ(sent(create_path), 1u);
    EXPECT_EQ(body_sent_to(create_path),
              R"({"name":"Ferretería El Tornillo","identificationType":"Sin documento"})");
    EXPECT_FALSE(shows("Nuevo cliente"));
    ASSERT_TRUE(tab_customer());
    // The customer created by the server is chosen at once, under the id from its answer.
    EXPECT_EQ(tab_customer()->id, uuid_n(9));

    // The fields keep what was typed until the dialog is cancelled.
    click("×");
    type_search("");
    click("+ Crear nuevo cliente");
    // The type kept is one without a DV, so the name is at position 2 again.
    EXPECT_EQ(value_of(input_at(2)), "Ferretería El Tornillo");
    EXPECT_EQ(value_of(all("select").at(0)), "Sin documento");
}

// A refusal leaves the dialog open with its fields, selects no customer and frees the button for
// another try. A 401 has its own text about the session; the 409 gets the general one.
TEST_F(CustomerSelectorTest, QuickAddShowsTheServersRefusalAndKeepsTheFields) {
    struct Case {
        const char* name;
        std::uint16_t status;
        const char* body;
        const char* shown;
    };
    const Case cases[] = {
        {"session refused", 401, "", "Sesión expirada. Vuelve a iniciar sesión para crear clientes."},
        {"other refusal", 409, "Documento duplicado", "No se pudo guardar el cliente: "},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        mount_selector();
        type_search("");
        click("+ Crear nuevo cliente");
        // The blanks around the number must not reach the server: the body checked below holds
        // "123".
        type(input_at(1), " 123 ");
        type(input_at(2), "Ana");
        type(input_at(3), "300");
        server->reply(create_path, c.status, c.body);
        doc->dispatch(all("form").at(0), "submit");
        settle();
        EXPECT_TRUE(shows(c.shown)) << c.name;
        EXPECT_EQ(body_sent_to(create_path),
                  R"({"name":"Ana","identificationType":"CC","identification":"123","phone":"300"})")
            << c.name;
        EXPECT_EQ(value_of(input_at(2)), "Ana") << c.name;
        EXPECT_FALSE(tab_customer()) << c.name;
        EXPECT_FALSE(disabled(button("Guardar cliente"))) << c.name;

        // Cancel clears everything; reopening shows an empty form.
        click("Cancelar");
        EXPECT_FALSE(shows("Nuevo cliente")) << c.name;
        type_search("");
        click("+ Crear nuevo cliente");
        EXPECT_EQ(value_of(input_at(2)), "") << c.name;
        EXPECT_FALSE(shows(c.shown)) << c.name;
    }
}

// A path in `silent` gets no answer, which holds the form in its busy state for as long as the
// test needs.
TEST_F(CustomerSelectorTest, SubmittingWhileBusySendsNothingMore) {
    mount_selector();
    type_search("");
    click("+ Crear nuevo cliente");
    choose(all("select").at(0), "Sin documento");
    type(input_at(2), "Ana");
    server->silent.insert(create_path);
    doc->dispatch(all("form").at(0), "submit");
    settle();
    EXPECT_TRUE(shows("Guardando…"));
    EXPECT_TRUE(disabled(button("Guardando…")));
    // The event goes to the form itself, so the disabled button can't stop it. What prevents a
    // second customer is the check inside the submit handler.
    doc->dispatch(all("form").at(0), "submit");  // ignored while busy
    settle();
    EXPECT_EQ(sent(create_path), 1u);
}

}  // namespace

}  // namespace customer_selector_test
