// A started database file and calls through the real dispatcher, for the command tests.
// Rows are put into odd states by hand (raw SQL) where no command would leave them.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "../support/test_support.hpp"
#include "commands/frame.hpp"
#include "db/init.hpp"

namespace commands_test {

using quillmark_lib::commands::DbState;

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto pool = quillmark_lib::db::init_database_at(dir_.file("pos.sqlite"));
        ASSERT_TRUE(pool) << pool.error();
        pool_ = *pool;
        db_ = std::make_shared<const DbState>(DbState::ready(*pool_));
    }
    void TearDown() override {
        if (pool_) pool_->close();
    }

    quillmark_lib::CommandReply call(std::string_view name, std::string_view args = "{}") {
        return test_support::call(db_, app_, name, args);
    }
    // ok: the JSON answer of a call that must succeed.
    std::string ok(std::string_view name, std::string_view args = "{}") {
        auto reply = call(name, args);
        EXPECT_TRUE(reply.ok) << name << " " << args << ": " << reply.payload;
        return reply.payload;
    }
    // err: the error text of a call that must fail.
    std::string err(std::string_view name, std::string_view args = "{}") {
        auto reply = call(name, args);
        EXPECT_FALSE(reply.ok) << name << " " << args << ": " << reply.payload;
        return reply.payload;
    }

    void sql(const std::string& statement, const quillmark_lib::db::Params& params = {}) {
        auto done = pool_->execute(statement, params);
        ASSERT_TRUE(done) << statement << ": " << done.error();
    }
    // value: one column of one row as text ("NULL" for NULL), for compact checks.
    std::string value(const std::string& query, const quillmark_lib::db::Params& params = {}) {
        auto row = pool_->fetch_optional(query, params);
        EXPECT_TRUE(row) << query;
        if (!row || !*row) return "<no row>";
        const auto& v = (*row)->at(0);
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
        return "NULL";
    }

    void save_shift(const std::string& id, const std::string& opened_at = "2026-01-01T08:00:00+00:00") {
        ok("pos_save_shift",
           fmt::format(R"({{"shift":{{"id":"{}","openedAt":"{}","cashierUserId":"u1","tenantId":"t1"}}}})",
                       id, opened_at));
    }
    // save_sale: a sale with default texts; `extra` adds members to the record.
    void save_sale(const std::string& local_id, const std::string& shift_id, const std::string& created_at,
                   const std::string& extra = "") {
        ok("pos_save_sale",
           fmt::format(R"({{"sale":{{"localId":"{}","shiftId":"{}","createdAt":"{}","cartJson":"{{}}",)"
                       R"("totalsJson":"{{\"total\":1000}}","paymentMethod":"card"{}{}}}}})",
                       local_id, shift_id, created_at, extra.empty() ? "" : ",", extra));
    }

    test_support::TempDir dir_;
    std::optional<quillmark_lib::db::Pool> pool_;
    std::shared_ptr<const DbState> db_;
    test_support::FakeApp app_;
};

}  // namespace commands_test
