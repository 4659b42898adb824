// primary_payment: the payment a receipt names as "the" payment of a document: the draft
// with the largest amount, the last one among equal amounts.
#pragma once

#include <optional>
#include <vector>

#include "domain/payment.hpp"

namespace quillmark_ui::application::primary_payment {

// largest_draft: none when there are no drafts.
inline std::optional<domain::payment::PaymentDraft> largest_draft(
    const std::vector<domain::payment::PaymentDraft>& drafts) {
    const domain::payment::PaymentDraft* best = nullptr;
    for (const auto& d : drafts)
        if (best == nullptr || d.amount >= best->amount) best = &d;
    if (best == nullptr) return std::nullopt;
    return *best;
}

}  // namespace quillmark_ui::application::primary_payment
