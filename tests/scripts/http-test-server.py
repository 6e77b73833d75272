#!/usr/bin/env python3
"""A local plain-HTTP server for the tests of downloads that the program makes over http:// or https://.

Usage: http-test-server.py FOLDER PORT_FILE

Serves the files of FOLDER/files on 127.0.0.1 (any free port) and writes the port to PORT_FILE once it listens.
Each request's path is appended to FOLDER/requests.log as it arrives. Besides the files it answers:
  /stall-headers   nothing at all for 60 s
  /stall-body      the headers and 10 of 100 announced bytes, then nothing for 60 s
  /short           "[]" of 100 announced bytes, then the connection closes
  /gone            404 with the body "[]"
  anything else    404
It runs until it is killed.
"""
import http.server
import os
import sys
import time

folder, port_file = sys.argv[1], sys.argv[2]
files = os.path.join(folder, "files")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?")[0]
        with open(os.path.join(folder, "requests.log"), "a") as log:
            log.write(path + "\n")
        if path == "/stall-headers":
            time.sleep(60)
            return
        if path == "/stall-body":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"[" + b" " * 9)
            self.wfile.flush()
            time.sleep(60)
            return
        if path == "/short":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"[]")
            self.wfile.flush()
            self.close_connection = True
            return
        if path == "/gone":
            self.send_response(404)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"[]")
            return
        name = os.path.normpath(os.path.join(files, path.lstrip("/")))
        if name.startswith(files + os.sep) and os.path.isfile(name):
            with open(name, "rb") as f:
                body, status = f.read(), 200
        else:
            body, status = b"missing", 404
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True

with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
