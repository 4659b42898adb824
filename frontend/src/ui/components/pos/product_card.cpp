/*
 * Builds a tile from two stacks of nodes, the picture area with its badges and the text lines
 * below it, and wraps both in a single button. The props live in a shared block that the click
 * handler keeps, while the picture has its own copies of the address and the name. Apart from the
 * picture's load failure nothing here is reactive: a tile shows the product as it was when built.
 */
#include "ui/components/pos/product_card.hpp"

#include <memory>
#include <string>
#include <vector>

#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::product_card {

using namespace toolkit::dom;

Node ProductCard(ProductCardProps props) {
    auto m = std::make_shared<ProductCardProps>(std::move(props));
    // Refers into the shared props, so it is valid during the build; closures that run later
    // capture `m` or copies.
    const CatalogProduct& product = m->product;
    const auto stock = product.stock_qty();

    std::vector<Node> image;
    if (product.image_url) {
        // A picture that cannot be loaded (offline, gone from the server) leaves the grey
        // area rather than the browser's broken-image mark and the name over the badges.
        toolkit::reactive::Signal<bool> broken{false};
        // The picture goes in first: the badges are positioned too and come later in the same
        // area, so they paint over it. A load error sets `broken`, which takes the picture out and
        // leaves the badges in place.
        image.push_back(show([broken] { return !broken.get(); },
                             [url = *product.image_url, name = product.name, broken] {
                                 return img(attr("src", url), attr("alt", name), attr("loading", "lazy"),
                                            cls("absolute inset-0 w-full h-full object-cover"),
                                            on("error", [broken] { broken.set(true); }));
                             }));
    }
    if (product.iva_percent.is_positive())
        image.push_back(
            span(cls("absolute top-1.5 right-1.5 rounded-md bg-white/90 px-1.5 py-0.5 text-[11px] "
                     "font-semibold text-slate-700 shadow-sm"),
                 "IVA " + product.iva_percent.to_string() + "%"));
    // Zero and negative stock both get the mark.
    if (!stock.is_positive())
        image.push_back(
            span(attr("title", "Sin stock disponible"), attr("aria-label", "Sin stock disponible"),
                 cls("absolute bottom-1.5 left-1.5 w-6 h-6 rounded-full bg-red-600 text-white text-sm "
                     "font-bold flex items-center justify-center shadow"),
                 "!"));

    // Every line keeps its height, empty or not: all tiles are as tall, so the grid's rows lie
    // one pitch apart and a scrolled grid knows which row is where without measuring each.
    std::vector<Node> details;
    details.push_back(
        span(cls("text-[11px] leading-4 min-h-4 uppercase tracking-wide text-slate-500 truncate"),
             product.category));
    // The minimum height is two lines at this line spacing: 2 x 1.375 = 2.75em. A longer name is
    // cut after the second line.
    details.push_back(
        span(cls("text-sm font-semibold text-slate-900 leading-snug min-h-[2.75em] line-clamp-2 break-words"),
             product.name));
    // A product without attributes still gets its span, with empty text, so the line keeps its
    // place.
    details.push_back(span(cls("text-xs leading-4 min-h-4 text-slate-500 line-clamp-1 break-words"),
                           domain::product::format_variant_attributes(product.attributes).value_or("")));
    // The automatic top margin pushes the price row to the tile's bottom edge. The plus sign is a
    // decoration hidden from screen readers, since the button around it does the adding.
    details.push_back(
        div(cls("mt-auto flex items-end justify-between gap-2 pt-1"),
            div(cls("flex flex-col min-w-0"),
                span(cls("text-base font-bold text-slate-900"),
                     core::money::format_cop_columbia(product.unit_price)),
                span(cls("text-xs text-slate-500"), "Stock: " + stock.normalize().to_string())),
            span(attr("aria-hidden", "true"),
                 cls("shrink-0 w-8 h-8 rounded-full bg-indigo-600 text-white text-lg font-bold flex "
                     "items-center justify-center"),
                 "+")));

    // Each click hands over a copy of the product, so the tile keeps its own for the next click.
    return button(
        attr("type", "button"),
        cls("group flex flex-col text-left rounded-xl border border-slate-200 bg-white overflow-hidden "
            "shadow-sm hover:border-indigo-300 hover:shadow focus:outline-none focus:ring-2 "
            "focus:ring-indigo-500"),
        on("click", [m] { m->on_add(m->product); }),
        div(cls("relative w-full aspect-[4/3] bg-slate-100"), std::move(image)),
        div(cls("flex flex-col gap-0.5 p-2.5 flex-1 min-h-0"), std::move(details)));
}

}  // namespace quillmark_ui::ui::components::pos::product_card
