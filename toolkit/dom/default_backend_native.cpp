// default_backend_native: natively, views render into an in-memory document.
#include "toolkit/dom/memory_dom.hpp"

namespace toolkit::dom {
std::shared_ptr<Backend> make_default_backend() {
    return std::make_shared<MemoryDom>();
}
}  // namespace toolkit::dom
