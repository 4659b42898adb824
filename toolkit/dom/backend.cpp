// backend: holds the backend in use.
#include "toolkit/dom/backend.hpp"

namespace toolkit::dom {

namespace {
// One backend serves the whole process, created on first use, with a counter of replacements.
std::shared_ptr<Backend>& slot() {
    static std::shared_ptr<Backend> b;
    return b;
}
}  // namespace

Backend& backend() {
    auto& b = slot();
    // After set_backend(nullptr), the next call makes a default again, without raising the
    // generation.
    if (!b) b = make_default_backend();
    return *b;
}

namespace {
unsigned& generation() {
    static unsigned g = 0;
    return g;
}
}  // namespace

void set_backend(std::shared_ptr<Backend> b) {
    slot() = std::move(b);
    ++generation();
}

unsigned backend_generation() {
    return generation();
}

}  // namespace toolkit::dom
