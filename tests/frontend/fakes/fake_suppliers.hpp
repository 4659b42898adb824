// FakeSuppliers: the business parties a test scripts: every search answers `results` at once
// (and is kept in `searched`), every creation answers `creation` (and is kept in `created`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/suppliers.hpp"
#include "core/error.hpp"

namespace fakes {

class FakeSuppliers final : public quillmark_ui::application::suppliers::Suppliers {
public:
    using PosSupplier = quillmark_ui::domain::expense::PosSupplier;
    using Request = quillmark_ui::domain::expense::CreatePosSupplierRequest;
    template <class T>
    using Answer = toolkit::async::Task<quillmark_ui::core::Result<T>>;

    std::vector<std::string> searched;
    std::vector<PosSupplier> results;
    std::vector<Request> created;
    quillmark_ui::core::Result<PosSupplier> creation =
        tl::unexpected(quillmark_ui::core::PosError::unauthorized());

    Answer<std::optional<std::vector<PosSupplier>>> search(
        std::shared_ptr<quillmark_ui::application::debounced_search::DebouncedSearch>,
        std::string query) override {
        searched.push_back(query);
        return toolkit::async::ready(
            quillmark_ui::core::Result<std::optional<std::vector<PosSupplier>>>(std::optional(results)));
    }
    Answer<PosSupplier> create(Request request) override {
        created.push_back(request);
        return toolkit::async::ready(creation);
    }
};

}  // namespace fakes
