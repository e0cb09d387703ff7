"""A small SMTP server for the mailing tests, on 127.0.0.1 only.

Arguments: --port N (0: a free one), --refuse ADDRESS (RCPT answered 550; repeatable),
--tls CERT KEY (STARTTLS offered and required), --user NAME:PASSWORD (login required).
Prints "PORT n" once it listens and one line "MAIL <json>" per message it took, with the
envelope's sender and recipients and the message in base64.
"""
import argparse
import asyncio
import base64
import json
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--refuse", action="append", default=[])
    p.add_argument("--tls", nargs=2)
    p.add_argument("--user")
    a = p.parse_args()

    port = a.port
    if port == 0:
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()

    refused = set(a.refuse)

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in refused:
                return "550 5.1.1 Mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            print("MAIL " + json.dumps({
                "from": envelope.mail_from,
                "to": envelope.rcpt_tos,
                "data": base64.b64encode(envelope.original_content or envelope.content).decode(),
                "login": session.authenticated,
            }), flush=True)
            return "250 Message accepted"

    kwargs = {}
    if a.tls:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.tls[0], a.tls[1])
        kwargs.update(tls_context=ctx, require_starttls=True)
    if a.user:
        name, password = a.user.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == name \
                and auth_data.password.decode() == password
            return AuthResult(success=ok)

        kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=bool(a.tls))

    c = Controller(Handler(), hostname="127.0.0.1", port=port, **kwargs)
    c.start()
    print("PORT %d" % port, flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
