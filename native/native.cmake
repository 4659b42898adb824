# Extra native build steps: the SQL migrations and the window icon compiled into
# velmora_native, and the command-line tool pos-invoke.

# Each native/migrations/NNNN_words.sql becomes one embedded migration: version NNNN,
# description "words" with blanks for underscores, and the file's exact bytes.
file(GLOB VELMORA_MIGRATION_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/migrations/*.sql)
list(SORT VELMORA_MIGRATION_FILES)
set(_gen "// Generated from native/migrations by native.cmake; do not edit.\n")
string(APPEND _gen "#include \"db/embedded_migrations.hpp\"\n\nnamespace quillmark_lib::db {\nnamespace {\n")
set(_entries "")
set(_index 0)
foreach(sql IN LISTS VELMORA_MIGRATION_FILES)
  get_filename_component(_name ${sql} NAME_WE)
  string(REGEX MATCH "^([0-9]+)_(.*)$" _ok ${_name})
  if(NOT _ok)
    message(FATAL_ERROR "migration file name must be NNNN_description.sql: ${sql}")
  endif()
  math(EXPR _version "${CMAKE_MATCH_1} + 0")
  string(REPLACE "_" " " _description "${CMAKE_MATCH_2}")
  file(READ ${sql} _hex HEX)
  string(LENGTH "${_hex}" _hexlen)
  math(EXPR _size "${_hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(APPEND _gen "const unsigned char sql_${_index}[] = {${_bytes}0x00};\n")
  string(APPEND _entries "    {${_version}, \"${_description}\", {reinterpret_cast<const char*>(sql_${_index}), ${_size}}},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
string(APPEND _gen "}  // namespace\n\nconst std::vector<EmbeddedMigrationFile>& embedded_migration_files() {\n")
string(APPEND _gen "    static const std::vector<EmbeddedMigrationFile> files = {\n${_entries}    };\n    return files;\n}\n\n}  // namespace quillmark_lib::db\n")
set(_gen_file ${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_migrations.cpp)
file(CONFIGURE OUTPUT ${_gen_file} CONTENT "${_gen}" @ONLY)

# The window icon is the icon set's own 32 x 32 image, compiled in byte for byte.
set(_icon ${CMAKE_CURRENT_SOURCE_DIR}/../app/icons/32x32.png)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_icon})
file(READ ${_icon} _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
set(_icon_gen "// Generated from app/icons/32x32.png by native.cmake; do not edit.\n")
string(APPEND _icon_gen "#include \"lib/window_icon.hpp\"\n\nnamespace quillmark_lib {\nnamespace {\n\n")
string(APPEND _icon_gen "const std::uint8_t icon_png[] = {${_bytes}};\n\n}  // namespace\n\n")
string(APPEND _icon_gen "std::span<const std::uint8_t> window_icon_png() {\n    return icon_png;\n}\n\n}  // namespace quillmark_lib\n")
set(_icon_file ${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon.cpp)
file(CONFIGURE OUTPUT ${_icon_file} CONTENT "${_icon_gen}" @ONLY)

if(TARGET velmora_native)
  target_sources(velmora_native PRIVATE ${_gen_file} ${_icon_file})
  target_link_libraries(velmora_native PRIVATE OpenSSL::Crypto)

  add_executable(pos-invoke ${CMAKE_CURRENT_SOURCE_DIR}/tools/pos_invoke.cpp)
  target_link_libraries(pos-invoke PRIVATE velmora_native velmora_warnings)
endif()

# The tool's own tests run the built binary; make sure it is there first.
function(_velmora_tool_test_deps)
  if(TARGET tools_tests AND TARGET pos-invoke)
    add_dependencies(tools_tests pos-invoke)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _velmora_tool_test_deps)
