"""A small FTP server for the upload tests, on 127.0.0.1 only.

Arguments: --port N (0: a free one), --home DIR, --user NAME:PASSWORD:PERMS (repeatable),
--refuse NAME (a file name whose upload is answered 550; repeatable), --stop-at NAME (the server
ends at once when the upload of this file is asked for, as a server that goes away; repeatable),
--slow BYTES (uploads are read at most this many bytes a second).
Prints "PORT n" once it listens and "RECEIVED name" for every file it has stored.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--home", required=True)
    p.add_argument("--user", action="append", default=[])
    p.add_argument("--refuse", action="append", default=[])
    p.add_argument("--stop-at", action="append", default=[])
    p.add_argument("--slow", type=int, default=0)
    a = p.parse_args()

    logging.basicConfig(level=logging.CRITICAL)
    auth = DummyAuthorizer()
    for u in a.user:
        name, password, perm = u.split(":", 2)
        auth.add_user(name, password, a.home, perm=perm)

    refused = set(a.refuse)
    stop_at = set(a.stop_at)

    class Handler(FTPHandler):
        def ftp_STOR(self, file, mode="w"):
            if os.path.basename(file) in stop_at:
                print("STOPPED " + os.path.basename(file), flush=True)
                os._exit(0)
            if os.path.basename(file) in refused:
                self.respond("550 Not accepted.")
                return
            return super().ftp_STOR(file, mode)

        def on_file_received(self, file):
            print("RECEIVED " + os.path.relpath(file, a.home), flush=True)

    Handler.authorizer = auth
    # A refused login is answered at once, not after pyftpdlib's usual pause.
    Handler.auth_failed_timeout = 0.05
    Handler.passive_ports = None
    if a.slow:
        class Slow(ThrottledDTPHandler):
            read_limit = a.slow
        Handler.dtp_handler = Slow
    server = FTPServer(("127.0.0.1", a.port), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    sys.exit(main())
