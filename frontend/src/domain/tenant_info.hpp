// tenant_info: the shop's company data shown in the header and printed on receipts. The
// default (nil tenant, empty name, nothing else) stands in until the server has answered.
#pragma once

#include <optional>
#include <string>

#include "core/uuid.hpp"

namespace quillmark_ui::domain::tenant_info {

struct TenantPosInfo {
    core::Uuid tenant_id;
    std::string company_name;
    std::optional<std::string> nit;
    std::optional<std::string> address;
    std::optional<std::string> phone;
    std::optional<std::string> logo_url;
    // logo_base64: an image source as text; the receipt shows it when it is not blank.
    std::optional<std::string> logo_base64;
};

}  // namespace quillmark_ui::domain::tenant_info
