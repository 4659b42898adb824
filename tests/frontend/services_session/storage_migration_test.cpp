// The local-storage layout migration run at every start.
#include <gtest/gtest.h>

#include "application/storage_migration.hpp"
#include "toolkit/web/fake_page.hpp"

namespace storage_migration_test {

using namespace quillmark_ui::application::storage_migration;
using toolkit::web::FakePage;

namespace {

// Spelled out here, while schema_key comes from the migration's own namespace, so a change to the
// key the value moves to fails these tests.
constexpr const char* legacy_key = "velmora.pos.last_skipped_update_version_legacy";

TEST(StorageMigration, SchemaVersions) {
    struct Case {
        const char* name;
        std::optional<std::string> schema;
        bool moves;
    };
    // The value moves unless the whole text reads as a number of at least 2: "2x" starts with 2
    // yet counts as old, and so does "-3".
    const Case cases[] = {
        {"no schema", std::nullopt, true}, {"schema 1", "1", true},  {"not a number", "dos", true},
        {"a number and more", "2x", true}, {"schema 2", "2", false}, {"a later schema", "7", false},
        {"negative", "-3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case, since every run leaves schema "2" behind and the next case
        // would then move nothing.
        FakePage page;
        page.local.items["skipped_update_version"] = "1.4.0";
        if (c.schema) page.local.items[schema_key] = *c.schema;
        ASSERT_TRUE(run_storage_migrations(true, page));
        // Holds for the later schema too: "7" is written back to "2" although nothing moves.
        EXPECT_EQ(page.local.items[schema_key], "2");
        EXPECT_EQ(page.local.items.count("skipped_update_version"), c.moves ? 0u : 1u);
        // Counted before the value is read below, because operator[] would itself add a missing
        // key.
        EXPECT_EQ(page.local.items.count(legacy_key), c.moves ? 1u : 0u);
        if (c.moves) {
            EXPECT_EQ(page.local.items[legacy_key], "1.4.0");
        }
    }
}

TEST(StorageMigration, NothingToMoveChangesOnlyTheSchema) {
    FakePage page;
    page.local.items["other"] = "x";
    ASSERT_TRUE(run_storage_migrations(true, page));
    // Comparing the whole map also shows that no empty legacy entry is created when there is
    // nothing to move.
    EXPECT_EQ(page.local.items, (decltype(page.local.items){{"other", "x"}, {schema_key, "2"}}));
}

TEST(StorageMigration, APlainBrowserPageIsLeftAlone) {
    FakePage page;
    page.local.items["skipped_update_version"] = "1.4.0";
    // A copy taken before the run, so that a schema key written to the page would show as a
    // difference.
    auto before = page.local.items;
    ASSERT_TRUE(run_storage_migrations(false, page));
    EXPECT_EQ(page.local.items, before);
}

TEST(StorageMigration, Failures) {
    struct Case {
        const char* name;
        bool window;
        bool available;
        bool refuse_writes;
        const char* error;
    };
    const Case cases[] = {
        {"no window", false, true, false, "window no disponible"},
        {"no local storage", true, false, false, "localStorage no disponible"},
        {"schema cannot be written", true, true, true, "No se pudo guardar schema de storage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePage page;
        page.window = c.window;
        page.local.available = c.available;
        // The page holds no old key to move, so the schema is the one write left to be refused.
        page.local.refuse_writes = c.refuse_writes;
        auto result = run_storage_migrations(true, page);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
    }
}

}  // namespace

}  // namespace storage_migration_test
