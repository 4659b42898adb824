#include "domain/geo.hpp"

namespace quillmark_ui::domain::geo {

tl::expected<GeoStateOption, std::string> GeoStateOption::from_json(std::string_view text) {
    return core::record::from_json<GeoStateOption>(text);
}

tl::expected<GeoCityOption, std::string> GeoCityOption::from_json(std::string_view text) {
    return core::record::from_json<GeoCityOption>(text);
}

}  // namespace quillmark_ui::domain::geo
