// default_page_native: natively there is no browser; the default page has no window.
#include "toolkit/web/fake_page.hpp"

namespace toolkit::web {
std::shared_ptr<Page> make_default_page() {
    auto page = std::make_shared<FakePage>();
    page->window = false;
    return page;
}
}  // namespace toolkit::web
