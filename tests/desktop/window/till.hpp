// Till: the real program on private data folders, driven through WebKitWebDriver, selling to
// the fake shop. The program can be killed (SIGKILL) and started again on the same folders;
// the driver, and with it the environment the program gets, stays the same.
//
// The page's server base URL is a page global read at every use, so every start points it at
// the fake shop from a script. The database is read read-only while the program runs.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.hpp"
#include "shop_process.hpp"
#include "webdriver.hpp"

namespace desktop_test {

constexpr const char* cafe_barcode = "7700000000011";
constexpr const char* cafe_name = "Café molido 250 g";
constexpr const char* queued_notice = "Sin conexión: la factura se asignará al sincronizar.";

// query_text: the first column of the first row, or none.
inline std::optional<std::string> query_text(const fs::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return out;
}

// query_pairs: the first two columns of every row, as text.
inline std::vector<std::pair<std::string, std::string>> query_pairs(const fs::path& db,
                                                                    const std::string& sql) {
    sqlite3* handle = nullptr;
    std::vector<std::pair<std::string, std::string>> out;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            auto text = [stmt](int column) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
                return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
            };
            while (sqlite3_step(stmt) == SQLITE_ROW) out.emplace_back(text(0), text(1));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(handle);
    return out;
}

// The page's stored keys that a cashier relies on after a restart.
constexpr const char* pairing_key = "velmora.pos.paired_register_v1";
constexpr const char* snapshot_key = "velmora.pos.session_snapshot_v1";
constexpr const char* device_key = "velmora.pos.device_id_v1";
constexpr const char* token_key = "velmora.pos.access_token_v1";  // session storage, one run only

// Entries: a web storage as key -> value.
using Entries = std::map<std::string, std::string>;

// Restart: what one kill and the start after it left.
struct Restart {
    Entries kept;                    // the program's copy of the page's storage, read while it was down
    std::vector<std::string> carts;  // the parked carts, read while it was down
    Entries page;                    // the page's storage once it was up, before it met the shop
    std::string error;               // why the program did not come back, or empty
};

// log_tail: the last lines of a log, enough to see how a start ended.
inline std::string log_tail(const fs::path& log, std::size_t lines = 40) {
    const std::string all = read_all(log);
    std::size_t at = all.size();
    for (std::size_t n = 0; at > 0 && n <= lines; --at)
        if (all[at - 1] == '\n') ++n;
    return all.substr(at);
}

// child_running: the pid of a running child of `parent` whose program is `binary`, or -1.
inline pid_t child_running(pid_t parent, const fs::path& binary) {
    std::error_code ec;
    const fs::path wanted = fs::canonical(binary, ec);
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
        if (ppid != parent || state == 'Z') continue;
        if (fs::read_symlink(entry.path() / "exe", ec) == wanted) return std::stoi(name);
    }
    return -1;
}

// helpers_of: the pids of the engine's helper processes (web, network, their sandbox) that
// run on the folders under `home`; they outlive a closed or killed program by up to seconds.
inline std::vector<pid_t> helpers_of(const fs::path& home) {
    std::vector<pid_t> out;
    const std::string marker = "XDG_DATA_HOME=" + (home / "data").string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string exe = fs::read_symlink(entry.path() / "exe", ec).string();
        const bool helper =
            exe.find("/webkitgtk-6.0/WebKit") != std::string::npos || fs::path(exe).filename() == "bwrap";
        if (!helper) continue;
        const std::string environ_text = read_all(entry.path() / "environ");
        if (environ_text.find(marker + '\0') != std::string::npos) out.push_back(std::stoi(name));
    }
    return out;
}

// press_in_window: a key pressed in the program's window through the X server, for what the
// window shows outside the page.
inline bool press_in_window(const std::string& key) {
    const std::string window =
        "$(" + std::string(XDOTOOL_BIN) + " search --sync --onlyvisible --name '^Velmora POS$' | head -n 1)";
    const std::string command = std::string(XDOTOOL_BIN) + " windowfocus --sync " + window + " key " + key;
    return std::system(command.c_str()) == 0;
}

// How the program is started: by the driver, as its child; or by the till itself with the
// engine's inspector server open, the driver attaching to it. A driver ends its session when
// the page's web process dies; only an attached driver can start a new one on the same
// running program, so the tests that kill the web process attach.
enum class Launch { ByDriver, Attached };

class Till {
public:
    explicit Till(const std::string& name, Launch launch = Launch::ByDriver) : launch_(launch) {
        dir_ = private_home(name);

        shop_ = std::make_unique<ShopProcess>(SHOP_FIXTURE_BIN);
        shop_http_ = std::make_unique<httplib::Client>("127.0.0.1", shop_->port());
        const int port = free_port();
        std::vector<std::string> driver = {WEBKIT_WEBDRIVER_BIN, "--port=" + std::to_string(port)};
        if (launch_ == Launch::Attached) {
            inspector_ = "127.0.0.1:" + std::to_string(free_port());
            driver.push_back("--target=" + inspector_);
        } else {
            driver.push_back("--host=local");
        }
        driver_pid_ = spawn(driver, (dir_ / "driver.log").string());
        driver_ = std::make_unique<WebDriver>(port);
    }
    ~Till() {
        const std::string lost = driver_ ? driver_->lost() : std::string();
        if (driver_) driver_->stop();
        for (pid_t pid : {program_pid_, driver_pid_}) {
            if (pid <= 0) continue;
            ::kill(pid, SIGTERM);
            if (!wait_exit(pid, 50)) ::kill(pid, SIGKILL);
        }
        driver_.reset();
        shop_.reset();
        // The driver's log holds the program's own output (the program's log when attached):
        // a failed test keeps it.
        std::error_code ec;
        if (::testing::Test::HasFailure()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string name =
                info ? std::string(info->test_suite_name()) + "." + info->name() : "till";
            const fs::path kept = fs::path(ARTEFACT_DIR) / (name + ".driver.log");
            fs::copy_file(program_log(), kept, fs::copy_options::overwrite_existing, ec);
            std::fprintf(stderr, "the driver's log is kept in %s\n", kept.c_str());
            if (!lost.empty()) std::fprintf(stderr, "the driver ended the session: %s\n", lost.c_str());
        }
        fs::remove_all(dir_, ec);
    }
    Till(const Till&) = delete;
    Till& operator=(const Till&) = delete;

    WebDriver& page() { return *driver_; }
    fs::path db_path() const { return dir_ / "data" / "app.velmora.pos" / "pos.sqlite"; }
    fs::path data_dir() const { return dir_ / "data" / "app.velmora.pos"; }
    // config_home: the folder the program reads the user's settings file in.
    fs::path config_home() const { return dir_ / "config"; }
    std::string shop_origin() const { return shop_->origin(); }
    // log_file: the program's own log.
    fs::path log_file() const { return dir_ / "state" / "app.velmora.pos" / "velmora-pos.log"; }
    // data_home: the folder the program's data folder (and the engine's) lies in.
    fs::path data_home() const { return dir_ / "data"; }
    std::optional<std::string> query(const std::string& sql) const { return query_text(db_path(), sql); }
    // program_log: where the program's standard error goes.
    fs::path program_log() const {
        return dir_ / (launch_ == Launch::Attached ? "program.log" : "driver.log");
    }

    // launch: the program in a new session, its page up and pointed at the fake shop; the
    // error text or empty.
    std::string launch() {
        auto failed = start();
        if (failed.empty()) point_at_shop();
        return failed;
    }
    // start: as launch, but the page keeps the build's (empty) server address, so its
    // start-up works without the shop.
    std::string start() {
        if (shop_->port() <= 0) return "the fake shop did not start";
        if (!driver_->wait_up()) return "WebKitWebDriver did not come up";
        std::string failed;
        if (launch_ == Launch::Attached) {
            ::setenv("WEBKIT_INSPECTOR_SERVER", inspector_.c_str(), 1);
            program_pid_ = spawn({VELMORA_POS_BIN, "--automation"}, program_log().string());
            ::unsetenv("WEBKIT_INSPECTOR_SERVER");
            failed = attach();
        } else {
            failed = driver_->start(VELMORA_POS_BIN, json::array({"--automation"}));
        }
        // The program's own output tells why it did not come.
        if (!failed.empty())
            return failed + "\n--- the program's log, last lines:\n" + log_tail(program_log());
        return page_up() ? std::string() : "the page did not come up: " + text_of_page();
    }
    // program: the pid of the running program, or -1.
    pid_t program() {
        if (launch_ == Launch::ByDriver) return child_running(driver_pid_, VELMORA_POS_BIN);
        int status = 0;
        if (program_pid_ > 0 && ::waitpid(program_pid_, &status, WNOHANG) == program_pid_) {
            program_pid_ = -1;
            program_end_ = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                               : "exited with " + std::to_string(WEXITSTATUS(status));
        }
        return program_pid_;
    }
    // program_end: how the attached program ended ("exited with 1"), or empty while it runs.
    const std::string& program_end() const { return program_end_; }
    // kill_program: SIGKILL to the program, as a power cut would; the session goes with it.
    bool kill_program() {
        const pid_t pid = program();
        if (pid <= 0) return false;
        ::kill(pid, SIGKILL);
        for (int i = 0; i < 100 && program() == pid; ++i) std::this_thread::sleep_for(100ms);
        driver_->stop();
        return program() != pid;
    }

    // web_process: the pid of the page's web process, or -1.
    pid_t web_process() const { return helper("WebKitWebProcess"); }
    // kill_web_process: SIGKILL to the page's web process, as a crash or the memory limit
    // would end it; the program stays. Then the page as the window loads it again, up as after
    // a start, with the driver attached anew; the error text or empty. The new session waits
    // for the window's new load: one made while the window has not yet heard of the end is
    // ended with the old page ("session deleted because of page crash or hang").
    std::string kill_web_process() {
        const std::size_t loads = page_loads();
        if (auto failed = end_web_process(); !failed.empty()) return failed;
        for (int i = 0; i < 600 && page_loads() == loads; ++i) std::this_thread::sleep_for(50ms);
        if (page_loads() == loads) return "the window did not load the page again";
        return reattach();
    }
    // page_loads: how many times the window has asked for its page.
    std::size_t page_loads() const {
        const std::string log = read_all(program_log());
        std::size_t n = 0;
        for (auto at = log.find("scheme request /\n"); at != std::string::npos;
             at = log.find("scheme request /\n", at + 1))
            ++n;
        return n;
    }
    // end_web_process: only the SIGKILL, and the wait until the process is gone.
    std::string end_web_process() { return end_helper("WebKitWebProcess"); }
    // reattach: a new session once the page is up again, pointed at the shop.
    std::string reattach() {
        release();
        if (auto failed = attach(); !failed.empty()) return failed;
        if (!page_up())
            return "the page did not come back: " + text_of_page() +
                   "\n--- the program's log, last lines:\n" + log_tail(program_log());
        point_at_shop();
        return {};
    }
    // kill_and_restart: SIGKILL, then, while the program is down, what it had kept; then the
    // shop set back to answering and the program started again. The page's storage is read
    // before the page is pointed at the shop, whose answers could change it.
    Restart kill_and_restart() { return restart(Stop::Kill); }
    // close_and_restart: the same after the window was closed and the program had exited.
    Restart close_and_restart() { return restart(Stop::CloseWindow); }
    // quit_and_restart: the same after Ctrl+Q in the window.
    Restart quit_and_restart() { return restart(Stop::CtrlQ); }

    // page_storage: the page's localStorage now.
    Entries page_storage() {
        auto all = driver_->execute(
            "return Object.fromEntries(Object.keys(localStorage).map(k => [k, localStorage.getItem(k)]));");
        Entries out;
        if (all.is_object())
            for (const auto& [key, value] : all.items()) out[key] = value.get<std::string>();
        return out;
    }
    // kept_storage: the program's own copy of the page's localStorage, in its database.
    Entries kept_storage() const {
        Entries out;
        for (auto& [key, value] : query_pairs(db_path(),
                                              "SELECT substr(key, 15), value FROM kv_store "
                                              "WHERE key >= 'local_storage/' AND key < 'local_storage0'"))
            out[key] = value;
        return out;
    }
    // kept_carts: every parked cart as "id label cart", in creation order.
    std::vector<std::string> kept_carts() const {
        std::vector<std::string> out;
        for (auto& [id, rest] : query_pairs(db_path(),
                                            "SELECT id, label || ' ' || cart_json FROM parked_sale "
                                            "ORDER BY created_at, id"))
            out.push_back(id + " " + rest);
        return out;
    }

    void point_at_shop() {
        driver_->execute("window.__POS_BFF_BASE__ = arguments[0]; return true;",
                         json::array({shop_->origin()}));
    }
    std::string text_of_page() {
        auto t = driver_->execute("return document.body ? document.body.innerText : '';");
        if (t.is_string()) return t.get<std::string>();
        return driver_->lost().empty() ? t.dump() : "the driver ended the session: " + driver_->lost();
    }
    std::string path() {
        auto p = driver_->execute("return location.pathname;");
        return p.is_string() ? p.get<std::string>() : std::string();
    }
    // shows: waits until the page's text (as written, before CSS capitalisation) holds `text`.
    bool shows(const std::string& text, int steps = 200) {
        return driver_->wait_for("return document.body.textContent.includes(" + json(text).dump() + ");",
                                 steps);
    }
    bool wait_path(const std::string& path, int steps = 200) {
        return driver_->wait_for("return location.pathname === " + json(path).dump() + ";", steps);
    }
    void keep_screenshot(const std::string& name) {
        // Two frames, so the window shows what the DOM already holds.
        driver_->execute_async(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));");
        std::ofstream(std::string(ARTEFACT_DIR) + "/" + name + ".png", std::ios::binary)
            << driver_->screenshot();
    }

    // fill: replaces the field's text, as a cashier clearing it and typing would.
    bool fill(const std::string& xpath, const std::string& text) {
        auto field = driver_->find(xpath);
        if (!field) return false;
        driver_->execute(
            "const el = arguments[0]; el.value = '';"
            "el.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'deleteContentBackward'}));"
            "return true;",
            json::array({json{{"element-6066-11e4-a52e-4f735466cecf", *field}}}));
        driver_->type(*field, text);
        return true;
    }
    // click: the element the XPath finds. A screen that draws the element anew between the find
    // and the click leaves the driver a stale reference, and no click happens: it is found again.
    bool click(const std::string& xpath) {
        for (int i = 0; i < 20; ++i) {
            if (!driver_->wait_find(xpath, 100)) return false;
            auto el = driver_->find(xpath);
            if (el && driver_->click(*el) == true) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // --- the road up to the sale screen ---------------------------------------------------

    // pair_and_sign_in: pairs with the shop's register and signs the cashier in; ends on
    // the shift page.
    bool pair_and_sign_in() {
        if (!driver_->wait_find("//button[normalize-space()='Emparejar']")) return false;
        fill("//input[@maxlength='12']", "CAJADEMO0001");
        click("//button[normalize-space()='Emparejar']");
        if (!shows("Terminal emparejada")) return false;
        return sign_in();
    }
    bool sign_in() {
        if (!driver_->wait_find("//input[@autocomplete='username']")) return false;
        fill("//input[@autocomplete='username']", "cajero");
        fill("//input[@autocomplete='current-password']", "cajero123");
        click("//button[@type='submit']");
        return wait_path("/shift");
    }
    // open_shift: opens the shift with an initial cash; ends on the sale screen.
    bool open_shift() {
        const std::string field = "//label[span[normalize-space()='Base inicial de caja (efectivo)']]//input";
        if (!driver_->wait_find(field)) return false;
        fill(field, "100000");
        click("//button[normalize-space()='Abrir caja y continuar']");
        return wait_path("/pos") && shows("Pan tajado");
    }
    // to_sale_screen: launched, paired, signed in and the shift opened; what failed, or empty.
    std::string to_sale_screen() {
        if (auto failed = launch(); !failed.empty()) return failed;
        if (!pair_and_sign_in()) return "pairing and signing in failed: " + text_of_page();
        if (!open_shift()) return "opening the shift failed: " + text_of_page();
        return {};
    }
    // back_to_sale_screen: after a restart, back where the cashier sells. The window opens on
    // the sign-in page and the shop has no session for the new run (the access token lived in
    // the page's session storage), so the cashier signs in again; the pairing must still be
    // there: the pairing page is a failure (lost_pairing then says so).
    bool back_to_sale_screen() {
        lost_pairing_ = false;
        for (int i = 0; i < 100; ++i) {
            if (driver_->find("//button[normalize-space()='Emparejar']")) {
                lost_pairing_ = true;
                return false;
            }
            const std::string at = path();
            // Only a sign-in of this run gives the page a session the shop knows. The cached
            // catalogue shows before the shift's carts are read back: the screen is back once a
            // cart's tab is there too.
            if (at == "/pos" && signed_in_this_run() && shows("Pan tajado", 10) &&
                driver_->find("//button[@title='Cerrar cuenta']"))
                return true;
            if (driver_->find("//input[@autocomplete='username']")) {
                (void)sign_in();
                continue;
            }
            if (at == "/shift" &&
                driver_->find("//label[span[normalize-space()='Base inicial de caja (efectivo)']]//input"))
                return open_shift();
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    bool lost_pairing() const { return lost_pairing_; }
    bool signed_in_this_run() {
        return driver_->execute("return !!sessionStorage.getItem(arguments[0]);", json::array({token_key})) ==
               true;
    }

    // --- selling ----------------------------------------------------------------------------

    static constexpr const char* search_field = "//input[@aria-label='Buscar producto']";

    // scan: the code typed into the search field and Enter, as a scanner does.
    bool scan(const std::string& code) {
        auto field = driver_->find(search_field);
        if (!field) return false;
        driver_->type(*field, code);
        driver_->execute(
            "const el = arguments[0];"
            "for (const type of ['keydown', 'keyup'])"
            "  el.dispatchEvent(new KeyboardEvent(type, {key: 'Enter', code: 'Enter', bubbles: true,"
            "                                            cancelable: true}));"
            "return true;",
            json::array({json{{"element-6066-11e4-a52e-4f735466cecf", *field}}}));
        return true;
    }
    // scan_keys: `code` and Enter as a scanner types them, into whatever has the focus: each
    // key's keydown, then (unless the page stopped it) the character into the focused field
    // with its input event, then keyup. Every event is made before the first is sent: an event
    // is stamped when it is made, and a real scanner's keys carry the times they were typed,
    // however long the page takes over each (made one by one, a busy page would spread them).
    bool scan_keys(const std::string& code) {
        return driver_->execute(
                   "const keys = [...arguments[0], 'Enter'].map((k) => ({k,"
                   "  down: new KeyboardEvent('keydown', {key: k, bubbles: true, cancelable: true}),"
                   "  input: new InputEvent('input', {bubbles: true, data: k, inputType: 'insertText'}),"
                   "  up: new KeyboardEvent('keyup', {key: k, bubbles: true})}));"
                   "for (const {k, down, input, up} of keys) {"
                   "  const t = document.activeElement || document.body;"
                   "  if (t.dispatchEvent(down) && k.length === 1 && 'value' in t) {"
                   "    t.value += k;"
                   "    t.dispatchEvent(input);"
                   "  }"
                   "  t.dispatchEvent(up);"
                   "}"
                   "return true;",
                   json::array({code})) == true;
    }
    // open_payment: the charge button, with the walk-in customer when the sale asks for one;
    // ends with the payment dialog open.
    bool open_payment() {
        const std::string confirm =
            "//*[@role='dialog']//button[starts-with(normalize-space(),'Confirmar cobro')]";
        // The tab remembers an open payment dialog across a restart.
        if (driver_->find(confirm)) return true;
        const std::string charge = "//button[starts-with(normalize-space(),'Cobrar')]";
        if (!click(charge)) return false;
        const std::string walk_in = "//button[normalize-space()='Usar Consumidor final']";
        if (driver_->wait_find(walk_in, 20)) {
            click(walk_in);
            click(charge);
        }
        return driver_->wait_find(confirm);
    }
    // confirm_payment: the confirm button, once the dialog lets it be pressed.
    bool confirm_payment() {
        return driver_->wait_for(
            "const b = [...document.querySelectorAll('[role=dialog] button')]"
            "  .find(b => b.textContent.trim().startsWith('Confirmar cobro'));"
            "if (!b || b.disabled) return false; b.click(); return true;");
    }
    // sell_one_cafe: scan, charge the default payment (cash for the exact total), confirm.
    bool sell_one_cafe() {
        if (!scan(cafe_barcode)) return false;
        if (!shows("Cobrar (1)", 50) && !in_cart(cafe_name)) return false;
        return open_payment() && confirm_payment();
    }
    // in_cart: a cart line of that name shows: its name with the line's edit button close by
    // (a catalogue tile carries the name too, but no such button).
    bool in_cart(const std::string& name) {
        return driver_->wait_for(
            "return [...document.querySelectorAll('span')].some(s => {"
            "  if (s.textContent.trim() !== " +
                json(name).dump() +
                ") return false;"
                "  let up = s;"
                "  for (let i = 0; i < 3 && up; ++i) {"
                "    up = up.parentElement;"
                "    if (up && up.querySelector('button[title=\"Editar línea\"]')) return true;"
                "  }"
                "  return false;"
                "});",
            200);
    }
    // close_receipt: the receipt dialog's close button, back to an empty sale.
    bool close_receipt() {
        return click(
            "//*[@role='dialog']//button[normalize-space()='Nueva venta' or normalize-space()='Cerrar' "
            "or @aria-label='Cerrar']");
    }
    // retry_uploads: one upload pass now, from the upload queue's "Reintentar todas".
    bool retry_uploads() {
        if (!click("//button[@title='Ver cola de sincronización']")) return false;
        if (!shows("Cola de sincronización")) return false;
        if (!click("//button[normalize-space()='Reintentar todas']")) return false;
        // Leave the dialog once the pass has run.
        driver_->wait_for(
            "return ![...document.querySelectorAll('button')].some(b => b.textContent.trim() === "
            "'Sincronizando…');",
            100);
        return click("//h2[normalize-space()='Cola de sincronización']/../..//button[@aria-label='Cerrar']");
    }

    // --- the fake shop ----------------------------------------------------------------------

    void control(const json& body) {
        shop_http_->Post("/__fixture/control", body.dump(), "application/json");
    }
    // release: ends hanging answers and sets the shop back to answering; keeps the request
    // log seen so far (the reset clears the shop's own).
    void release() {
        for (auto& r : shop_log()) earlier_requests_.push_back(r);
        shop_http_->Post("/__fixture/reset", "{}", "application/json");
    }
    json shop_sales() {
        auto r = shop_http_->Get("/__fixture/state");
        return r ? json::parse(r->body)["sales"] : json::object();
    }
    // checkout_posts: the local ids of every sale posted to the shop, in order, across resets.
    std::vector<std::string> checkout_posts() {
        std::vector<std::string> ids;
        auto add = [&ids](const json& log) {
            for (const auto& r : log)
                if (r.value("path", "") == "/api/tenant/pos-checkout") {
                    auto body = json::parse(r.value("body", "{}"), nullptr, false);
                    ids.push_back(body.is_object() ? body.value("localId", "") : "");
                }
        };
        add(earlier_requests_);
        add(shop_log());
        return ids;
    }
    json last_checkout_body() {
        json found;
        for (const auto& r : shop_log())
            if (r.value("path", "") == "/api/tenant/pos-checkout") found = json::parse(r.value("body", "{}"));
        return found;
    }

private:
    enum class Stop { Kill, CloseWindow, CtrlQ };

    Restart restart(Stop how) {
        Restart r;
        const bool stopped = how == Stop::Kill ? kill_program() : close_program(how == Stop::CtrlQ);
        if (!stopped) {
            r.error = "the program was not running, or did not end";
            return r;
        }
        // The next start waits for the last one's engine helpers: a start while they still
        // run on the same folders is not the restart a cashier makes.
        for (int i = 0; i < 200 && !helpers_of(dir_).empty(); ++i) std::this_thread::sleep_for(50ms);
        if (!helpers_of(dir_).empty()) {
            r.error = "the engine's helper processes of the ended program did not end";
            return r;
        }
        r.kept = kept_storage();
        r.carts = kept_carts();
        release();
        r.error = start();
        if (!r.error.empty()) return r;
        r.page = page_storage();
        point_at_shop();
        return r;
    }
    bool close_program(bool by_keys) {
        const pid_t pid = program();
        if (pid <= 0 || !(by_keys ? desktop_test::press_in_window("ctrl+q") : driver_->close_window()))
            return false;
        for (int i = 0; i < 100 && program() == pid; ++i) std::this_thread::sleep_for(100ms);
        driver_->stop();
        return program() != pid;
    }
    // end_helper: SIGKILL to the helper, the wait until it is gone, and the session ended: the
    // driver ends it when it notices, or a script waits on it for good; ending it here leaves
    // the window open.
    std::string end_helper(const char* executable) {
        if (launch_ != Launch::Attached) return "only an attached driver outlives the engine's helpers";
        const pid_t pid = helper(executable);
        if (pid <= 0) return std::string("no ") + executable + " runs for the page";
        ::kill(pid, SIGKILL);
        for (int i = 0; i < 100 && helper(executable) == pid; ++i) std::this_thread::sleep_for(50ms);
        if (helper(executable) == pid) return std::string(executable) + " did not end";
        driver_->stop();
        return {};
    }
    pid_t helper(const char* executable) const {
        std::error_code ec;
        for (pid_t pid : helpers_of(dir_))
            if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename() == executable)
                return pid;
        return -1;
    }
    // attach: a new session on the running program, once its inspector server listens (the
    // old session, if any, ended with its page); the error text or empty.
    std::string attach() {
        std::string failed;
        for (int i = 0; i < 100; ++i) {
            failed = driver_->attach();
            if (failed.empty() || program() <= 0) break;
            std::this_thread::sleep_for(100ms);
        }
        return failed;
    }
    // page_up: the sign-in page or the shell shows, and no update check holds the page.
    bool page_up() {
        return driver_->wait_for(
            "return !!document.querySelector('[data-shell], input[autocomplete=\"username\"], "
            "input[maxlength=\"12\"]') && !document.querySelector('[data-update-gate]');");
    }

    json shop_log() {
        auto r = shop_http_->Get("/__fixture/requests");
        return r ? json::parse(r->body) : json::array();
    }

    Launch launch_;
    fs::path dir_;
    std::string inspector_;  // the program's inspector server, when attached
    pid_t driver_pid_ = -1;
    pid_t program_pid_ = -1;   // when attached
    std::string program_end_;  // how it ended, when attached
    std::unique_ptr<WebDriver> driver_;
    std::unique_ptr<ShopProcess> shop_;
    std::unique_ptr<httplib::Client> shop_http_;
    json earlier_requests_ = json::array();
    bool lost_pairing_ = false;
};

}  // namespace desktop_test
