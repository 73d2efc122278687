#!/usr/bin/env python3
"""The loopback tax server the upload tests and the soak rely on: keys
accepted once, repeats answered 409, refusals and idle contacts kept out of
the ledger, the control file read at every request, and a malformed request
that leaves it serving."""
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import unittest

RECEIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tax_receiver.py")


def form(fields, files):
    boundary = "----quon-test"
    out = b""
    for name, value in fields:
        out += b"--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n" % (
            boundary.encode(), name.encode(), value.encode())
    for name, data in files:
        out += (b"--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\n"
                b"Content-Type: text/plain\r\n\r\n%s\r\n") % (boundary.encode(), name.encode(), data)
    out += b"--%s--\r\n" % boundary.encode()
    return out, "multipart/form-data; boundary=" + boundary


class Receiver(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.folder = os.path.join(self.tmp.name, "server")
        self.control = os.path.join(self.tmp.name, "control")
        self.proc = subprocess.Popen(
            [sys.executable, RECEIVER, "--folder", self.folder, "--control", self.control, "--answer", "7"],
            stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        self.assertTrue(line.startswith("port "), line)
        self.port = int(line[5:])

    def tearDown(self):
        self.proc.kill()
        self.proc.wait(timeout=10)
        self.proc.stdout.close()
        self.tmp.cleanup()

    def post(self, z=None, key=None, files=()):
        fields = [("serial", "ABC12345678")]
        if z is not None:
            fields += [("z", str(z)), ("key", key)]
        body, content_type = form(fields, files)
        headers = {"Content-Type": content_type, "X-Quon-Serial": "ABC12345678"}
        if key:
            headers["Idempotency-Key"] = key
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.request("POST", "/upload", body, headers)
            answer = conn.getresponse()
            return answer.status, answer.read()
        finally:
            conn.close()

    def ledger(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().splitlines()

    def test_a_key_is_received_once_and_its_repeat_is_answered_409(self):
        z7 = [("ABC1234567824120523000007_c.txt", b"Z 7\r\n"), ("ABC1234567824120500070001_e.txt", b"e\r\n")]
        self.assertEqual(self.post(7, "ABC12345678-0007-" + "a" * 64, z7), (200, b"7"), "no control file: the options")
        with open(self.control, "w") as f:
            f.write("mode=ok\nminutes=3\nrefuse=7,8\nunknown=1\n")
        self.assertEqual(self.post(7, "ABC12345678-0007-" + "a" * 64, z7), (409, b"3\r\n"), "had before its refusal")
        self.assertEqual(self.post(8, "ABC12345678-0008-" + "b" * 64)[0], 422)
        self.assertEqual(self.post(), (200, b"3\r\n"), "an idle contact learns the interval")

        self.assertEqual(self.ledger("received.txt"), [
            "ABC12345678-0007-" + "a" * 64 + "\t7\tABC1234567824120523000007_c.txt,ABC1234567824120500070001_e.txt"])
        self.assertEqual(self.ledger("duplicates.txt"), ["ABC12345678-0007-" + "a" * 64])
        with open(os.path.join(self.folder, "1", "ABC1234567824120523000007_c.txt"), "rb") as f:
            self.assertEqual(f.read(), b"Z 7\r\n")
        answers = [self.ledger(os.path.join(str(n), "answer.txt"))[0].split(" ")[0] for n in range(1, 5)]
        self.assertEqual(answers, ["200", "409", "422", "200"])

    def test_faults_answer_nothing_a_failure_or_no_number_and_record_nothing(self):
        key = "ABC12345678-0009-" + "c" * 64
        with open(self.control, "w") as f:
            f.write("mode=down\n")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.post(9, key)
        for mode, status in (("5xx\nstatus5xx=502", 502), ("garbage", 200), ("html", 200)):
            with open(self.control, "w") as f:
                f.write("mode=%s\n" % mode)
            got, body = self.post(9, key)
            self.assertEqual(got, status)
            self.assertFalse(body.split(b"\r\n")[0].strip().isdigit(), body)
        self.assertEqual(self.ledger("received.txt"), [])

        # A request that lies about its length is turned away; the server serves on.
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            s.sendall(b"POST /upload HTTP/1.0\r\nContent-Length: nonsense\r\n\r\n")
            self.assertTrue(s.recv(100).startswith(b"HTTP/1.0 400"))
        with open(self.control, "w") as f:
            f.write("mode=ok\n")
        self.assertEqual(self.post(9, key), (200, b"15\r\n"))
        self.assertEqual(len(self.ledger("received.txt")), 1)


if __name__ == "__main__":
    unittest.main()
