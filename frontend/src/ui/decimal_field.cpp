// decimal_field: typed text in, parsed amount out.
#include "ui/decimal_field.hpp"

#include "core/money.hpp"

namespace quillmark_ui::ui::decimal_field {

// The memo captures its own handle on the `text` signal and reads it through `get()`, so a later
// edit is parsed again; a refused text arrives as the error side.
DecimalField create_decimal_field(std::string initial) {
    auto text = toolkit::reactive::create_signal(std::move(initial));
    auto amount = toolkit::reactive::create_memo([text]() -> tl::expected<core::Decimal, std::string> {
        return core::money::parse_initial_cash(text.get());
    });
    return DecimalField{text, amount};
}

}  // namespace quillmark_ui::ui::decimal_field
