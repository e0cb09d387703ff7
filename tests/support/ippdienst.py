"""A small stand-in for the print service, on 127.0.0.1 only: it answers the IPP requests a client
library sends for queue and job states, from a state given on the command line.

Arguments: --port N (0: a free one), --zustand JSON with
  {"queues": {"name": {"state": 3|4|5, "accepting": true, "message": "...", "reasons": ["..."]}},
   "jobs": {"id": {"state": 3..9, "message": "...", "printer_message": "...", "reasons": ["..."]}}}
A queue or job it does not know is answered "client-error-not-found"; a job for a queue that is
not accepting jobs "client-error-not-accepting-jobs"; any other operation
"server-error-operation-not-supported". Prints "PORT n" once it listens and one line
"IPP <operation> <printer-uri> <job-id>" per request.
"""
import argparse
import json
import socket
import struct
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PRINT_JOB = 0x0002
CREATE_JOB = 0x0005
GET_JOB_ATTRIBUTES = 0x0009
GET_PRINTER_ATTRIBUTES = 0x000B


def parse(body):
    """Operation, request id and the operation attributes (name -> first value as bytes)."""
    version, op, request_id = struct.unpack(">HHI", body[:8])
    attrs = {}
    i = 8
    name = None
    while i < len(body):
        tag = body[i]
        i += 1
        if tag == 0x03:
            break
        if tag < 0x10:
            continue
        (n,) = struct.unpack(">H", body[i:i + 2])
        i += 2
        if n:
            name = body[i:i + n].decode("utf-8")
        i += n
        (v,) = struct.unpack(">H", body[i:i + 2])
        i += 2
        value = body[i:i + v]
        i += v
        if name is not None and name not in attrs:
            attrs[name] = (tag, value)
    return version, op, request_id, attrs


def attribute(tag, name, value):
    if isinstance(value, bool):
        data = b"\x01" if value else b"\x00"
    elif isinstance(value, int):
        data = struct.pack(">i", value)
    else:
        data = value.encode("utf-8")
    n = name.encode("utf-8")
    return bytes([tag]) + struct.pack(">H", len(n)) + n + struct.pack(">H", len(data)) + data


def strings(tag, name, values):
    out = b""
    for k, v in enumerate(values or ["none"]):
        out += attribute(tag, name if k == 0 else "", v)
    return out


def answer(version, status, request_id, group=None, body=b""):
    out = struct.pack(">HHI", version, status, request_id)
    out += b"\x01" + attribute(0x47, "attributes-charset", "utf-8")
    out += attribute(0x48, "attributes-natural-language", "en")
    if group is not None:
        out += bytes([group]) + body
    return out + b"\x03"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--zustand", default="{}")
    a = p.parse_args()
    zustand = json.loads(a.zustand)
    queues = zustand.get("queues", {})
    jobs = zustand.get("jobs", {})

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            version, op, request_id, attrs = parse(body)
            uri = attrs.get("printer-uri", (0, b""))[1].decode("utf-8")
            job = attrs.get("job-id")
            job_id = struct.unpack(">i", job[1])[0] if job else 0
            if not job_id and "job-uri" in attrs:
                job_id = int(attrs["job-uri"][1].decode("utf-8").rsplit("/", 1)[-1])
            print("IPP %04x %s %d" % (op, uri, job_id), flush=True)
            queue = queues.get(uri.rsplit("/", 1)[-1]) if uri else None
            if op == GET_PRINTER_ATTRIBUTES and queue is not None:
                g = attribute(0x23, "printer-state", queue.get("state", 3))
                g += attribute(0x22, "printer-is-accepting-jobs", queue.get("accepting", True))
                g += attribute(0x41, "printer-state-message", queue.get("message", ""))
                g += strings(0x44, "printer-state-reasons", queue.get("reasons"))
                out = answer(version, 0x0000, request_id, 0x04, g)
            elif op == GET_JOB_ATTRIBUTES and str(job_id) in jobs:
                j = jobs[str(job_id)]
                g = attribute(0x21, "job-id", job_id)
                g += attribute(0x23, "job-state", j.get("state", 3))
                g += attribute(0x41, "job-state-message", j.get("message", ""))
                if "printer_message" in j:
                    g += attribute(0x41, "job-printer-state-message", j["printer_message"])
                g += strings(0x44, "job-state-reasons", j.get("reasons"))
                out = answer(version, 0x0000, request_id, 0x02, g)
            elif op in (PRINT_JOB, CREATE_JOB) and queue is not None and not queue.get("accepting", True):
                out = answer(version, 0x0506, request_id)
            elif op in (GET_PRINTER_ATTRIBUTES, GET_JOB_ATTRIBUTES):
                out = answer(version, 0x0406, request_id)
            else:
                out = answer(version, 0x0501, request_id)
            self.send_response(200)
            self.send_header("Content-Type", "application/ipp")
            self.send_header("Content-Length", str(len(out)))
            self.end_headers()
            self.wfile.write(out)

    server = ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
