// router: client-side routing over the History API. Routes are whole static paths tried
// in declaration order; a path that matches none shows the fallback. There is no base path.
// Invariant: the current path cell follows the browser (navigate and Back/Forward); a
// route's view is built anew each time its route becomes the current one, and kept while
// the path changes within it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace toolkit::router {

struct Route {
    std::string path;
    toolkit::Fn<dom::Node()> view;
};

struct NavigateOptions {
    bool replace = false;  // replace the current history entry instead of pushing one
};

// match_route: the index of the first route whose path is the whole of `path`; one
// trailing slash is ignored ("/pos/" is "/pos"), and so is a query or fragment.
std::optional<std::size_t> match_route(const std::vector<Route>& table, std::string_view path);

// current_path: the cell of the browser's current path (read tracked to follow it).
reactive::Signal<std::string> current_path();

// attach_to_page: re-reads the path from the page in use and follows its history
// events; needed only after web::set_page replaces the page.
void attach_to_page();

// navigate: goes to `path` (pushes a history entry unless told to replace); usable from
// handlers, effects and tasks.
void navigate(std::string_view path, NavigateOptions options = {});

// routes: the route outlet: the current route's view, or the fallback's.
dom::Node routes(std::vector<Route> table, toolkit::Fn<dom::Node()> fallback);

}  // namespace toolkit::router
