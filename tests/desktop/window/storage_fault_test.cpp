// The till's own disk failing under a sale: the database turned read-only, or the disk full.
// A sale that cannot be stored here is not sent to the shop; the cart stays and the cashier
// reads why; the program keeps running; once the disk is back the same cart sells once. And
// data the program cannot use at all at start-up: the window says so.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "till.hpp"

namespace {

using namespace desktop_test;

// chattr: sets or clears the immutable flag of the database's files; false when this machine
// does not allow it (not root, or a file system without the flag).
bool chattr(const fs::path& dir, bool on) {
    std::string command = std::string("chattr ") + (on ? "+i" : "-i");
    for (const char* name : {"pos.sqlite", "pos.sqlite-wal", "pos.sqlite-shm"})
        if (fs::exists(dir / name)) command += " '" + (dir / name).string() + "'";
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// fill: writes `file` until its file system holds no byte more.
void fill(const fs::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return;
    std::setvbuf(out, nullptr, _IONBF, 0);
    for (std::size_t chunk : {std::size_t(1) << 20, std::size_t(4096), std::size_t(1)}) {
        const std::vector<char> bytes(chunk, 'x');
        while (std::fwrite(bytes.data(), 1, chunk, out) == chunk) {
        }
    }
    std::fclose(out);
}

class StorageFault : public ::testing::Test {
protected:
    void SetUp() override {
        // Attached: the till starts the program itself and sees how it ends.
        till_ = std::make_unique<Till>("storage", Launch::Attached);
        if (small_disk_wanted_) {
            small_disk_ = till_->data_home();
            if (::mount("tmpfs", small_disk_.c_str(), "tmpfs", 0, "size=64m,mode=0700") != 0) {
                small_disk_.clear();
                GTEST_SKIP() << "this machine does not let the test mount a small file system (not root?)";
            }
        }
        ASSERT_EQ(till_->to_sale_screen(), "");
    }
    void TearDown() override {
        if (immutable_) chattr(till_->data_dir(), false);
        till_.reset();
        // Lazily: the engine's helpers may keep files open there for a moment. The till could
        // not remove its folder while the small disk was mounted in it.
        if (!small_disk_.empty()) {
            ::umount2(small_disk_.c_str(), MNT_DETACH);
            std::error_code ec;
            fs::remove_all(small_disk_.parent_path(), ec);
        }
    }
    Till& till() { return *till_; }

    // charge_and_expect_refusal: the cart is charged and the sale refused for the storage;
    // nothing reaches the shop and the program lives.
    void charge_and_expect_refusal(const std::string& why) {
        ASSERT_TRUE(till().confirm_payment()) << till().text_of_page();
        EXPECT_TRUE(till().shows("No se pudo guardar la venta en esta caja")) << till().text_of_page();
        EXPECT_TRUE(till().shows(why)) << till().text_of_page();
        EXPECT_GT(till().program(), 0) << "the program " << till().program_end() << ":\n"
                                       << log_tail(till().program_log());
        EXPECT_TRUE(till().checkout_posts().empty()) << "a sale not stored here was sent";
        EXPECT_TRUE(till().shop_sales().empty());
    }
    // sell_again: with the disk back, the same cart from its open dialog sells once.
    void sell_again() {
        ASSERT_TRUE(till().confirm_payment()) << till().text_of_page();
        ASSERT_TRUE(till().close_receipt()) << till().text_of_page();
        for (int i = 0; i < 200 && till().query("SELECT status FROM offline_sale") != "synced"; ++i)
            std::this_thread::sleep_for(100ms);
        EXPECT_EQ(till().query("SELECT COUNT(*) || ' ' || status FROM offline_sale"), "1 synced");
        EXPECT_EQ(till().shop_sales().size(), 1u);
        EXPECT_EQ(till().checkout_posts().size(), 1u);
    }

    std::unique_ptr<Till> till_;
    bool immutable_ = false;
    bool small_disk_wanted_ = false;
    fs::path small_disk_;  // the small file system mounted for the data folders, if any
};

// The data folders on a small file system of their own, so that the test can fill it.
class FullDisk : public StorageFault {
protected:
    FullDisk() { small_disk_wanted_ = true; }
};

TEST_F(StorageFault, AReadOnlyDatabaseRefusesTheSaleAndKeepsTheCart) {
    ASSERT_TRUE(till().scan(cafe_barcode));
    ASSERT_TRUE(till().in_cart(cafe_name));
    ASSERT_TRUE(till().open_payment()) << till().text_of_page();
    immutable_ = chattr(till().data_dir(), true);
    if (!immutable_) GTEST_SKIP() << "this machine cannot make the database's files immutable (chattr +i)";
    charge_and_expect_refusal("solo lectura");
    till().keep_screenshot("storage-read-only");
    EXPECT_TRUE(till().in_cart(cafe_name));
    ASSERT_TRUE(chattr(till().data_dir(), false));
    immutable_ = false;
    sell_again();
}

// The disk full while the payment dialog is open: the sale's store fails and nothing is
// sent. After space is freed and the program started again, the cart is the one to charge,
// and it sells once.
TEST_F(FullDisk, RefusesTheSaleAndKeepsTheCart) {
    ASSERT_TRUE(till().scan(cafe_barcode));
    ASSERT_TRUE(till().in_cart(cafe_name));
    ASSERT_TRUE(till().open_payment()) << till().text_of_page();
    const fs::path filler = small_disk_ / "filler";
    fill(filler);
    charge_and_expect_refusal("lleno");
    till().keep_screenshot("storage-disk-full");
    EXPECT_TRUE(till().in_cart(cafe_name));
    EXPECT_EQ(till().query("SELECT COUNT(*) FROM offline_sale"), "0");
    fs::remove(filler);
    ASSERT_EQ(till().kill_and_restart().error, "");
    ASSERT_TRUE(till().back_to_sale_screen()) << till().text_of_page();
    ASSERT_TRUE(till().in_cart(cafe_name)) << till().text_of_page();
    ASSERT_TRUE(till().open_payment()) << till().text_of_page();
    sell_again();
}

// A data folder or database the program cannot use is shown in its window, with the folder
// and what to do, and written to standard error and the log; closing the window ends it with 1.
TEST(StartupFailure, AnUnusableDataFolderOrDatabaseIsShownInTheWindow) {
    if (std::string(XDOTOOL_BIN).empty())
        GTEST_SKIP() << "xdotool is not installed: the window cannot be closed";
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& home);
        const char* reason;
    } cases[] = {
        {"the data folder is a file",
         [](const fs::path& home) {
             fs::remove_all(home / "data");
             std::ofstream(home / "data") << "not a folder";
         },
         "instance.lock"},
        {"the database is a folder",
         [](const fs::path& home) {
             fs::create_directories(home / "data" / "app.velmora.pos" / "pos.sqlite");
         },
         "(code: 14)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = private_home("startup");
        c.spoil(home);
        const fs::path err = home / "program.err";
        const pid_t program = spawn({VELMORA_POS_BIN}, err.string());
        ASSERT_GT(program, 0);
        ASSERT_TRUE(wait_for_file(err, "No se pudo usar la carpeta de datos de la caja")) << read_all(err);
        EXPECT_NE(read_all(err).find(c.reason), std::string::npos) << read_all(err);
        EXPECT_NE(read_all(err).find("Revise que esa ruta sea una carpeta"), std::string::npos);
        EXPECT_NE(read_all(home / "state" / "app.velmora.pos" / "velmora-pos.log")
                      .find("No se pudo usar la carpeta de datos de la caja"),
                  std::string::npos);
        ASSERT_TRUE(press_in_window("Return"));
        const auto status = wait_exit(program);
        if (!status) ::kill(program, SIGKILL);
        EXPECT_EQ(status, std::optional<int>(1));
        std::error_code ec;
        fs::remove_all(home, ec);
    }
}

}  // namespace
