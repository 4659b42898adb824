// The front end's entry in the browser: mounts the root view into the page body.
//
// A placeholder until the application's own root (state, update gate and router) lands;
// it shows only the brand, so nothing on screen claims a feature that is not there.
#include <string>

#include <emscripten/val.h>

namespace {

using emscripten::val;

val element(val& document, const char* tag, const char* classes) {
    val node = document.call<val>("createElement", std::string(tag));
    node.call<void>("setAttribute", std::string("class"), std::string(classes));
    return node;
}

}  // namespace

int main() {
    val document = val::global("document");
    val root = element(document, "div", "min-h-screen flex flex-col items-center justify-center gap-4 bg-slate-50 text-slate-800");
    root.call<void>("setAttribute", std::string("id"), std::string("app-root"));
    val logo = element(document, "img", "h-24 w-24");
    logo.call<void>("setAttribute", std::string("src"), std::string("/public/logo.png"));
    logo.call<void>("setAttribute", std::string("alt"), std::string("Velmora POS"));
    val name = element(document, "h1", "text-2xl font-semibold tracking-tight");
    name.set("textContent", std::string("Velmora POS"));
    root.call<void>("appendChild", logo);
    root.call<void>("appendChild", name);
    document["body"].call<void>("appendChild", root);
    return 0;
}
