// deskhost embedded assets: the served files and the window icon linked into the program.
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
// embedded_window_icon_png: the 32 x 32 RGBA PNG that the setup step puts on window "main".
std::span<const std::uint8_t> embedded_window_icon_png();

}  // namespace deskhost
