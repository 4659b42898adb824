// deskhost bridge scripts: the page side of the shell, injected at document start into
// the main frame of the program's own origin only.
#pragma once

#include <string>
#include <string_view>

namespace deskhost {

// bridge_script: defines `__DESKHOST__` with `core.invoke(name, args)`, a Promise that
// resolves with the answer's JSON value or rejects with the error text. token is a
// per-run secret the native side checks, so a frame that merely reaches the message
// handler cannot call commands.
[[nodiscard]] std::string bridge_script(std::string_view handler_name, std::string_view token);

// storage_path: where the storage script sends its requests, on the program's own origin.
inline constexpr std::string_view storage_path = "/__deskhost/storage";

// storage_script: makes the page's localStorage durable. At document start it hands the
// web view's entries to the program and takes back the program's copy (lib/page_storage.hpp);
// from then on setItem, removeItem and clear return only once the program has stored the
// change, and throw (leaving the storage as it was) when it could not. With no answer at
// start (no database) it leaves the web view's storage alone.
[[nodiscard]] std::string storage_script(std::string_view token);

// opener_script: adds the read-only member `opener` and, when link_click is set, hands
// clicks on outside links (new context, or Ctrl/Shift) to the system opener.
[[nodiscard]] std::string opener_script(bool link_click);

// reply_envelope: the text the page's bridge decodes: {"ok":true,"value":V} or
// {"ok":false,"error":"text"}. A payload that is not JSON becomes an error.
[[nodiscard]] std::string reply_envelope(bool ok, std::string_view payload);

}  // namespace deskhost
