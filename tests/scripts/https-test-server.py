#!/usr/bin/env python3
"""A local HTTPS server for the tests of the catalogue transfers.

Usage: https-test-server.py FOLDER PORT_FILE [PORT]

Makes a certificate for 127.0.0.1 with openssl in FOLDER (cert.pem, key.pem: hand cert.pem to the client as its
CA file), serves the files of FOLDER/files on 127.0.0.1 (port 0: any free one) and writes the port to PORT_FILE
once it listens. Besides the files it answers:
  /bytes/N         N bytes of "x"
  /redirect-http   a redirect to plain http:// (which the client must refuse)
  /redirect/N      N redirects in a row, then /bytes/4
  /stall           the headers, then nothing for 60 s
  /missing         404
It runs until it is killed.
"""
import http.server
import os
import ssl
import subprocess
import sys
import threading
import time

folder, port_file = sys.argv[1], sys.argv[2]
wanted_port = int(sys.argv[3]) if len(sys.argv) > 3 else 0
cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")

if not os.path.exists(cert):
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

files = os.path.join(folder, "files")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        port = self.server.server_address[1]
        if path.startswith("/bytes/"):
            self.answer(200, b"x" * int(path[7:]))
        elif path == "/redirect-http":
            self.answer(302, headers=[("Location", "http://127.0.0.1:%d/bytes/4" % port)])
        elif path.startswith("/redirect/"):
            left = int(path[10:])
            target = "/bytes/4" if left <= 1 else "/redirect/%d" % (left - 1)
            self.answer(302, headers=[("Location", "https://127.0.0.1:%d%s" % (port, target))])
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(60)
        else:
            name = os.path.normpath(os.path.join(files, path.lstrip("/")))
            if name.startswith(files + os.sep) and os.path.isfile(name):
                with open(name, "rb") as f:
                    self.answer(200, f.read())
            else:
                self.answer(404, b"missing")


server = http.server.ThreadingHTTPServer(("127.0.0.1", wanted_port), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)

with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
