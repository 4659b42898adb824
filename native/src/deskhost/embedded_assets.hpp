// deskhost embedded assets: the served files linked into the program.
// The definitions are generated at build time from build/dist (see app/CMakeLists.txt).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "deskhost/asset_table.hpp"

namespace deskhost {

std::span<const EmbeddedAsset> embedded_assets();
// embedded_global_script_hashes: one element, the CSP hash of the script loader.
std::vector<std::string> embedded_global_script_hashes();

}  // namespace deskhost
