// auth: the signed-in cashier and the register the terminal is paired with, with the role
// tests and rights derived from them. Invariant: roles compare without ASCII case and are
// never trimmed, so a role with a stray space grants nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::auth {

using core::Decimal;
using core::Uuid;

// A payment method open to the cashier, with the account it refers to. The texts and the account
// members are optional one by one, so an account id may come without a name; test the very member
// you use.
struct PosPaymentMethodConfig {
    Uuid pos_payment_method_id;
    std::optional<std::string> pos_payment_method_code;
    std::optional<std::string> pos_payment_method_name;
    std::optional<Uuid> account_id;
    std::optional<std::string> account_code;
    std::optional<std::string> account_name;
    bool account_is_cash_or_bank = false;
    // Held for callers: the types here apply no limit from it.
    Decimal max_discount_percent;
    // The one flag in this struct that starts as true: a method built in code with nothing set is
    // enabled, but is not the default.
    bool is_enabled = true;
    bool is_default = false;

    // Ties each JSON key to a member for the record templates. The key is a string of its own, so
    // renaming a member leaves the JSON as it was, while a new member stays out of the JSON until
    // it is listed here.
    static constexpr auto fields() {
        using namespace core::record;
        using R = PosPaymentMethodConfig;
        return std::tuple{required("posPaymentMethodId", &R::pos_payment_method_id),
                          optional("posPaymentMethodCode", &R::pos_payment_method_code).array_required(),
                          optional("posPaymentMethodName", &R::pos_payment_method_name).array_required(),
                          optional("accountId", &R::account_id),
                          optional("accountCode", &R::account_code),
                          optional("accountName", &R::account_name),
                          defaulted("accountIsCashOrBank", &R::account_is_cash_or_bank),
                          defaulted("maxDiscountPercent", &R::max_discount_percent),
                          defaulted("isEnabled", &R::is_enabled),
                          defaulted("isDefault", &R::is_default)};
    }
    static core::record::ReadResult<PosPaymentMethodConfig> from_json(std::string_view text);
    std::string to_json() const;
    // Compares every member, including one that fields() does not list; such a member would be
    // lost on the way through JSON and could make the copy unequal to its source.
    friend bool operator==(const PosPaymentMethodConfig&, const PosPaymentMethodConfig&) = default;
};

// A warehouse and the texts that can stand for it. Both texts may be absent or blank;
// warehouse_display_label then goes from name to code to the id, which is the one member that is
// not optional.
struct PosWarehouseConfig {
    Uuid warehouse_id;
    std::optional<std::string> code;
    std::optional<std::string> name;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosWarehouseConfig;
        return std::tuple{required("warehouseId", &R::warehouse_id),
                          optional("code", &R::code).array_required(),
                          optional("name", &R::name).array_required()};
    }
    static core::record::ReadResult<PosWarehouseConfig> from_json(std::string_view text);
    std::string to_json() const;
    friend bool operator==(const PosWarehouseConfig&, const PosWarehouseConfig&) = default;
};

// An invoice term. Title and content are plain strings, so they have no absent state, but an empty
// string still fits the type.
struct PosInvoiceTermConfig {
    Uuid id;
    std::string title;
    std::string content;
    // Nothing in this type keeps the flag to one term of a list, so code looking for the default
    // must cope with none or several.
    bool is_default = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosInvoiceTermConfig;
        return std::tuple{required("id", &R::id), required("title", &R::title),
                          required("content", &R::content), defaulted("isDefault", &R::is_default)};
    }
    static core::record::ReadResult<PosInvoiceTermConfig> from_json(std::string_view text);
    std::string to_json() const;
    friend bool operator==(const PosInvoiceTermConfig&, const PosInvoiceTermConfig&) = default;
};

// A cost center, shaped like PosWarehouseConfig plus a default flag.
struct CostCenterConfig {
    Uuid cost_center_id;
    std::optional<std::string> code;
    std::optional<std::string> name;
    bool is_default = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CostCenterConfig;
        // The code and name keys are spelled as in PosWarehouseConfig; the id key tells the two
        // shapes apart.
        return std::tuple{
            required("costCenterId", &R::cost_center_id), optional("code", &R::code).array_required(),
            optional("name", &R::name).array_required(), defaulted("isDefault", &R::is_default)};
    }
    static core::record::ReadResult<CostCenterConfig> from_json(std::string_view text);
    std::string to_json() const;
    friend bool operator==(const CostCenterConfig&, const CostCenterConfig&) = default;
};

// Data read once and then questioned: the methods compute their answers from the members on every
// call, so a changed role or register flag takes effect at once. The flags start as false, which
// withholds what they would allow until it is granted.
struct PosCashierIdentity {
    Uuid user_id;
    Uuid tenant_id;
    std::string display_name;
    std::string internal_email;
    // Several roles may be held at once; an entry that matches none of the three names tested
    // below simply grants nothing here.
    std::vector<std::string> roles;
    // Not consulted by the methods of this type: their answers rest on roles and register flags,
    // so adding an entry here changes none of them.
    std::vector<std::string> permissions;
    // Register and branch members are optional one by one; an id may be present without its name.
    std::optional<Uuid> register_id;
    std::optional<std::string> register_name;
    std::optional<std::string> register_code;
    std::optional<Uuid> branch_id;
    std::optional<std::string> branch_name;
    std::vector<PosPaymentMethodConfig> allowed_payment_methods;
    // Second source for warehouse_display_label: read only when allowed_warehouses is empty, and
    // the label is then the bare id.
    std::vector<Uuid> allowed_warehouse_ids;
    // Order matters: the first entry is the label's fallback when the selection is none or not
    // listed.
    std::vector<PosWarehouseConfig> allowed_warehouses;
    std::vector<PosInvoiceTermConfig> invoice_terms;
    std::vector<CostCenterConfig> allowed_cost_centers;
    bool allows_partial_payments = false;
    bool allows_credit_payments = false;
    // Starts empty, which is not order mode, since is_order_mode asks for the word "order".
    std::string register_mode;
    bool allow_order_payment_from_pos = false;
    // Necessary but not sufficient: can_adjust_inventory also asks for one of the three roles.
    // While this is false, even an administrator cannot adjust inventory.
    bool allows_inventory_adjustment = false;
    bool allows_layaway = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosCashierIdentity;
        // The user, tenant, display name and email keys carry a snake_case alias beside the
        // camelCase one; the other keys are listed with a single spelling.
        return std::tuple{required("userId", &R::user_id).alias("user_id"),
                          required("tenantId", &R::tenant_id).alias("tenant_id"),
                          required("displayName", &R::display_name).alias("display_name"),
                          required("internalEmail", &R::internal_email).alias("internal_email"),
                          required("roles", &R::roles),
                          required("permissions", &R::permissions),
                          optional("registerId", &R::register_id),
                          optional("registerName", &R::register_name),
                          optional("registerCode", &R::register_code),
                          optional("branchId", &R::branch_id),
                          optional("branchName", &R::branch_name),
                          defaulted("allowedPaymentMethods", &R::allowed_payment_methods),
                          defaulted("allowedWarehouseIds", &R::allowed_warehouse_ids),
                          defaulted("allowedWarehouses", &R::allowed_warehouses),
                          defaulted("invoiceTerms", &R::invoice_terms),
                          defaulted("allowedCostCenters", &R::allowed_cost_centers),
                          defaulted("allowsPartialPayments", &R::allows_partial_payments),
                          defaulted("allowsCreditPayments", &R::allows_credit_payments),
                          defaulted("registerMode", &R::register_mode),
                          defaulted("allowOrderPaymentFromPos", &R::allow_order_payment_from_pos),
                          defaulted("allowsInventoryAdjustment", &R::allows_inventory_adjustment),
                          defaulted("allowsLayaway", &R::allows_layaway)};
    }
    static core::record::ReadResult<PosCashierIdentity> from_json(std::string_view text);
    std::string to_json() const;
    // Lists are compared in order, so the same roles in another sequence make two identities
    // unequal although their rights are the same.
    friend bool operator==(const PosCashierIdentity&, const PosCashierIdentity&) = default;

    bool is_admin_pos() const;     // "Admin POS"
    bool is_supervisor() const;    // "Supervisor POS"
    bool is_cajero_gasto() const;  // "Cajero Gasto"
    // can_adjust_inventory: the register allows it and the cashier holds one of the three roles.
    bool can_adjust_inventory() const;
    // can_adjust_inventory_admin: the register allows it and the cashier is an administrator.
    bool can_adjust_inventory_admin() const;
    // can_manage_expenses: any of the three roles; no register flag is consulted.
    bool can_manage_expenses() const;
    // is_order_mode: registerMode is "order" without ASCII case, untrimmed.
    bool is_order_mode() const;
    // pos_home_path: "/expenses" for an expense cashier (whatever other roles), else "/pos".
    std::string_view pos_home_path() const;
    // warehouse_display_label: the name, else the code, else the id of the chosen warehouse.
    std::optional<std::string> warehouse_display_label(const std::optional<Uuid>& selected) const;

private:
    // Private, so callers ask through the named tests and the role spellings stay in auth.cpp.
    bool has_role(std::string_view role) const;
};

}  // namespace quillmark_ui::domain::auth
