// Shifts (Unicode trim, reopening by save, closing, which shift is active) and parked carts
// (what an upsert keeps and what it rewrites).
#include "commands_fixture.hpp"

namespace commands_test {

using Shifts = CommandsTest;

// Each case saves the same id " s ", so the queries below need no WHERE: every save has to replace
// the one row. The order of the cases matters too, because the second one has to clear the label
// "Caja 1" left by the first.
TEST_F(Shifts, ClosingTimeAndLabelAreTrimmedOfUnicodeSpace) {
    struct Case {
        const char* closed_at;       // JSON value of closedAt, or nullptr to leave it out
        const char* terminal_label;  // JSON value of terminalLabel
        // "NULL" here stands for an SQL NULL, since the queries coalesce to that word. A value
        // made only of white space is expected to become NULL, not an empty string.
        const char* stored_closed;
        const char* stored_label;
    } cases[] = {
        {nullptr, R"("  Caja 1 ")", "NULL", "Caja 1"},
        {"null", "null", "NULL", "NULL"},
        {R"("")", R"("   ")", "NULL", "NULL"},
        {R"("\u00a0\u2003\u3000")", R"("\t\n\u000b\f\r\u0085")", "NULL", "NULL"},
        {R"(" 2026-01-01T18:00:00Z\u2029")", R"("\u202fCaja\u00a0Norte\u205f")", "2026-01-01T18:00:00Z",
         "Caja\u00a0Norte"},
        {R"("x")", R"("\u200b")", "x", "\u200b"},  // a zero-width space is not white space
    };
    for (const auto& c : cases) {
        // The object stays open so that closedAt can be left out altogether, which is a different
        // input from a JSON null. The call below adds both closing braces.
        std::string shift =
            R"({"id":" s ","openedAt":" t ","cashierUserId":"u","tenantId":"x","terminalLabel":)";
        shift += c.terminal_label;
        if (c.closed_at) shift += std::string(R"(,"closedAt":)") + c.closed_at;
        ok("pos_save_shift", R"({"shift":)" + shift + "}}");
        EXPECT_EQ(value("SELECT coalesce(closed_at, 'NULL') FROM shift_local"), c.stored_closed)
            << c.closed_at;
        EXPECT_EQ(value("SELECT coalesce(terminal_label, 'NULL') FROM shift_local"), c.stored_label)
            << c.terminal_label;
        // Everything else is stored as received, spaces included.
        EXPECT_EQ(value("SELECT id || '|' || opened_at || '|' || initial_cash FROM shift_local"),
                  " s | t |0");
    }
}

// Shift b opens a day after a, so b is the active one while both are open, and a takes over again
// once b is closed.
TEST_F(Shifts, SaveReplacesWholeCloseStampsOnceActiveIsNewestOpen) {
    EXPECT_EQ(ok("pos_get_active_shift"), "null");
    ok("pos_save_shift",
       R"({"shift":{"id":"a","openedAt":"2026-01-01T08:00:00Z","terminalLabel":"Caja","cashierUserId":"u","tenantId":"t","initialCash":"50000"}})");
    ok("pos_save_shift",
       R"({"shift":{"id":"b","openedAt":"2026-01-02T08:00:00Z","cashierUserId":"u","tenantId":"t"}})");
    // Comparing the whole text pins the key order, the explicit nulls for fields that were left
    // out, and "0" as the text given for a missing initialCash.
    EXPECT_EQ(
        ok("pos_get_active_shift"),
        R"({"id":"b","openedAt":"2026-01-02T08:00:00Z","closedAt":null,"terminalLabel":null,"cashierUserId":"u","tenantId":"t","initialCash":"0"})");

    EXPECT_EQ(ok("pos_close_shift", R"({"shiftId":"b"})"), "null");
    // Kept so that the second close can be compared with it: closing a closed shift answers null
    // and must not move the time.
    const std::string closed_at = value("SELECT closed_at FROM shift_local WHERE id='b'");
    // The command's own stamp ends in +00:00, while closing times sent by a caller are stored with
    // whatever suffix they carry, such as Z.
    EXPECT_TRUE(closed_at.ends_with("+00:00")) << closed_at;
    EXPECT_EQ(ok("pos_close_shift", R"({"shiftId":"b"})"), "null");
    EXPECT_EQ(value("SELECT closed_at FROM shift_local WHERE id='b'"), closed_at);
    EXPECT_EQ(ok("pos_close_shift", R"({"shiftId":"nobody"})"), "null");
    EXPECT_EQ(
        ok("pos_get_active_shift"),
        R"({"id":"a","openedAt":"2026-01-01T08:00:00Z","closedAt":null,"terminalLabel":"Caja","cashierUserId":"u","tenantId":"t","initialCash":"50000"})");

    // Saving a closed shift without a closing time opens it again.
    ok("pos_save_shift",
       R"({"shift":{"id":"b","openedAt":"2026-01-02T08:00:00Z","cashierUserId":"u","tenantId":"t"}})");
    // The second save left out closedAt, and that writes NULL instead of keeping the stamp from
    // the earlier close.
    EXPECT_EQ(value("SELECT coalesce(closed_at, 'NULL') FROM shift_local WHERE id='b'"), "NULL");

    // A blank closing time left by an outside writer is closed to these commands; the stored
    // label is read back trimmed.
    sql("DELETE FROM shift_local");
    // Written directly, so the trimming done on save does not apply. Shift c has the later
    // opened_at ('z' sorts after 'a'), so it would be the active one if its blank closing time
    // counted as open.
    sql("INSERT INTO shift_local (id, opened_at, closed_at, terminal_label, cashier_user_id, tenant_id) "
        "VALUES ('c', 'z', '  ', 'x', 'u', 't'), ('d', 'a', NULL, '\u3000Caja 2 ', 'u', 't')");
    EXPECT_EQ(
        ok("pos_get_active_shift"),
        R"({"id":"d","openedAt":"a","closedAt":null,"terminalLabel":"Caja 2","cashierUserId":"u","tenantId":"t","initialCash":"0"})");
    ok("pos_close_shift", R"({"shiftId":"c"})");
    // The two spaces survive because only a shift whose closed_at is NULL gets stamped.
    EXPECT_EQ(value("SELECT closed_at FROM shift_local WHERE id='c'"), "  ");
}

using Parked = CommandsTest;

TEST_F(Parked, UpsertKeepsIdShiftAndCreationRewritesTheRest) {
    EXPECT_EQ(ok("pos_parked_list", R"({"shiftId":"sh"})"), "[]");
    // The last five fields, from paymentDraftsJson to overrideExpiresAt, are accepted here but do
    // not appear in the list answer below.
    ok("pos_parked_upsert",
       R"({"parked":{"id":"p1","shiftId":"sh","label":"Cliente 1","cartJson":"{\"lines\":[]}","customerLabel":"Ana",)"
       R"("paymentMethod":"cash","createdAt":"2026-01-01T10:00:00Z","updatedAt":"2026-01-01T10:05:00Z",)"
       R"("customerJson":"{}","paymentJson":"[]","paymentDraftsJson":"[]","paymentModalOpen":true,)"
       R"("checkoutDeferred":false,"overrideUserId":"x","overrideExpiresAt":"y"}})");
    // Parked after p1 but created an hour earlier, and still listed first, so the list does not
    // follow the order of insertion.
    ok("pos_parked_upsert",
       R"({"parked":{"id":"p0","shiftId":"sh","label":"Cliente 0","cartJson":"{}","customerLabel":null,)"
       R"("paymentMethod":null,"createdAt":"2026-01-01T09:00:00Z","updatedAt":"2026-01-01T09:00:00Z"}})");
    // The same command also takes the fields by position, in the order id, shift, label, cart,
    // customer label, payment method, created, updated. This cart belongs to another shift, so the
    // list for "sh" must leave it out.
    ok("pos_parked_upsert",
       R"({"parked":["px","elsewhere","L","{}",null,null,"2026-01-01T08:00:00Z","2026-01-01T08:00:00Z"]})");
    EXPECT_EQ(
        ok("pos_parked_list", R"({"shiftId":"sh"})"),
        R"([{"id":"p0","shiftId":"sh","label":"Cliente 0","cartJson":"{}","customerLabel":null,"paymentMethod":null,"createdAt":"2026-01-01T09:00:00Z","updatedAt":"2026-01-01T09:00:00Z","customerJson":null,"paymentJson":null},)"
        R"({"id":"p1","shiftId":"sh","label":"Cliente 1","cartJson":"{\"lines\":[]}","customerLabel":"Ana","paymentMethod":"cash","createdAt":"2026-01-01T10:00:00Z","updatedAt":"2026-01-01T10:05:00Z","customerJson":"{}","paymentJson":"[]"}])");

    // Another shift and creation time are ignored; optional fields left out are cleared; an
    // older updatedAt still wins.
    ok("pos_parked_upsert",
       R"({"parked":{"id":"p1","shiftId":"other","label":"Nuevo","cartJson":"{\"n\":1}","createdAt":"2000-01-01",)"
       R"("updatedAt":"1999-01-01"}})");
    EXPECT_EQ(ok("pos_parked_list", R"({"shiftId":"other"})"), "[]");
    const std::string listed = ok("pos_parked_list", R"({"shiftId":"sh"})");
    // A search instead of an equality, because p0 is still in the same list. In the entry for p1
    // the label and cart are new and updatedAt goes back to 1999, while createdAt keeps its 2026
    // value.
    EXPECT_NE(
        listed.find(
            R"({"id":"p1","shiftId":"sh","label":"Nuevo","cartJson":"{\"n\":1}","customerLabel":null,"paymentMethod":null,"createdAt":"2026-01-01T10:00:00Z","updatedAt":"1999-01-01","customerJson":null,"paymentJson":null})"),
        std::string::npos)
        << listed;

    for (int i = 0; i < 2; ++i) EXPECT_EQ(ok("pos_parked_delete", R"({"id":"p1"})"), "null");
    EXPECT_EQ(ok("pos_parked_delete", R"({"id":"nobody"})"), "null");
    // The inner ORDER BY gives group_concat a fixed order. That px is still there shows that the
    // deletes touched only the id they were given.
    EXPECT_EQ(value("SELECT group_concat(id) FROM (SELECT id FROM parked_sale ORDER BY id)"), "p0,px");
}

}  // namespace commands_test
