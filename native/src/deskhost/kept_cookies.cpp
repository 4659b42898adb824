// deskhost::KeptCookies: whole-jar copies between the two sessions, on the main thread.
#include "deskhost/kept_cookies.hpp"

#include <utility>

namespace deskhost {
namespace {

WebKitCookieManager* cookies_of(WebKitNetworkSession* session) {
    return webkit_network_session_get_cookie_manager(session);
}

}  // namespace

KeptCookies::KeptCookies(WebKitNetworkSession* kept, WebKitNetworkSession* used)
    : kept_(WEBKIT_NETWORK_SESSION(g_object_ref(kept))), used_(WEBKIT_NETWORK_SESSION(g_object_ref(used))) {}

KeptCookies::~KeptCookies() {
    if (changed_id_) g_signal_handler_disconnect(cookies_of(used_), changed_id_);
    g_object_unref(used_);
    g_object_unref(kept_);
}

void KeptCookies::start(std::function<void()> ready) {
    ready_ = std::move(ready);
    copy(kept_, used_, &KeptCookies::started);
}

void KeptCookies::started() {
    changed_id_ = g_signal_connect(cookies_of(used_), "changed", G_CALLBACK(on_changed), this);
    if (auto ready = std::exchange(ready_, nullptr)) ready();
}

void KeptCookies::on_changed(WebKitCookieManager*, gpointer self) {
    static_cast<KeptCookies*>(self)->copy_back();
}

void KeptCookies::copy_back() {
    if (copying_) {
        again_ = true;
        return;
    }
    copying_ = true;
    copy(used_, kept_, &KeptCookies::copied_back);
}

void KeptCookies::copied_back() {
    copying_ = false;
    if (std::exchange(again_, false)) copy_back();
}

void KeptCookies::copy(WebKitNetworkSession* from, WebKitNetworkSession* to, void (KeptCookies::*done)()) {
    struct Job {
        KeptCookies* self;
        WebKitNetworkSession* to;
        void (KeptCookies::*done)();

        static void finish(gpointer data) {
            auto* job = static_cast<Job*>(data);
            (job->self->*job->done)();
            delete job;
        }
    };
    webkit_cookie_manager_get_all_cookies(
        cookies_of(from), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* job = static_cast<Job*>(data);
            GList* list =
                webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            if (!list) {
                // replace_cookies refuses an empty list: no cookies at all is a clear.
                webkit_website_data_manager_clear(
                    webkit_network_session_get_website_data_manager(job->to), WEBKIT_WEBSITE_DATA_COOKIES, 0,
                    nullptr,
                    [](GObject* manager, GAsyncResult* cleared, gpointer cleared_job) {
                        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager),
                                                                 cleared, nullptr);
                        Job::finish(cleared_job);
                    },
                    job);
                return;
            }
            webkit_cookie_manager_replace_cookies(
                cookies_of(job->to), list, nullptr,
                [](GObject* manager, GAsyncResult* replaced, gpointer replaced_job) {
                    webkit_cookie_manager_replace_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), replaced,
                                                                 nullptr);
                    Job::finish(replaced_job);
                },
                job);
            g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        },
        new Job{this, to, done});
}

}  // namespace deskhost
