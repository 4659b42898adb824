// tags: one function per HTML and SVG tag used by the views, so a view reads like its
// markup: div(cls("..."), span("text"), button(on("click", ...), "OK")).
#pragma once

#include "toolkit/dom/element.hpp"

namespace toolkit::dom {

// The comma fold applies the arguments strictly left to right, and finish runs once after the
// last, so p("a", "b") applies "a" before "b". An empty pack is valid: br() goes straight from the
// builder to finish. Arguments are taken by value and moved on, so a caller's named variable is
// copied first.
#define TOOLKIT_TAG(fn, tag)                      \
    template <class... Args>                      \
    Node fn(Args... args) {                       \
        detail::Builder b(tag);                   \
        (detail::apply(b, std::move(args)), ...); \
        return detail::finish(b);                 \
    }
// The function name and the tag text are separate, so main_ can build "main". New tags must come
// before the #undef.
TOOLKIT_TAG(a, "a")
TOOLKIT_TAG(aside, "aside")
TOOLKIT_TAG(br, "br")
TOOLKIT_TAG(button, "button")
TOOLKIT_TAG(div, "div")
TOOLKIT_TAG(footer, "footer")
TOOLKIT_TAG(form, "form")
TOOLKIT_TAG(h1, "h1")
TOOLKIT_TAG(h2, "h2")
TOOLKIT_TAG(h3, "h3")
TOOLKIT_TAG(header, "header")
TOOLKIT_TAG(hr, "hr")
TOOLKIT_TAG(img, "img")
TOOLKIT_TAG(input, "input")
TOOLKIT_TAG(label, "label")
TOOLKIT_TAG(li, "li")
TOOLKIT_TAG(main_, "main")
TOOLKIT_TAG(nav, "nav")
TOOLKIT_TAG(option, "option")
TOOLKIT_TAG(p, "p")
TOOLKIT_TAG(section, "section")
TOOLKIT_TAG(select, "select")
TOOLKIT_TAG(small, "small")
TOOLKIT_TAG(span, "span")
TOOLKIT_TAG(strong, "strong")
TOOLKIT_TAG(table, "table")
TOOLKIT_TAG(tbody, "tbody")
TOOLKIT_TAG(td, "td")
TOOLKIT_TAG(textarea, "textarea")
TOOLKIT_TAG(th, "th")
TOOLKIT_TAG(thead, "thead")
TOOLKIT_TAG(tr, "tr")
TOOLKIT_TAG(ul, "ul")
#undef TOOLKIT_TAG

inline constexpr const char* svg_ns = "http://www.w3.org/2000/svg";
// Browsers draw SVG elements only when they are created in the SVG namespace, so each call passes
// it itself instead of relying on the parent.
#define TOOLKIT_SVG_TAG(fn, tag)                      \
    template <class... Args>                          \
    Node fn(Args... args) {                           \
        return h_ns(svg_ns, tag, std::move(args)...); \
    }
// The svg_ prefix stays out of the markup: svg_path passes "path".
TOOLKIT_SVG_TAG(svg, "svg")
TOOLKIT_SVG_TAG(svg_path, "path")
TOOLKIT_SVG_TAG(svg_circle, "circle")
TOOLKIT_SVG_TAG(svg_rect, "rect")
TOOLKIT_SVG_TAG(svg_line, "line")
TOOLKIT_SVG_TAG(svg_polyline, "polyline")
TOOLKIT_SVG_TAG(svg_g, "g")
#undef TOOLKIT_SVG_TAG

}  // namespace toolkit::dom
