"""SMTP for the tests (aiosmtpd): 25 plain, 587 with STARTTLS, 465 TLS from the first byte.

AUTH PLAIN and LOGIN accept only "u" / "pw"; signing in is optional. Every accepted message is
stored once per recipient as OUT/smtpd/<recipient>/<n>.eml with <n>.json beside it (envelope,
port, whether TLS was on, the AUTH mechanism and user). A recipient beginning "reject@" is
refused with 550.
"""
import asyncio
import json
import os
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult

OUT = os.path.join(sys.argv[1], "smtpd")
CA = os.path.join(sys.argv[1], "ca")
os.makedirs(OUT, exist_ok=True)
lock = threading.Lock()


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (getattr(auth_data, "login", b"") == b"u" and getattr(auth_data, "password", b"") == b"pw")
    if ok:
        session.auth_mechanism = mechanism
        session.auth_user = auth_data.login.decode()
    return AuthResult(success=ok, handled=False)


class Handler:
    def __init__(self, port, implicit):
        self.port = port
        self.implicit = implicit

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("reject@"):
            return "550 5.1.1 Mailbox <%s> refused by the test server" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "port": self.port,
            "tls": bool(self.implicit or server._tls_protocol is not None),
            "auth_mechanism": getattr(session, "auth_mechanism", None),
            "auth_user": getattr(session, "auth_user", None),
        }
        data = envelope.original_content or envelope.content
        with lock:
            for rcpt in envelope.rcpt_tos:
                folder = os.path.join(OUT, rcpt.lower())
                os.makedirs(folder, exist_ok=True)
                n = len([f for f in os.listdir(folder) if f.endswith(".eml")]) + 1
                base = os.path.join(folder, "%04d" % n)
                with open(base + ".eml.part", "wb") as f:
                    f.write(data)
                with open(base + ".json", "w") as f:
                    json.dump(record, f)
                os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


class TestController(Controller):
    def __init__(self, port, tls_context, implicit):
        self.implicit = implicit
        self.starttls_context = tls_context
        super().__init__(Handler(port, implicit), hostname="127.0.0.1", port=port,
                         ssl_context=tls_context if implicit else None)

    def factory(self):
        return SMTP(self.handler, hostname="localhost",
                    tls_context=None if self.implicit else self.starttls_context,
                    authenticator=authenticator, auth_require_tls=False,
                    decode_data=False, data_size_limit=200 * 1024 * 1024)


def main():
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(os.path.join(CA, "leaf.pem"), os.path.join(CA, "leaf.key"))
    controllers = [TestController(25, None, False), TestController(587, ctx, False),
                   TestController(465, ctx, True)]
    for c in controllers:
        c.start()
    open(os.path.join(sys.argv[1], "smtpd.ready"), "w").close()
    threading.Event().wait()


if __name__ == "__main__":
    main()
