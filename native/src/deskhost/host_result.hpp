// deskhost::HostResult: what a platform-layer step answers, a value or the platform's own
// message; the caller decides whether that message is logged or shown.
#pragma once

#include <string>

#include "common/result/result.hpp"

namespace deskhost {

template <class T>
using HostResult = common::result::Result<T, std::string>;

}  // namespace deskhost
