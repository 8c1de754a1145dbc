#!/usr/bin/env python3
"""A download folder served over HTTPS on the loopback address for the update tests.

Usage: https_server.py FOLDER CERT KEY REQUEST_LOG LIFETIME_SECONDS

Prints "port N" once it listens on 127.0.0.1:N, appends "path<TAB>User-Agent" to REQUEST_LOG for
every request, and serves until it is stopped or LIFETIME_SECONDS have passed, so that it never
outlives a test that died.
"""
import functools
import http.server
import ssl
import sys
import threading


def main():
    folder, cert, key, request_log, lifetime = sys.argv[1:6]

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            with open(request_log, "a", encoding="utf-8") as log:
                log.write(f"{self.path}\t{self.headers.get('User-Agent', '')}\n")
            super().do_GET()

        def log_message(self, format, *args):
            pass

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Timer(float(lifetime), server.shutdown).start()
    print(f"port {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
