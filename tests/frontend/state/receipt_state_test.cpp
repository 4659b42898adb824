// ReceiptState: one receipt at a time: showing another replaces it, closing clears it.
#include "state/receipt_state.hpp"

#include <gtest/gtest.h>

namespace receipt_state_test {

namespace {

using namespace quillmark_ui::state::receipt_state;

InvoiceSnapshot numbered(const char* number) {
    InvoiceSnapshot s{};
    s.document_number = number;
    return s;
}

TEST(ReceiptState, ShowsOneReceiptAtATime) {
    ReceiptState receipt;
    EXPECT_FALSE(receipt.snapshot().get_untracked());
    receipt.show(numbered("FV-1"));
    receipt.show(numbered("FV-2"));
    ASSERT_TRUE(receipt.snapshot().get_untracked());
    EXPECT_EQ(receipt.snapshot().get_untracked()->document_number, "FV-2");
    receipt.close();
    EXPECT_FALSE(receipt.snapshot().get_untracked());
}

}  // namespace

}  // namespace receipt_state_test
