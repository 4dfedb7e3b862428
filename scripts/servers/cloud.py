"""Stand-in for the cloud services the Brontel cloud pages talk to, for the tests.

HTTPS on 127.0.0.1:18443 with the test CA's leaf. Every test uses its own path prefix as its
base address (https://127.0.0.1:18443/<prefix>), so state and the request log are per prefix:
  <prefix>/2/...              Dropbox API v2 (files kept in memory; bearer token "test-token")
  <prefix>/dropbox/...        Dropbox sign-in (oauth2/authorize, oauth2/token)
  <prefix>/google/...         Google sign-in (auth, token) and Photos Library API (v1/...)
  <prefix>/flickr/...         Flickr OAuth 1.0a (services/oauth/...), REST (services/rest) and
                              upload (services/upload/); every signature is verified
  <prefix>/facebook/...       Facebook sign-in (dialog/oauth, connect/login_success.html),
                              token exchange (oauth/access_token) and Graph API (v2/...)
  <prefix>/media/NAME         GET: a picture kept by the stand-in (cover and photo addresses)
  <prefix>/_log               GET: the requests so far, one JSON object a line
  <prefix>/_control/fail-next POST: the next call answers 500
  <prefix>/_control/expire    POST: every access token issued so far is refused from now on
  <prefix>/_control/seed      POST (JSON): albums, sets, photos, feed and pictures to serve
Listings come two entries a page, so continuation is always used. Sign-in keys: client id
"client-id" / "client-secret" (Google, Dropbox), API key "flickr-key" / "flickr-secret", app id
"fb-app" / "fb-secret". Tokens stored by the tests: "google-stored", "test-token" (Dropbox),
"fb-stored", "flickr-stored" with secret "flickr-stored-secret".
"""
import base64
import hashlib
import hmac
import json
import os
import ssl
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

OUT = sys.argv[1]
TOKEN = "test-token"
STORED_TOKENS = {"google-stored", TOKEN, "fb-stored", "flickr-stored"}
PAGE = 2
lock = threading.Lock()
states = {}


def state(prefix):
    with lock:
        return states.setdefault(prefix, {"files": {}, "folders": {""}, "log": [],
                                          "fail_next": False, "cursors": {},
                                          "tokens": set(STORED_TOKENS), "expired": set(),
                                          "codes": {}, "count": 0, "seed": {}, "media": {},
                                          "flickr_secrets": {"flickr-stored":
                                                             "flickr-stored-secret"}})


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

    def redirect(self, to):
        self.send_response(302)
        self.send_header("Location", to)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        prefix, rest = self.split()
        st = state(prefix)
        path, _, query = rest.partition("?")
        if rest == "/_log":
            return self.reply(200, "\n".join(json.dumps(e) for e in st["log"]).encode(),
                              "text/plain")
        self.log_request_of(st, path, "GET", query)
        if path.startswith("/media/"):
            # Google's addresses take a size suffix ("=d", "=w250-h182").
            data = st["media"].get(path[len("/media/"):].split("=", 1)[0])
            if data is None:
                return self.reply(404, b"", "text/plain")
            return self.reply(200, data, "image/png")
        return self.service(prefix, st, "GET", path, query, b"")

    def log_request_of(self, st, path, method, query):
        st["log"].append({"path": path, "method": method, "query": query,
                          "agent": self.headers.get("User-Agent", ""),
                          "arg": self.headers.get("Dropbox-API-Arg", "")})

    def service(self, prefix, st, method, path, query, body):
        for head, handler in SERVICES:
            if path.startswith(head):
                if fails_now(st, path):
                    return self.reply(500, {"error": {"message": "internal"}})
                return handler(self, prefix, st, method, path[len(head):], query, body)
        return self.reply(404, {"error_summary": "not_found/"})

    def do_POST(self):
        prefix, rest = self.split()
        st = state(prefix)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if rest == "/_control/fail-next":
            # With {"path": P} only the next call to P fails.
            st["fail_next"] = (json.loads(body).get("path") if body else None) or True
            return self.reply(200, {})
        if rest == "/_control/expire":
            st["expired"] |= st["tokens"]
            return self.reply(200, {})
        if rest == "/_control/seed":
            seed = json.loads(body)
            for name, data in seed.pop("media", {}).items():
                st["media"][name] = base64.b64decode(data)
            st["seed"].update(seed)
            return self.reply(200, {})
        path, _, query = rest.partition("?")
        if not path.startswith("/2/"):
            self.log_request_of(st, path, "POST", query)
            return self.service(prefix, st, "POST", path, query, body)
        st["log"].append({"path": rest, "agent": self.headers.get("User-Agent", ""),
                          "arg": self.headers.get("Dropbox-API-Arg", "")})
        if not bearer_ok(self, st):
            return self.reply(401, {"error_summary": "invalid_access_token/"})
        if fails_now(st, path):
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


# --- shared by the services ---------------------------------------------------------------------

def fails_now(st, path):
    fail = st["fail_next"]
    if fail is True or (fail and path == fail):
        st["fail_next"] = False
        return True
    return False


def next_id(st, kind):
    st["count"] += 1
    return "%s-%d" % (kind, st["count"])


def token_ok(st, token):
    return token in st["tokens"] and token not in st["expired"]


def bearer_ok(h, st):
    auth = h.headers.get("Authorization", "")
    for scheme in ("Bearer ", "OAuth "):
        if auth.startswith(scheme):
            return token_ok(st, auth[len(scheme):])
    return False


def form(text):
    if isinstance(text, bytes):
        text = text.decode()
    return {k: v for k, v in urllib.parse.parse_qsl(text, keep_blank_values=True)}


def multipart(h, body):
    """The fields of a multipart/form-data body: name -> bytes."""
    kind = h.headers.get("Content-Type", "")
    boundary = kind.split("boundary=", 1)[-1].strip('"').encode()
    fields = {}
    for part in body.split(b"--" + boundary):
        head, sep, data = part.partition(b"\r\n\r\n")
        if not sep:
            continue
        name = None
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-disposition"):
                for piece in line.split(b";"):
                    piece = piece.strip()
                    if piece.startswith(b"name="):
                        name = piece[5:].strip(b'"').decode()
        if name is not None:
            fields[name] = data[:-2] if data.endswith(b"\r\n") else data
    return fields


def pkce_ok(verifier, challenge):
    digest = hashlib.sha256(verifier.encode()).digest()
    return base64.urlsafe_b64encode(digest).rstrip(b"=").decode() == challenge


def picture_url(h, prefix, name):
    return "https://127.0.0.1:18443/%s/media/%s" % (prefix, name)


# --- OAuth 2 sign-in with PKCE (Google and Dropbox) ------------------------------------------

def oauth2(h, prefix, st, method, rest, query, body, kind):
    if rest.endswith("/authorize") or rest.endswith("/auth"):
        q = form(query)
        if q.get("client_id") != "client-id" or q.get("response_type") != "code":
            return h.reply(400, {"error": "invalid_client"})
        if not q.get("redirect_uri", "").startswith("http://127.0.0.1:"):
            return h.reply(400, {"error": "invalid_redirect"})
        if q.get("code_challenge_method") != "S256" or not q.get("code_challenge") \
                or not q.get("state"):
            return h.reply(400, {"error": "invalid_request"})
        code = next_id(st, kind + "-code")
        st["codes"][code] = (q["code_challenge"], q["redirect_uri"])
        to = q["redirect_uri"] + "?" + urllib.parse.urlencode({"code": code,
                                                                "state": q["state"]})
        return h.redirect(to)
    if rest.endswith("/token") and method == "POST":
        f = form(body)
        if f.get("client_id") != "client-id" or f.get("client_secret") != "client-secret":
            return h.reply(401, {"error": "invalid_client"})
        if f.get("grant_type") == "authorization_code":
            known = st["codes"].pop(f.get("code", ""), None)
            if not known or known[1] != f.get("redirect_uri") \
                    or not pkce_ok(f.get("code_verifier", ""), known[0]):
                return h.reply(400, {"error": "invalid_grant"})
        elif f.get("grant_type") == "refresh_token":
            if f.get("refresh_token") not in (kind + "-refresh", "stored-refresh"):
                return h.reply(400, {"error": "invalid_grant"})
        else:
            return h.reply(400, {"error": "unsupported_grant_type"})
        token = next_id(st, kind + "-access")
        st["tokens"].add(token)
        return h.reply(200, {"access_token": token, "token_type": "bearer", "expires_in": 3600,
                             "refresh_token": kind + "-refresh"})
    h.reply(404, {"error": "not_found"})


def dropbox_auth(h, prefix, st, method, rest, query, body):
    oauth2(h, prefix, st, method, rest, query, body, "dropbox")


# --- Google Photos Library API ---------------------------------------------------------------

def google_albums(st):
    return st["seed"].setdefault("google_albums", [])


def google(h, prefix, st, method, rest, query, body):
    if not rest.startswith("/v1/"):
        return oauth2(h, prefix, st, method, rest, query, body, "google")
    if not bearer_ok(h, st):
        return h.reply(401, {"error": {"code": 401, "message": "Request had invalid credentials."}})
    rest = rest[len("/v1"):]
    albums = google_albums(st)
    if rest == "/albums" and method == "GET":
        return h.reply(200, {"albums": [{k: v for k, v in a.items() if k != "items"}
                                        for a in albums]})
    if rest == "/albums" and method == "POST":
        title = json.loads(body).get("album", {}).get("title", "")
        album = {"id": next_id(st, "album"), "title": title, "items": []}
        albums.append(album)
        return h.reply(200, {"id": album["id"], "title": title})
    if rest == "/mediaItems:search":
        wanted = json.loads(body).get("albumId")
        for a in albums:
            if a["id"] == wanted:
                return h.reply(200, {"mediaItems": a.get("items", [])})
        return h.reply(404, {"error": {"code": 404, "message": "album not found"}})
    if rest == "/uploads":
        if h.headers.get("X-Goog-Upload-Protocol") != "raw":
            return h.reply(400, {"error": {"message": "raw uploads only"}})
        token = next_id(st, "upload")
        st.setdefault("uploads", {})[token] = body
        return h.reply(200, token.encode(), "text/plain")
    if rest == "/mediaItems:batchCreate":
        req = json.loads(body)
        album = next((a for a in albums if a["id"] == req.get("albumId")), None)
        if album is None:
            return h.reply(400, {"error": {"message": "album not found"}})
        results = []
        for item in req.get("newMediaItems", []):
            simple = item.get("simpleMediaItem", {})
            data = st.get("uploads", {}).pop(simple.get("uploadToken"), None)
            if data is None:
                return h.reply(400, {"error": {"message": "unknown upload token"}})
            name = simple.get("fileName", "")
            st["media"][name] = data
            media = {"id": next_id(st, "item"), "filename": name,
                     "description": item.get("description", ""),
                     "baseUrl": picture_url(h, prefix, name)}
            album.setdefault("items", []).append(media)
            results.append({"uploadToken": simple.get("uploadToken"),
                            "status": {"message": "Success"}, "mediaItem": media})
        return h.reply(200, {"newMediaItemResults": results})
    h.reply(404, {"error": {"message": "not found"}})


# --- Flickr: OAuth 1.0a, REST and upload, every signature verified --------------------------

def enc(text):
    return urllib.parse.quote(text, safe="~")


def oauth_header(h):
    auth = h.headers.get("Authorization", "")
    if not auth.startswith("OAuth "):
        return {}
    out = {}
    for piece in auth[6:].split(","):
        key, _, value = piece.strip().partition("=")
        out[urllib.parse.unquote(key)] = urllib.parse.unquote(value.strip('"'))
    out.pop("realm", None)
    return out


def signature_ok(h, method, prefix, path, params, token_secret):
    params = dict(params)
    given = params.pop("oauth_signature", None)
    if not given or params.get("oauth_signature_method") != "HMAC-SHA1" \
            or params.get("oauth_consumer_key") != "flickr-key":
        return False
    url = "https://127.0.0.1:18443/%s%s" % (prefix, path)
    normal = "&".join("%s=%s" % (enc(k), enc(v)) for k, v in sorted(params.items()))
    base = "&".join((method, enc(url), enc(normal)))
    key = "%s&%s" % (enc("flickr-secret"), enc(token_secret))
    expected = base64.b64encode(hmac.new(key.encode(), base.encode(), hashlib.sha1).digest())
    return hmac.compare_digest(expected.decode(), given)


def flickr_fail(h, code, message):
    h.reply(200, {"stat": "fail", "code": code, "message": message})


def flickr_photo(st, photo_id):
    return st["seed"].setdefault("flickr_photos", {}).get(photo_id)


def flickr(h, prefix, st, method, rest, query, body):
    path = "/flickr" + rest
    if rest == "/services/oauth/authorize":
        q = form(query)
        pending = st.setdefault("request_tokens", {}).get(q.get("oauth_token"))
        if not pending:
            return h.reply(400, b"unknown request token", "text/plain")
        verifier = next_id(st, "verifier")
        pending["verifier"] = verifier
        sep = "&" if "?" in pending["callback"] else "?"
        return h.redirect(pending["callback"] + sep + urllib.parse.urlencode(
            {"oauth_token": q["oauth_token"], "oauth_verifier": verifier}))
    params = form(query)
    fields = {}
    if method == "POST":
        if h.headers.get("Content-Type", "").startswith("multipart/form-data"):
            fields = multipart(h, body)
            params.update({k: v.decode() for k, v in fields.items() if k != "photo"})
        else:
            params.update(form(body))
    params.update(oauth_header(h))
    if rest == "/services/oauth/request_token":
        if not signature_ok(h, method, prefix, path, params, ""):
            return h.reply(401, b"oauth_problem=signature_invalid", "text/plain")
        callback = params.get("oauth_callback", "")
        if not callback.startswith("http://127.0.0.1:8880"):
            return h.reply(400, b"oauth_problem=parameter_rejected", "text/plain")
        token, secret = next_id(st, "request"), next_id(st, "request-secret")
        st.setdefault("request_tokens", {})[token] = {"secret": secret, "callback": callback}
        return h.reply(200, urllib.parse.urlencode({
            "oauth_callback_confirmed": "true", "oauth_token": token,
            "oauth_token_secret": secret}).encode(), "application/x-www-form-urlencoded")
    if rest == "/services/oauth/access_token":
        pending = st.setdefault("request_tokens", {}).get(params.get("oauth_token"))
        if not pending or not signature_ok(h, method, prefix, path, params, pending["secret"]) \
                or params.get("oauth_verifier") != pending.get("verifier"):
            return h.reply(401, b"oauth_problem=signature_invalid", "text/plain")
        del st["request_tokens"][params["oauth_token"]]
        token, secret = next_id(st, "flickr-access"), next_id(st, "flickr-secret")
        st["tokens"].add(token)
        st["flickr_secrets"][token] = secret
        return h.reply(200, urllib.parse.urlencode({
            "fullname": "Test User", "oauth_token": token, "oauth_token_secret": secret,
            "user_nsid": "1234@N01", "username": "tester"}).encode(),
            "application/x-www-form-urlencoded")
    token = params.get("oauth_token", "")
    secret = st["flickr_secrets"].get(token)
    if secret is None or not signature_ok(h, method, prefix, path, params, secret):
        return flickr_fail(h, 96, "Invalid signature")
    if not token_ok(st, token):
        return flickr_fail(h, 98, "Invalid auth token")
    seed = st["seed"]
    sets = seed.setdefault("flickr_sets", [])
    photos = seed.setdefault("flickr_photos", {})
    if rest == "/services/upload/":
        if "photo" not in fields:
            return h.reply(200, b'<rsp stat="fail"><err code="2" msg="No photo specified"/></rsp>',
                           "text/xml")
        pid = next_id(st, "photo")
        st["media"][pid + ".jpg"] = fields["photo"]
        photos[pid] = {"title": params.get("title", ""), "description":
                       params.get("description", ""), "tags": [], "sizes": [pid + ".jpg"]}
        return h.reply(200, ('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">\n'
                             '<photoid>%s</photoid>\n</rsp>' % pid).encode(), "text/xml")
    if rest != "/services/rest":
        return h.reply(404, b"", "text/plain")
    name = params.get("method", "")
    pid = params.get("photo_id", "")
    if params.get("format") != "json" or params.get("nojsoncallback") != "1":
        return flickr_fail(h, 111, "Format not found")
    if name == "flickr.test.login":
        return h.reply(200, {"user": {"id": "1234@N01", "username": {"_content": "tester"}},
                             "stat": "ok"})
    if name == "flickr.photosets.getList":
        return h.reply(200, {"photosets": {"photoset": [
            {"id": s["id"], "title": {"_content": s["title"]},
             "description": {"_content": s.get("description", "")}} for s in sets]},
            "stat": "ok"})
    if name == "flickr.photosets.getPhotos":
        found = next((s for s in sets if s["id"] == params.get("photoset_id")), None)
        if found is None:
            return flickr_fail(h, 1, "Photoset not found")
        return h.reply(200, {"photoset": {"id": found["id"], "photo": [
            {"id": p, "title": photos[p]["title"]} for p in found["photos"]]}, "stat": "ok"})
    if name == "flickr.people.getPhotos":
        return h.reply(200, {"photos": {"photo": [{"id": p, "title": v["title"]}
                                                  for p, v in sorted(photos.items())]},
                             "stat": "ok"})
    if name == "flickr.photosets.addPhoto":
        found = next((s for s in sets if s["id"] == params.get("photoset_id")), None)
        if found is None or pid not in photos:
            return flickr_fail(h, 1, "Photoset not found")
        found["photos"].append(pid)
        return h.reply(200, {"stat": "ok"})
    photo = photos.get(pid)
    if photo is None:
        return flickr_fail(h, 1, "Photo not found")
    if name == "flickr.photos.geo.getLocation":
        if "location" not in photo:
            return flickr_fail(h, 2, "Photo has no location information.")
        lat, lon = photo["location"]
        return h.reply(200, {"photo": {"id": pid, "location": {
            "latitude": lat, "longitude": lon}}, "stat": "ok"})
    if name == "flickr.photos.getInfo":
        return h.reply(200, {"photo": {"id": pid, "title": {"_content": photo["title"]},
                                       "description": {"_content": photo["description"]},
                                       "tags": {"tag": [{"raw": t, "_content": t.lower()}
                                                        for t in photo["tags"]]}},
                             "stat": "ok"})
    if name == "flickr.photos.getSizes":
        return h.reply(200, {"sizes": {"size": [
            {"label": "Size%d" % i, "source": picture_url(h, prefix, n)}
            for i, n in enumerate(photo["sizes"])]}, "stat": "ok"})
    if name == "flickr.photos.setMeta":
        photo["title"] = params.get("title", "")
        photo["description"] = params.get("description", "")
        return h.reply(200, {"stat": "ok"})
    flickr_fail(h, 112, "Method not found")


# --- Facebook: login dialog, token exchange and Graph API -----------------------------------

def facebook(h, prefix, st, method, rest, query, body):
    q = form(query)
    if rest == "/dialog/oauth":
        if q.get("client_id") != "fb-app" or q.get("response_type") != "token" \
                or not q.get("state"):
            return h.reply(400, {"error": {"message": "Invalid App ID"}})
        token = next_id(st, "fb-access")
        st["tokens"].add(token)
        st["fb_scope"] = q.get("scope", "")
        return h.redirect(q.get("redirect_uri", "") + "#" + urllib.parse.urlencode(
            {"access_token": token, "expires_in": "5183944", "state": q["state"]}))
    if rest == "/connect/login_success.html":
        return h.reply(200, b"<html><body>Success</body></html>", "text/html")
    if rest in ("/oauth/access_token", "/v2/oauth/access_token"):
        if q.get("client_id") != "fb-app" or q.get("client_secret") != "fb-secret" \
                or q.get("grant_type") != "fb_exchange_token" \
                or q.get("fb_exchange_token") not in st["tokens"]:
            return h.reply(400, {"error": {"message": "Invalid OAuth access token.",
                                           "code": 190}})
        token = next_id(st, "fb-access")
        st["tokens"].add(token)
        return h.reply(200, {"access_token": token, "token_type": "bearer",
                             "expires_in": 5183944})
    if not rest.startswith("/v2/"):
        return h.reply(404, {"error": {"message": "Unknown path"}})
    if not bearer_ok(h, st):
        return h.reply(400, {"error": {"message": "Invalid OAuth access token.",
                                       "type": "OAuthException", "code": 190}})
    rest = rest[len("/v2"):]
    seed = st["seed"]
    albums = seed.setdefault("fb_albums", [])
    if rest == "/me":
        return h.reply(200, {"id": "100", "name": "Test User"})
    if rest == "/me/albums":
        return h.reply(200, {"data": [
            {"id": a["id"], "name": a["name"], "updated_time": a["updated_time"],
             "picture": {"data": {"url": picture_url(h, prefix, a["cover"])}}}
            for a in albums]})
    if rest == "/me/feed":
        limit = int(q.get("limit", "25"))
        return h.reply(200, {"data": seed.get("fb_feed", [])[:limit]})
    if rest.endswith("/photos"):
        album = next((a for a in albums if "/" + a["id"] + "/photos" == rest), None)
        if album is None:
            return h.reply(404, {"error": {"message": "Unknown album", "code": 100}})
        if method == "POST":
            fields = multipart(h, body)
            if "source" not in fields:
                return h.reply(400, {"error": {"message": "No source", "code": 324}})
            pid = next_id(st, "fbphoto")
            st["media"][pid + ".jpg"] = fields["source"]
            album.setdefault("photos", []).append({
                "id": pid, "name": fields.get("message", b"").decode(),
                "created_time": "2026-12-16T10:00:00+0000",
                "images": [{"source": picture_url(h, prefix, pid + ".jpg")}]})
            return h.reply(200, {"id": pid, "post_id": "100_" + pid})
        return h.reply(200, {"data": album.get("photos", [])})
    h.reply(404, {"error": {"message": "Unknown path"}})


SERVICES = [("/dropbox", dropbox_auth), ("/google", google), ("/flickr", flickr),
            ("/facebook", facebook)]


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


def get_current_account(h, st, arg, body):
    h.reply(200, {"account_id": "dbid:test", "name": {"display_name": "Test User"}})


ROUTES = {
    "/2/users/get_current_account": get_current_account,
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
