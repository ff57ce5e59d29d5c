"""FTPS servers (explicit FTP over TLS) on 127.0.0.1 for the upload tests.

Usage: ftps_server.py DIR

Makes a test certificate authority and server certificates in DIR (ca.pem,
<name>.pem, <name>.key, <name>.fp with the certificate's SHA-256 fingerprint
as colon-separated upper-case hex), then serves DIR/home over FTPS with one
listener per certificate:

  good        signed by the test CA for 127.0.0.1 and localhost
  wronghost   signed by the test CA for falsch.example only
  expired     signed by the test CA for 127.0.0.1, expired a year ago
  selfsigned  self-signed for 127.0.0.1
  other       another self-signed certificate for 127.0.0.1
  plain       no TLS at all: AUTH TLS is refused

When all listen it prints "PORTS good=<port> wronghost=<port> ..." on
standard output. Every command is appended to DIR/ftps.log ("AUTH TLS",
"PBSZ 0", "PROT P", "USER velbo", "PASS", "STOR quiz.inc", ...); the
password is not written. User "velbo", password "geheim", may write. A
fault for one command can be set as server_faults.py describes.

The data handler stays readable while its TLS handshake is pending: libcurl
starts that handshake right after connecting, before STOR, and pyftpdlib's
own handler would close such a connection as a disconnected one.
"""
import datetime
import ipaddress
import logging
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID
from OpenSSL import SSL
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

from server_faults import FaultRule, ftp_handler_with_faults

PASSWORD = "geheim"


def make_cert(out_dir, name, common_name, sans, issuer=None, expired=False):
    key = ec.generate_private_key(ec.SECP256R1())
    now = datetime.datetime.now(datetime.timezone.utc)
    if expired:
        not_before, not_after = now - datetime.timedelta(days=730), now - datetime.timedelta(days=365)
    else:
        not_before, not_after = now - datetime.timedelta(days=1), now + datetime.timedelta(days=30)
    subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])
    is_ca = name == "ca"
    builder = (x509.CertificateBuilder()
               .subject_name(subject)
               .issuer_name(issuer[0].subject if issuer else subject)
               .public_key(key.public_key())
               .serial_number(x509.random_serial_number())
               .not_valid_before(not_before)
               .not_valid_after(not_after)
               .add_extension(x509.BasicConstraints(ca=is_ca, path_length=None), critical=True))
    if sans:
        builder = builder.add_extension(x509.SubjectAlternativeName(sans), critical=False)
    cert = builder.sign(issuer[1] if issuer else key, hashes.SHA256())
    with open(os.path.join(out_dir, name + ".pem"), "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(os.path.join(out_dir, name + ".key"), "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))
    fp = cert.fingerprint(hashes.SHA256()).hex().upper()
    with open(os.path.join(out_dir, name + ".fp"), "w") as f:
        f.write(":".join(fp[i:i + 2] for i in range(0, len(fp), 2)))
    return cert, key


def main():
    out_dir = sys.argv[1]
    home = os.path.join(out_dir, "home")
    os.makedirs(home, exist_ok=True)
    log_path = os.path.join(out_dir, "ftps.log")
    logging.basicConfig(level=logging.CRITICAL)

    local = [x509.IPAddress(ipaddress.ip_address("127.0.0.1")), x509.DNSName("localhost")]
    ca = make_cert(out_dir, "ca", "Velbo Test-CA", None)
    make_cert(out_dir, "good", "127.0.0.1", local, issuer=ca)
    make_cert(out_dir, "wronghost", "falsch.example", [x509.DNSName("falsch.example")], issuer=ca)
    make_cert(out_dir, "expired", "127.0.0.1", local, issuer=ca, expired=True)
    make_cert(out_dir, "selfsigned", "127.0.0.1", local)
    make_cert(out_dir, "other", "127.0.0.1", local)

    def log(line):
        with open(log_path, "a", encoding="utf-8", errors="surrogateescape") as f:
            f.write(line + "\n")

    class PatientDTPHandler(TLS_DTPHandler):
        def readable(self):
            if self._ssl_accepting:
                return True
            return super().readable()

    rule = FaultRule(log_path)

    class Logging:
        banner = "Testserver bereit."
        auth_failed_timeout = 0.05

        def pre_process_command(self, line, cmd, arg):
            log(cmd if cmd == "PASS" or not arg else cmd + " " + arg)
            super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user("velbo", PASSWORD, home, perm="elradfmw")

    def tls_handler(name):
        context = SSL.Context(SSL.TLS_METHOD)
        context.use_certificate_chain_file(os.path.join(out_dir, name + ".pem"))
        context.use_privatekey_file(os.path.join(out_dir, name + ".key"))
        context.set_options(SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3 | SSL.OP_NO_COMPRESSION)
        return type("Handler_" + name, (Logging, ftp_handler_with_faults(TLS_FTPHandler, rule)), {
            "ssl_context": context, "dtp_handler": PatientDTPHandler,
            "tls_control_required": True, "tls_data_required": True,
            "authorizer": authorizer})

    # The latency benchmark puts a delaying proxy on 127.0.0.1 in front of
    # a server on another loopback address, data ports included.
    bind = os.environ.get("VELBO_TEST_BIND", "127.0.0.1")
    passive = None
    if "VELBO_TEST_PASSIVE_PORTS" in os.environ:
        first, last = map(int, os.environ["VELBO_TEST_PASSIVE_PORTS"].split("-"))
        passive = list(range(first, last + 1))
    servers = {}
    for name in ("good", "wronghost", "expired", "selfsigned", "other"):
        handler = tls_handler(name)
        if passive:
            handler.passive_ports = passive
        servers[name] = FTPServer((bind, 0), handler)
    plain = type("Handler_plain", (Logging, ftp_handler_with_faults(FTPHandler, rule)), {"authorizer": authorizer})
    servers["plain"] = FTPServer(("127.0.0.1", 0), plain)

    print("PORTS " + " ".join("%s=%d" % (n, s.address[1]) for n, s in servers.items()), flush=True)
    # All servers share one I/O loop; serving one serves them all.
    servers["good"].serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
