// shift_store: the two shift stores and the bridge form of a shift (see shift_store.hpp).
#include "infrastructure/storage/shift_store.hpp"

#include "core/text.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::storage::shift_store {

using core::PosError;
namespace commands = deskhost::commands;

// An open shift leaves closed_at empty, and omit_none then drops the key from the JSON.
// initial_cash is always written, even when zero, so a missing amount never comes from here.
ShiftLocalDto shift_to_dto(const ShiftLocal& shift) {
    ShiftLocalDto dto;
    dto.id = shift.id.to_string();
    dto.opened_at = wire_time::rfc3339_utc(shift.opened_at);
    if (shift.closed_at) dto.closed_at = wire_time::rfc3339_utc(*shift.closed_at);
    dto.terminal_label = shift.terminal_label;
    dto.cashier_user_id = shift.cashier_user_id.to_string();
    dto.tenant_id = shift.tenant_id.to_string();
    dto.initial_cash = shift.initial_cash.to_string();
    return dto;
}

namespace {

Result<Uuid> read_uuid(const std::string& text) {
    if (auto u = Uuid::parse(text)) return *u;
    return tl::unexpected(PosError::invalid_response("invalid UUID " + wire_time::quoted(text)));
}

}  // namespace

// Reads the times first, then the ids, and the first required value that can't be read ends the
// conversion with its error. The optional texts are more lenient: blank counts as absent.
Result<ShiftLocal> shift_from_dto(const ShiftLocalDto& dto) {
    ShiftLocal shift;
    auto opened = core::text::trim(dto.opened_at);
    // Tested apart from the parser so that a blank opening time gets a message telling the cashier
    // what to do, rather than a format error.
    if (opened.empty())
        return tl::unexpected(
            PosError::message("Turno corrupto: opened_at vacío. Cierra y reabre el turno."));
    auto opened_at = wire_time::parse_rfc3339(opened);
    if (!opened_at)
        return tl::unexpected(PosError::invalid_response("opened_at inválido (" + wire_time::quoted(opened) +
                                                         "): " + opened_at.error()));
    shift.opened_at = *opened_at;
    // A blank closed_at means the shift is still open. Non-blank text that doesn't parse is an
    // error, because ignoring it would turn a closed shift back into an open one.
    if (dto.closed_at && !core::text::is_blank(*dto.closed_at)) {
        auto closed = core::text::trim(*dto.closed_at);
        auto closed_at = wire_time::parse_rfc3339(closed);
        if (!closed_at)
            return tl::unexpected(PosError::invalid_response(
                "closed_at inválido (" + wire_time::quoted(closed) + "): " + closed_at.error()));
        shift.closed_at = *closed_at;
    }
    if (dto.terminal_label && !core::text::is_blank(*dto.terminal_label))
        shift.terminal_label = std::string(core::text::trim(*dto.terminal_label));
    shift.id = QM_TRY(read_uuid(dto.id));
    shift.cashier_user_id = QM_TRY(read_uuid(dto.cashier_user_id));
    shift.tenant_id = QM_TRY(read_uuid(dto.tenant_id));
    // An unreadable amount doesn't fail the shift; initial_cash just keeps its default value.
    if (dto.initial_cash) {
        if (auto cash = Decimal::parse(core::text::trim(*dto.initial_cash))) shift.initial_cash = *cash;
    }
    return shift;
}

// Not a coroutine itself: the shift is converted to its bridge form during the call, and the
// command's task is passed straight back to the caller.
Task<Result<void>> DeskhostShiftStore::save(ShiftLocal shift) {
    return commands::invoke_unit(host_, "pos_save_shift", SaveShiftArgs{shift_to_dto(shift)});
}

// No open shift is a success holding an empty optional. A row that shift_from_dto refuses is an
// error, so callers must not read the two alike.
Task<Result<std::optional<ShiftLocal>>> DeskhostShiftStore::get_active() {
    QM_CO_AWAIT_TRY(row,
                    commands::invoke_no_args<std::optional<ShiftLocalDto>>(host_, "pos_get_active_shift"));
    if (!row) co_return std::optional<ShiftLocal>{};
    auto shift = QM_CO_TRY(shift_from_dto(*row));
    co_return std::optional<ShiftLocal>{std::move(shift)};
}

Task<Result<void>> DeskhostShiftStore::close(Uuid shift_id) {
    return commands::invoke_unit(host_, "pos_close_shift", CloseShiftArgs{shift_id.to_string()});
}

MemShiftStore::MemShiftStore(Clock clock) : clock_(std::move(clock)) {}

// Overwrites the slot whatever it holds, open or closed. The body has no co_await, so the lock is
// never held across a suspension; keep it so when adding steps.
Task<Result<void>> MemShiftStore::save(ShiftLocal shift) {
    std::lock_guard guard(lock_);
    slot_ = std::move(shift);
    co_return Result<void>{};
}

Task<Result<std::optional<ShiftLocal>>> MemShiftStore::get_active() {
    std::lock_guard guard(lock_);
    // A closed shift stays in the slot but is no longer answered. The slot is copied out, so the
    // caller's changes don't reach the store until it saves.
    if (slot_ && !slot_->closed_at) co_return slot_;
    co_return std::optional<ShiftLocal>{};
}

// An id that doesn't match the slot, or an empty slot, changes nothing and still succeeds. The
// closing time comes from clock_, which lets tests fix it.
Task<Result<void>> MemShiftStore::close(Uuid shift_id) {
    std::lock_guard guard(lock_);
    if (slot_ && slot_->id == shift_id) slot_->closed_at = clock_();
    co_return Result<void>{};
}

// `host` is dereferenced at once, so it must not be null. `clock` serves the memory store only;
// the native one ignores it.
std::shared_ptr<ShiftStore> build_default_store(commands::HostPtr host, Clock clock) {
    if (commands::is_deskhost(*host)) return std::make_shared<DeskhostShiftStore>(std::move(host));
    return std::make_shared<MemShiftStore>(std::move(clock));
}

// In browser-only mode every call makes a separate, empty memory store, so code that must see the
// same shift has to share one returned pointer.
std::shared_ptr<ShiftStore> build_default_store() {
    return build_default_store(commands::page_host(), wire_time::utc_now);
}

}  // namespace quillmark_ui::infrastructure::storage::shift_store
