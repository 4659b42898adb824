// shipping_address_form: the shipping address of a fulfilled order, with department and
// city picked from the official geography catalogue through search fields that suggest
// as the cashier types. The city search is limited to the chosen department's code, so the
// city stays locked until a department code is known.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/sales_orders.hpp"
#include "domain/customer.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::shipping_address_form {

using domain::customer::ShippingAddressDraft;
using toolkit::reactive::Signal;

struct GeoPickOption {
    std::string label;
    std::string code;
    std::optional<std::string> detail;
    friend bool operator==(const GeoPickOption&, const GeoPickOption&) = default;
};

struct GeoSearchComboboxProps {
    std::string label;
    std::string placeholder;
    std::string helper;
    std::string locked_hint;
    Signal<std::string> value;
    Signal<std::string> code;
    Signal<std::vector<GeoPickOption>> options;
    Signal<bool> panel_open;
    Signal<bool> loading;
    toolkit::Fn<bool()> disabled;
    toolkit::Fn<void(std::string)> on_query;
    toolkit::Fn<void(GeoPickOption)> on_pick;
};

toolkit::dom::Node GeoSearchCombobox(GeoSearchComboboxProps props);

struct ShippingAddressFormProps {
    Signal<application::sales_orders::PosOrderDetail> order;
    Signal<ShippingAddressDraft> shipping_address;
    Signal<std::vector<GeoPickOption>> dept_options;
    Signal<std::vector<GeoPickOption>> city_options;
    Signal<bool> dept_panel_open;
    Signal<bool> city_panel_open;
    Signal<bool> dept_loading;
    Signal<bool> city_loading;
    toolkit::Fn<void()> on_confirm;
};

toolkit::dom::Node ShippingAddressForm(ShippingAddressFormProps props);

}  // namespace quillmark_ui::ui::components::pos::shipping_address_form
