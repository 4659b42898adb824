// The bridge's refusals and error texts, and how answers are read.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_deskhost.hpp"
#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/deskhost/diagnose.hpp"
#include "run_task.hpp"

namespace bridge_test {

namespace {

using namespace quillmark_ui::infrastructure::deskhost;
using commands::CallOutcome;
using commands::ScriptValue;
using fakes::FakeDeskhost;
using fakes::run_now;
using quillmark_ui::core::PosError;

// Serves in both directions: fields() ties local_id to the JSON key "localId", so the bridge can
// write it as an argument object and read it back as an answer. The key is required, which the
// tests below use to provoke a decoding error.
struct LocalIdArgs {
    std::string local_id;
    static constexpr auto fields() {
        using namespace quillmark_ui::core::record;
        return std::tuple{required("localId", &LocalIdArgs::local_id)};
    }
};

// Shows an optional argument that vanishes when unset: omit_none() drops the key, so {"id-1",
// nullopt} travels as {"localId":"id-1"} with no null in it. DownloadUpdateArgs below behaves the
// other way.
struct MarkArgs {
    std::string local_id;
    std::optional<std::string> server_invoice_number;
    static constexpr auto fields() {
        using namespace quillmark_ui::core::record;
        return std::tuple{required("localId", &MarkArgs::local_id),
                          optional("serverInvoiceNumber", &MarkArgs::server_invoice_number).omit_none()};
    }
};

TEST(Bridge, BrowserOnlyModeRefusesEveryCommandByName) {
    auto host = std::make_shared<FakeDeskhost>();
    // No handler is registered either, so a command that slipped past the check would be rejected
    // with "Command ... not found" and fail the text comparison.
    host->present = false;
    auto counted = run_now(commands::invoke_no_args<std::int64_t>(host, "pos_count_status"));
    ASSERT_FALSE(counted);
    EXPECT_EQ(counted.error().kind(), PosError::Kind::Message);
    EXPECT_EQ(counted.error().text(),
              "Comando Deskhost 'pos_count_status' no disponible en modo navegador puro.");
    auto unit = run_now(commands::invoke_unit_no_args(host, "pos_catalog_touch"));
    ASSERT_FALSE(unit);
    EXPECT_EQ(unit.error().text(),
              "Comando Deskhost 'pos_catalog_touch' no disponible en modo navegador puro.");
    // The fake records a call before looking for its handler, so an empty list proves the refusal
    // came before anything was sent.
    EXPECT_TRUE(host->calls.empty());

    // Diagnosis treats a missing bridge as a normal state: the outer result succeeds and the inner
    // optional is empty, where the plain commands above give an error.
    auto diag = run_now(diagnose::fetch_pos_diagnose(host));
    ASSERT_TRUE(diag);
    EXPECT_FALSE(diag->has_value());
}

TEST(Bridge, SendingFailuresCarryTheirTexts) {
    struct Case {
        const char* name;
        // When set, the lookup itself fails and its value supplies the error text; those rows
        // leave outcome at its default because it plays no part.
        std::optional<ScriptValue> lookup_failure;
        CallOutcome outcome;
        PosError::Kind kind;
        std::string text;
    };
    // The wording tells how far the call got: lookup, synchronous throw, missing promise or
    // rejection. These carry the script value in its debug form and have kind Message.
    // Unconvertible arguments differ: kind InvalidResponse, and the text "cyclic object" passes
    // through without the command name.
    const std::vector<Case> cases = {
        {"empty __DESKHOST__ object",
         ScriptValue::text("__DESKHOST__.core no disponible"),
         {},
         PosError::Kind::Message,
         "invoke no encontrado: JsValue(\"__DESKHOST__.core no disponible\")"},
        {"invoke is not a function",
         ScriptValue::of(common::json::Value::number("42")),
         {},
         PosError::Kind::Message,
         "invoke no encontrado: JsValue(42)"},
        {"arguments unconvertible",
         std::nullopt,
         {CallOutcome::Kind::ArgumentsUnconvertible, {}, "cyclic object"},
         PosError::Kind::InvalidResponse,
         "cyclic object"},
        {"invoke throws",
         std::nullopt,
         {CallOutcome::Kind::Threw, ScriptValue::error("TypeError", "bad", "at x"), {}},
         PosError::Kind::Message,
         "invoke('pos_delete_sale') sync error: JsValue(TypeError: bad\nat x)"},
        {"invoke answers no promise",
         std::nullopt,
         {CallOutcome::Kind::NotPromise, ScriptValue::undefined(), {}},
         PosError::Kind::Message,
         "invoke('pos_delete_sale') no devolvió Promise: JsValue(undefined)"},
        {"back end rejects", std::nullopt,
         CallOutcome::rejected(ScriptValue::text("Solo se pueden descartar ventas fallidas.")),
         PosError::Kind::Message,
         "invoke('pos_delete_sale') failed: JsValue(\"Solo se pueden descartar ventas fallidas.\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<FakeDeskhost>();
        host->failure = c.lookup_failure;
        // The handler holds its own copy of the outcome and ignores the arguments, so the row
        // alone decides what the bridge sees.
        host->handlers["pos_delete_sale"] = [o = c.outcome](const common::json::Value&) { return o; };
        auto r = run_now(commands::invoke_unit(host, "pos_delete_sale", LocalIdArgs{"abc"}));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), c.kind);
        EXPECT_EQ(r.error().text(), c.text);
    }
}

TEST(Bridge, DebugFormOfValues) {
    // The parse result is dereferenced unchecked, so the literals passed here must be valid JSON.
    auto parsed = [](const char* json) { return ScriptValue::of(*common::json::parse(json)); };
    // Arrays print their items with a space after each comma, objects print as compact JSON inside
    // Object(...), and quotes within a text are escaped.
    EXPECT_EQ(commands::debug_form(parsed(R"(["a", 1, null, true])")), R"(JsValue(["a", 1, null, true]))");
    EXPECT_EQ(commands::debug_form(parsed(R"({"k":"v"})")), R"(JsValue(Object({"k":"v"})))");
    EXPECT_EQ(commands::debug_form(ScriptValue::text("dice \"no\"")), R"(JsValue("dice \"no\""))");
}

TEST(Bridge, UnitAnswersAcceptedAndRefused) {
    struct Case {
        const char* answer;  // nullptr: undefined
        bool accepted;
    };
    // Only undefined, null, an empty object and true stand for "no data". An empty array is
    // refused although an empty object passes, and false is refused although true passes.
    const std::vector<Case> cases = {{nullptr, true},   {"null", true},   {"{}", true},
                                     {"true", true},    {"false", false}, {"0", false},
                                     {"\"ok\"", false}, {"[]", false},    {R"({"a":1})", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "undefined");
        auto value = c.answer ? ScriptValue::of(*common::json::parse(c.answer)) : ScriptValue::undefined();
        // Calls the reading step directly, without a host; the command name only feeds the error
        // text.
        auto r = commands::ipc_value_as_unit(value, "pos_release_lock");
        EXPECT_EQ(r.has_value(), c.accepted);
        if (!r) {
            EXPECT_EQ(r.error().kind(), PosError::Kind::InvalidResponse);
            EXPECT_EQ(r.error().text(),
                      "Comando 'pos_release_lock': respuesta IPC no reconocida para void (use "
                      "invoke<T> si esperas datos).");
        }
    }
}

TEST(Bridge, ArgumentsAndAnswers) {
    auto host = std::make_shared<FakeDeskhost>();
    host->answer("pos_mark_synced", "null");
    ASSERT_TRUE(run_now(commands::invoke_unit(host, "pos_mark_synced", MarkArgs{"id-1", std::nullopt})));
    // last() reads calls.back(), so it needs a recorded call; the assertion above stops the test
    // first if the command failed.
    EXPECT_EQ(host->last().args_json, R"({"localId":"id-1"})");
    EXPECT_EQ(host->last().command, "pos_mark_synced");

    host->answer("pos_lock_one", "null");
    // A null answer for an optional type is a success holding nothing, hence the two separate
    // checks: the result first, then the optional inside it.
    auto none = run_now(commands::invoke<std::optional<LocalIdArgs>>(host, "pos_lock_one", LocalIdArgs{"x"}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());

    // The answer is valid JSON but lacks "localId", so decoding must report InvalidResponse
    // instead of yielding an empty record.
    host->answer("pos_count_status", R"({"pending":"1"})");
    auto wrong = run_now(commands::invoke_no_args<LocalIdArgs>(host, "pos_count_status"));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind(), PosError::Kind::InvalidResponse);
    // A command without arguments still sends an object, "{}", not an empty text.
    EXPECT_EQ(host->last().args_json, "{}");
}

// Here an absent digest stays in the arguments as "expectedSha256":null. The arguments are
// compared as text, so key order counts as well.
TEST(Bridge, UpdateDownloadSendsEveryKeyAndNullWithoutADigest) {
    struct Case {
        std::optional<std::string> digest;
        std::string args;
    };
    const std::vector<Case> cases = {
        {std::nullopt,
         R"({"bffUrl":"http://shop.test","apiKey":"k","versionId":"v1","fileName":"setup.exe","expectedSha256":null})"},
        {"ab12",
         R"({"bffUrl":"http://shop.test","apiKey":"k","versionId":"v1","fileName":"setup.exe","expectedSha256":"ab12"})"},
    };
    for (const auto& c : cases) {
        auto host = std::make_shared<FakeDeskhost>();
        // The answer is JSON text, so the path needs its own quotes inside the raw string; the
        // decoded value below has none.
        host->answer("download_update", R"("/tmp/setup.exe")");
        // The last initialiser leaves the digest empty; the second row then fills it with "ab12".
        commands::DownloadUpdateArgs args{"http://shop.test", "k", "v1", "setup.exe", {}};
        if (c.digest) args.expected_sha256 = *c.digest;
        auto path = run_now(commands::invoke<std::string>(host, "download_update", args));
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, "/tmp/setup.exe");
        EXPECT_EQ(host->last().args_json, c.args);
    }
}

TEST(Bridge, DiagnoseIsDecodedAndNullIsNone) {
    auto host = std::make_shared<FakeDeskhost>();
    // The answer mixes nulls, counts and flags, so nullable fields are decoded beside plain ones.
    // The line breaks inside the raw string are plain JSON white space.
    host->answer("pos_diagnose",
                 R"({"dbOk":false,"dbError":"disco lleno","dbPath":null,"catalogProductCount":0,
                     "hasActiveShift":false,"activeShiftId":null,"offlineSalesPending":2,
                     "offlineSalesSyncing":0,"offlineSalesFailed":1,"appVersion":"1.0.62",
                     "appDataVersion":3,"lastMigrationError":null})");
    auto d = run_now(diagnose::fetch_pos_diagnose(host));
    ASSERT_TRUE(d);
    // The inner optional must be checked before (*d)-> reaches into it.
    ASSERT_TRUE(d->has_value());
    EXPECT_FALSE((*d)->db_ok);
    EXPECT_EQ((*d)->db_error, "disco lleno");
    EXPECT_EQ((*d)->offline_sales_pending, 2);
    // answer() overwrites the handler of the same command, so the second fetch sees null and gives
    // an empty optional, the same result as with no bridge at all.
    host->answer("pos_diagnose", "null");
    auto none = run_now(diagnose::fetch_pos_diagnose(host));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

}  // namespace

}  // namespace bridge_test
