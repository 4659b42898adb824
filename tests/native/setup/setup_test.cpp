// The setup step and the database location: XDG rules, the stored DbState, the window icon
// and the log lines of both outcomes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../support/test_support.hpp"
#include "db/integrity.hpp"
#include "db/paths.hpp"
#include "lib/window_icon.hpp"
#include "velmora_version.hpp"

namespace setup_test {

namespace {

// ScopedEnv: sets or clears variables for one test and restores them afterwards.
class ScopedEnv {
public:
    // Saves the old value before changing it. A null value removes the variable, which differs
    // from setting it to an empty text.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied at once, because the pointer from getenv may no longer be valid
        // after setenv. An empty optional records that the variable was not set.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Undoes the changes backwards. When one name was set twice, as XDG_DATA_HOME is in the setup
    // test, the value saved first is the original and must be written last; going forwards would
    // leave the temporary path behind.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Reads a big-endian 32-bit number, the byte order PNG uses: 00 00 00 20 gives 32. The casts come
// before the shifts so that a high byte is not shifted into the sign bit of an int. There is no
// bounds check; the caller makes sure that at + 3 is inside the vector.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

}  // namespace

// Neither "data" nor "home" is created here, so pos_db_path itself has to make the missing folders
// on the way to the database file.
TEST(DatabasePath, FollowsTheXdgDataDirectory) {
    test_support::TempDir dir;
    const std::string xdg = (dir.path() / "data").string();
    const std::string home = (dir.path() / "home").string();
    struct Case {
        const char* name;
        // An empty optional leaves the variable unset, while "" sets it to an empty text; both
        // forms are needed.
        std::optional<std::string> xdg, home;
        // An empty optional here means that an error is expected.
        std::optional<std::filesystem::path> expected;
    } cases[] = {
        {"XDG_DATA_HOME", xdg, home, std::filesystem::path(xdg) / "app.velmora.pos" / "pos.sqlite"},
        {"relative XDG_DATA_HOME is ignored", std::string("rel/data"), home,
         std::filesystem::path(home) / ".local/share/app.velmora.pos/pos.sqlite"},
        {"empty XDG_DATA_HOME", std::string(""), home,
         std::filesystem::path(home) / ".local/share/app.velmora.pos/pos.sqlite"},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Made anew per case, so its destructor restores the variables before the next case sets
        // its own.
        ScopedEnv env;
        env.set("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        env.set("HOME", c.home ? c.home->c_str() : nullptr);
        auto path = quillmark_lib::db::pos_db_path();
        if (!c.expected) {
            ASSERT_FALSE(path) << c.name;
            // rfind with position 0 tests for a prefix; what follows the colon is left open.
            EXPECT_EQ(path.error().rfind("app_data_dir no disponible: ", 0), 0u) << path.error();
            continue;
        }
        ASSERT_TRUE(path) << c.name << ": " << path.error();
        EXPECT_EQ(*path, *c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(path->parent_path())) << c.name;
        EXPECT_FALSE(std::filesystem::exists(*path)) << c.name;  // only the folder is made
    }
}

// setup_app works on state shared by the whole process, so the steps build on each other: nothing
// stored, a good first start, commands served from it, then a failing second start. No earlier
// test in the same process may have stored a state, or the first assertion stops this one.
TEST(SetupApp, StoresTheStateSetsTheIconAndLogsBothOutcomes) {
    test_support::TempDir dir;
    ScopedEnv env;
    env.set("XDG_DATA_HOME", dir.path().c_str());
    test_support::FakeApp app;
    {
        // Limited to this block, so the capture has ended before the second one further down
        // begins.
        test_support::LogCapture logs;
        ASSERT_EQ(quillmark_lib::stored_db_state(), nullptr);
        quillmark_lib::setup_app(app);
        const auto lines = logs.lines();
        ASSERT_FALSE(lines.empty());
        // Only the last line is fixed; others may be logged before it.
        EXPECT_EQ(lines.back(), "info quillmark_lib: POS DB inicializada correctamente");
    }
    auto stored = quillmark_lib::stored_db_state();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->ok());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "app.velmora.pos" / "pos.sqlite"));

    EXPECT_EQ(app.icon_label, "main");
    const auto& png = app.icon_bytes;
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the header offsets read
    // below are all inside the vector.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // The width follows 8 bytes of signature, 4 of chunk length and 4 of chunk type, which gives
    // offset 16; the height comes 4 bytes later.
    EXPECT_EQ(be32(png, 16), 32u);  // width
    EXPECT_EQ(be32(png, 20), 32u);  // height
    EXPECT_EQ(png[24], 8);          // bit depth
    EXPECT_EQ(png[25], 6);          // RGBA
    EXPECT_EQ(png[28], 0);          // not interlaced
    // The icon set's own 32 x 32 image, the same one the application context carries.
    std::ifstream icon_file(VELMORA_ICON_32X32, std::ios::binary);
    const std::vector<std::uint8_t> icon_set((std::istreambuf_iterator<char>(icon_file)), {});
    // The whole content is compared, so the embedded icon must be updated together with the file.
    EXPECT_EQ(png, icon_set);
    const auto built_in = quillmark_lib::window_icon_png();
    EXPECT_EQ(std::vector<std::uint8_t>(built_in.begin(), built_in.end()), icon_set);

    // The global dispatcher now serves from the stored state.
    std::promise<quillmark_lib::CommandReply> p;
    // No state is passed in, unlike dispatch_with_state; the command works on the one stored by
    // setup_app.
    quillmark_lib::dispatch_command(app, "pos_count_status", "{}",
                                    [&p](quillmark_lib::CommandReply r) { p.set_value(r); });
    // Waits for the reply. The counts are zero because the database was just created in the
    // temporary folder.
    EXPECT_EQ(p.get_future().get().payload, R"({"pending":0,"syncing":0,"synced":0,"failed":0})");

    // The start-up's background check and the first diagnosis share one run of the check,
    // whichever gets there first; later diagnoses answer from its outcome.
    auto& integrity = stored->pool()->integrity();
    // Asked one after another, each waiting for its reply, so the later ones find the check
    // already finished.
    for (int i = 0; i < 3; ++i) {
        std::promise<quillmark_lib::CommandReply> d;
        quillmark_lib::dispatch_command(app, "pos_diagnose", "{}",
                                        [&d](quillmark_lib::CommandReply r) { d.set_value(r); });
        EXPECT_EQ(d.get_future().get().payload.rfind(R"({"dbOk":true,"dbError":null,)", 0), 0u);
    }
    EXPECT_EQ(integrity.check_runs(), 1u);

    // A second run (the host never does this) keeps the first state, and shows the other log lines.
    const auto file = dir.path() / "not-a-folder";
    // A plain file where a folder is needed makes creating the data folder fail whatever the
    // user's permissions are.
    std::ofstream(file) << "x";
    env.set("XDG_DATA_HOME", file.c_str());
    // Makes the fake app refuse the icon, to show that a failed database start does not keep the
    // icon step from running and logging.
    app.icon_error = "sin ventana";
    test_support::LogCapture logs;
    quillmark_lib::setup_app(app);
    const auto lines = logs.lines();
    // Exactly two lines, database first and icon second; a success line here would mean that the
    // failed start went unnoticed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("error quillmark_lib: Error inicializando POS DB: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1],
              "warning quillmark_lib: No se pudo aplicar icono a la ventana principal: sin ventana");
    // Compares pointers, so the very same state object must still be stored, not an equal one.
    EXPECT_EQ(quillmark_lib::stored_db_state(), stored);
}

// Uses start_database directly and passes its result to call, so it neither needs nor changes the
// state stored for the process.
TEST(StartDatabase, AFailedStartIsKeptAsItsText) {
    test_support::TempDir dir;
    const auto file = dir.path() / "plain-file";
    std::ofstream(file) << "x";
    ScopedEnv env;
    env.set("XDG_DATA_HOME", file.c_str());
    auto state = std::make_shared<const quillmark_lib::commands::DbState>(quillmark_lib::start_database());
    ASSERT_FALSE(state->ok());
    // The exact reason depends on the system, so the test only requires one and then looks for
    // that same text in the reply.
    EXPECT_FALSE(state->error().empty());
    test_support::FakeApp app;
    auto reply = test_support::call(state, app, "pos_catalog_meta", "{}");
    EXPECT_EQ(reply.payload, "Base de datos no disponible: " + state->error());
    // A command that needs no database still succeeds on the failed state.
    auto version = test_support::call(state, app, "get_app_version", "{}");
    EXPECT_EQ(version.payload, "\"" VELMORA_VERSION "\"");
}

}  // namespace setup_test
