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
  function send(name, text) {
    return post({ token: token, name: String(name), args: text }).then(
      function (answer) {
        var reply = JSON.parse(answer);
        if (reply.ok) return reply.value;
        throw reply.error;
      },
      function (e) {
        throw String(e && e.message ? e.message : e);
      });
  }
  function invoke(name, args) {
    var text;
    try {
      text = JSON.stringify(args === undefined ? {} : args);
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    return send(name, text === undefined ? "{}" : text);
  }
  // The arguments as JSON text already: the program reads them as written, and a page that
  // holds a large argument as text never turns it into objects and back.
  function invokeJson(name, text) {
    if (typeof text !== "string") return Promise.reject("invokeJson: the arguments must be JSON text");
    return send(name, text);
  }
  Object.defineProperty(window, "__DESKHOST__", {
    value: { core: Object.freeze({ invoke: invoke, invokeJson: invokeJson }) },
    enumerable: false, configurable: false, writable: false
  });
})();
)JS";

// Runs before the bridge and before every page script, so the front end never sees storage
// that the program's copy has not set.
constexpr std::string_view storage_template = R"JS((function () {
  "use strict";
  if (window !== window.top || location.protocol !== "@SCHEME@:" || location.host !== "app") return;
  var store;
  try { store = window.localStorage; } catch (e) { return; }
  if (!store) return;
  var proto = Storage.prototype;
  var own = { getItem: proto.getItem, setItem: proto.setItem, removeItem: proto.removeItem,
              clear: proto.clear, key: proto.key };
  var token = @TOKEN@;
  // Synchronous on purpose: a write returns only once the program has stored it.
  function call(request) {
    request.token = token;
    var xhr = new XMLHttpRequest();
    xhr.open("POST", @PATH@, false);
    xhr.send(JSON.stringify(request));
    var reply = JSON.parse(xhr.responseText);
    if (!reply.ok) throw new Error(reply.error);
    return reply.value;
  }
  function entries() {
    var out = [];
    for (var i = 0; i < store.length; ++i) {
      var k = own.key.call(store, i);
      out.push([k, own.getItem.call(store, k)]);
    }
    return out;
  }
  var kept;
  try {
    kept = call({ op: "open", entries: entries() });
  } catch (e) {
    console.error("[deskhost] localStorage sin copia en la base de datos: " + (e && e.message ? e.message : e));
    return;
  }
  // The copy is the truth: after a kill the web view may hold less, or more, than the page
  // was told it had stored.
  var wanted = new Map(kept);
  entries().forEach(function (entry) {
    if (!wanted.has(entry[0])) own.removeItem.call(store, entry[0]);
  });
  wanted.forEach(function (value, k) {
    if (own.getItem.call(store, k) === value) return;
    try { own.setItem.call(store, k, value); } catch (e) { console.error("[deskhost] " + e); }
  });
  function restore(k, old) {
    if (old === null) own.removeItem.call(store, k); else own.setItem.call(store, k, old);
  }
  function replace(name, wrapped) {
    var d = Object.getOwnPropertyDescriptor(proto, name);
    d.value = wrapped;
    Object.defineProperty(proto, name, d);
  }
  // Only the methods are covered (the front end writes through nothing else); a write the
  // program could not store is undone and thrown, as a full storage would.
  replace("setItem", function setItem(k, v) {
    if (this !== store) return own.setItem.apply(this, arguments);
    var old = own.getItem.call(store, k);
    own.setItem.apply(store, arguments);
    var key = String(k), value = String(v);
    if (old === value) return;
    try { call({ op: "set", key: key, value: value }); } catch (e) { restore(key, old); throw e; }
  });
  replace("removeItem", function removeItem(k) {
    if (this !== store) return own.removeItem.apply(this, arguments);
    var old = own.getItem.call(store, k);
    own.removeItem.apply(store, arguments);
    if (old === null) return;
    var key = String(k);
    try { call({ op: "remove", key: key }); } catch (e) { restore(key, old); throw e; }
  });
  replace("clear", function clear() {
    if (this !== store) return own.clear.apply(this, arguments);
    var before = entries();
    own.clear.call(store);
    if (!before.length) return;
    try {
      call({ op: "clear" });
    } catch (e) {
      before.forEach(function (entry) { own.setItem.call(store, entry[0], entry[1]); });
      throw e;
    }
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

std::string storage_script(std::string_view token) {
    std::string s(storage_template);
    s = replace_all(s, "@SCHEME@", "velmora");
    s = replace_all(s, "@PATH@", js_string(storage_path));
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
