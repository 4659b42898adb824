// FakeSaleTabs: the tabs bar's opening and closing as a test scripts them: each call is
// kept and answers `answer` at once; the tabs themselves stay as they were.
#pragma once

#include <vector>

#include "application/sale_tabs.hpp"
#include "toolkit/async/task.hpp"

namespace fakes {

class FakeSaleTabs final : public quillmark_ui::application::sale_tabs::SaleTabs {
public:
    using Uuid = quillmark_ui::core::Uuid;
    using Result = quillmark_ui::core::Result<void>;

    int opens = 0;
    std::vector<Uuid> closes;
    Result answer;

    toolkit::async::Task<Result> open_new() override {
        ++opens;
        return toolkit::async::ready(Result(answer));
    }
    toolkit::async::Task<Result> close(Uuid tab_id) override {
        closes.push_back(tab_id);
        return toolkit::async::ready(Result(answer));
    }
};

}  // namespace fakes
