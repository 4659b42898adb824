// parked_store: the open carts (tabs) of a shift, stored after every change so that a
// reload or a restart finds them as they were.
//
// The native store keeps only what the back end's record has room for: a tab read back
// from it has no payment drafts (unless an older single payment is stored), both dialog
// flags false and no supervisor override. The memory store keeps the whole tab.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/datetime.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "core/try.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"
#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/storage/parked_sale.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::infrastructure::storage::parked_store {

using core::DateTime;
using core::Result;
using core::Uuid;
using domain::cart::PosCart;
using domain::customer::CustomerDraft;
using domain::payment::PaymentDraft;
using domain::payment::PaymentMethodKind;
using parked_sale::ParkedSale;

struct ParkedSaleDto {
    std::string id;
    std::string shift_id;
    std::string label;
    std::string cart_json;
    std::optional<std::string> customer_label;
    std::optional<std::string> payment_method;
    std::string created_at;
    std::string updated_at;
    std::optional<std::string> customer_json;
    std::optional<std::string> payment_json;
    std::optional<std::string> payment_drafts_json;
    bool payment_modal_open = false;
    bool checkout_deferred = false;
    std::optional<std::string> override_user_id;
    std::optional<std::string> override_expires_at;

    static constexpr auto fields() {
        using namespace core::record;
        using D = ParkedSaleDto;
        return std::tuple{required("id", &D::id),
                          required("shiftId", &D::shift_id),
                          required("label", &D::label),
                          required("cartJson", &D::cart_json),
                          optional("customerLabel", &D::customer_label).omit_none(),
                          optional("paymentMethod", &D::payment_method).omit_none(),
                          required("createdAt", &D::created_at),
                          required("updatedAt", &D::updated_at),
                          optional("customerJson", &D::customer_json).omit_none(),
                          optional("paymentJson", &D::payment_json).read_only(),
                          optional("paymentDraftsJson", &D::payment_drafts_json).omit_none(),
                          defaulted("paymentModalOpen", &D::payment_modal_open),
                          defaulted("checkoutDeferred", &D::checkout_deferred),
                          optional("overrideUserId", &D::override_user_id).omit_none(),
                          optional("overrideExpiresAt", &D::override_expires_at).omit_none()};
    }
};

struct ListArgs {
    std::string shift_id;
    static constexpr auto fields() {
        return std::tuple{core::record::required("shiftId", &ListArgs::shift_id)};
    }
};
struct UpsertArgs {
    ParkedSaleDto parked;
    static constexpr auto fields() {
        return std::tuple{core::record::required("parked", &UpsertArgs::parked)};
    }
};
struct IdArgs {
    std::string id;
    static constexpr auto fields() { return std::tuple{core::record::required("id", &IdArgs::id)}; }
};

// parse_payment_method: "Card", "OnlineTransfer" and "Other" as written; anything else Cash.
PaymentMethodKind parse_payment_method(std::string_view text);
Result<ParkedSaleDto> parked_to_dto(const ParkedSale& tab);
// parked_from_dto: `random` names the draft made from an older single payment.
Result<ParkedSale> parked_from_dto(const ParkedSaleDto& dto, const core::uuid::RandomSource& random);

class ParkedStore {
public:
    virtual ~ParkedStore() = default;
    virtual Task<Result<std::vector<ParkedSale>>> list(Uuid shift_id) = 0;
    virtual Task<Result<void>> upsert(ParkedSale tab) = 0;
    virtual Task<Result<void>> remove(Uuid id) = 0;  // the store's `delete`
};

class DeskhostParkedStore final : public ParkedStore {
public:
    DeskhostParkedStore(deskhost::commands::HostPtr host, core::uuid::RandomSource random)
        : host_(std::move(host)), random_(std::move(random)) {}
    Task<Result<std::vector<ParkedSale>>> list(Uuid shift_id) override;
    Task<Result<void>> upsert(ParkedSale tab) override;
    Task<Result<void>> remove(Uuid id) override;

private:
    deskhost::commands::HostPtr host_;
    core::uuid::RandomSource random_;
};

class MemParkedStore final : public ParkedStore {
public:
    Task<Result<std::vector<ParkedSale>>> list(Uuid shift_id) override;
    Task<Result<void>> upsert(ParkedSale tab) override;
    Task<Result<void>> remove(Uuid id) override;

private:
    std::mutex lock_;
    std::vector<ParkedSale> tabs_;
};

std::shared_ptr<ParkedStore> build_default_store(deskhost::commands::HostPtr host,
                                                 core::uuid::RandomSource random);
std::shared_ptr<ParkedStore> build_default_store();

}  // namespace quillmark_ui::infrastructure::storage::parked_store
