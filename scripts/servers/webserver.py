"""Web server for the tests: the folder DIR/http/www over http on 127.0.0.1:8080 and over https
(leaf of the test CA) on 127.0.0.1:8443. Every request line's path goes to DIR/http/http.log.

Besides the files, a few paths under /_/ act as the misbehaving servers the fetch layer must
survive:
  /_/hops/N/REST   redirects to /_/hops/N-1/REST, and /_/hops/1/REST to /REST (N redirects)
  /_/to?ADDRESS    redirects to ADDRESS (another scheme, http from https, ...)
  /_/big           declares 100 MiB and sends zeros until the client hangs up
  /_/endless       sends zeros without a length until the client hangs up
  /_/stall...      sends headers, then nothing until the client hangs up
  /_/chunked       sends chunks of zeros without end
  /_/drip          sends one byte every 0.2 s without end
  /_/loud-to?ADDRESS  redirects to ADDRESS with a body of zeros that never ends
"""
import http.server, os, ssl, sys, threading, time, urllib.parse

out = sys.argv[1]
root = os.path.join(out, "http", "www")
log_path = os.path.join(out, "http", "http.log")
log_lock = threading.Lock()


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_message(self, fmt, *args):
        pass

    def log_path(self):
        with log_lock, open(log_path, "a") as f:
            f.write(self.server.scheme + " " + self.path + "\n")

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_forever(self, block):
        # Until the client gives up: the answers of a server that never ends.
        try:
            while True:
                self.wfile.write(block)
        except OSError:
            pass

    def zeros(self, declared):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if declared is not None:
            self.send_header("Content-Length", str(declared))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.send_forever(b"\0" * 65536)

    def chunks(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.send_forever(b"%x\r\n" % 65536 + b"\0" * 65536 + b"\r\n")
        self.close_connection = True

    def drip(self):
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            while True:
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(0.2)
        except OSError:
            pass

    def loud_redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        self.send_forever(b"\0" * 65536)

    def do_GET(self):
        self.log_path()
        path = self.path
        if path.startswith("/_/hops/"):
            count, _, rest = path[len("/_/hops/"):].partition("/")
            n = int(count)
            return self.redirect("/_/hops/%d/%s" % (n - 1, rest) if n > 1 else "/" + rest)
        if path.startswith("/_/to?"):
            return self.redirect(urllib.parse.unquote(path[len("/_/to?"):]))
        if path.startswith("/_/loud-to?"):
            return self.loud_redirect(urllib.parse.unquote(path[len("/_/loud-to?"):]))
        if path == "/_/chunked":
            return self.chunks()
        if path == "/_/drip":
            return self.drip()
        if path == "/_/big":
            return self.zeros(100 * 1024 * 1024)
        if path == "/_/endless":
            return self.zeros(None)
        if path.startswith("/_/stall"):
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.flush()
            try:
                self.rfile.read(1)  # returns once the client hangs up
            except OSError:
                pass
            self.close_connection = True
            return
        return super().do_GET()

    def do_HEAD(self):
        self.log_path()
        return super().do_HEAD()


def serve(port, scheme, context=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.scheme = scheme
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


os.makedirs(root, exist_ok=True)
open(log_path, "w").close()
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(out, "ca", "leaf.pem"), os.path.join(out, "ca", "leaf.key"))
serve(8080, "http")
serve(8443, "https", context)
open(os.path.join(out, "http.ready"), "w").close()
threading.Event().wait()
