// deskhost host: window "main", its web view, the asset scheme, the script bridge, the
// URL opener and the automation hook, on GTK 4 + WebKitGTK 6.0.
//
// Threads: everything here runs on the GTK main thread except Reply callbacks and
// post_to_main, which may come from any thread and only ever queue work for it.
#include "deskhost/host.hpp"

#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "common/json/json.hpp"
#include "deskhost/asset_table.hpp"
#include "deskhost/bridge_scripts.hpp"
#include "deskhost/gtk_compat.hpp"
#include "deskhost/kept_cookies.hpp"
#include "deskhost/page_restarts.hpp"
#include "deskhost/page_settings.hpp"
#include "lib/instance_lock.hpp"
#include "lib/log.hpp"
#include "lib/startup_failure.hpp"

namespace deskhost {

namespace {

constexpr const char* handler_name = "deskhost";

std::string random_token() {
    std::random_device rd;
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) out.push_back(hex[rd() & 15]);
    return out;
}

bool is_own_uri(std::string_view uri) {
    return uri.size() > origin.size() && uri.substr(0, origin.size()) == origin && uri[origin.size()] == '/';
}

// Queues a std::function for the main loop, in order of posting, from any thread; never
// runs it inline, so a caller on the main thread sees the same order as everyone else.
void invoke_on_main(std::function<void()> fn) {
    auto* heap = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// One pending answer to the page. Its WebKit objects are touched on the main thread only:
// a ReplyFn called elsewhere just queues the answer, and the last reference, wherever it
// is dropped, queues the clean-up. The first answer wins; if every copy of the ReplyFn is
// dropped unanswered, the page still gets an error instead of a promise that never settles.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* js;
    std::string name;
    std::atomic<bool> answered{false};
    bool sent = false;  // main thread only

    void send(bool ok, const std::string& payload) {
        sent = true;
        const std::string envelope = reply_envelope(ok, payload);
        JSCValue* value = jsc_value_new_string(js, envelope.c_str());
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
    }
    ~PendingReply() {
        if (!sent) send(false, "Command " + name + " gave no answer");
        webkit_script_message_reply_unref(reply);
        g_object_unref(js);
    }
};

std::shared_ptr<PendingReply> make_pending(WebKitScriptMessageReply* reply, JSCValue* message,
                                           std::string name) {
    auto* p = new PendingReply{webkit_script_message_reply_ref(reply),
                               JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), std::move(name)};
    return std::shared_ptr<PendingReply>(p, [](PendingReply* q) { invoke_on_main([q] { delete q; }); });
}

ReplyFn reply_fn(std::shared_ptr<PendingReply> pending) {
    return [pending = std::move(pending)](Reply r) {
        if (pending->answered.exchange(true)) return;
        invoke_on_main([pending, r = std::move(r)] { pending->send(r.ok, r.payload); });
    };
}

class Host;

class HostHandle final : public AppHandle {
public:
    explicit HostHandle(Host& host) : host_(host) {}
    HostResult<void> set_window_icon(std::string_view label,
                                     std::span<const std::uint8_t> png_bytes) override;
    void exit(int code) override;
    void post_to_main(std::function<void()> fn) override { invoke_on_main(std::move(fn)); }

private:
    Host& host_;
};

class Host {
public:
    Host(const quillmark_lib::AppContext& context, HostHooks hooks, HostOptions options)
        : context_(context),
          hooks_(std::move(hooks)),
          options_(options),
          handle_(*this),
          token_(random_token()) {}
    ~Host() {
        kept_cookies_.reset();
        if (own_session_) g_object_unref(own_session_);
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    int run();

    GtkWindow* window_for(std::string_view label) const { return label == window_label_ ? window_ : nullptr; }
    void quit(int code) {
        exit_code_.store(code);
        invoke_on_main([this] {
            if (app_) g_application_quit(G_APPLICATION(app_));
        });
    }

private:
    static void on_activate(GtkApplication* app, gpointer self);
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean on_load_overdue(gpointer self);
    void page_ended(const char* why);
    void handle_storage(WebKitURISchemeRequest* request);

    void create_window();
    void create_main_window();
    WebKitWebView* create_web_view();
    GtkWidget* create_notice();
    GtkWidget* create_failure(const std::string& text);
    void show_failure(const std::string& text);
    void load_page();
    void show_notice();
    void handle_plugin(const std::string& name, const common::json::Value& args, const ReplyFn& reply);
    HostResult<std::string> open_url(const common::json::Value& args);
    void open_outside(std::string_view uri);

    const quillmark_lib::AppContext& context_;
    HostHooks hooks_;
    HostOptions options_;
    HostHandle handle_;
    std::string token_;
    std::string window_label_;
    GtkApplication* app_ = nullptr;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GtkStack* stack_ = nullptr;   // the web view, or the notice when its process keeps ending
    GtkWidget* retry_ = nullptr;  // the notice's button, owned by the stack
    std::string start_uri_;
    PageRestarts restarts_;
    guint load_watch_ = 0;                // the wait for the loaded page's first commit
    std::optional<std::string> failure_;  // why the data folder cannot be used, found before the window
    WebKitWebContext* web_context_ = nullptr;
    WebKitNetworkSession* own_session_ = nullptr;  // the session made for the view, kept for its cookies
    std::unique_ptr<KeptCookies> kept_cookies_;
    std::atomic<int> exit_code_{0};
    bool setup_done_ = false;

    friend class HostHandle;
};

HostResult<void> HostHandle::set_window_icon(std::string_view label,
                                             std::span<const std::uint8_t> png_bytes) {
    GtkWindow* window = host_.window_for(label);
    if (!window) return tl::unexpected("no window labelled " + std::string(label));
    return compat::set_window_icon_png(window, png_bytes);
}

void HostHandle::exit(int code) {
    host_.quit(code);
}

// --- the asset scheme --------------------------------------------------------------------

// respond: a 200 answer with these bytes; a real Content-Type header too, since streaming
// WebAssembly compilation reads it from the headers.
void respond(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body,
             const std::string& content_type) {
    auto* bytes = new std::vector<std::uint8_t>(std::move(body));
    GBytes* data = g_bytes_new_with_free_func(
        bytes->data(), bytes->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
        bytes);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(data)));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    soup_message_headers_append(headers, "Content-Length", std::to_string(g_bytes_get_size(data)).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(data);
}

std::string read_body(WebKitURISchemeRequest* request) {
    std::string out;
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    if (!body) return out;
    char chunk[16384];
    for (gssize n; (n = g_input_stream_read(body, chunk, sizeof chunk, nullptr, nullptr)) > 0;)
        out.append(chunk, static_cast<std::size_t>(n));
    g_object_unref(body);
    return out;
}

// One storage request the page waits for; answered on the main thread, once, with an error
// if every copy of its ReplyFn is dropped unanswered.
struct PendingStorage {
    WebKitURISchemeRequest* request;
    std::atomic<bool> answered{false};
    bool sent = false;  // main thread only

    void send(bool ok, const std::string& payload) {
        sent = true;
        const std::string envelope = reply_envelope(ok, payload);
        respond(request, std::vector<std::uint8_t>(envelope.begin(), envelope.end()), "application/json");
    }
    ~PendingStorage() {
        if (!sent) send(false, "the storage request gave no answer");
        g_object_unref(request);
    }
};

ReplyFn storage_reply(WebKitURISchemeRequest* request) {
    std::shared_ptr<PendingStorage> pending(
        new PendingStorage{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))},
        [](PendingStorage* p) { invoke_on_main([p] { delete p; }); });
    return [pending = std::move(pending)](Reply r) {
        if (pending->answered.exchange(true)) return;
        invoke_on_main([pending, r = std::move(r)] { pending->send(r.ok, r.payload); });
    };
}

void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

// serve_off_main: an asset decoded on one of GLib's worker threads and answered back on the
// main thread: the module takes long to decode on a loaded till, and the window keeps
// painting meanwhile (the page's other files are decoded beside it).
void serve_off_main(WebKitURISchemeRequest* request, std::shared_ptr<const AssetTable> assets,
                    std::string path) {
    struct Job {
        std::shared_ptr<const AssetTable> assets;
        std::string path;
        HostResult<ServedAsset> served = tl::unexpected(std::string("not decoded"));
    };
    GTask* task = g_task_new(
        nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* request = static_cast<WebKitURISchemeRequest*>(data);
            auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
            if (job->served)
                respond(request, std::move(job->served->bytes), job->served->content_type);
            else
                fail_request(request, job->served.error());
            g_object_unref(request);
        },
        g_object_ref(request));
    g_task_set_task_data(task, new Job{std::move(assets), std::move(path)},
                         [](gpointer job) { delete static_cast<Job*>(job); });
    g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer data, GCancellable*) {
        auto* job = static_cast<Job*>(data);
        job->served = job->assets->serve(job->path);
        g_task_return_boolean(t, TRUE);
    });
    g_object_unref(task);
}

void Host::on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
    auto* self = static_cast<Host*>(self_ptr);
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    std::string path = uri ? g_uri_get_path(uri) : "";
    bool ours = host && std::string_view(host) == "app";
    if (uri) g_uri_unref(uri);
    if (!ours) return fail_request(request, "unknown host");
    if (path == storage_path) return self->handle_storage(request);
    // Under automation only: one line per request, so a test can see what a start fetched.
    if (self->options_.automation) std::fprintf(stderr, "deskhost: scheme request %s\n", path.c_str());
    serve_off_main(request, self->context_.assets, std::move(path));
}

// The storage script's requests: only from our own main frame, which alone holds the token.
void Host::handle_storage(WebKitURISchemeRequest* request) {
    ReplyFn answer = storage_reply(request);
    const char* page = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const std::string body = read_body(request);
    auto parsed = common::json::parse(body);
    const common::json::Value* token = parsed && parsed->is_object() ? parsed->find("token") : nullptr;
    if (webkit_uri_scheme_request_get_web_view(request) != view_ || !page || !is_own_uri(page) || !method ||
        std::string_view(method) != "POST" || !token || !token->is_string() || token->as_text() != token_)
        return answer({false, "storage request not allowed from this origin"});
    if (!hooks_.page_storage) return answer({false, "the program keeps no copy of the page's storage"});
    hooks_.page_storage(body, std::move(answer));
}

// --- the script bridge ---------------------------------------------------------------------

std::string string_property(JSCValue* object, const char* name) {
    JSCValue* v = jsc_value_object_get_property(object, name);
    std::string out;
    if (v && jsc_value_is_string(v)) {
        char* s = jsc_value_to_string(v);
        out = s;
        g_free(s);
    }
    if (v) g_object_unref(v);
    return out;
}

gboolean Host::on_script_message(WebKitUserContentManager*, JSCValue* message,
                                 WebKitScriptMessageReply* reply, gpointer self_ptr) {
    auto* self = static_cast<Host*>(self_ptr);
    std::string name, args, token;
    if (jsc_value_is_object(message)) {
        name = string_property(message, "name");
        args = string_property(message, "args");
        token = string_property(message, "token");
    }
    ReplyFn answer = reply_fn(make_pending(reply, message, name));

    const char* page = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
    const bool local = page && is_own_uri(page);
    // The token lives only in the bridge of our own main frame; without it the caller is
    // some other frame or origin that reached the handler directly.
    if (!local || token != self->token_) {
        answer({false, "Command " + name + " not allowed from this origin"});
        return TRUE;
    }
    if (name.rfind("plugin:", 0) == 0) {
        if (!self->context_.grant.allows(self->window_label_, local, name)) {
            answer({false, "Command " + name + " not allowed by ACL"});
            return TRUE;
        }
        auto parsed = common::json::parse(args.empty() ? "{}" : args);
        if (!parsed) {
            answer({false, "invalid args for command " + name + ": " + parsed.error().message});
            return TRUE;
        }
        self->handle_plugin(name, *parsed, answer);
        return TRUE;
    }
    if (!self->hooks_.dispatch) {
        answer({false, "Command " + name + " not found"});
        return TRUE;
    }
    self->hooks_.dispatch(self->handle_, name, args.empty() ? std::string_view("{}") : std::string_view(args),
                          std::move(answer));
    return TRUE;
}

// The shell's own commands that this platform carries; the grant decides who may call
// them, this decides what they do.
void Host::handle_plugin(const std::string& name, const common::json::Value& args, const ReplyFn& reply) {
    auto text = [](std::string_view s) {
        std::string out;
        common::json::write_string(out, s);
        return out;
    };
    auto boolean = [](bool b) { return std::string(b ? "true" : "false"); };
    const auto& id = context_.identity;
    if (name == "plugin:app|name") return reply({true, text(id.product_name)});
    if (name == "plugin:app|version") return reply({true, text(id.version)});
    if (name == "plugin:app|identifier") return reply({true, text(id.identifier)});
    if (name == "plugin:window|title")
        return reply({true, text(gtk_window_get_title(window_) ? gtk_window_get_title(window_) : "")});
    if (name == "plugin:window|inner_size") {
        const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
        const int w = gtk_widget_get_width(GTK_WIDGET(view_)) * scale;
        const int h = gtk_widget_get_height(GTK_WIDGET(view_)) * scale;
        return reply({true, "{\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) + "}"});
    }
    if (name == "plugin:window|scale_factor")
        return reply({true, std::to_string(gtk_widget_get_scale_factor(GTK_WIDGET(window_)))});
    if (name == "plugin:window|is_visible")
        return reply({true, boolean(gtk_widget_get_visible(GTK_WIDGET(window_)))});
    if (name == "plugin:window|is_maximized") return reply({true, boolean(gtk_window_is_maximized(window_))});
    if (name == "plugin:window|is_fullscreen")
        return reply({true, boolean(gtk_window_is_fullscreen(window_))});
    if (name == "plugin:window|is_resizable")
        return reply({true, boolean(gtk_window_get_resizable(window_))});
    if (name == "plugin:window|is_decorated")
        return reply({true, boolean(gtk_window_get_decorated(window_))});
    if (name == "plugin:window|is_focused") return reply({true, boolean(gtk_window_is_active(window_))});
    if (name == "plugin:opener|open_url") {
        auto done = open_url(args);
        return reply(done ? Reply{true, "null"} : Reply{false, done.error()});
    }
    reply({false, "Command " + name + " is not available on this platform"});
}

HostResult<std::string> Host::open_url(const common::json::Value& args) {
    const common::json::Value* url = args.is_object() ? args.find("url") : nullptr;
    if (!url || !url->is_string()) return tl::unexpected(std::string("open_url needs a url"));
    const common::json::Value* with = args.find("with");
    const bool named_program = with && with->is_string() && !with->as_text().empty();
    // A named program is never started: only the system's default handler opens URLs.
    if (named_program || !context_.grant.opener_allows_url(url->as_text())) {
        return tl::unexpected("Not allowed to open url " + url->as_text() +
                              (named_program ? " with " + with->as_text() : std::string()));
    }
    GError* error = nullptr;
    // Launched directly through GIO: the URL is one argument and never meets a shell.
    if (!g_app_info_launch_default_for_uri(url->as_text().c_str(), nullptr, &error)) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return tl::unexpected("Failed to open url " + url->as_text() + ": " + message);
    }
    return std::string();
}

void Host::open_outside(std::string_view uri) {
    if (!context_.grant.opener_allows_url(uri)) return;
    g_app_info_launch_default_for_uri(std::string(uri).c_str(), nullptr, nullptr);
}

// --- navigation ----------------------------------------------------------------------------

gboolean Host::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer self_ptr) {
    auto* self = static_cast<Host*>(self_ptr);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string_view target = uri ? uri : "";
    const bool inside = is_own_uri(target) || target == "about:blank" || target == "about:srcdoc";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && inside) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // Off the program's origin, or a new window: nothing leaves the program's frame; a
    // link the user followed goes to the system opener when its scheme is allowed.
    webkit_policy_decision_ignore(decision);
    // Under automation only, as for scheme requests: a test can see the refusal happen.
    if (self->options_.automation && !inside)
        std::fprintf(stderr, "deskhost: navigation refused %s\n", std::string(target).c_str());
    if (webkit_navigation_action_is_user_gesture(action) && !inside) self->open_outside(target);
    return TRUE;
}

// --- automation ----------------------------------------------------------------------------

void Host::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self_ptr) {
    auto* self = static_cast<Host*>(self_ptr);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, self->context_.identity.product_name.c_str());
    const auto& v = self->context_.package.version;
    webkit_application_info_set_version(info, v.major, v.minor, v.patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                         return static_cast<Host*>(data)->view_;
                     }),
                     self);
}

// --- window ----------------------------------------------------------------------------

WebKitWebView* Host::create_web_view() {
    const auto& win = context_.windows.front();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, nullptr);
    g_signal_connect(content, "script-message-with-reply-received::deskhost", G_CALLBACK(on_script_message),
                     this);

    const std::string allow = std::string(origin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    std::vector<std::string> scripts;
    // The till's settings files, read at each start: the shell's build values give way to them.
    std::vector<std::string> problems;
    const PageSettings page_settings = read_settings(settings_files(context_.identity.identifier), problems);
    for (const auto& problem : problems)
        quillmark_lib::log::warn(quillmark_lib::log::window_target, "settings file ignored: {}", problem);
    // Never the key itself: only whether one is set.
    quillmark_lib::log::info(
        quillmark_lib::log::window_target, "settings: base_url {}, update key {}, token mode {}",
        page_settings.base_url ? *page_settings.base_url : std::string("from the build"),
        page_settings.update_key ? "set" : "from the build",
        page_settings.token_auth ? (*page_settings.token_auth ? "on" : "off") : "from the build");
    if (auto fixed = settings_script(page_settings); !fixed.empty()) scripts.push_back(std::move(fixed));
    if (hooks_.page_storage) scripts.push_back(storage_script(token_));
    if (context_.security.global_script_interface) {
        scripts.push_back(bridge_script(handler_name, token_));
        scripts.push_back(opener_script(context_.opener_link_script));
    }
    for (const auto& source : scripts) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    }

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, !win.javascript_disabled);
    webkit_settings_set_enable_developer_extras(settings, win.devtools.value_or(false));

    std::string data_dir =
        std::string(g_get_user_data_dir()) + "/" + context_.identity.identifier + "/webview";
    std::string cache_dir =
        std::string(g_get_user_cache_dir()) + "/" + context_.identity.identifier + "/webview";
    WebKitNetworkSession* session = win.incognito
                                        ? webkit_network_session_new_ephemeral()
                                        : webkit_network_session_new(data_dir.c_str(), cache_dir.c_str());
    if (!win.incognito) {
        // Cookies are kept in memory unless told otherwise; the page's storage persists on its own.
        const std::string cookies = data_dir + "/cookies.sqlite";
        webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session),
                                                     cookies.c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                              "network-session", session, "user-content-manager", content,
                                              "settings", settings, "is-controlled-by-automation",
                                              options_.automation ? TRUE : FALSE, nullptr));
    own_session_ = session;  // the Host's reference from here on
    g_object_unref(content);
    g_object_unref(settings);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    // A page may ask to close (window.close, automation); that closes window "main".
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                         auto* self = static_cast<Host*>(data);
                         if (self->window_) gtk_window_destroy(self->window_);
                     }),
                     this);
    return view;
}

// The page's process can end under the window (a crash, the memory limit, a kill) and the
// window would show its last frame for good. The page is loaded again as a restart loads
// it, once the native side has undone what the ended page held; a process that keeps ending
// gives the notice instead of a loop.
void Host::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                     gpointer self_ptr) {
    static_cast<Host*>(self_ptr)->page_ended(reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed"
                                             : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                 ? "exceeded its memory limit"
                                                 : "was ended");
}

// A process that ends while it is being started says nothing: the load never begins and the
// window stays blank. A page not committed in time counts as a page whose process ended.
constexpr guint page_start_limit_seconds = 20;

void Host::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
    auto* self = static_cast<Host*>(self_ptr);
    if (event == WEBKIT_LOAD_COMMITTED && self->load_watch_) {
        g_source_remove(self->load_watch_);
        self->load_watch_ = 0;
    }
}

gboolean Host::on_load_overdue(gpointer self_ptr) {
    auto* self = static_cast<Host*>(self_ptr);
    self->load_watch_ = 0;
    self->page_ended("did not start");
    return G_SOURCE_REMOVE;
}

void Host::page_ended(const char* why) {
    if (load_watch_) {
        g_source_remove(load_watch_);
        load_watch_ = 0;
    }
    const bool again = restarts_.ended(PageRestarts::Clock::now());
    if (again)
        quillmark_lib::log::warn(quillmark_lib::log::window_target,
                                 "the page's web process {}; the page is loaded again", why);
    else
        quillmark_lib::log::error(quillmark_lib::log::window_target,
                                  "the page's web process {}, {} times within a minute; the window asks", why,
                                  restarts_.recent());
    auto go_on = [this, again] { invoke_on_main([this, again] { again ? load_page() : show_notice(); }); };
    if (hooks_.page_lost)
        hooks_.page_lost(std::move(go_on));
    else
        go_on();
}

void Host::load_page() {
    if (!view_ || !stack_) return;
    gtk_stack_set_visible_child_name(stack_, "page");
    webkit_web_view_load_uri(view_, start_uri_.c_str());
    if (load_watch_) g_source_remove(load_watch_);
    load_watch_ = g_timeout_add_seconds(page_start_limit_seconds, on_load_overdue, this);
}

void Host::show_notice() {
    if (!stack_) return;
    gtk_stack_set_visible_child_name(stack_, "notice");
    // Enter answers it: the cashier may have only the keyboard and the scanner at hand.
    if (retry_) gtk_widget_grab_focus(retry_);
    quillmark_lib::log::info(quillmark_lib::log::window_target,
                             "the window shows the notice to load the page again");
}

GtkWidget* Host::create_notice() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    GtkWidget* title = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(title),
                         "<span size='x-large' weight='bold'>La pantalla de la caja se cerró "
                         "varias veces seguidas</span>");
    GtkWidget* text = gtk_label_new(
        "Las ventas guardadas en esta caja no se pierden. Pulse «Reintentar» para abrirla de nuevo; si "
        "vuelve a cerrarse, cierre el programa, ábralo otra vez y, si el problema sigue, llame a soporte.");
    gtk_label_set_wrap(GTK_LABEL(text), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(text), 60);
    gtk_label_set_justify(GTK_LABEL(text), GTK_JUSTIFY_CENTER);
    GtkWidget* retry = gtk_button_new_with_label("Reintentar");
    retry_ = retry;
    gtk_widget_add_css_class(retry, "suggested-action");
    gtk_widget_set_halign(retry, GTK_ALIGN_CENTER);
    g_signal_connect(retry, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         auto* self = static_cast<Host*>(data);
                         quillmark_lib::log::info(quillmark_lib::log::window_target,
                                                  "the page is loaded again at the cashier's request");
                         self->restarts_.retried();
                         self->load_page();
                     }),
                     this);
    gtk_box_append(GTK_BOX(box), title);
    gtk_box_append(GTK_BOX(box), text);
    gtk_box_append(GTK_BOX(box), retry);
    return box;
}

GtkWidget* Host::create_failure(const std::string& text) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_margin_start(box, 32);
    gtk_widget_set_margin_end(box, 32);
    GtkWidget* title = gtk_label_new(nullptr);
    gchar* markup = g_markup_printf_escaped("<span size='x-large' weight='bold'>%s</span>",
                                            std::string(quillmark_lib::startup_failure_title).c_str());
    gtk_label_set_markup(GTK_LABEL(title), markup);
    g_free(markup);
    GtkWidget* body = gtk_label_new(text.c_str());
    gtk_label_set_wrap(GTK_LABEL(body), TRUE);
    gtk_label_set_wrap_mode(GTK_LABEL(body), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(body), 70);
    gtk_label_set_selectable(GTK_LABEL(body), TRUE);  // support may ask for the exact text
    gtk_label_set_justify(GTK_LABEL(body), GTK_JUSTIFY_CENTER);
    GtkWidget* close = gtk_button_new_with_label("Cerrar");
    gtk_widget_set_halign(close, GTK_ALIGN_CENTER);
    g_signal_connect(close, "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer data) { static_cast<Host*>(data)->quit(1); }), this);
    gtk_box_append(GTK_BOX(box), title);
    gtk_box_append(GTK_BOX(box), body);
    gtk_box_append(GTK_BOX(box), close);
    return box;
}

// show_failure: the window shows why the program cannot work, in place of the page, and
// closing it ends the program with 1; the log and standard error say the same.
void Host::show_failure(const std::string& text) {
    quillmark_lib::log::error(quillmark_lib::log::window_target, "{}", text);
    if (load_watch_) {
        g_source_remove(load_watch_);
        load_watch_ = 0;
    }
    GtkWidget* failure = create_failure(text);
    gtk_window_set_child(window_, failure);
    view_ = nullptr;
    stack_ = nullptr;
    gtk_widget_grab_focus(gtk_widget_get_last_child(failure));
}

// create_window: window "main" as the context describes it, still empty.
void Host::create_window() {
    const auto& win = context_.windows.front();
    window_label_ = win.label;
    window_ = GTK_WINDOW(gtk_application_window_new(app_));
    gtk_window_set_title(window_, win.title.c_str());
    gtk_window_set_default_size(window_, static_cast<int>(win.width), static_cast<int>(win.height));
    gtk_window_set_resizable(window_, win.resizable);
    gtk_window_set_decorated(window_, win.decorations);
    gtk_window_set_deletable(window_, win.closable);
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
}

void Host::create_main_window() {
    const auto& win = context_.windows.front();
    create_window();

    web_context_ = webkit_web_context_new();
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
    const std::string scheme_name(scheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme_name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme_name.c_str());
    webkit_web_context_register_uri_scheme(web_context_, scheme_name.c_str(), on_scheme_request, this,
                                           nullptr);
    if (options_.automation) {
        webkit_web_context_set_automation_allowed(web_context_, TRUE);
        g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
    }

    view_ = create_web_view();
    stack_ = GTK_STACK(gtk_stack_new());
    gtk_stack_add_named(stack_, GTK_WIDGET(view_), "page");
    GtkWidget* notice = create_notice();
    gtk_stack_add_named(stack_, notice, "notice");
    gtk_stack_set_visible_child_name(stack_, "page");
    gtk_window_set_child(window_, GTK_WIDGET(stack_));
    g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
    g_object_add_weak_pointer(G_OBJECT(stack_), reinterpret_cast<gpointer*>(&stack_));
    // "index.html" is the origin's root: the page shell serves it there, and the front end's
    // router then starts on "/" (the sign-in page) rather than on an unknown path.
    start_uri_ = std::string(origin) + "/" + (win.url == "index.html" ? std::string() : win.url);
    WebKitNetworkSession* used = webkit_web_view_get_network_session(view_);
    if (!win.incognito && used != own_session_) {
        kept_cookies_ = std::make_unique<KeptCookies>(own_session_, used);
        kept_cookies_->start([this] { load_page(); });
    } else {
        load_page();
    }
    if (win.visible) gtk_window_present(window_);
    if (win.maximized) gtk_window_maximize(window_);
    if (win.fullscreen) gtk_window_fullscreen(window_);
}

void Host::on_activate(GtkApplication*, gpointer self_ptr) {
    auto* self = static_cast<Host*>(self_ptr);
    // A second start handed over to this instance: show the window it already has.
    if (self->window_) {
        gtk_window_present(self->window_);
        return;
    }
    if (self->failure_) {
        // The data folder cannot be used: no page, no database; only the reason.
        self->create_window();
        self->exit_code_.store(1);
        self->show_failure(*self->failure_);
        gtk_window_present(self->window_);
        return;
    }
    self->create_main_window();
    if (!self->setup_done_) {
        self->setup_done_ = true;
        if (self->hooks_.setup) self->hooks_.setup(self->handle_);
        if (self->hooks_.startup_failure)
            if (auto failed = self->hooks_.startup_failure()) {
                self->exit_code_.store(1);
                self->show_failure(*failed);
            }
    }
}

// Keeps a second instance off the same data directory when no desktop session bus can
// hand the start over to the first one.
tl::expected<int, quillmark_lib::LockRefused> lock_instance(const std::string& identifier) {
    const std::string dir = std::string(g_get_user_data_dir()) + "/" + identifier;
    auto fd = quillmark_lib::lock_data_dir(dir);
    if (fd) return *fd;
    if (!fd.error().in_use)
        return tl::unexpected(
            quillmark_lib::LockRefused{false, quillmark_lib::startup_failure_text(dir, fd.error().text)});
    return tl::unexpected(
        quillmark_lib::LockRefused{true, "Velmora POS ya está en ejecución con los datos de " + dir +
                                             "; cierre esa ventana antes de abrir otra."});
}

int Host::run() {
    if (context_.windows.empty() || !context_.assets) {
        std::fprintf(stderr,
                     "error while running deskhost application: the context has no window or assets\n");
        return 101;
    }
    const std::string app_id = context_.identity.identifier;
    // Automated test sessions never hand over to (or take over) a user's running program.
    GApplicationFlags flags = options_.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
    app_ = gtk_application_new(app_id.c_str(), flags);
    g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
    // Ctrl+Q closes the window as its close button does (the page's storage is written first).
    GSimpleAction* quit = g_simple_action_new("quit", nullptr);
    g_signal_connect(quit, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                         auto* self = static_cast<Host*>(data);
                         if (self->window_) gtk_window_close(self->window_);
                     }),
                     this);
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(quit));
    g_object_unref(quit);
    const char* quit_keys[] = {"<Control>q", nullptr};
    gtk_application_set_accels_for_action(app_, "app.quit", quit_keys);
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(app_), nullptr, &error)) {
        std::fprintf(stderr, "error while running deskhost application: %s\n", error ? error->message : "");
        if (error) g_error_free(error);
        g_object_unref(app_);
        return 101;
    }
    if (g_application_get_is_remote(G_APPLICATION(app_))) {
        g_application_activate(G_APPLICATION(app_));
        std::fprintf(stderr, "Velmora POS ya está abierto; se mostró su ventana.\n");
        g_object_unref(app_);
        return 0;
    }
    auto lock = lock_instance(app_id);
    if (!lock && lock.error().in_use) {
        std::fprintf(stderr, "%s\n", lock.error().text.c_str());
        g_object_unref(app_);
        return 1;
    }
    // A data folder that cannot be used is shown in the window: a cashier who started the
    // program from the menu reads no standard error.
    if (!lock) failure_ = lock.error().text;
    char arg0[] = "velmora-pos";
    char* argv[] = {arg0, nullptr};
    int status = g_application_run(G_APPLICATION(app_), 1, argv);
    g_object_unref(app_);
    app_ = nullptr;
    return status != 0 ? status : exit_code_.load();
}

}  // namespace

int run_host(const quillmark_lib::AppContext& context, HostHooks hooks, HostOptions options) {
    compat::tune_web_process();
    Host host(context, std::move(hooks), options);
    return host.run();
}

}  // namespace deskhost
