// shift_store: the shift opened on this terminal, kept locally.
//
// Two implementations behind `ShiftStore`: the native commands (every shift kept, the
// open one with the latest opening answered) and memory for browser-only mode (one slot:
// saving a second shift forgets the first). Times are held in UTC.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "core/try.hpp"
#include "core/uuid.hpp"
#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::infrastructure::storage::shift_store {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;

struct ShiftLocal {
    Uuid id;
    DateTime opened_at;
    std::optional<DateTime> closed_at;
    std::optional<std::string> terminal_label;
    Uuid cashier_user_id;
    Uuid tenant_id;
    Decimal initial_cash;
};

struct ShiftLocalDto {
    std::string id;
    std::string opened_at;
    std::optional<std::string> closed_at;
    std::optional<std::string> terminal_label;
    std::string cashier_user_id;
    std::string tenant_id;
    std::optional<std::string> initial_cash;

    static constexpr auto fields() {
        using namespace core::record;
        using D = ShiftLocalDto;
        return std::tuple{required("id", &D::id),
                          required("openedAt", &D::opened_at),
                          optional("closedAt", &D::closed_at).omit_none(),
                          optional("terminalLabel", &D::terminal_label).omit_none(),
                          required("cashierUserId", &D::cashier_user_id),
                          required("tenantId", &D::tenant_id),
                          optional("initialCash", &D::initial_cash).omit_none()};
    }
};

struct SaveShiftArgs {
    ShiftLocalDto shift;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("shift", &SaveShiftArgs::shift)};
    }
};

struct CloseShiftArgs {
    std::string shift_id;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("shiftId", &CloseShiftArgs::shift_id)};
    }
};

// shift_to_dto / shift_from_dto: the bridge form of a shift and back.
ShiftLocalDto shift_to_dto(const ShiftLocal& shift);
Result<ShiftLocal> shift_from_dto(const ShiftLocalDto& dto);

class ShiftStore {
public:
    virtual ~ShiftStore() = default;
    virtual Task<Result<void>> save(ShiftLocal shift) = 0;
    virtual Task<Result<std::optional<ShiftLocal>>> get_active() = 0;
    virtual Task<Result<void>> close(Uuid shift_id) = 0;
};

class DeskhostShiftStore final : public ShiftStore {
public:
    explicit DeskhostShiftStore(deskhost::commands::HostPtr host) : host_(std::move(host)) {}
    Task<Result<void>> save(ShiftLocal shift) override;
    Task<Result<std::optional<ShiftLocal>>> get_active() override;
    Task<Result<void>> close(Uuid shift_id) override;

private:
    deskhost::commands::HostPtr host_;
};

// Clock: the current UTC time (the page's clock; a fixed one in tests).
using Clock = toolkit::Fn<DateTime()>;

class MemShiftStore final : public ShiftStore {
public:
    explicit MemShiftStore(Clock clock);
    Task<Result<void>> save(ShiftLocal shift) override;
    Task<Result<std::optional<ShiftLocal>>> get_active() override;
    Task<Result<void>> close(Uuid shift_id) override;

private:
    Clock clock_;
    std::mutex lock_;
    std::optional<ShiftLocal> slot_;
};

// build_default_store: the native store when the bridge is there, else a new memory store.
std::shared_ptr<ShiftStore> build_default_store(deskhost::commands::HostPtr host, Clock clock);
std::shared_ptr<ShiftStore> build_default_store();

}  // namespace quillmark_ui::infrastructure::storage::shift_store
