// The upload loop: what each server answer does to a queued sale, the attempt limit, the
// texts kept with a sale, the pause after a 401, the queue operations and the loop's timing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application/sync_service.hpp"
#include "services_harness.hpp"

namespace sync_service_test {

namespace {

using namespace fakes;
using quillmark_ui::application::sync_service::SyncService;
using quillmark_ui::infrastructure::storage::sale_store::OfflineSaleStatus;
using quillmark_ui::state::session_state::AuthStatus;
using quillmark_ui::state::session_state::SyncStatus;

// The tests queue sales in the recording store, script the server's answers, run one service call
// and compare the recorded commands with the rows left behind. A pass is considered paused when
// the session's authentication status is Expired.
class SyncServiceTest : public ServicesHarness {
protected:
    Uuid shift = uuid_n(200);
    std::string id(std::uint8_t n) { return uuid_n(n).to_string(); }
    bool paused() { return env.ctx.session.auth_status().get_untracked() == AuthStatus::Expired; }
};

// One server answer and its expected effect. The counts are pending first and failed second, so a
// refused sale gives {0, 1} and one that stays queued gives {1, 0}.
struct AnswerCase {
    const char* name;
    std::optional<std::uint16_t> status;  // none: the request never got an answer
    std::string body;
    // When false, the base URL is emptied and the expected text is about the missing setting, not
    // about the scripted 201.
    bool base_url = true;
    std::string command;  // what the outcome writes to the store, after "<verb> <id> "
    SyncStatus counts;
};

// A pass locks up to five sales, writes one outcome for the sale, fails the exhausted ones and
// recounts. For example, 422 leads to mark_failed and counts {0, 1}, while 503 leads to
// bump_attempts and counts {1, 0}. A 409 counts as success because the server already has the
// sale. A 401 only releases the lock, so it costs the sale no attempt.
TEST_F(SyncServiceTest, EachAnswerLeavesTheSaleWhereItBelongs) {
    const std::string invoice = uuid_n(90).to_string();
    const std::vector<AnswerCase> cases = {
        {"accepted",
         201,
         R"({"salesInvoiceId":")" + invoice + R"(","invoiceNumber":"FV-1","sellerName":"Ana"})",
         true,
         "mark_synced {} " + invoice + " FV-1 Ana",
         {0, 0}},
        {"already there", 409, "dup", true, "mark_synced {} - - -", {0, 0}},
        {"accepted, nothing said", 200, "{}", true, "mark_synced {} - - -", {0, 0}},
        // Not the shop's answer: no proof the sale is there, so it stays queued.
        {"a proxy's page",
         200,
         "<html>Gateway</html>",
         true,
         "bump_attempts {} HTTP 200: Respuesta ilegible del servidor. Fragmento: <html>Gateway</html>",
         {1, 0}},
        {"a cut-off answer",
         201,
         R"({"salesInvoiceId":")",
         true,
         R"(bump_attempts {} HTTP 201: Respuesta ilegible del servidor. Fragmento: {{"salesInvoiceId":")",
         {1, 0}},
        {"refused", 422, "campo inválido", true, "mark_failed {} HTTP 422: campo inválido", {0, 1}},
        {"server down", 503, "caído", true, "bump_attempts {} HTTP 503: caído", {1, 0}},
        {"no network",
         std::nullopt,
         "Failed to fetch",
         true,
         "bump_attempts {} Red: Failed to fetch",
         {1, 0}},
        {"no base URL",
         201,
         "",
         false,
         "bump_attempts {} Configura la URL del BFF para subir ventas.",
         {1, 0}},
        {"session over", 401, "", true, "release_lock {}", {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page per case starts with an empty outbox, so the expected counts concern this one
        // sale only.
        SetUp();
        // This has to follow SetUp, which puts the shop's URL back.
        net.base = c.base_url ? "http://shop.test" : "";
        const Uuid sale = queue_sale(1, shift, 1000);
        if (c.status)
            net.transport->reply(*c.status, c.body);
        else
            net.transport->fail(c.body);
        run(SyncService::tick(env));
        // The command is a format string whose {} takes the sale id. A literal opening brace in an
        // expected text must be doubled, as in the cut-off answer case, or formatting would fail.
        EXPECT_EQ(sales->commands(),
                  (std::vector<std::string>{"lock_pending 5",
                                            fmt::format(fmt::runtime(c.command), sale.to_string()),
                                            "fail_exhausted", "count_status"}));
        EXPECT_EQ(env.ctx.session.sync_status().get_untracked(), c.counts);
        // An empty optional is not equal to 401, so the case without an answer expects no pause.
        EXPECT_EQ(paused(), c.status == 401);
        TearDown();
    }
}

// The limit is checked before counting. The sale with 9 attempts would reach 10, so it is marked
// failed and its counter stays at 9. The sale with 8 goes to 9 and stays pending.
TEST_F(SyncServiceTest, TheTenthFailedAttemptFailsTheSaleWithoutCountingIt) {
    // The last argument is the number of attempts already counted; queue_sale adds them through
    // the inner store, so they are not recorded as commands.
    queue_sale(1, shift, 1000, 9);
    queue_sale(2, shift, 2000, 8);
    net.transport->reply(503, "caído");
    net.transport->reply(503, "caído");
    run(SyncService::tick(env));

    auto ninth = sales->row(shift, uuid_n(1));
    EXPECT_EQ(ninth->status, OfflineSaleStatus::Failed);
    EXPECT_EQ(ninth->attempts, 9);
    EXPECT_EQ(ninth->last_error, "Máximo de intentos (10): HTTP 503: caído");
    auto eighth = sales->row(shift, uuid_n(2));
    EXPECT_EQ(eighth->status, OfflineSaleStatus::Pending);
    EXPECT_EQ(eighth->attempts, 9);
    EXPECT_EQ(eighth->last_error, "HTTP 503: caído");
}

// Three limits apply: 500 characters for the body of a refusal, 200 for the message of a server
// failure and 400 for the error kept when attempts run out. The prefix, such as "HTTP 422: ", and
// the ellipsis come on top of the limit.
TEST_F(SyncServiceTest, KeptTextsAreCutInCharactersWithAnEllipsis) {
    const std::string long_body = std::string(599, 'x') + "ñ";  // 600 characters
    const std::string long_message(300, 'm');
    const std::string long_error = std::string(450, 'e');
    queue_sale(1, shift, 1000);
    queue_sale(2, shift, 2000);
    net.transport->reply(422, long_body);
    net.transport->reply(502, long_message);
    run(SyncService::tick(env));
    EXPECT_EQ(sales->row(shift, uuid_n(1))->last_error, "HTTP 422: " + std::string(500, 'x') + "…");
    EXPECT_EQ(sales->row(shift, uuid_n(2))->last_error, "HTTP 502: " + std::string(200, 'm') + "…");

    // The stored row has only one attempt at this point, from the 502 above. Setting 9 on a copy
    // and still getting the failure shows that bump_or_fail decides by the sale it is handed and
    // does not read the count from the store again.
    auto sale = *sales->row(shift, uuid_n(2));
    sale.attempts = 9;
    run(SyncService::bump_or_fail(env, sale, long_error));
    EXPECT_EQ(sales->row(shift, uuid_n(2))->last_error,
              "Máximo de intentos (10): " + std::string(400, 'e') + "…");

    // A text exactly at the limit is left whole, and a longer one keeps max characters plus the
    // ellipsis. "ññññ" takes 8 bytes in UTF-8, and a limit of 2 keeps two whole letters, so the
    // cut counts characters and cannot split one.
    struct Cut {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    for (const auto& c :
         std::vector<Cut>{{"abc", 3, "abc"}, {"abcd", 3, "abc…"}, {"ññññ", 2, "ññ…"}, {"", 0, ""}})
        EXPECT_EQ(SyncService::truncate(c.text, c.max), c.expected) << c.text;
}

TEST_F(SyncServiceTest, A401ReleasesEverySaleOfItsBatchAndStopsThePass) {
    queue_sale(1, shift, 1000);
    queue_sale(2, shift, 2000);
    queue_sale(3, shift, 3000);
    // One answer is enough for three locked sales: after the 401 the other two are released
    // without being sent. If they stayed locked, they would not be free for the next pass.
    net.transport->reply(401, "");
    run(SyncService::tick(env));

    EXPECT_EQ(net.transport->requests.size(), 1u);
    EXPECT_TRUE(paused());
    // The release runs over the whole batch in order, and the closing steps still follow, which is
    // why the counts below are up to date at {3, 0}.
    EXPECT_EQ(sales->commands(),
              (std::vector<std::string>{"lock_pending 5", "release_lock " + id(1), "release_lock " + id(2),
                                        "release_lock " + id(3), "fail_exhausted", "count_status"}));
    for (std::uint8_t n : {1, 2, 3}) {
        auto row = sales->row(shift, uuid_n(n));
        EXPECT_EQ(row->status, OfflineSaleStatus::Pending);
        EXPECT_EQ(row->attempts, 0);
    }
    EXPECT_EQ(env.ctx.session.sync_status().get_untracked(), (SyncStatus{3, 0}));
}

// An expired session makes these calls return success before they touch the store or the network.
// Success from a retry therefore does not prove that a sale was uploaded. Even the requeue step is
// skipped, so a failed sale would stay failed.
TEST_F(SyncServiceTest, WhilePausedNothingIsUploadedOrRecounted) {
    queue_sale(1, shift, 1000);
    env.ctx.session.mark_auth_expired();
    run(SyncService::tick(env));
    EXPECT_TRUE(run(SyncService::try_flush_one(env)).has_value());
    EXPECT_TRUE(run(SyncService::retry_one(env, uuid_n(1))).has_value());
    EXPECT_TRUE(run(SyncService::retry_all(env, shift)).has_value());
    EXPECT_TRUE(net.transport->requests.empty());
    EXPECT_TRUE(sales->commands().empty());

    // The queue views still work.
    EXPECT_EQ(run(SyncService::list_queue_for_shift(env, shift))->size(), 1u);
}

// When the lock fails, the pass ends there: the sales are neither failed for exhaustion nor
// recounted. tick has no result to return, so the error appears only on stderr, while
// try_flush_one hands the same failure to its caller.
TEST_F(SyncServiceTest, AFailingLockOnlyWarns) {
    sales->failing.insert("lock_pending");
    // The capture must start before the pass and be read right after it, or the warning would go
    // to the real stderr.
    testing::internal::CaptureStderr();
    run(SyncService::tick(env));
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        warned.find("lock_pending failed: No se pudo leer la base de datos local (lock_pending falló)."),
        std::string::npos);
    EXPECT_EQ(sales->commands(), (std::vector<std::string>{"lock_pending 5"}));

    EXPECT_FALSE(run(SyncService::try_flush_one(env)).has_value());
}

// The immediate upload is a pass with a batch of one. When nothing is pending it succeeds after
// the lock alone; once a sale has been handled, the usual failing of exhausted sales and the
// recount follow.
TEST_F(SyncServiceTest, TheImmediateUploadTakesTheOldestPendingSale) {
    EXPECT_TRUE(run(SyncService::try_flush_one(env)).has_value());
    EXPECT_EQ(sales->commands(), (std::vector<std::string>{"lock_pending 1"}));  // no recount

    // The newer sale is queued first on purpose: sale 1 is taken because of its creation time, not
    // because of the order of insertion.
    queue_sale(2, shift, 2000);
    queue_sale(1, shift, 1000);
    net.transport->reply(409, "");
    EXPECT_TRUE(run(SyncService::try_flush_one(env)).has_value());
    EXPECT_EQ(sales->commands(),
              (std::vector<std::string>{"lock_pending 1", "mark_synced " + id(1) + " - - -", "fail_exhausted",
                                        "count_status"}));
}

TEST_F(SyncServiceTest, RetriesRequeueFailedSalesBeforeUploading) {
    queue_sale(1, shift, 1000);
    // The failure is written through the inner store, so the first recorded command below is the
    // requeue.
    auto fail = sales->inner.mark_failed(uuid_n(1), "HTTP 422: x");
    (void)run(std::move(fail));
    net.transport->reply(201, "{}");
    // The sale must be requeued before lock_one, because a failed sale is not pending and would
    // not be taken for upload.
    EXPECT_TRUE(run(SyncService::retry_one(env, uuid_n(1))).has_value());
    EXPECT_EQ(sales->commands(), (std::vector<std::string>{"requeue_failed " + id(1), "lock_one " + id(1),
                                                           "mark_synced " + id(1) + " - - -",
                                                           "fail_exhausted", "count_status"}));

    // A sale that is not pending is not uploaded.
    EXPECT_TRUE(run(SyncService::retry_one(env, uuid_n(1))).has_value());
    EXPECT_EQ(net.transport->requests.size(), 1u);
    sales->commands();

    // retry_all with no failed sale still uploads a batch of the oldest pending sales.
    for (std::uint8_t n = 10; n < 16; ++n) queue_sale(n, uuid_n(199), 5000 + n);
    // Six sales wait in shift 199 and five answers are scripted, matching the batch size. With the
    // request from the first retry that makes 6 requests in all, and one sale stays pending. The
    // batch is not limited to the shift given to retry_all, since all six belong to another one.
    for (int i = 0; i < 5; ++i) net.transport->reply(409, "");
    EXPECT_TRUE(run(SyncService::retry_all(env, shift)).has_value());
    EXPECT_EQ(net.transport->requests.size(), 6u);
    EXPECT_EQ(env.ctx.session.sync_status().get_untracked(), (SyncStatus{1, 0}));
}

// The refusal comes from the store's own delete_sale and not from an earlier check in the service:
// the command is recorded in both cases. Only a successful delete changes the queue, so only then
// are the counts refreshed.
TEST_F(SyncServiceTest, DiscardOnlyTakesFailedSales) {
    queue_sale(1, shift, 1000);
    auto refused = run(SyncService::discard_failed(env, uuid_n(1)));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(sales->commands(), (std::vector<std::string>{"delete_sale " + id(1)}));  // no recount

    auto fail = sales->inner.mark_failed(uuid_n(1), "x");
    (void)run(std::move(fail));
    EXPECT_TRUE(run(SyncService::discard_failed(env, uuid_n(1))).has_value());
    EXPECT_EQ(sales->commands(),
              (std::vector<std::string>{"delete_sale " + id(1), "fail_exhausted", "count_status"}));
}

// Sale 2 is left out because it is synced and sale 4 because it belongs to another shift. The
// other two come back by creation time, 2000 before 1000.
TEST_F(SyncServiceTest, TheShiftQueueListsUnsyncedSalesNewestFirst) {
    queue_sale(1, shift, 1000);
    queue_sale(2, shift, 3000);
    queue_sale(3, shift, 2000);
    queue_sale(4, uuid_n(199), 4000);
    auto synced = sales->inner.mark_synced(uuid_n(2), std::nullopt, std::nullopt, std::nullopt);
    (void)run(std::move(synced));
    auto listed = run(SyncService::list_queue_for_shift(env, shift));
    ASSERT_TRUE(listed.has_value());
    std::vector<Uuid> ids;
    for (const auto& s : *listed) ids.push_back(s.local_id);
    EXPECT_EQ(ids, (std::vector<Uuid>{uuid_n(3), uuid_n(1)}));
}

// Only one program-wide loop exists, so its whole life is one test.
TEST_F(SyncServiceTest, OneLoopPerPageFirstPassAtOnceThenThirtySecondsAfterEachPass) {
    using std::chrono::milliseconds;
    queue_sale(1, shift, 1000);
    // With hold set, a request stays unanswered until finish is called, which lets the test move
    // the clock and wake the loop in the middle of a pass.
    net.transport->hold = true;
    SyncService::start(env);
    SyncService::start(env);  // the compact and desktop screens both ask
    loop->run_until_idle();
    ASSERT_EQ(net.transport->requests.size(), 1u);  // the first pass starts at once
    // On start, exhausted sales are failed and the counts published before the first lock, so the
    // page has its numbers even while the first upload is still waiting.
    EXPECT_EQ(sales->commands(),
              (std::vector<std::string>{"fail_exhausted", "count_status", "lock_pending 5"}));

    loop->advance(milliseconds(10000));  // the pass takes 10 s
    http::TransportAnswer answer;
    answer.status = 503;
    answer.body = std::string("caído");
    net.transport->finish(answer);
    loop->run_until_idle();

    // The first pass ended at 10 s, so the next is due at 40 s. Had the pause been counted from
    // the start of the pass, the second request would have gone out at 30 s, which this step would
    // reveal.
    loop->advance(milliseconds(29999));
    EXPECT_EQ(net.transport->requests.size(), 1u);
    loop->advance(milliseconds(1));
    loop->run_until_idle();
    EXPECT_EQ(net.transport->requests.size(), 2u);  // 30 s after the end of the first pass

    // Nothing comes back: the pill learns the shop is gone, and the loop pauses again.
    net.transport->finish(tl::unexpected(std::string("Failed to fetch")));
    loop->run_until_idle();
    EXPECT_FALSE(env.ctx.session.shop_reachable().get_untracked());

    // Five seconds later another request gets an answer: the queued sale goes up at once.
    loop->advance(milliseconds(5000));
    // This can be a request to any address of the shop: an answer to it is enough to mark the shop
    // reachable and wake the loop. It is started and not run to the end, because it is held until
    // finish.
    auto other = http::get_text_credentials(env.api, "http://shop.test/api/otra");
    auto answered = quillmark_ui::infrastructure::task::start(std::move(other));
    answer.status = 200;
    answer.body = std::string("{}");
    net.transport->finish(answer);
    ASSERT_TRUE(answered.is_set());
    EXPECT_TRUE(env.ctx.session.shop_reachable().get_untracked());
    loop->run_until_idle();
    // The third request is the other call and the fourth is the upload, whose URL is compared with
    // that of an earlier upload.
    ASSERT_EQ(net.transport->requests.size(), 4u);
    EXPECT_EQ(net.transport->requests.back().url, net.transport->requests[1].url);

    // A wake during a pass: the next pass follows this one without the 30 s pause.
    SyncService::wake();
    answer.status = 503;
    answer.body = std::string("caído");
    net.transport->finish(answer);
    loop->run_until_idle();
    // The clock has not moved since the wake, so the fifth request is due to the wake alone.
    EXPECT_EQ(net.transport->requests.size(), 5u);
    net.transport->finish(answer);
    loop->run_until_idle();
    // A wake is used up by one pass: after the fifth request ends, the full pause applies again.
    loop->advance(milliseconds(29999));
    EXPECT_EQ(net.transport->requests.size(), 5u);
    // A wake during the pause ends it.
    SyncService::wake();
    loop->run_until_idle();
    EXPECT_EQ(net.transport->requests.size(), 6u);
}

}  // namespace

}  // namespace sync_service_test
