// router: the location cell, matching and the outlet.
#include "toolkit/router/router.hpp"

#include "toolkit/dom/control.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/web/page.hpp"

namespace toolkit::router {

namespace {
// Cuts at the first "?" or "#" before trimming the slash, so "/pos/?tab=1" becomes "/pos/" and
// then "/pos". The size check keeps "/" from becoming empty.
std::string_view route_part(std::string_view path) {
    auto cut = path.find_first_of("?#");
    if (cut != std::string_view::npos) path = path.substr(0, cut);
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

struct Location {
    reactive::Signal<std::string> path;
    Location() : path(web::page().location_pathname()) { follow(); }
    void follow() {
        web::page().on_popstate([p = path] { p.set(web::page().location_pathname()); });
    }
};

Location& location() {
    static Location loc;
    return loc;
}
}  // namespace

// Table paths are compared as written, so an entry declared as "/pos/" can't match: the wanted
// path has already lost its slash.
std::optional<std::size_t> match_route(const std::vector<Route>& table, std::string_view path) {
    std::string_view wanted = route_part(path);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].path == wanted) return i;
    return std::nullopt;
}

void attach_to_page() {
    Location& loc = location();
    // The handler belongs to a page, so a newly installed page needs its own registration.
    loc.follow();
    loc.path.set(web::page().location_pathname());
}

reactive::Signal<std::string> current_path() {
    return location().path;
}

void navigate(std::string_view path, NavigateOptions options) {
    Location& loc = location();
    if (options.replace)
        web::page().history_replace(path);
    else
        web::page().history_push(path);
    // Pushing or replacing history fires no popstate, so the cell is set by hand. It keeps any
    // query given here, which match_route strips.
    loc.path.set(std::string(path));
}

dom::Node routes(std::vector<Route> table, toolkit::Fn<dom::Node()> fallback) {
    auto path = current_path();
    // The memo holds an index, not a path: going from "/pos" to "/pos?x=1" gives the same index.
    // It copies the table, so it must come before the move below.
    auto index = reactive::create_memo([table, path] { return match_route(table, path.get()); });
    return dom::dynamic([index, table = std::move(table), fallback = std::move(fallback)]() {
        auto i = index.get();
        // Untracked, so cells the view reads while being built don't make the outlet rebuild it.
        return reactive::untrack([&] { return i ? table[*i].view() : fallback(); });
    });
}

}  // namespace toolkit::router
