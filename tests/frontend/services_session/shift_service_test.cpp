// The shift service: deciding on the shift page whether the local shift can be resumed,
// opening a shift with its notice to the server (three tries, 250 ms and 500 ms apart, each
// with a time limit), one more notice on request, and closing with the cash count.
#include <gtest/gtest.h>

#include "application/auth_service.hpp"
#include "application/shift_service.hpp"
#include "session_fixture.hpp"

namespace shift_service_test {

using namespace quillmark_ui;
using application::shift_service::NoShiftToResume;
using application::shift_service::ResumeShift;
using application::shift_service::ShiftService;
using core::Decimal;
using core::PosError;
using domain::auth::PosCashierIdentity;
using domain::shift::ShiftState;
using fakes::uuid;
using infrastructure::Task;
using infrastructure::storage::shift_store::ShiftLocal;

namespace {

// The tests drive the shift service through a session context, a local shift store and a server
// scripted per path, then check all the places where an outcome shows: the result, the stored
// shift, the shift state, the notice text and the requests sent. Cashier 1 and shift 77 are the
// usual actors, and other numbers stand for someone else's data. Table tests share one env across
// their cases, so each case first replaces the store and the server or resets the session. A
// replaced server is also assigned to env.api.transport, since the service sends through that
// pointer.
constexpr const char* shifts_path = "/api/tenant/pos-shifts";
constexpr const char* notice_path = "/api/tenant/pos-shifts/open";

// Passing std::nullopt leaves register_id unset, which is the situation where the service has no
// register to ask the server about.
PosCashierIdentity cashier(int user, std::optional<int> register_number = 3) {
    PosCashierIdentity id;
    id.user_id = uuid(user);
    id.tenant_id = uuid(2);
    if (register_number) id.register_id = uuid(*register_number);
    id.register_mode = "invoice";
    return id;
}

// The row belongs to cashier 1, matching the cashier who is signed in, so the shift id is what
// decides whether the server agrees with the local shift.
std::string open_rows(const core::Uuid& shift_id) {
    return R"([{"shiftId":")" + shift_id.to_string() + R"(","cashierUserId":")" + uuid(1).to_string() +
           R"(","status":"open"}])";
}

// Turns a task without a result into one that yields true, so a test can assert that it ran to its
// end.
Task<bool> finished(Task<void> task) {
    co_await std::move(task);
    co_return true;
}

class ShiftServiceTest : public fakes::SessionFixture {
protected:
    // The id is fixed at uuid(77), which lets a test tell this older shift from one that
    // open_shift has just created.
    ShiftLocal local_shift(int user) {
        ShiftLocal s;
        s.id = uuid(77);
        s.opened_at = env.clock();
        s.terminal_label = "Caja norte";
        s.cashier_user_id = uuid(user);
        s.tenant_id = uuid(2);
        s.initial_cash = *Decimal::parse("50000");
        return s;
    }
    void with_local_shift(int user) { (void)fakes::run_now(env.shift_store->save(local_shift(user))); }
    std::optional<ShiftLocal> active() { return *fakes::run_now(env.shift_store->get_active()); }
    std::optional<std::string> notice() const { return env.ctx.session.shift_sync_error().get_untracked(); }
    // Compares whole paths, so requests to shifts_path, a prefix of notice_path, are not counted.
    // Each match adds one, because the comparison's bool converts to 1.
    std::size_t notices_sent() const {
        std::size_t n = 0;
        for (const auto& p : server->paths()) n += p == notice_path;
        return n;
    }
    // open: runs open_shift, firing the timer whenever the task waits on it.
    core::Result<void> open() {
        auto done = infrastructure::task::start(
            ShiftService::open_shift(env, "Caja norte", *Decimal::parse("1000.50")));
        // Each round fires the pending timers, which ends either a pause between tries or the time
        // limit of a try. The longest sequence checked in these tests has five timers, so 20
        // rounds leave room while still stopping a task that never ends.
        for (int guard = 0; !done.is_set() && guard < 20; ++guard) timer->fire_all();
        loop->run_until_idle();
        // Reading the result of an unset completion is avoided: the test is marked as failed and
        // gets an error value instead.
        if (!done.is_set()) {
            ADD_FAILURE() << "open_shift never finished";
            return tl::unexpected(PosError::message("unfinished"));
        }
        return done.await_resume();
    }
};

TEST_F(ShiftServiceTest, TheSessionComesFromContextThenSnapshotThenServer) {
    struct Case {
        const char* name;
        bool in_context;
        bool in_snapshot;
        bool on_server;
        bool found;
        bool asks_server;
    };
    // The first two cases also fill the later sources, so they prove precedence: with a session in
    // the context, neither the snapshot nor the server is needed, and asks_server is false.
    const Case cases[] = {
        {"context", true, true, true, true, false},
        {"snapshot", false, true, true, true, false},
        {"server", false, false, true, true, true},
        {"nobody", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Context and local storage both outlive a case, so a session from the previous one must
        // be removed or it would be found first.
        if (c.in_context)
            env.ctx.session.sign_in(cashier(1));
        else
            env.ctx.session.sign_out();
        page->local.items.clear();
        if (c.in_snapshot) application::auth_service::persist_session_snapshot(cashier(1));
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        server->reply("/pos/auth/session", 200,
                      c.on_server ? R"({"userId":")" + uuid(1).to_string() + R"(","tenantId":")" +
                                        uuid(2).to_string() + "\"}"
                                  : std::string("null"));
        auto found = fakes::run_now(ShiftService::resolve_session_authoritative(env));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->has_value(), c.found);
        // A session found in the snapshot or on the server must also end up in the context, not
        // just in the returned value.
        EXPECT_EQ(env.ctx.session.cashier().get_untracked().has_value(), c.found);
        EXPECT_EQ(!server->requests.empty(), c.asks_server);
    }
}

TEST_F(ShiftServiceTest, EnteringTheShiftPage) {
    struct Case {
        const char* name;
        int shift_owner;  // 0: no local shift
        std::optional<int> register_number;
        std::optional<std::string> server_rows;  // none: the server is unreachable
        bool resumes;
        bool closed_stale;
        const char* notice;
    };
    // A shift is dropped when it belongs to another cashier or when the server's answer
    // contradicts it. Without an answer it is kept, so a cashier can go on working offline. The
    // foreign shift is closed without a notice even though the server lists shift 77 as open,
    // because its owner is 9 and the signed-in cashier is 1.
    const Case cases[] = {
        {"no local shift", 0, 3, std::string("[]"), false, false, nullptr},
        {"another cashier's shift", 9, 3, open_rows(uuid(77)), false, true, nullptr},
        {"no register: resumed without asking", 1, std::nullopt, std::nullopt, true, false, nullptr},
        {"server unreachable: resumed", 1, 3, std::nullopt, true, false, nullptr},
        {"server has this shift open", 1, 3, open_rows(uuid(77)), true, false, nullptr},
        {"server has no open shift", 1, 3, std::string("[]"), false, true,
         "El turno anterior ya no está activo en el servidor. Abre un turno nuevo."},
        {"server has another shift", 1, 3, open_rows(uuid(78)), false, true,
         "El turno anterior ya no está activo en el servidor. Abre un turno nuevo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.shift_store = std::make_shared<infrastructure::storage::shift_store::MemShiftStore>(env.clock);
        env.ctx.session.clear_shift_sync_error();
        // Starting from an open state makes the later NoOpenShift check meaningful, since closing
        // the stale shift has to change it.
        env.ctx.session.mark_shift_open();
        env.ctx.session.sign_in(cashier(1, c.register_number));
        if (c.shift_owner) with_local_shift(c.shift_owner);
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        // With no rows the path stays unscripted and the transport answers "Failed to fetch",
        // which is how the unreachable cases arise.
        if (c.server_rows) server->reply(shifts_path, 200, *c.server_rows);

        auto outcome = fakes::run_now(ShiftService::evaluate_shift_on_mount(env));
        ASSERT_TRUE(outcome);
        if (c.resumes) {
            ASSERT_TRUE(std::holds_alternative<ResumeShift>(*outcome));
            EXPECT_EQ(std::get<ResumeShift>(*outcome).shift.id, uuid(77));
            EXPECT_TRUE(active());
        } else {
            ASSERT_TRUE(std::holds_alternative<NoShiftToResume>(*outcome));
            EXPECT_EQ(std::get<NoShiftToResume>(*outcome).closed_stale, c.closed_stale);
            EXPECT_FALSE(active());
        }
        if (c.closed_stale) {
            EXPECT_EQ(env.ctx.session.shift_state().get_untracked(), ShiftState::NoOpenShift);
        }
        EXPECT_EQ(notice(), c.notice ? std::optional<std::string>(c.notice) : std::nullopt);
        // Without a register the decision must be made with no request at all, not merely with a
        // failed one.
        if (!c.register_number) {
            EXPECT_TRUE(server->requests.empty());
        }
    }
}

TEST_F(ShiftServiceTest, EnteringWithoutASessionOffersNothing) {
    with_local_shift(1);
    server->reply("/pos/auth/session", 200, "null");
    auto outcome = fakes::run_now(ShiftService::evaluate_shift_on_mount(env));
    ASSERT_TRUE(outcome);
    // Having no cashier is not evidence that the shift is stale: nothing is offered, but the
    // stored shift stays active for a later sign-in.
    EXPECT_FALSE(std::get<NoShiftToResume>(*outcome).closed_stale);
    EXPECT_TRUE(active());
}

TEST_F(ShiftServiceTest, OpeningWithTheServerConfirmingAtOnce) {
    env.ctx.session.sign_in(cashier(1));
    // An old notice is planted so that its absence at the end shows that a confirmed opening
    // clears it.
    env.ctx.session.report_shift_sync_error("viejo aviso");
    server->reply(notice_path, 200, "{}");
    server->reply("/api/tenant/pos-info", 200,
                  R"({"tenantId":")" + uuid(2).to_string() + R"(","companyName":"ACME"})");
    ASSERT_TRUE(open());

    auto shift = active();
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->cashier_user_id, uuid(1));
    EXPECT_EQ(shift->tenant_id, uuid(2));
    EXPECT_EQ(shift->terminal_label, "Caja norte");
    // The amount keeps its two decimals, and the request body below carries it as the string
    // "1000.50" and not as a JSON number.
    EXPECT_EQ(shift->initial_cash.to_string(), "1000.50");
    EXPECT_EQ(shift->opened_at, env.clock());
    EXPECT_EQ(notices_sent(), 1u);
    // The loop alone would pass if no request matched; the count of one notice above guarantees
    // that the body is compared.
    for (const auto& r : server->requests)
        if (r.url == base + notice_path) {
            EXPECT_EQ(*r.body, R"({"terminalLabel":"Caja norte","shiftId":")" + shift->id.to_string() +
                                   R"(","initialCash":"1000.50","registerId":")" + uuid(3).to_string() +
                                   "\"}");
        }
    EXPECT_EQ(notice(), std::nullopt);
    EXPECT_EQ(env.ctx.session.shift_state().get_untracked(), ShiftState::Open);
    // Opening also creates a tab tied to the new shift's id, so sales started there belong to this
    // shift.
    ASSERT_EQ(env.ctx.tabs.all().get_untracked().size(), 1u);
    EXPECT_EQ(env.ctx.tabs.all().get_untracked()[0].shift_id, shift->id);
    // The tenant details come from the scripted pos-info answer, which opening the shift fetches
    // as well.
    ASSERT_TRUE(env.ctx.session.tenant_info().get_untracked());
    EXPECT_EQ(env.ctx.session.tenant_info().get_untracked()->company_name, "ACME");
}

TEST_F(ShiftServiceTest, OpeningWhileTheServerFailsRetriesThenOpensLocally) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> statuses;  // 0: unreachable
        std::size_t notices;
        std::vector<std::uint32_t> waits;
        bool notice_set;
    };
    // Waits fall between tries, so three failures give two waits, 250 and 500, with none after the
    // last. With {503, 200} the second try succeeds and the 500 wait never starts. A 401 is
    // retried like an unreachable server and does not block the opening.
    const Case cases[] = {
        {"unreachable three times", {0, 0, 0}, 3, {250, 500}, true},
        {"401 counts as a failure", {401, 401, 401}, 3, {250, 500}, true},
        {"second try confirms", {503, 200}, 2, {250}, false},
        {"third try confirms", {503, 0, 200}, 3, {250, 500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shift opened by the previous case would otherwise still be active and turn this
        // opening into one over an existing shift.
        env.shift_store = std::make_shared<infrastructure::storage::shift_store::MemShiftStore>(env.clock);
        env.ctx.session.sign_in(cashier(1));
        env.ctx.session.mark_shift_closed();
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        timer->started.clear();
        for (auto status : c.statuses) {
            if (status)
                server->reply(notice_path, status, "");
            else
                server->fail(notice_path, "Failed to fetch");
        }
        ASSERT_TRUE(open());
        EXPECT_EQ(notices_sent(), c.notices);
        // The scripted server answers at once, so the timer records just the pauses between tries
        // and no time limits.
        EXPECT_EQ(timer->started, c.waits);
        if (c.notice_set) {
            ASSERT_TRUE(notice());
            // Searching backwards from position 0 can match at the start alone, so this tests for
            // a prefix; the error text after it is checked in a separate test.
            EXPECT_EQ(notice()->rfind(
                          "Turno abierto en este dispositivo. El servidor no confirmó la apertura: ", 0),
                      0u);
        } else {
            EXPECT_EQ(notice(), std::nullopt);
        }
        EXPECT_TRUE(active());
        EXPECT_EQ(env.ctx.session.shift_state().get_untracked(), ShiftState::Open);
        // Tabs are not reset between cases, so a count of one also shows that repeated openings do
        // not pile up tabs.
        EXPECT_EQ(env.ctx.tabs.all().get_untracked().size(), 1u);
    }
}

TEST_F(ShiftServiceTest, TheNoticeNamesTheLastErrorsDisplayText) {
    env.ctx.session.sign_in(cashier(1));
    // One scripted failure is enough for all three tries, because the transport repeats a path's
    // last answer.
    server->fail(notice_path, "Failed to fetch");
    ASSERT_TRUE(open());
    EXPECT_EQ(*notice(), "Turno abierto en este dispositivo. El servidor no confirmó la apertura: " +
                             PosError::network("Failed to fetch").display() + ".");
}

// A server that takes the notice and never answers: each attempt ends at its time limit and
// the shift still opens.
TEST_F(ShiftServiceTest, ANoticeThatNeverAnswersExpiresAndCountsAsAFailure) {
    env.ctx.session.sign_in(cashier(1));
    server->silent.insert(notice_path);
    ASSERT_TRUE(open());
    const auto limit = application::shift_service::open_notice_timeout_ms;
    // The limits show up here because no answer arrives: each try starts its own limit, and a
    // pause follows the first two. That makes five timers in the order limit, 250, limit, 500,
    // limit.
    EXPECT_EQ(timer->started, (std::vector<std::uint32_t>{limit, 250, limit, 500, limit}));
    EXPECT_EQ(notices_sent(), 3u);
    EXPECT_EQ(*notice(),
              "Turno abierto en este dispositivo. El servidor no confirmó la apertura: " +
                  PosError::network(infrastructure::api::http_client::timeout_text(limit)).display() + ".");
    EXPECT_EQ(env.ctx.session.shift_state().get_untracked(), ShiftState::Open);
}

TEST_F(ShiftServiceTest, WithoutBaseUrlNoNoticeIsSent) {
    // A missing address means there is no server to notify, so the shift opens locally with no
    // notice text, unlike a failed notice, which leaves one.
    base.clear();
    env.ctx.session.sign_in(cashier(1));
    ASSERT_TRUE(open());
    EXPECT_EQ(notices_sent(), 0u);
    EXPECT_EQ(notice(), std::nullopt);
    EXPECT_EQ(env.ctx.session.shift_state().get_untracked(), ShiftState::Open);
}

TEST_F(ShiftServiceTest, OpeningOverALocalOpenShift) {
    const char* refused =
        "Ya hay un turno abierto en este dispositivo. Continúa el turno activo o ciérralo antes de abrir uno "
        "nuevo.";
    struct Case {
        const char* name;
        std::optional<int> register_number;
        std::optional<std::string> server_rows;
        const char* error;  // nullptr: the old shift is closed and a new one opened
    };
    // Doubt is settled the opposite way from opening a new shift: if the server cannot be asked or
    // still lists shift 77, the old shift is protected and the opening is refused. An empty list
    // or a different id, such as 78, is proof that the old shift is over, so it is replaced.
    const Case cases[] = {
        {"no register", std::nullopt, std::nullopt, refused},
        {"server unreachable", 3, std::nullopt, refused},
        {"server has it open", 3, open_rows(uuid(77)), refused},
        {"server has none open", 3, std::string("[]"), nullptr},
        {"server has another", 3, open_rows(uuid(78)), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.shift_store = std::make_shared<infrastructure::storage::shift_store::MemShiftStore>(env.clock);
        with_local_shift(1);
        env.ctx.session.sign_in(cashier(1, c.register_number));
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        if (c.server_rows) server->reply(shifts_path, 200, *c.server_rows);
        // The notice is scripted to succeed in all cases, so a refusal can come from the shift
        // check alone.
        server->reply(notice_path, 200, "{}");
        auto result = open();
        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().text(), c.error);
            // A refusal must leave the older shift active and unchanged in identity, not half
            // replaced.
            EXPECT_EQ(active()->id, uuid(77));
        } else {
            ASSERT_TRUE(result);
            EXPECT_NE(active()->id, uuid(77));
        }
    }
}

TEST_F(ShiftServiceTest, OpeningWithoutAnySessionIsRefused) {
    // Nobody is signed in and no snapshot is stored, so the lookup reaches the server, whose null
    // answer means no session. The refusal comes before anything is saved.
    server->reply("/pos/auth/session", 200, "null");
    auto result = open();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "No hay sesión de cajero activa.");
    EXPECT_FALSE(active());
}

TEST_F(ShiftServiceTest, RetryingTheNotice) {
    struct Case {
        const char* name;
        bool shift;
        bool session;
        bool base_url;
        bool server_ok;
        const char* error;
    };
    // A null error means success, and an empty one means that a failure is expected but its text
    // is not compared.
    const Case cases[] = {
        {"no shift", false, true, true, true, "No hay turno abierto en este dispositivo."},
        {"no session", true, false, true, true, "No hay sesión de cajero activa."},
        {"no base URL", true, true, false, true, "Configura la URL del BFF."},
        {"server fails", true, true, true, false, ""},
        {"server confirms", true, true, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.shift_store = std::make_shared<infrastructure::storage::shift_store::MemShiftStore>(env.clock);
        if (c.shift) with_local_shift(1);
        if (c.session)
            env.ctx.session.sign_in(cashier(1));
        else
            env.ctx.session.sign_out();
        base = c.base_url ? "http://shop.test" : "";
        // The address is written out because base is empty in one case, and a transport built on
        // an empty base would not strip the host from request URLs.
        server = std::make_shared<fakes::RoutedTransport>("http://shop.test");
        env.api.transport = server;
        // Signing out empties the context but the service can still ask the server, so the "no
        // session" case needs this null answer.
        server->reply("/pos/auth/session", 200, "null");
        server->reply(notice_path, c.server_ok ? 200 : 500, "{}");
        env.ctx.session.report_shift_sync_error("aviso");
        auto result = fakes::run_now(ShiftService::retry_notify_open_shift(env));
        if (c.error) {
            ASSERT_FALSE(result);
            if (*c.error) {
                EXPECT_EQ(result.error().text(), c.error);
            }
            // A failed retry leaves the existing notice as it was, so the cashier still sees that
            // the server has not confirmed.
            EXPECT_EQ(notice(), "aviso");
        } else {
            ASSERT_TRUE(result);
            EXPECT_EQ(notice(), std::nullopt);
        }
        // The failing server also receives exactly one notice: a retry on request is a single try,
        // without the pauses and repeats used when opening.
        EXPECT_EQ(notices_sent(), c.base_url && c.shift && c.session ? 1u : 0u);
    }
}

TEST_F(ShiftServiceTest, ClosingWithTheVoucher) {
    const std::string voucher =
        R"({"voucherId":")" + uuid(90).to_string() + R"(","tenantId":")" + uuid(2).to_string() +
        R"(","posShiftId":")" + uuid(77).to_string() +
        R"(","voucherNumber":"V-1","initialCash":1,"cashSales":0,"cardSales":0,"transferSales":0,"otherSales":0,)"
        R"("totalSales":0,"expensesTotal":0,"expectedCash":1,"actualCash":1,"discrepancy":0,"squareStatus":"balanced",)"
        R"("closedByUserId":")" +
        uuid(1).to_string() +
        R"(","closedByName":"Ana","closedAt":"2026-01-01T00:00:00Z","isForcedClose":false})";
    for (bool server_ok : {false, true}) {
        SCOPED_TRACE(server_ok);
        env.shift_store = std::make_shared<infrastructure::storage::shift_store::MemShiftStore>(env.clock);
        with_local_shift(1);
        env.ctx.session.mark_shift_open();
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        // In the first round the path stays unscripted, so the close request fails as if the
        // server were unreachable.
        if (server_ok) server->reply("/api/tenant/pos-shifts/close-with-voucher", 200, voucher);
        auto result = fakes::run_now(
            ShiftService::close_shift_with_voucher(env, uuid(77), *Decimal::parse("1"), std::nullopt));
        EXPECT_EQ(result.has_value(), server_ok) << (result ? "" : result.error().display());
        // The local shift ends only if the server accepts the close; after a failure it remains
        // active with the state Open, so closing can be tried again.
        EXPECT_EQ(active().has_value(), !server_ok);
        EXPECT_EQ(env.ctx.session.shift_state().get_untracked(),
                  server_ok ? ShiftState::NoOpenShift : ShiftState::Open);
    }
}

TEST_F(ShiftServiceTest, TheShiftStateFollowsTheStore) {
    env.ctx.session.mark_shift_open();
    // The store wins over the signal in both directions: an empty store turns Open into
    // NoOpenShift, and a saved shift turns it back. No cashier is signed in, so this does not
    // depend on a session.
    EXPECT_TRUE(fakes::run_now(finished(ShiftService::sync_shift_signal_from_store(env))));
    EXPECT_EQ(env.ctx.session.shift_state().get_untracked(), ShiftState::NoOpenShift);
    with_local_shift(1);
    EXPECT_TRUE(fakes::run_now(finished(ShiftService::sync_shift_signal_from_store(env))));
    EXPECT_EQ(env.ctx.session.shift_state().get_untracked(), ShiftState::Open);
}

}  // namespace

}  // namespace shift_service_test
