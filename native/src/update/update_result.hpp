// update::UpdateResult: what an updater step answers, a value or the text shown for its
// failure; the commands hand that text to the page as it is.
#pragma once

#include <string>

#include "common/result/result.hpp"

namespace quillmark_lib::update {

template <class T>
using UpdateResult = common::result::Result<T, std::string>;

}  // namespace quillmark_lib::update
