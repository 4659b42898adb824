"""serve.py DIR PORT_FILE: serves DIR on 127.0.0.1 at an ephemeral port written to PORT_FILE.

Cross-origin isolation headers give the page performance.now's fine resolution; .wasm is
served as application/wasm so the module compiles while streaming."""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    root, port_file = sys.argv[1], sys.argv[2]
    handler = functools.partial(Handler, directory=root)
    with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as httpd:
        with open(port_file + ".tmp", "w") as f:
            f.write(str(httpd.server_address[1]))
        os.replace(port_file + ".tmp", port_file)
        httpd.serve_forever()


if __name__ == "__main__":
    main()
