// The cash-out voucher: what each kind prints, and when a barcode is drawn.
#include "ui/components/pos/cash_outflow_voucher.hpp"

#include <gtest/gtest.h>

#include "cash_fixture.hpp"

namespace cash_outflow_voucher_test {

using namespace cash_test;
using namespace quillmark_ui::ui::components::pos::cash_outflow_voucher;
using quillmark_ui::domain::credit_refund::CustomerCreditRefund;
using quillmark_ui::domain::credit_refund::CustomerCreditRefundLine;
using quillmark_ui::domain::expense::PosExpense;

namespace {

// Shows one voucher in the modal and reads back the printable part, so the tests can compare what
// lands on paper.
class VoucherTest : public CashFixture {
public:
    void show_voucher(CashOutflowVoucher v) {
        mount([this, v] {
            // The signal is created inside the view, so it belongs to the mounted tree and a fresh
            // one is made on each mount. The handle is copied into cell, and both callbacks
            // capture that copy instead of the fixture: the first reads the current voucher, the
            // second empties it, which closes the modal.
            voucher = toolkit::reactive::create_signal<std::optional<CashOutflowVoucher>>(v);
            auto cell = voucher;
            return CashOutflowVoucherModal(
                {[cell] { return cell.get(); }, [cell] { cell.set(std::nullopt); }});
        });
    }
    // Reads the print area alone, leaving out the modal's own buttons; empty when no such area is
    // rendered.
    std::string printed() const {
        for (auto n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "id") == std::string("pos-cash-outflow-print")) return doc->text_content(n);
        return {};
    }
    bool has_barcode() const {
        return !doc->find_all(doc->body(), "svg").empty() && printed().find("CE") != std::string::npos;
    }
    toolkit::reactive::Signal<std::optional<CashOutflowVoucher>> voucher{std::nullopt};
};

}  // namespace

// A missing number and one made of blanks both go without a barcode, but the header treats them
// differently: the missing one prints a dash, the blanks are printed as they are.
TEST_F(VoucherTest, AnExpenseShowsThePurchaseAccountAndABarcodeOnlyForARealNumber) {
    struct Case {
        std::optional<std::string> number;
        bool barcode;
        std::string header;
    };
    for (const auto& c :
         {Case{"CE-12", true, "CE-12"}, Case{std::nullopt, false, "—"}, Case{"   ", false, "   "}}) {
        SCOPED_TRACE(c.header);
        PosExpense e;
        e.voucher_number = c.number;
        e.voucher_date = at(6, 9, 5);
        e.amount = dec("15000");
        // Both account pairs are set on purpose: the voucher has to print the purchase account,
        // 519530 Útiles, in preference to the general expense account, 5195 Otros.
        e.purchase_expense_account_code = "519530";
        e.purchase_expense_account_name = "Útiles";
        e.expense_account_code = "5195";
        e.expense_account_name = "Otros";
        show_voucher(ExpenseVoucher{e, std::string("Papelería El Punto")});
        const std::string text = printed();
        // The text of neighbouring elements is joined without separators, so title, number and
        // date run together, as in "Comprobante de gastoCE-1206/03/2025 09:05".
        EXPECT_NE(text.find("Comprobante de gasto" + c.header + "06/03/2025 09:05"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Tercero: Papelería El Punto"), std::string::npos);
        EXPECT_NE(text.find("Cuenta gasto: 519530 Útiles"), std::string::npos);
        // No payment source was set on this expense, so the voucher prints a dash in its place.
        EXPECT_NE(text.find("Pagado desde: —"), std::string::npos);
        EXPECT_NE(text.find("Monto$15.000"), std::string::npos);
        EXPECT_EQ(!doc->find_all(doc->body(), "svg").empty(), c.barcode);
        // The tree is torn down before the next case mounts its own voucher.
        root.dispose();
    }
}

TEST_F(VoucherTest, ARefundShowsItsBalancesAndLinesByKind) {
    CustomerCreditRefund r;
    r.voucher_number = "RS-3";
    r.voucher_date = at(6, 10, 0);
    r.customer_name = "Ana Gómez";
    r.payment_source_account_code = "110505";
    // The figures agree with each other: 20000 - 5000 leaves 15000, and the two lines below, 3000
    // + 2000, make up the 5000 paid.
    r.balance_before = dec("20000");
    r.amount_paid = dec("5000");
    r.balance_after = dec("15000");
    // The first field is the line's kind, the third its document number and the last its amount.
    // The two kinds differ in how they are capitalised, and each still has to get its own printed
    // name, "Anticipo" or "Nota crédito".
    CustomerCreditRefundLine advance{"advance", {}, std::string("AN-1"), {}, {}, dec("3000")};
    CustomerCreditRefundLine memo{"CreditMemo", {}, std::string("NC-2"), {}, {}, dec("2000")};
    r.lines = {advance, memo};
    show_voucher(RefundVoucher{r});
    const std::string text = printed();
    EXPECT_NE(text.find("Reembolso a clienteRS-3"), std::string::npos) << text;
    // The account has a code but no name, so the code is followed by the separating space and
    // nothing more.
    EXPECT_NE(text.find("Origen: 110505 "), std::string::npos);
    // The sign is the Unicode minus U+2212, not a hyphen, so a search with a plain "-" would miss
    // it.
    EXPECT_NE(text.find("Monto entregado\u2212$5.000"), std::string::npos);
    EXPECT_NE(text.find("Saldo restante$15.000"), std::string::npos);
    EXPECT_NE(text.find("Anticipo AN-1$3.000"), std::string::npos);
    EXPECT_NE(text.find("Nota crédito NC-2$2.000"), std::string::npos);
    root.dispose();

    // Without lines the whole accounting section goes, including its heading.
    r.lines.clear();
    show_voucher(RefundVoucher{r});
    EXPECT_EQ(printed().find("Detalle contable"), std::string::npos);
}

}  // namespace cash_outflow_voucher_test
