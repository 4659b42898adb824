// action: the parts every action shares.
#include "toolkit/async/action.hpp"

namespace toolkit::async::detail {

std::shared_ptr<bool> view_alive() {
    auto alive = std::make_shared<bool>(true);
    reactive::on_cleanup([alive] { *alive = false; });
    return alive;
}

}  // namespace toolkit::async::detail
