// Failures that pass (a lock held by another connection, a full disk) keep the data and
// are said for what they are; the reset stays for data the migration cannot read.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "db/failure.hpp"
#include "startup_fixture.hpp"
#include "velmora_version.hpp"

namespace passing_failure_test {

using namespace startup_test;
using quillmark_lib::db::ConnectionOptions;
using test_support::LogCapture;
using Lines = std::vector<std::string>;

namespace {

// OnMessage: runs an action, once, when a record starting with the given text is logged.
class OnMessage final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // The action is moved in and kept until a matching record arrives. An empty action is allowed
    // and makes the sink ignore everything.
    OnMessage(std::string prefix, std::function<void()> action)
        : prefix_(std::move(prefix)), action_(std::move(action)) {}

protected:
    // base_sink calls this with its mutex held, inside the logging call itself, so the action has
    // finished before the code that logged goes on. The action must not log through this same
    // sink, since the mutex is not recursive and would block.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        const std::string_view text(msg.payload.data(), msg.payload.size());
        // The exchange empties action_ before the call, so a second record with the same prefix
        // does nothing.
        if (action_ && text.starts_with(prefix_)) std::exchange(action_, nullptr)();
    }
    void flush_() override {}

private:
    std::string prefix_;
    std::function<void()> action_;
};

// Needs a file that has been started, because the tables come from the migrations. It leaves one
// row each in shift_local, parked_sale and catalog_cache, plus the catalog_etag key, which the
// test counts again afterwards.
void add_data_that_a_reset_would_clear(StartupFile& f) {
    f.sql("INSERT INTO shift_local (id, opened_at, cashier_user_id, tenant_id) VALUES ('s1', 't', 'u', 'x')");
    f.sql(
        "INSERT INTO parked_sale (id, shift_id, label, cart_json, created_at, updated_at) VALUES ('p1', "
        "'s1', 'Mesa', '{}', 't', 't')");
    f.sql("INSERT INTO catalog_cache VALUES ('prod', '{}', 't')");
    f.sql("INSERT INTO kv_store VALUES ('catalog_etag', 'e')");
}

// Keeps the bare message without level or target, in logged order, so comparing with a list also
// proves that no further error was logged.
Lines errors(LogCapture& logs) {
    Lines out;
    for (const auto& r : logs.records())
        if (r.level == spdlog::level::err) out.push_back(r.message);
    return out;
}

}  // namespace

TEST(PassingFailure, ALockHeldPastTheBusyTimeOutKeepsParkedCartsAndCatalogue) {
    StartupFile f;
    f.started().close();
    add_data_that_a_reset_would_clear(f);

    // Another connection holds the write lock through the data migration and lets go only
    // once its failure is logged: a reset right after would then succeed and delete.
    Pool holder = f.raw();
    // Optional, so that the sink's action can end the transaction early by destroying it, and so
    // that the test can see afterwards whether that happened.
    std::optional<quillmark_lib::db::Transaction> lock;
    {
        auto begun = holder.begin();
        ASSERT_TRUE(begun) << begun.error();
        lock.emplace(std::move(*begun));
    }
    // The lambda holds a reference to lock, so this sink must be off the logger before lock goes
    // out of scope.
    auto release = std::make_shared<OnMessage>("Migración de datos local falló", [&lock] { lock.reset(); });
    auto db_logger = quillmark_lib::log::logger(quillmark_lib::log::db_target);
    // The logger is shared by the whole process. Nothing between here and the erase may return
    // early, or later tests would log into a sink that refers to a dead local.
    db_logger->sinks().push_back(release);
    LogCapture logs;
    ConnectionOptions short_wait;
    // A tenth of a second keeps the test short: the start has to wait out this time before the
    // migration reports the lock.
    short_wait.busy_timeout_ms = 100;
    auto pool = quillmark_lib::db::init_database_at(f.path(), short_wait);
    std::erase(db_logger->sinks(), release);
    // Only the sink's action empties lock, so a held lock here means the expected failure line was
    // never logged and the checks below would prove nothing.
    ASSERT_FALSE(lock) << "the data migration never failed";
    // The failed data migration does not fail the start: the caller still gets a usable pool.
    ASSERT_TRUE(pool) << pool.error();
    pool->close();
    holder.close();

    const std::string locked = "error returned from database: (code: 5) database is locked";
    // One line exactly: a retry or a reset that failed would have added its own error.
    EXPECT_EQ(errors(logs), (Lines{"Migración de datos local falló: " + locked}));
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM parked_sale"), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM catalog_cache"), 1);
    EXPECT_EQ(f.kv("catalog_etag"), "e");
    // The stored text is the error without the log prefix. The write can succeed because the lock
    // was released while the failure was being logged.
    EXPECT_EQ(f.kv("last_migration_error"), locked);

    // The next start, without the lock, runs the migration again and clears the record.
    LogCapture again;
    f.started().close();
    EXPECT_EQ(errors(again), Lines{});
    EXPECT_EQ(f.kv("last_migration_error"), std::nullopt);
    EXPECT_EQ(f.kv("app_installed_version"), VELMORA_VERSION);
    EXPECT_EQ(f.count("SELECT COUNT(*) AS n FROM parked_sale"), 1);
}

// The code decides by its low byte: 517 is 2 * 256 + 5 and counts as 5, 4874 is 19 * 256 + 10 and
// counts as 10, while 1811 is 7 * 256 + 19 and is refused. The last two cases show that the text
// must start with the exact prefix and that the code needs its closing parenthesis.
TEST(PassingFailure, OnlyBusyLockedFullAndIoErrorsPass) {
    using quillmark_lib::db::is_passing_failure;
    struct Case {
        std::string error;
        bool passing;
    } cases[] = {
        {"error returned from database: (code: 5) database is locked", true},
        {"error returned from database: (code: 517) database is locked", true},  // BUSY_SNAPSHOT
        {"error returned from database: (code: 6) database table is locked", true},
        {"error returned from database: (code: 13) database or disk is full", true},
        {"error returned from database: (code: 4874) disk I/O error", true},
        {std::string(quillmark_lib::db::pool_timed_out_text), true},
        {"error returned from database: (code: 1811) siempre", false},  // a trigger's refusal
        {"error returned from database: (code: 11) database disk image is malformed", false},
        {"error returned from database: (code: 26) file is not a database", false},
        {"error occurred while decoding column \"value\": invalid utf-8 sequence", false},
        {"Error: error returned from database: (code: 5) database is locked", false},
        {"error returned from database: (code: 5", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_passing_failure(c.error), c.passing) << c.error;
}

TEST(FullDisk, TheStartUpTextSaysTheDiskIsFull) {
    using quillmark_lib::db::full_disk_threshold;
    using quillmark_lib::db::is_full_disk_failure;
    const std::string io = "error returned from database: (code: 4874) disk I/O error";
    const std::string full = "error returned from database: (code: 13) database or disk is full";
    // Both conditions are needed for an I/O error: the right code and free space below the
    // threshold. Exactly the threshold already counts as room left, and a file that is not a
    // database stays that even with 0 bytes free.
    struct Case {
        std::string error;
        std::uint64_t free;
        bool full_disk;
    } cases[] = {
        {io, 0, true},
        {full, 64 * 1024, true},
        {io, full_disk_threshold, false},  // room left: some other I/O fault
        {"error returned from database: (code: 26) file is not a database", 0, false},
        {"Permission denied", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_full_disk_failure(c.error, c.free), c.full_disk) << c.error << " " << c.free;
}

// TinyDisk: a 1 MiB tmpfs mounted over a fresh directory, for as long as it lives.
class TinyDisk {
public:
    // Mounting usually needs privileges, so a failure is kept as a reason instead of thrown. errno
    // is read at once, before another call can change it.
    TinyDisk() {
        mounted_ = mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted_) reason_ = std::strerror(errno);
    }
    ~TinyDisk() {
        // The detaching unmount works even if a file in it is still open. It runs before dir_ is
        // destroyed, so the directory is no longer covered by the mount by then.
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    std::filesystem::path file(const std::string& name) const { return dir_.file(name); }
    // fill: writes until the file system has no room left.
    void fill() {
        std::ofstream out(file("filler"), std::ios::binary);
        const std::string block(4096, 'x');
        // Flushing each 4096-byte block makes a lack of space show up in the loop condition
        // instead of staying in the stream's buffer. The loop ends at the first write or flush
        // that fails.
        while (out.write(block.data(), block.size()) && out.flush()) {
        }
    }

private:
    test_support::TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

TEST(FullDisk, AStartOnAFullFileSystemNamesTheFullDisk) {
    TinyDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.reason();
    const auto file = disk.file("pos.sqlite");
    {
        // The first start has room and creates the database, so the second one meets an existing,
        // complete file and only the lack of space can stop it.
        auto first = quillmark_lib::db::init_database_at(file);
        ASSERT_TRUE(first) << first.error();
        first->close();
    }
    disk.fill();
    auto pool = quillmark_lib::db::init_database_at(file);
    ASSERT_FALSE(pool);
    // The SQLite text alone only speaks of an I/O error; the suffix is added because the file
    // system has no room left.
    EXPECT_EQ(pool.error(), "error returned from database: (code: 4874) disk I/O error (disco lleno)");
}

}  // namespace passing_failure_test
