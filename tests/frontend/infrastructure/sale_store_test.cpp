// The sale store: the memory outbox against the native commands' rules, the native
// store's rows, and the readers of a sale's stored texts.
#include <gtest/gtest.h>

#include "fake_deskhost.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "run_task.hpp"
#include "sale_fixtures.hpp"

namespace sale_store_test {

namespace {

using namespace quillmark_ui::infrastructure::storage::sale_store;
using fakes::run_now;
using fixtures::dec;
using quillmark_ui::core::PosError;

const Uuid kShift = fixtures::uuid("22222222-2222-4222-8222-222222222222");

// Puts n, zero-padded to twelve digits, at the end of a fixed UUID, so id(7) ends in 000000000007.
// The result is dereferenced unchecked, so n must not be negative. The 36 characters and the
// terminator fit in the buffer.
Uuid id(int n) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(buf);
}

// The creation time is n seconds after a fixed instant, so a larger n is a newer sale. The tests
// on locking order and on newest-first listing depend on this.
NewOfflineSale sale(int n, const char* payment_method = "Efectivo", const char* total = "100") {
    NewOfflineSale s;
    s.local_id = id(n);
    s.shift_id = kShift;
    s.created_at = DateTime::from_unix(1700000000 + n);
    s.cart_json = R"({"lines":[]})";
    s.totals_json = std::string(R"({"total":")") + total + "\"}";
    s.payment_method = payment_method;
    return s;
}

TEST(MemSaleStore, LocksTheOldestPendingUpToTheLimit) {
    MemSaleStore store;
    // The sales are saved out of order, so locking 1 to 5 can only come from sorting by creation
    // time.
    for (int n : {7, 3, 5, 1, 6, 2, 4}) ASSERT_TRUE(run_now(store.save(sale(n))));
    // Sale 0 is the oldest and would be locked first if its ten attempts did not rule it out.
    ASSERT_TRUE(run_now(store.save(sale(0))));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(run_now(store.bump_attempts(id(0), "x")));  // 10 attempts: never locked
    auto locked = run_now(store.lock_pending(5));
    ASSERT_TRUE(locked);
    std::vector<Uuid> ids;
    for (const auto& s : *locked) {
        ids.push_back(s.local_id);
        EXPECT_EQ(s.status, OfflineSaleStatus::Syncing);
    }
    EXPECT_EQ(ids, (std::vector<Uuid>{id(1), id(2), id(3), id(4), id(5)}));
    // The counts are pending, syncing, synced and failed. The three pending are 6 and 7, left over
    // by the limit of 5, and the exhausted sale 0, which keeps its Pending status.
    EXPECT_EQ(*run_now(store.count_status()), (SaleCounts{3, 5, 0, 0}));
    // Refusing a lock is an empty optional in a successful result, not an error.
    EXPECT_FALSE(run_now(store.lock_one(id(0)))->has_value());
    EXPECT_FALSE(run_now(store.lock_one(id(1)))->has_value());  // already syncing
    EXPECT_TRUE(run_now(store.lock_one(id(6)))->has_value());
}

TEST(MemSaleStore, LifecycleOfOneSale) {
    MemSaleStore store;
    ASSERT_TRUE(run_now(store.save(sale(1))));
    ASSERT_TRUE(run_now(store.lock_one(id(1)))->has_value());
    // Releasing lets go of the lock without settling the sale. The repeated call shows that
    // releasing a sale that holds no lock still succeeds.
    ASSERT_TRUE(run_now(store.release_lock(id(1))));
    ASSERT_TRUE(run_now(store.release_lock(id(1))));  // not syncing: nothing
    // The sale is no longer locked at this point, and mark_synced accepts it all the same.
    ASSERT_TRUE(run_now(store.mark_synced(id(1), "inv", "FV-1", "Ana")));
    // A second mark with no values treats the fields differently: the invoice id is overwritten
    // with none, while the invoice number and seller name keep what the first call stored.
    ASSERT_TRUE(run_now(store.mark_synced(id(1), std::nullopt, std::nullopt, std::nullopt)));
    auto listed = *run_now(store.list_by_shift(kShift));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].status, OfflineSaleStatus::Synced);
    EXPECT_FALSE(listed[0].server_invoice_id);  // replaced, also by none
    EXPECT_EQ(listed[0].server_invoice_number, "FV-1");
    EXPECT_EQ(listed[0].seller_name, "Ana");
    ASSERT_TRUE(run_now(store.mark_synced(id(99), "x", "y", "z")));  // unknown id: ignored
}

TEST(MemSaleStore, FailedSalesRequeueAndDelete) {
    MemSaleStore store;
    ASSERT_TRUE(run_now(store.save(sale(1))));
    ASSERT_TRUE(run_now(store.save(sale(2))));
    // Requeueing and deleting are both limited to failed sales, so a pending one is refused with a
    // LocalDb error whose text is in the user's language.
    auto requeue_pending = run_now(store.requeue_failed(id(1)));
    ASSERT_FALSE(requeue_pending);
    EXPECT_EQ(requeue_pending.error().kind(), PosError::Kind::LocalDb);
    EXPECT_EQ(requeue_pending.error().text(), "La venta no está fallida o no existe.");
    auto delete_pending = run_now(store.delete_sale(id(1)));
    ASSERT_FALSE(delete_pending);
    EXPECT_EQ(delete_pending.error().text(), "Solo se pueden descartar ventas fallidas.");

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run_now(store.bump_attempts(id(1), "HTTP 500")));
    // A sale can be marked failed straight from Pending, with no lock taken first.
    ASSERT_TRUE(run_now(store.mark_failed(id(1), "HTTP 400: mal")));
    ASSERT_TRUE(run_now(store.mark_failed(id(2), "otra")));
    // With a limit of 1 the newer of the two failed sales is returned, so the limit applies after
    // sorting.
    auto failed = *run_now(store.list_failed(1));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].local_id, id(2));  // newest first
    // Sale 1 is the older one and comes second. Its three attempts are still there, since marking
    // it failed does not reset the count.
    EXPECT_EQ(run_now(store.list_failed(10))->at(1).attempts, 3);
    // Requeueing has to clear the attempts along with the error: a count that stayed at ten would
    // keep the sale from being locked again.
    ASSERT_TRUE(run_now(store.requeue_failed(id(1))));
    auto back = run_now(store.list_by_shift(kShift))->at(0);
    EXPECT_EQ(back.status, OfflineSaleStatus::Pending);
    EXPECT_EQ(back.attempts, 0);
    EXPECT_FALSE(back.last_error);
    ASSERT_TRUE(run_now(store.delete_sale(id(2))));
    EXPECT_EQ(run_now(store.list_by_shift(kShift))->size(), 1u);
}

TEST(MemSaleStore, FailExhaustedKeepsAServerMessage) {
    MemSaleStore store;
    ASSERT_TRUE(run_now(store.save(sale(1))));
    ASSERT_TRUE(run_now(store.save(sale(2))));
    ASSERT_TRUE(run_now(store.save(sale(3))));
    for (int i = 0; i < 10; ++i) {
        // Both sales reach the ten-attempt limit, but sale 1 has only a blank error.
        // fail_exhausted writes its own message there and leaves the server's message of sale 2
        // alone.
        ASSERT_TRUE(run_now(store.bump_attempts(id(1), "   ")));
        ASSERT_TRUE(run_now(store.bump_attempts(id(2), "HTTP 503: caído")));
    }
    EXPECT_EQ(*run_now(store.fail_exhausted()), 2);
    auto sales = *run_now(store.list_by_shift(kShift));
    EXPECT_EQ(sales[0].last_error, "Máximo de intentos de sincronización alcanzado");
    EXPECT_EQ(sales[1].last_error, "HTTP 503: caído");
    // Sale 3 was never attempted, so it stays pending and is not part of the 2 reported.
    EXPECT_EQ(sales[2].status, OfflineSaleStatus::Pending);
    // The sales are already failed, so a second pass changes nothing and counts 0.
    EXPECT_EQ(*run_now(store.fail_exhausted()), 0);
}

// Unlike the native command, the memory store counts every sale of the shift: the cash of
// a sale the server refused is still in the drawer.
TEST(MemSaleStore, CashOfAShiftCountsEverySaleOfTheShiftFailedOnesIncluded) {
    MemSaleStore store;
    ASSERT_TRUE(run_now(store.save(sale(1, "Efectivo", "100"))));
    ASSERT_TRUE(run_now(store.save(sale(2, "Tarjeta", "50"))));
    ASSERT_TRUE(run_now(store.save(sale(3, "EFE", "30.50"))));
    ASSERT_TRUE(run_now(store.mark_failed(id(3), "x")));
    auto other_shift = sale(4, "Efectivo", "7");
    other_shift.shift_id = fixtures::uuid("99999999-2222-4222-8222-222222222222");
    ASSERT_TRUE(run_now(store.save(other_shift)));
    // 100 from "Efectivo" plus 30.50 from the failed "EFE" sale makes 130.50. The card sale of 50
    // and the 7 of the other shift are left out.
    EXPECT_EQ(*run_now(store.sum_cash_by_shift(kShift)), dec("130.50"));
}

// Builds one row as the native commands answer it, with attempts fixed at 3. The arguments are
// pasted in unescaped and unchecked, so a test can pass a bad date, a blank id or an unknown
// status.
std::string row(const char* local_id, const char* created_at, const char* status = "pending") {
    return std::string(R"({"localId":")") + local_id +
           R"(","shiftId":"22222222-2222-4222-8222-222222222222","createdAt":")" + created_at +
           R"(","cartJson":"{}","totalsJson":"{}","paymentMethod":"Cash","customerId":null,"notes":null,"status":")" +
           status +
           R"(","attempts":3,"lastError":null,"serverInvoiceId":null,"customerSnapshotJson":null,"paymentJson":null,"serverInvoiceNumber":null,"sellerName":null})";
}

TEST(DeskhostSaleStore, CorruptRowsAreSkippedWithAWarning) {
    auto host = std::make_shared<fakes::FakeDeskhost>();
    // Of the four rows, the second has an unreadable date and the third a blank id, and both are
    // dropped. The fourth has an unknown status but is kept, so two sales and two warnings are
    // expected.
    host->answer("pos_list_by_shift",
                 "[" + row("00000000-0000-4000-8000-000000000001", "2025-03-07T12:00:00Z") + "," +
                     row("00000000-0000-4000-8000-000000000002", "ayer") + "," +
                     row(" ", "2025-03-07T12:00:00Z") + "," +
                     row("00000000-0000-4000-8000-000000000003", "2025-03-07T13:00:00+01:00", "raro") + "]");
    std::vector<std::string> warnings;
    // The hook refers to the local warnings vector and is set through a free function, not on the
    // store.
    set_console_warn([&](const std::string& w) { warnings.push_back(w); });
    DeskhostSaleStore store(host);
    auto sales = run_now(store.list_by_shift(kShift));
    // The hook is replaced before the assertions because a failing ASSERT returns at once, which
    // would leave it pointing at a destroyed vector.
    set_console_warn([](const std::string&) {});
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 2u);
    EXPECT_EQ((*sales)[0].local_id, id(1));
    EXPECT_EQ((*sales)[1].status, OfflineSaleStatus::Pending);  // unknown status text
    EXPECT_EQ((*sales)[1].attempts, 3);
    ASSERT_EQ(warnings.size(), 2u);
    // Warnings come in row order: the first is for the bad date and this one for the blank id.
    EXPECT_EQ(warnings[1],
              "Omitiendo venta local corrupta: No se pudo leer la base de datos local (Campo 'local_id' "
              "vacío en venta local.).");
    EXPECT_EQ(host->last().args_json, R"({"shiftId":"22222222-2222-4222-8222-222222222222"})");
}

TEST(DeskhostSaleStore, CommandsAndArguments) {
    auto host = std::make_shared<fakes::FakeDeskhost>();
    DeskhostSaleStore store(host);
    host->answer("pos_save_sale", "null");
    auto s = sale(1);
    s.seller_name = "Ana";
    ASSERT_TRUE(run_now(store.save(s)));
    // The text is compared exactly, so key order matters and unset fields must be absent. The date
    // is 1700000001 seconds after the epoch, one second for n = 1.
    EXPECT_EQ(
        host->last().args_json,
        R"({"sale":{"localId":"00000000-0000-4000-8000-000000000001","shiftId":"22222222-2222-4222-8222-222222222222",)"
        R"("createdAt":"2023-11-14T22:13:21+00:00","cartJson":"{\"lines\":[]}","totalsJson":"{\"total\":\"100\"}",)"
        R"("paymentMethod":"Efectivo","sellerName":"Ana"}})");
    host->answer("pos_mark_synced", "{}");
    // The two missing values are left out of the arguments instead of being sent as null. The "{}"
    // answer also shows that the reply need not be null for the call to succeed.
    ASSERT_TRUE(run_now(store.mark_synced(id(1), "inv", std::nullopt, std::nullopt)));
    EXPECT_EQ(host->last().args_json,
              R"({"localId":"00000000-0000-4000-8000-000000000001","serverInvoiceId":"inv"})");
    // A null answer means that no lock was obtained, which is a normal result and not a failure.
    host->answer("pos_lock_one", "null");
    EXPECT_FALSE(run_now(store.lock_one(id(1)))->has_value());
    // A corrupt row is an error here, whereas a list skips it with a warning: the caller asked for
    // this one sale and would otherwise take it for one that could not be locked.
    host->answer("pos_lock_one", row("00000000-0000-4000-8000-000000000001", "nunca"));
    auto corrupt = run_now(store.lock_one(id(1)));
    ASSERT_FALSE(corrupt);
    EXPECT_EQ(corrupt.error().kind(), PosError::Kind::LocalDb);
    // The sum arrives as a JSON string, which keeps it an exact decimal.
    host->answer("pos_sum_cash_by_shift", R"("1500.50")");
    EXPECT_EQ(*run_now(store.sum_cash_by_shift(kShift)), dec("1500.50"));
    host->answer("pos_sum_cash_by_shift", R"("mucho")");
    auto bad_sum = run_now(store.sum_cash_by_shift(kShift));
    ASSERT_FALSE(bad_sum);
    // rfind with position 0 tests for a prefix, so the parser's own detail after the colon is not
    // pinned down.
    EXPECT_EQ(bad_sum.error().text().rfind("sum_cash_by_shift inválido: ", 0), 0u);
    host->answer("pos_count_status", R"({"pending":1,"syncing":2,"synced":3,"failed":4})");
    EXPECT_EQ(*run_now(store.count_status()), (SaleCounts{1, 2, 3, 4}));
    host->answer("pos_fail_exhausted", "2");
    EXPECT_EQ(*run_now(store.fail_exhausted()), 2);
    // A localId of the wrong JSON type fails the whole answer as InvalidResponse. Row skipping
    // covers rows that decode but hold unreadable values.
    host->answer("pos_lock_pending", R"([{"localId":1}])");
    auto undecodable = run_now(store.lock_pending(5));
    ASSERT_FALSE(undecodable);
    EXPECT_EQ(undecodable.error().kind(), PosError::Kind::InvalidResponse);
    EXPECT_EQ(host->last().args_json, R"({"limit":5})");
}

TEST(SaleTexts, ClassifyPaymentCodes) {
    using Kind = quillmark_ui::domain::payment::PaymentMethodKind;
    struct Case {
        const char* code;
        Kind kind;
    };
    // Case and outer spaces are ignored, and a known word may stand beside others, as in "Pago
    // Nequi". "CASHBACK" is Other, so merely starting with a known code is not enough.
    for (const auto& c :
         {Case{"  efectivo ", Kind::Cash}, Case{"CASH", Kind::Cash}, Case{"Pago Nequi", Kind::OnlineTransfer},
          Case{"TARJETA VISA", Kind::Card}, Case{"CASHBACK", Kind::Other}, Case{"Bancolombia", Kind::Other},
          Case{"pse", Kind::OnlineTransfer}, Case{"", Kind::Other}})
        EXPECT_EQ(classify_sale_payment(c.code), c.kind) << c.code;
}

TEST(SaleTexts, TotalsAndCashParts) {
    // The total may be stored as a string or as a number. Another JSON type, text that is not JSON
    // and blank text all read as zero without an error.
    EXPECT_EQ(parse_sale_total(R"({"total":"125.50"})"), dec("125.50"));
    EXPECT_EQ(parse_sale_total(R"({"total":125})"), dec("125"));
    EXPECT_EQ(parse_sale_total(R"({"total":true})"), Decimal());
    EXPECT_EQ(parse_sale_total("no es json"), Decimal());
    EXPECT_EQ(parse_sale_total("  "), Decimal());

    struct Case {
        const char* name;
        std::optional<std::string> payment_json;
        const char* payment_method;
        const char* cash;
    };
    using Kind = quillmark_ui::domain::payment::PaymentMethodKind;
    // The drafts of 200 and 300 add up to the sale's total of 500, of which only the 200 is cash.
    const std::string mixed = "[" + fixtures::draft(Kind::Cash, "200").to_json() + "," +
                              fixtures::draft(Kind::Card, "300").to_json() + "]";
    const std::string card_only = "[" + fixtures::draft(Kind::Card, "300").to_json() + "]";
    // The stored payment is looked at before the method code. An older cash payment gives its
    // received 600 although the code says card, and an older card payment gives 0. Card drafts
    // contain no cash, so there the code decides: "EFECTIVO" gives the whole total of 500.
    const std::vector<Case> cases = {
        {"cash and card drafts", mixed, "Mixto", "200"},
        {"card draft, cash code", card_only, "EFECTIVO", "500"},
        {"older cash payment", R"({"method":"Efectivo","received":"600"})", "Tarjeta", "600"},
        {"older card payment", R"({"method":"Tarjeta","received":"600"})", "Tarjeta", "0"},
        {"nothing stored, card", std::nullopt, "Tarjeta", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineSale s;
        s.totals_json = R"({"total":"500"})";
        s.payment_json = c.payment_json;
        s.payment_method = c.payment_method;
        EXPECT_EQ(cash_amount_from_offline_sale(s), dec(c.cash));
    }
}

TEST(SaleTexts, CustomerLabel) {
    OfflineSale s;
    EXPECT_EQ(offline_sale_customer_label(s), "Consumidor Final");
    // A blank name counts as missing, so the label falls through to the notes, which are trimmed.
    s.customer_snapshot_json = R"({"name":"  "})";
    s.notes = "  Mesa 4 ";
    EXPECT_EQ(offline_sale_customer_label(s), "Mesa 4");
    // A usable name takes precedence over the notes and is returned with its outer spaces intact.
    s.customer_snapshot_json = R"({"name":" Ana "})";
    EXPECT_EQ(offline_sale_customer_label(s), " Ana ");
}

// Blank checks and trimming have to cover white space beyond ASCII, or a name of one no-break
// space would show as an empty label.
TEST(SaleTexts, UnicodeWhiteSpaceIsNoName) {
    struct Case {
        const char* name;
        std::optional<std::string> snapshot;
        std::optional<std::string> notes;
        std::string expected;
    };
    const Case cases[] = {
        {"no-break space name", R"({"name":"\u00a0"})", std::nullopt, "Consumidor Final"},
        {"ideographic space name, notes", R"({"name":"\u3000 "})", "\xC2\xA0Mesa 4\xE2\x80\x83", "Mesa 4"},
        {"notes of no-break spaces", std::nullopt, "\xC2\xA0\xC2\xA0", "Consumidor Final"},
    };
    for (const auto& c : cases) {
        OfflineSale s;
        s.customer_snapshot_json = c.snapshot;
        s.notes = c.notes;
        EXPECT_EQ(offline_sale_customer_label(s), c.expected) << c.name;
    }
}

}  // namespace

}  // namespace sale_store_test
