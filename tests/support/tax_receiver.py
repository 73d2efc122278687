#!/usr/bin/env python3
"""A tax server on loopback for the tests and the upload soak.

    tax_receiver.py --folder DIR [--status N] [--answer TEXT] [--delay SECONDS]
                    [--refuse Z[,Z]] [--control FILE]

Listens on 127.0.0.1 only and prints "port N" once listening (nothing else
goes to stdout). Every POST is kept in DIR/<n>/ (n counts from 1): each
uploaded file under its own name, the form fields in fields.txt ("name=value"
lines), the request headers in headers.txt, the body as sent in body.bin, and
answer.txt, the status it answered and why ("-" for no answer at all).

  --folder DIR      where the requests and the ledgers below are kept
  --status N        the status of an answer (default 200)
  --answer TEXT     the body of an answer (default "15")
  --delay SECONDS   wait this long before answering (default 0)
  --refuse Z[,Z]    Z numbers refused for good: 422 with a reason
  --control FILE    when FILE exists, it is read afresh at every request and
                    decides in place of the four options above; its lines are
                    name=value, unknown names ignored:
                      mode=ok|slow|5xx|garbage|down|html   (default ok)
                        ok       200, first line the minutes to the next contact
                        slow     as ok, after `delay` seconds
                        5xx      `status5xx`, try later
                        garbage  200 with random bytes that are no number
                        html     200 with a small HTML page
                        down     the connection closed without any answer
                      delay=SECONDS   for slow (default 5)
                      minutes=N       of an ok answer (default 15)
                      refuse=Z[,Z]    answered 422, as --refuse
                      status5xx=N     for 5xx (default 503)

Keys: a request carries its key in the header "Idempotency-Key" (or the form
field "key") and its Z in the field "z". A keyed request accepted as new
(status 2xx) is appended to DIR/received.txt as "<key>\t<z>\t<file names
comma-separated>", flushed before the answer goes. A key already there is
answered 409 with the answer text, appended to DIR/duplicates.txt instead.
Requests without a key (a contact to learn the interval) are answered as
configured and kept in neither ledger.
"""
import argparse
import os
import random
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# More than any Z's files; a bigger body is refused unread.
MAX_BODY = 64 * 1024 * 1024
# The receiver's own files in a request folder: an upload of that name is not
# allowed to overwrite them.
OWN_FILES = {"body.bin", "headers.txt", "fields.txt", "answer.txt"}


def parse_multipart(body, content_type):
    boundary = None
    for part in content_type.split(";"):
        part = part.strip()
        if part.startswith("boundary="):
            boundary = part[len("boundary="):].strip('"').encode("latin-1", "replace")
    if not boundary:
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


def number_list(text):
    out = set()
    for item in text.split(","):
        item = item.strip()
        if item.isdigit():
            out.add(int(item))
    return out


class Settings:
    """What the next answer is: from the control file when there is one."""

    def __init__(self, args):
        self.mode = "fixed"
        self.status = args.status
        self.answer = args.answer.encode()
        self.delay = args.delay
        self.refuse = number_list(args.refuse)
        self.status5xx = 503
        if args.control and os.path.isfile(args.control):
            self.read_control(args.control)

    def read_control(self, path):
        values = {}
        try:
            with open(path, "r", encoding="utf-8", errors="replace") as f:
                for line in f:
                    name, eq, value = line.strip().partition("=")
                    if eq:
                        values[name.strip()] = value.strip()
        except OSError:
            return  # gone between the test and the read: the options stand
        self.mode = values.get("mode", "ok")
        if self.mode not in ("ok", "slow", "5xx", "garbage", "down", "html"):
            self.mode = "ok"
        self.delay = whole(values.get("delay"), 5) if self.mode == "slow" else 0
        self.status = 200
        self.answer = b"%d\r\n" % whole(values.get("minutes"), 15)
        self.refuse = number_list(values.get("refuse", ""))
        self.status5xx = whole(values.get("status5xx"), 503)


def whole(text, default):
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def garbage_bytes():
    # Anything but a number on the first line: no digits, signs or blanks.
    allowed = bytes(b for b in range(256) if b not in b"0123456789+- \t\r\n")
    return bytes(random.choice(allowed) for _ in range(random.randint(1, 200)))


HTML_PAGE = (b"<!DOCTYPE html>\r\n<html><head><title>Sign in</title></head>\r\n"
             b"<body><p>Please sign in to use this network.</p></body></html>\r\n")


class Ledger:
    """received.txt and duplicates.txt, shared by the request threads."""

    def __init__(self, folder):
        self.lock = threading.Lock()
        self.received_path = os.path.join(folder, "received.txt")
        self.duplicates_path = os.path.join(folder, "duplicates.txt")
        self.keys = set()
        if os.path.exists(self.received_path):
            with open(self.received_path, "r", encoding="latin-1") as f:
                for line in f:
                    self.keys.add(line.split("\t", 1)[0].rstrip("\n"))
        self.count = 0
        for name in os.listdir(folder):
            if name.isdigit():
                self.count = max(self.count, int(name))

    def next_request(self):
        with self.lock:
            self.count += 1
            return self.count

    def has(self, key):
        with self.lock:
            return key in self.keys

    def repeat(self, key):
        with self.lock:
            append(self.duplicates_path, "%s\n" % key)

    def accept(self, key, z, names):
        """True when the key is new (now recorded), False for a repeat."""
        with self.lock:
            if key in self.keys:
                append(self.duplicates_path, "%s\n" % key)
                return False
            append(self.received_path, "%s\t%s\t%s\n" % (key, z, ",".join(names)))
            self.keys.add(key)
            return True


def append(path, line):
    with open(path, "a", encoding="latin-1", errors="replace") as f:
        f.write(line)
        f.flush()
        os.fsync(f.fileno())


def main():
    ap = argparse.ArgumentParser(description="A tax server on loopback.")
    ap.add_argument("--folder", required=True)
    ap.add_argument("--status", type=int, default=200)
    ap.add_argument("--answer", default="15")
    ap.add_argument("--delay", type=float, default=0)
    ap.add_argument("--refuse", default="")
    ap.add_argument("--control")
    args = ap.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    ledger = Ledger(args.folder)

    class Handler(BaseHTTPRequestHandler):
        def do_POST(self):
            try:
                self.serve()
            except (ConnectionError, socket.timeout):
                pass  # the client went away: nothing to answer
            except Exception as e:  # a malformed request must not end the server
                print("tax_receiver: %s: %r" % (self.path, e), file=sys.stderr, flush=True)
                try:
                    self.reply(500, b"receiver error\r\n", "text/plain")
                except Exception:
                    pass

        def read_body(self):
            if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
                body = b""
                while len(body) <= MAX_BODY:
                    size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                    if size == 0:
                        while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                            pass
                        return body
                    body += self.rfile.read(size)
                    self.rfile.readline()
                return None
            length = int(self.headers.get("Content-Length", "0"))
            if length < 0 or length > MAX_BODY:
                return None
            return self.rfile.read(length)

        def serve(self):
            self.connection.settimeout(60)  # a client that stalls ties up one thread, briefly
            try:
                body = self.read_body()
            except ValueError:
                body = None
            if body is None:
                self.reply(400 if "Content-Length" in self.headers else 411, b"bad length\r\n", "text/plain")
                return
            n = ledger.next_request()
            folder = os.path.join(args.folder, str(n))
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
            names = []
            for name, data in files:
                if name in ("", ".", "..") or name in OWN_FILES:
                    continue
                names.append(name)
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)

            s = Settings(args)
            field = dict(fields)
            key = self.headers.get("Idempotency-Key") or field.get("key", "")
            key = key.strip().replace("\t", " ").replace("\n", " ")
            z = field.get("z", "").strip()

            def answered(status, why):
                with open(os.path.join(folder, "answer.txt"), "w") as f:
                    f.write("%s %s\n" % (status, why))

            if s.mode == "down":
                answered("-", "closed without an answer")
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if s.mode == "5xx":
                answered(s.status5xx, "failing, try later")
                self.reply(s.status5xx, b"try later\r\n", "text/plain")
                return
            if s.mode == "garbage":
                answered(200, "garbage")
                self.reply(200, garbage_bytes(), "application/octet-stream")
                return
            if s.mode == "html":
                answered(200, "html page")
                self.reply(200, HTML_PAGE, "text/html")
                return

            status, why, answer = s.status, "as configured", s.answer
            if 200 <= s.status < 300:
                # A key the server has is answered 409 whatever else holds now.
                if key and ledger.has(key):
                    ledger.repeat(key)
                    status, why = 409, "already received"
                elif z.isdigit() and int(z) in s.refuse:
                    status, why = 422, "refused Z %s" % z
                    answer = b"Z %s refused: its files do not match the device's records\r\n" % z.encode()
                elif key and ledger.accept(key, z, names):
                    why = "received"
                elif key:
                    status, why = 409, "already received"
            answered(status, why)
            if s.delay > 0:
                time.sleep(s.delay)
            self.reply(status, answer, "text/plain")

        def reply(self, status, answer, content_type):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.write(answer)

        def log_message(self, *unused):
            pass

    class Server(ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            pass  # a broken connection is the client's business

    server = Server(("127.0.0.1", 0), Handler)
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
