// The outbox query indexes: made at every start when missing, kept out of the migrations
// (whose recorded checksums stay those of the five embedded texts), and never a reason for
// the start-up to fail.
#include <gtest/gtest.h>

#include "db/migrate.hpp"
#include "migration_repair/query_indexes.hpp"
#include "startup_fixture.hpp"

namespace query_indexes_test {

using namespace startup_test;
using quillmark_lib::migration_repair::query_indexes;

namespace {

std::int64_t indexes_present(StartupFile& f) {
    std::int64_t n = 0;
    for (const auto& index : query_indexes)
        n += f.count("SELECT COUNT(*) AS n FROM sqlite_master WHERE type='index' AND name='" +
                     std::string(index.name) + "'");
    return n;
}

TEST(QueryIndexes, MadeAtStartAndAgainWhenDropped) {
    StartupFile f;
    f.started().close();
    EXPECT_EQ(indexes_present(f), static_cast<std::int64_t>(query_indexes.size()));

    // As an older build or an outside tool may leave the file.
    for (const auto& index : query_indexes) f.sql("DROP INDEX " + std::string(index.name));
    EXPECT_EQ(indexes_present(f), 0);
    f.started().close();
    EXPECT_EQ(indexes_present(f), static_cast<std::int64_t>(query_indexes.size()));

    // The bookkeeping still names exactly the five migrations, with their own checksums, so a
    // build that knows only those opens this file as it is.
    auto pool = f.raw();
    auto rows = pool.fetch_all("SELECT version, checksum FROM _schema_migrations ORDER BY version");
    ASSERT_TRUE(rows) << rows.error();
    const auto& migrations = quillmark_lib::db::embedded_migrations();
    ASSERT_EQ(rows->size(), migrations.size());
    for (std::size_t i = 0; i < migrations.size(); ++i) {
        EXPECT_EQ(*(*rows)[i].int64("version"), migrations[i].version);
        EXPECT_EQ(std::get<quillmark_lib::db::Blob>(*(*rows)[i].get("checksum")), migrations[i].checksum);
    }
    EXPECT_TRUE(quillmark_lib::db::run_migrations(pool, migrations));
    pool.close();
}

TEST(QueryIndexes, ANameTakenByAnotherObjectIsLoggedAndStartupGoesOn) {
    StartupFile f;
    f.started().close();
    const std::string taken(query_indexes[1].name);
    f.sql("DROP INDEX " + taken);
    f.sql("CREATE TABLE " + taken + " (x)");
    test_support::LogCapture logs;
    auto pool = f.start();
    ASSERT_TRUE(pool) << pool.error();
    pool->close();
    bool logged = false;
    for (const auto& r : logs.records())
        logged = logged || (r.level == spdlog::level::err &&
                            r.message.starts_with("No se pudieron crear los índices de consulta: ") &&
                            r.message.find(taken) != std::string::npos);
    EXPECT_TRUE(logged);
    EXPECT_EQ(indexes_present(f), static_cast<std::int64_t>(query_indexes.size()) - 1);
    // Once the name is free again, the next start makes it.
    f.sql("DROP TABLE " + taken);
    f.started().close();
    EXPECT_EQ(indexes_present(f), static_cast<std::int64_t>(query_indexes.size()));
}

}  // namespace

}  // namespace query_indexes_test
