// JSON reader: any bytes either fail with a position or give a value whose compact form
// reads back to the same compact form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/json/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = common::json::parse(text);
    if (!value) {
        if (value.error().message.empty() || value.error().line == 0 || value.error().column == 0)
            std::abort();
        return 0;
    }
    (void)common::json::describe(*value);
    const std::string written = common::json::write(*value);
    auto again = common::json::parse(written);
    if (!again || common::json::write(*again) != written) std::abort();
    return 0;
}
