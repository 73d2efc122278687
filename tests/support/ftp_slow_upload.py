#!/usr/bin/python3
"""Uploads a file to the tests' FTP server on loopback (STOR) as a till on a
slow line does: a piece at a time, with a pause after each. Prints "done"
once the server has answered the whole upload.
"""
import argparse
import ftplib
import sys
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--target", required=True)
    ap.add_argument("--piece", type=int, required=True)
    ap.add_argument("--pause-ms", type=int, required=True)
    args = ap.parse_args()

    ftp = ftplib.FTP()
    ftp.connect("127.0.0.1", args.port, timeout=30)
    ftp.login(args.user, args.password)
    with open(args.source, "rb") as f:
        ftp.storbinary("STOR " + args.target, f, blocksize=args.piece,
                       callback=lambda piece: time.sleep(args.pause_ms / 1000.0))
    ftp.quit()
    print("done", flush=True)


if __name__ == "__main__":
    sys.exit(main())
