// geo_api: departments and cities for the shipping address form, and the state code of a
// department typed by name. Every query value travels percent-encoded byte by byte.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/geo.hpp"
#include "infrastructure/api/http_client.hpp"

namespace quillmark_ui::infrastructure::api::geo_api {

using core::Result;
using domain::geo::GeoCityOption;
using domain::geo::GeoStateOption;

// states_url / cities_url: the query and state code trimmed, the country code as given.
Result<std::string> states_url(std::string_view base_url, std::string_view country, std::string_view query);
Result<std::vector<GeoStateOption>> read_states(const Result<std::string>& answer);
Result<std::string> cities_url(std::string_view base_url, std::string_view country,
                               std::string_view state_code, std::string_view query);
Result<std::vector<GeoCityOption>> read_cities(const Result<std::string>& answer);
// pick_state_code: the state whose name equals `name` ignoring ASCII case, else the only
// one whose lowercased name contains the lowercased name; none otherwise.
std::optional<std::string> pick_state_code(const std::vector<GeoStateOption>& states, std::string_view name);
// lowercase: the UTF-8 text with every character lowercased.
std::string lowercase(std::string_view text);

Task<Result<std::vector<GeoStateOption>>> search_states(http_client::ApiEnv env, std::string country,
                                                        std::string query);
Task<Result<std::vector<GeoCityOption>>> search_cities(http_client::ApiEnv env, std::string country,
                                                       std::string state_code, std::string query);
// resolve_state_code: none for a blank name and on any failure.
Task<std::optional<std::string>> resolve_state_code(http_client::ApiEnv env, std::string country,
                                                    std::string department_name);

}  // namespace quillmark_ui::infrastructure::api::geo_api
