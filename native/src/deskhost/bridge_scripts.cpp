// deskhost bridge scripts and the reply envelope.
#include "deskhost/bridge_scripts.hpp"

#include "common/json/json.hpp"

namespace deskhost {
namespace {

std::string js_string(std::string_view s) {
    std::string out;
    common::json::write_string(out, s);
    return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

constexpr std::string_view bridge_template = R"JS((function () {
  "use strict";
  if (window !== window.top || location.protocol !== "@SCHEME@:" || location.host !== "app") return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[@HANDLER@];
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var token = @TOKEN@;
  function invoke(name, args) {
    var text;
    try {
      text = JSON.stringify(args === undefined ? {} : args);
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    return post({ token: token, name: String(name), args: text === undefined ? "{}" : text }).then(
      function (answer) {
        var reply = JSON.parse(answer);
        if (reply.ok) return reply.value;
        throw reply.error;
      },
      function (e) {
        throw String(e && e.message ? e.message : e);
      });
  }
  Object.defineProperty(window, "__DESKHOST__", {
    value: { core: Object.freeze({ invoke: invoke }) },
    enumerable: false, configurable: false, writable: false
  });
})();
)JS";

constexpr std::string_view opener_template = R"JS((function () {
  "use strict";
  var shell = window.__DESKHOST__;
  if (!shell) return;
  function call(command, args) { return shell.core.invoke("plugin:opener|" + command, args); }
  Object.defineProperty(shell, "opener", {
    value: Object.freeze({
      openPath: function (path, openWith) { return call("open_path", { path: path, with: openWith }); },
      openUrl: function (url, openWith) { return call("open_url", { url: url, with: openWith }); },
      revealItemInDir: function (path) { return call("reveal_item_in_dir", { path: path }); }
    }),
    enumerable: true, configurable: false, writable: false
  });
  if (!@LINK_CLICK@) return;
  var schemes = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var link = e.composedPath().find(function (el) { return el instanceof HTMLAnchorElement || el instanceof SVGAElement; });
    if (!link) return;
    var href = link.href instanceof SVGAnimatedString ? link.href.animVal : link.href;
    if (!href) return;
    var target = link.target instanceof SVGAnimatedString ? link.target.animVal : link.target;
    if (!(target === "_blank" || e.ctrlKey || e.shiftKey)) return;
    var url;
    try { url = new URL(href, location.href); } catch (err) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    e.preventDefault();
    call("open_url", { url: url.href });
  });
})();
)JS";

}  // namespace

std::string bridge_script(std::string_view handler_name, std::string_view token) {
    std::string s(bridge_template);
    s = replace_all(s, "@SCHEME@", "velmora");
    s = replace_all(s, "@HANDLER@", js_string(handler_name));
    s = replace_all(s, "@TOKEN@", js_string(token));
    return s;
}

std::string opener_script(bool link_click) {
    return replace_all(std::string(opener_template), "@LINK_CLICK@", link_click ? "true" : "false");
}

std::string reply_envelope(bool ok, std::string_view payload) {
    std::string out;
    if (ok) {
        if (auto parsed = common::json::parse(payload)) {
            out = "{\"ok\":true,\"value\":";
            common::json::write_to(out, *parsed);
            return out + "}";
        }
        ok = false;
        payload = "the command answered a value that is not JSON";
    }
    out = "{\"ok\":false,\"error\":";
    common::json::write_string(out, payload);
    return out + "}";
}

}  // namespace deskhost
