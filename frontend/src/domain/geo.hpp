// geo: the departments and municipalities offered by the geographic search. Every field is
// required; the municipality's department code is spelled state_code on the wire.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::geo {

struct GeoStateOption {
    std::string code;
    std::string name;

    static constexpr auto fields() {
        using namespace core::record;
        using R = GeoStateOption;
        return std::tuple{required("code", &R::code), required("name", &R::name)};
    }
    static core::record::ReadResult<GeoStateOption> from_json(std::string_view text);
};

struct GeoCityOption {
    std::string code;
    std::string name;
    std::string state_code;

    static constexpr auto fields() {
        using namespace core::record;
        using R = GeoCityOption;
        return std::tuple{required("code", &R::code), required("name", &R::name),
                          required("state_code", &R::state_code)};
    }
    static core::record::ReadResult<GeoCityOption> from_json(std::string_view text);
};

}  // namespace quillmark_ui::domain::geo
