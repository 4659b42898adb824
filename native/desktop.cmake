# The desktop program: the platform layer (the only code that includes GTK or WebKit) and
# velmora-pos, which embeds the served front end from build/dist (app/CMakeLists.txt).
pkg_check_modules(GTK4_X11 REQUIRED IMPORTED_TARGET gtk4-x11 x11)

# The plain C++ half of the platform layer: assets and bridge texts, testable without GTK.
add_library(velmora_asset_table STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/src/deskhost/asset_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/deskhost/bridge_scripts.cpp)
target_include_directories(velmora_asset_table PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_link_libraries(velmora_asset_table PUBLIC velmora_common tl::expected PkgConfig::BROTLI PRIVATE velmora_warnings)

add_library(velmora_deskhost STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/src/deskhost/host.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/deskhost/gtk_compat.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/deskhost/kept_cookies.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/deskhost/page_settings.cpp)
target_link_libraries(velmora_deskhost
  PUBLIC velmora_asset_table velmora_native PkgConfig::GTK4 PkgConfig::WEBKITGTK PkgConfig::GTK4_X11
  PRIVATE velmora_warnings)

# The served files come from the WebAssembly build; without it there is nothing to embed.
if(VELMORA_WASM)
  add_executable(velmora-pos
    ${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/lib/command_line.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/lib/run.cpp)
  target_link_libraries(velmora-pos PRIVATE velmora_deskhost velmora_native velmora_app_assets velmora_warnings)
endif()
