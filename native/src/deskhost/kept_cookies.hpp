// deskhost::KeptCookies: the cookies of a normal run, kept under automation too.
//
// WebKit (2.40 and later) puts a web view made with is-controlled-by-automation, in a
// context that allows automation, on the context's automation session, which keeps nothing
// on disk, whatever network session the view was made with. So that a driven program keeps
// what a normal run keeps, the cookies of the program's own session are copied into the
// automation session before the page loads, and copied back after every change. Remove
// once WebKit lets an automated view keep the session it was made with.
#pragma once

#include <functional>

#include <webkit/webkit.h>

namespace deskhost {

class KeptCookies {
public:
    // kept: the program's own (persistent) session; used: the one the view was given.
    KeptCookies(WebKitNetworkSession* kept, WebKitNetworkSession* used);
    ~KeptCookies();
    KeptCookies(const KeptCookies&) = delete;
    KeptCookies& operator=(const KeptCookies&) = delete;

    // start: copies the kept cookies into the used session, then calls ready (also when the
    // copy failed); from then on every change of the used session is copied back.
    void start(std::function<void()> ready);

private:
    static void on_changed(WebKitCookieManager*, gpointer self);
    // copy: every cookie of `from` replaces every cookie of `to`, then `done` runs.
    void copy(WebKitNetworkSession* from, WebKitNetworkSession* to, void (KeptCookies::*done)());
    void started();
    void copy_back();
    void copied_back();

    WebKitNetworkSession* kept_;
    WebKitNetworkSession* used_;
    std::function<void()> ready_;
    bool copying_ = false;  // one copy back at a time; a change meanwhile asks for another
    bool again_ = false;
    gulong changed_id_ = 0;
};

}  // namespace deskhost
