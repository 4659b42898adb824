// update::semver: Semantic Versioning 2.0.0 versions, parsed strictly and ordered by precedence.
//
// The grammar is the standard's: MAJOR.MINOR.PATCH, each a number without leading zero, then an
// optional "-" pre-release of dot-separated identifiers and an optional "+" build metadata.
// Build metadata is kept for display only and never takes part in the order: a build of the
// running version is not newer than it, or the program would be offered itself forever.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

namespace quillmark_lib::update {

struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre_release;  // identifiers as written
    std::string build;                     // metadata after "+", without it

    std::string to_string() const;
};

// parse_version: the whole text (nothing trimmed) as a version, or the reason it is not one.
[[nodiscard]] UpdateResult<Version> parse_version(std::string_view text);

// compare_precedence: the standard's precedence; build metadata is ignored.
[[nodiscard]] std::strong_ordering compare_precedence(const Version& a, const Version& b);

}  // namespace quillmark_lib::update
