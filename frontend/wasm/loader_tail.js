// The loader's entry, appended to Emscripten's glue so the page shell can import it as
// an ES module: `init({ module_or_path })` starts the interface module once and answers
// its exports; the module's start (main) mounts the root view.
const MODULE_TYPE = "application/wasm";
let started = null;

async function compileFrom(response) {
  if (typeof WebAssembly.compileStreaming === "function") {
    try {
      return await WebAssembly.compileStreaming(response);
    } catch (e) {
      const validResponse = response.ok && ["basic", "cors", "default"].includes(response.type);
      if (!validResponse || response.headers.get("Content-Type") === MODULE_TYPE) throw e;
      console.warn("`WebAssembly.compileStreaming` failed because your server does not serve Wasm with `application/wasm` MIME type. Falling back to `WebAssembly.compile` which is slower. Original error:\n", e);
    }
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

function start(module) {
  return createQuillmarkUi({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
}

export default function init(options) {
  if (started) return started;
  const path = options && options.module_or_path;
  started = (async () => {
    const source = typeof path === "string" || path instanceof URL || path instanceof Request ? fetch(path) : path;
    const module = source instanceof WebAssembly.Module ? source : await compileFrom(await source);
    return start(module);
  })();
  return started;
}

export function initSync(options) {
  if (started) return started;
  const bytes = options && options.module;
  const module = bytes instanceof WebAssembly.Module ? bytes : new WebAssembly.Module(bytes);
  started = start(module);
  return started;
}
