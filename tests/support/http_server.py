#!/usr/bin/python3
"""Small HTTP server for the tests of the update check.

Usage: http_server.py ROUTES.json LOG.jsonl

ROUTES.json maps a request path to its answer:
  {"/pfad": {"status": 200, "reason": "OK", "headers": [["Content-Type", "text/plain"]],
             "body_hex": "56312e3030", "delay_ms": 0}}
"reason" and "delay_ms" are optional. A path without a route gets 500.
Every request is appended to LOG.jsonl as one JSON line (method, path,
content type, body as hex) before the answer goes out.
Listens on 127.0.0.1 on a free port and prints "PORT <n>" once ready.
Ends when its standard input closes.
"""
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

routes_path, log_path = sys.argv[1], sys.argv[2]
with open(routes_path, encoding="utf-8") as f:
    ROUTES = json.load(f)
LOG_LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        entry = {
            "method": self.command,
            "path": self.path,
            "content_type": self.headers.get("Content-Type"),
            "body_hex": body.hex(),
        }
        with LOG_LOCK:
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")

        route = ROUTES.get(self.path)
        if route is None:
            route = {"status": 500, "reason": "Keine Route", "headers": [], "body_hex": ""}
        time.sleep(route.get("delay_ms", 0) / 1000.0)
        payload = bytes.fromhex(route.get("body_hex", ""))
        self.send_response(route["status"], route.get("reason"))
        for name, value in route.get("headers", []):
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(payload)

    do_GET = do_POST = do_PUT = do_HEAD = handle_any


def watch_stdin():
    sys.stdin.buffer.read()
    os._exit(0)


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Thread(target=watch_stdin, daemon=True).start()
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
