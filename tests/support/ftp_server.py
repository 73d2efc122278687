#!/usr/bin/python3
"""An FTP server on loopback for the tests (Debian's python3-pyftpdlib).

Serves ROOT to one user with full rights. Passive data ports are on
127.0.0.1, and active mode connects back to the client's own address only.
An upload is written to its file as its bytes arrive, as FTP servers do.
Prints "port N" once listening.

--state-folder: what outlives a restart: the number of logins so far (file
"logins", updated before a login is answered), of control connections
(file "connections", updated as one is accepted) and the TLS certificates.
--tls optional|required: explicit FTPS (AUTH TLS); "required" refuses plain
FTP on the control and the data connection.
--certificate NAME: the certificate shown with --tls (default "cert"):
NAME.pem with its key NAME.key in the state folder, made when not there yet
(their first making decides what they are), with the SHA-256 of its public
key (DER SubjectPublicKeyInfo) in NAME.sha256 as "AB:CD:...". Self-signed,
for --certificate-for (default 127.0.0.1; also localhost); with
--issued-by-authority, issued by the state folder's own authority
(authority.pem, authority.key).
--other-data-certificate: data connections show another self-signed
certificate (NAME-data) than the control connection.
--stall-after N: every download sends N bytes, then nothing more while the
data connection stays open.
--refuse-delete: DELE is answered 550.
--grow-on-first-fetch TEXT: the first RETR appends TEXT to its file before
sending it, as a program still writing the file would; the bytes sent are
more than SIZE gave a moment before.
--hand-over FOLDER: a point-of-sale program that writes its next document as
soon as it sees the answer: when B.Out has arrived, the first file of FOLDER
(in name order) becomes B.txt beside it, before the upload is answered.
--legacy-names: a server that does not announce UTF8: names are taken and
given back as the bytes they are.
"""
import argparse
import hashlib
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib import handlers
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def write_pair(folder, name, cert, key):
    from OpenSSL import crypto
    cert_path = os.path.join(folder, name + ".pem")
    key_path = os.path.join(folder, name + ".key")
    with open(os.open(key_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    spki = crypto.dump_publickey(crypto.FILETYPE_ASN1, cert.get_pubkey())
    with open(os.path.join(folder, name + ".sha256"), "w") as f:
        f.write(":".join("%02X" % b for b in hashlib.sha256(spki).digest()) + "\n")
    # The certificate last: its presence says the pair is whole.
    with open(cert_path + ".new", "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    os.replace(cert_path + ".new", cert_path)
    return cert_path, key_path


def new_certificate(subject, issuer_cert, issuer_key, key, extensions):
    from OpenSSL import crypto
    cert = crypto.X509()
    cert.set_version(2)
    cert.set_serial_number(int.from_bytes(os.urandom(8), "big"))
    cert.get_subject().CN = subject
    cert.set_issuer(issuer_cert.get_subject() if issuer_cert else cert.get_subject())
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(7 * 24 * 3600)
    cert.set_pubkey(key)
    cert.add_extensions(extensions)
    cert.sign(issuer_key or key, "sha256")
    return cert


def new_key():
    # P-256: made at once, where an RSA key takes a second.
    from cryptography.hazmat.primitives.asymmetric import ec
    from OpenSSL import crypto
    return crypto.PKey.from_cryptography_key(ec.generate_private_key(ec.SECP256R1()))


def authority(folder):
    from OpenSSL import crypto
    cert_path = os.path.join(folder, "authority.pem")
    if not os.path.exists(cert_path):
        key = new_key()
        cert = new_certificate("Test shop authority", None, None, key, [
            crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
            crypto.X509Extension(b"keyUsage", True, b"keyCertSign, cRLSign"),
        ])
        write_pair(folder, "authority", cert, key)
    with open(cert_path, "rb") as f:
        cert = crypto.load_certificate(crypto.FILETYPE_PEM, f.read())
    with open(os.path.join(folder, "authority.key"), "rb") as f:
        key = crypto.load_privatekey(crypto.FILETYPE_PEM, f.read())
    return cert, key


def make_certificate(folder, name, host="127.0.0.1", issued_by_authority=False):
    cert_path = os.path.join(folder, name + ".pem")
    key_path = os.path.join(folder, name + ".key")
    if os.path.exists(cert_path) and os.path.exists(key_path):
        return cert_path, key_path
    from OpenSSL import crypto
    names = ("IP:" if host.replace(".", "").isdigit() else "DNS:") + host
    if names != "DNS:localhost":
        names += ",DNS:localhost"
    key = new_key()
    if issued_by_authority:
        ca_cert, ca_key = authority(folder)
        cert = new_certificate(host, ca_cert, ca_key, key, [
            crypto.X509Extension(b"basicConstraints", True, b"CA:FALSE"),
            crypto.X509Extension(b"keyUsage", True, b"digitalSignature, keyEncipherment"),
            crypto.X509Extension(b"extendedKeyUsage", False, b"serverAuth"),
            crypto.X509Extension(b"subjectAltName", False, names.encode()),
        ])
    else:
        cert = new_certificate(host, None, None, key, [
            crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
            crypto.X509Extension(b"subjectAltName", False, names.encode()),
        ])
    return write_pair(folder, name, cert, key)


def tls_context(cert_path, key_path):
    from OpenSSL import SSL
    context = SSL.Context(SSL.SSLv23_METHOD)
    context.use_certificate_chain_file(cert_path)
    context.use_privatekey_file(key_path)
    context.set_options(SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3 | SSL.OP_NO_COMPRESSION)
    return context


class WriteThrough(AbstractedFS):
    """Files written without a buffer in between: what a client has sent is
    in the file, and a slow upload is seen growing."""

    def open(self, filename, mode):
        if "b" in mode and any(c in mode for c in "wa+"):
            return open(filename, mode, buffering=0)
        return AbstractedFS.open(self, filename, mode)


def stalling(base, limit):
    """A data channel that stops sending after `limit` bytes and keeps the
    connection open."""

    class Stalling(base):
        def use_sendfile(self):
            return False

        def send(self, data):
            return base.send(self, data[:max(0, limit - self.tot_bytes_sent)])

        def initiate_send(self):
            if self.receive or self.tot_bytes_sent < limit:
                base.initiate_send(self)
            else:
                self.modify_ioloop_events(self.ioloop.READ)
                self._wanted_io_events = self.ioloop.READ

    return Stalling


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--tls", choices=["optional", "required"])
    ap.add_argument("--certificate", default="cert")
    ap.add_argument("--certificate-for", default="127.0.0.1")
    ap.add_argument("--issued-by-authority", action="store_true")
    ap.add_argument("--other-data-certificate", action="store_true")
    ap.add_argument("--stall-after", type=int, default=0)
    ap.add_argument("--refuse-delete", action="store_true")
    ap.add_argument("--grow-on-first-fetch")
    ap.add_argument("--hand-over")
    ap.add_argument("--legacy-names", action="store_true")
    ap.add_argument("--state-folder", required=True)
    args = ap.parse_args()
    logging.basicConfig(level=logging.ERROR)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        base = TLS_FTPHandler

        data_context = []
        if args.other_data_certificate:
            data_context.append(tls_context(*make_certificate(
                args.state_folder, args.certificate + "-data", args.certificate_for)))

        class TlsDataChannel(TLS_DTPHandler):
            # A client may start the TLS handshake of a data connection
            # before its RETR or STOR arrives; pyftpdlib would take that
            # early read for a hang-up and close the connection.
            def readable(self):
                return self._ssl_accepting or TLS_DTPHandler.readable(self)

            def secure_connection(self, ssl_context):
                TLS_DTPHandler.secure_connection(self, data_context[0] if data_context else ssl_context)
    else:
        base = FTPHandler

    def counter(name):
        path = os.path.join(args.state_folder, name)
        count = [0]
        if os.path.exists(path):
            with open(path) as f:
                count[0] = int(f.read())

        def count_one():
            count[0] += 1
            with open(path + ".new", "w") as f:
                f.write("%d\n" % count[0])
            os.replace(path + ".new", path)
        return count_one

    count_login = counter("logins")
    count_connection = counter("connections")

    class Handler(base):
        def on_connect(self):
            count_connection()
            return base.on_connect(self)

        def handle_auth_success(self, home, password, msg_login):
            count_login()
            return base.handle_auth_success(self, home, password, msg_login)

        def ftp_DELE(self, path):
            if args.refuse_delete:
                self.respond("550 Delete refused.")
                return None
            return base.ftp_DELE(self, path)

        def ftp_RETR(self, file):
            if args.grow_on_first_fetch is not None and not grown[0]:
                grown[0] = True
                with open(file, "ab") as f:
                    f.write(os.fsencode(args.grow_on_first_fetch))
            return base.ftp_RETR(self, file)

        def on_file_received(self, file):
            folder, name = os.path.split(file)
            if not args.hand_over or not name.endswith(".Out"):
                return
            waiting = sorted(os.listdir(args.hand_over))
            if waiting:
                os.replace(os.path.join(args.hand_over, waiting[0]),
                           os.path.join(folder, name[:-len(".Out")] + ".txt"))

    class LegacyNames(Handler):
        unicode_errors = "surrogateescape"

        def push(self, s):
            # FTPHandler.push with the bytes of a name given back as they came
            handlers.asynchat.async_chat.push(self, s.encode("utf8", "surrogateescape"))

        def ftp_FEAT(self, line):
            self.push("211-Features supported:\r\n EPRT\r\n EPSV\r\n MDTM\r\n SIZE\r\n")
            self.respond("211 End FEAT.")

    grown = [False]

    if args.legacy_names:
        Handler = LegacyNames
    Handler.authorizer = authorizer
    Handler.abstracted_fs = WriteThrough
    Handler.permit_foreign_addresses = False
    if args.tls:
        Handler.certfile, Handler.keyfile = make_certificate(
            args.state_folder, args.certificate, args.certificate_for, args.issued_by_authority)
        Handler.tls_control_required = args.tls == "required"
        Handler.tls_data_required = args.tls == "required"
        Handler.dtp_handler = TlsDataChannel
    if args.stall_after > 0:
        Handler.dtp_handler = stalling(Handler.dtp_handler, args.stall_after)

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("port %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
