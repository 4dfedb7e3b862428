"""Stand-in for the cloud services the Brontel cloud pages talk to, for the tests.

HTTPS on 127.0.0.1:18443 with the test CA's leaf. Every test uses its own path prefix as its
base address (https://127.0.0.1:18443/<prefix>), so state and the request log are per prefix:
  <prefix>/2/...              Dropbox API v2 (files kept in memory; bearer token "test-token")
  <prefix>/_log               GET: the requests so far, one JSON object a line
  <prefix>/_control/fail-next POST: the next call answers 500
Listings come two entries a page, so continuation is always used.
"""
import json
import os
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

OUT = sys.argv[1]
TOKEN = "test-token"
PAGE = 2
lock = threading.Lock()
states = {}


def state(prefix):
    with lock:
        return states.setdefault(prefix, {"files": {}, "folders": {""}, "log": [],
                                          "fail_next": False, "cursors": {}})


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body=b"", kind="application/json"):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def split(self):
        parts = self.path.lstrip("/").split("/", 1)
        return parts[0], "/" + (parts[1] if len(parts) > 1 else "")

    def do_GET(self):
        prefix, rest = self.split()
        st = state(prefix)
        if rest == "/_log":
            self.reply(200, "\n".join(json.dumps(e) for e in st["log"]).encode(), "text/plain")
        else:
            self.reply(404, {"error_summary": "not_found/"})

    def do_POST(self):
        prefix, rest = self.split()
        st = state(prefix)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if rest == "/_control/fail-next":
            st["fail_next"] = True
            return self.reply(200, {})
        st["log"].append({"path": rest, "agent": self.headers.get("User-Agent", ""),
                          "arg": self.headers.get("Dropbox-API-Arg", "")})
        if self.headers.get("Authorization") != "Bearer " + TOKEN:
            return self.reply(401, {"error_summary": "invalid_access_token/"})
        if st["fail_next"]:
            st["fail_next"] = False
            return self.reply(500, {"error_summary": "internal/"})
        try:
            arg = json.loads(self.headers.get("Dropbox-API-Arg") or (
                b"{}" if rest.startswith("/2/files/upload") else body) or b"{}")
        except ValueError:
            return self.reply(400, {"error_summary": "bad_request/"})
        arg = arg or {}
        handler = ROUTES.get(rest)
        if not handler:
            return self.reply(404, {"error_summary": "not_found/"})
        handler(self, st, arg, body)


def entry(path, st):
    name = path.rsplit("/", 1)[-1]
    if path in st["folders"]:
        return {".tag": "folder", "name": name, "path_display": path, "path_lower": path.lower(),
                "id": "id:" + path}
    data = st["files"][path]
    return {".tag": "file", "name": name, "path_display": path, "path_lower": path.lower(),
            "id": "id:" + path, "size": len(data), "client_modified": "2026-03-14T22:05:07Z",
            "server_modified": "2026-03-14T22:05:07Z"}


def children(st, folder):
    folder = folder.rstrip("/")
    items = sorted(p for p in list(st["folders"]) + list(st["files"])
                   if p and p.rsplit("/", 1)[0] == folder)
    return items


def page(h, st, items):
    head, tail = items[:PAGE], items[PAGE:]
    cursor = ""
    if tail:
        cursor = "c%d" % len(st["cursors"])
        st["cursors"][cursor] = tail
    h.reply(200, {"entries": [entry(p, st) for p in head], "cursor": cursor or "end",
                  "has_more": bool(tail)})


def list_folder(h, st, arg, body):
    path = arg.get("path", "")
    if path not in st["folders"]:
        return h.reply(409, {"error_summary": "path/not_found/"})
    page(h, st, children(st, path))


def list_continue(h, st, arg, body):
    items = st["cursors"].pop(arg.get("cursor", ""), None)
    if items is None:
        return h.reply(409, {"error_summary": "reset/"})
    page(h, st, items)


def create_folder(h, st, arg, body):
    path = arg.get("path", "")
    if path in st["folders"] or path in st["files"]:
        return h.reply(409, {"error_summary": "path/conflict/folder/"})
    st["folders"].add(path)
    h.reply(200, {"metadata": entry(path, st)})


def upload(h, st, arg, body):
    path = arg.get("path", "")
    st["files"][path] = body
    h.reply(200, entry(path, st))


def session_start(h, st, arg, body):
    sid = "s%d" % len(st.setdefault("sessions", {}))
    st["sessions"][sid] = bytearray(body)
    h.reply(200, {"session_id": sid})


def session_data(st, cursor):
    data = st.get("sessions", {}).get(cursor.get("session_id"))
    if data is None or cursor.get("offset") != len(data):
        return None
    return data


def session_append(h, st, arg, body):
    data = session_data(st, arg.get("cursor", {}))
    if data is None:
        return h.reply(409, {"error_summary": "incorrect_offset/"})
    data.extend(body)
    h.reply(200, b"null")


def session_finish(h, st, arg, body):
    data = session_data(st, arg.get("cursor", {}))
    if data is None:
        return h.reply(409, {"error_summary": "incorrect_offset/"})
    data.extend(body)
    path = arg.get("commit", {}).get("path", "")
    st["files"][path] = bytes(data)
    h.reply(200, entry(path, st))


def download(h, st, arg, body):
    path = arg.get("path", "")
    if path not in st["files"]:
        return h.reply(409, {"error_summary": "path/not_found/"})
    data = st["files"][path]
    h.send_response(200)
    h.send_header("Content-Type", "application/octet-stream")
    h.send_header("Dropbox-API-Result", json.dumps(entry(path, st)))
    h.send_header("Content-Length", str(len(data)))
    h.end_headers()
    h.wfile.write(data)


def temporary_link(h, st, arg, body):
    path = arg.get("path", "")
    if path not in st["files"]:
        return h.reply(409, {"error_summary": "path/not_found/"})
    h.reply(200, {"metadata": entry(path, st),
                  "link": "https://127.0.0.1:18443/temporary" + path})


def get_metadata(h, st, arg, body):
    path = arg.get("path", "")
    if path not in st["folders"] and path not in st["files"]:
        return h.reply(409, {"error_summary": "path/not_found/"})
    h.reply(200, entry(path, st))


def space_usage(h, st, arg, body):
    used = sum(len(d) for d in st["files"].values())
    h.reply(200, {"used": used, "allocation": {".tag": "individual", "allocated": 2 << 30}})


ROUTES = {
    "/2/files/list_folder": list_folder,
    "/2/files/list_folder/continue": list_continue,
    "/2/files/create_folder_v2": create_folder,
    "/2/files/upload": upload,
    "/2/files/download": download,
    "/2/files/upload_session/start": session_start,
    "/2/files/upload_session/append_v2": session_append,
    "/2/files/upload_session/finish": session_finish,
    "/2/files/get_temporary_link": temporary_link,
    "/2/files/get_metadata": get_metadata,
    "/2/users/get_space_usage": space_usage,
}

server = ThreadingHTTPServer(("127.0.0.1", 18443), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(OUT, "ca", "leaf.pem"), os.path.join(OUT, "ca", "leaf.key"))
server.socket = context.wrap_socket(server.socket, server_side=True)
open(os.path.join(OUT, "cloud.ready"), "w").close()
server.serve_forever()
