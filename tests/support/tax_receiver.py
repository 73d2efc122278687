#!/usr/bin/env python3
"""A tax server on loopback for the tests.

Every POST is kept in FOLDER/<n>/: each uploaded file under its own name,
the form fields in fields.txt ("name=value" lines), the request headers in
headers.txt and the body as sent in body.bin. The answer is the status and
text given on the command line. Prints "port N" once listening.
"""
import argparse
import os
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer


def parse_multipart(body, content_type):
    boundary = None
    for part in content_type.split(";"):
        part = part.strip()
        if part.startswith("boundary="):
            boundary = part[len("boundary="):].strip('"').encode()
    if boundary is None:
        return [], []
    fields, files = [], []
    for chunk in body.split(b"--" + boundary)[1:]:
        if chunk.startswith(b"--"):
            break
        head, _, data = chunk[2:].partition(b"\r\n\r\n")
        data = data[:-2]  # the CR LF before the next boundary
        disposition = ""
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-disposition:"):
                disposition = line.decode("latin-1")
        params = dict(
            p.strip().split("=", 1) for p in disposition.split(";")[1:] if "=" in p)
        name = params.get("name", "").strip('"')
        filename = params.get("filename", "").strip('"')
        if filename:
            files.append((os.path.basename(filename), data))
        else:
            fields.append((name, data.decode("latin-1")))
    return fields, files


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--folder", required=True)
    ap.add_argument("--status", type=int, default=200)
    ap.add_argument("--answer", default="15")
    args = ap.parse_args()
    count = [0]

    class Handler(BaseHTTPRequestHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            count[0] += 1
            folder = os.path.join(args.folder, str(count[0]))
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "body.bin"), "wb") as f:
                f.write(body)
            with open(os.path.join(folder, "headers.txt"), "w") as f:
                for key, value in self.headers.items():
                    f.write("%s: %s\n" % (key, value))
            fields, files = parse_multipart(body, self.headers.get("Content-Type", ""))
            with open(os.path.join(folder, "fields.txt"), "w") as f:
                for name, value in fields:
                    f.write("%s=%s\n" % (name, value))
            for name, data in files:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
            answer = args.answer.encode()
            self.send_response(args.status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.write(answer)

        def log_message(self, *unused):
            pass

    server = HTTPServer(("127.0.0.1", 0), Handler)
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
