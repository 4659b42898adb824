#include "domain/geo.hpp"

namespace quillmark_ui::domain::geo {

core::record::ReadResult<GeoStateOption> GeoStateOption::from_json(std::string_view text) {
    return core::record::from_json<GeoStateOption>(text);
}

core::record::ReadResult<GeoCityOption> GeoCityOption::from_json(std::string_view text) {
    return core::record::from_json<GeoCityOption>(text);
}

}  // namespace quillmark_ui::domain::geo
