// The repair's building blocks: the identifier guard and ensure_column on its own.
#include <gtest/gtest.h>

#include "../support/test_support.hpp"
#include "migration_repair/repair.hpp"

namespace repair_test {

using namespace quillmark_lib;

// A digit may come first and underscores alone are enough, but the empty name is refused, and so
// are accented letters, whose UTF-8 bytes lie outside ASCII.
TEST(SafeIdentifier, OnlyAsciiLettersDigitsAndUnderscore) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"offline_sale", true}, {"___", true},  {"9lives", true}, {"A_b9", true}, {"", false},
        {"a b", false},         {"a;b", false}, {"a.b", false},   {"año", false}, {"a-b", false},
        {"a\"b", false},        {"[a]", false}, {"é", false},
    };
    for (const auto& c : cases) EXPECT_EQ(migration_repair::is_safe_identifier(c.name), c.safe) << c.name;
}

TEST(EnsureColumn, GuardsNamesOnlyForExistingTablesAndAddsMissingColumns) {
    test_support::TempDir dir;
    db::PoolOptions options;
    options.path = dir.file("r.sqlite").string();
    db::Pool pool = *db::Pool::create(options);
    ASSERT_TRUE(pool.execute("CREATE TABLE t (a TEXT)"));
    ASSERT_TRUE(pool.execute("INSERT INTO t VALUES ('x')"));

    // The missing table is noticed before the names are checked, so even these unsafe names give
    // success.
    EXPECT_TRUE(
        migration_repair::ensure_column(pool, "no table", "c; DROP", "TEXT"));  // no table: nothing to do
    auto unsafe = migration_repair::ensure_column(pool, "t", "b; DROP TABLE t", "TEXT");
    ASSERT_FALSE(unsafe);
    EXPECT_EQ(unsafe.error(), "identificador de esquema no seguro: t.b; DROP TABLE t");

    // SQLite accepts a new NOT NULL column only with a default that is not null; the row written
    // earlier takes '0' from it.
    ASSERT_TRUE(migration_repair::ensure_column(pool, "t", "b", "TEXT NOT NULL DEFAULT '0'"));
    ASSERT_TRUE(migration_repair::ensure_column(pool, "t", "B", "TEXT"));  // present in another case
    auto cols = pool.fetch_all("SELECT name FROM pragma_table_info('t')");
    // Still a and b only: adding B as well would have been a duplicate column for SQLite.
    ASSERT_EQ(cols->size(), 2u);
    EXPECT_EQ(pool.fetch_one("SELECT b FROM t")->text("b").value(), "0");
}

}  // namespace repair_test
