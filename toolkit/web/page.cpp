// page: holds the page in use.
#include "toolkit/web/page.hpp"

namespace toolkit::web {

namespace {
std::shared_ptr<Page>& slot() {
    static std::shared_ptr<Page> page;
    return page;
}
}  // namespace

Page& page() {
    auto& p = slot();
    if (!p) p = make_default_page();
    return *p;
}

void set_page(std::shared_ptr<Page> p) {
    slot() = std::move(p);
}

}  // namespace toolkit::web
