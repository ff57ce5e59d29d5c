"""FTP server on 127.0.0.1 for the upload tests and the benchmark.

Usage: ftp_server.py HOME LOG [PORT]

Serves HOME over FTP on PORT (a free one when it is 0 or missing) and, beside it, a listener whose
greeting is not 220, a second FTP server on the same HOME that sends
each of its replies (the greeting too) SLOW_REPLY_SECONDS late, a
listener that greets with 220 and closes the connection at once, and a
third FTP server on the same HOME whose greeting and replies to USER and PASS
each come LOGIN_DELAY_SECONDS late (the environment variable
VELBO_TEST_LOGIN_DELAY_SECONDS, 8 without it), on every connection. A fault
for one command can be set as server_faults.py describes. When all
listen it prints "PORTS <ftp> <badgreeting> <slow> <closing> <slowlogin>" on standard output. Every connection and every command the FTP server sees
is appended to LOG, one line each ("CONNECT", "USER velbo", "PASS", "LOGIN
velbo", "LOGINFAIL velbo", "CWD htdocs", ...); the password is not written.

Users (password "geheim" for all):
  velbo       may read and write
  nurlesen    may read only: STOR is refused
  abbruch     the data connection is closed after the first chunk
  falschpasv  the PASV reply names a port where nothing listens
  stumm       the server stops reading the data connection after the first
              chunk, without closing it: the transfer stalls
  langsam     the data connection is read slowly but steadily: READ_CHUNK
              bytes every READ_PAUSE seconds
  kuerzer     only the first half of each stored file is kept, and the
              transfer is confirmed all the same (226)
  keinumbenennen  RNFR is refused (550): the server allows no renames
  zoegerlich  the reply to USER comes SLOW_REPLY_SECONDS late
  traege      files are sent to the client slowly but steadily, TRICKLE_BYTES
              a second
"""
import logging
import os
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

from server_faults import FaultRule, ftp_handler_with_faults

PASSWORD = "geheim"
SLOW_REPLY_SECONDS = 10
READ_CHUNK = 8 * 1024  # "langsam": this much every READ_PAUSE seconds
READ_PAUSE = 0.1
TRICKLE_BYTES = 16 * 1024  # "traege": this much a second to the client
LOGIN_DELAY_SECONDS = float(os.environ.get("VELBO_TEST_LOGIN_DELAY_SECONDS", "8"))


def main():
    home, log_path = sys.argv[1], sys.argv[2]
    port = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    logging.basicConfig(level=logging.CRITICAL)

    def log(line):
        with open(log_path, "a", encoding="utf-8", errors="surrogateescape") as f:
            f.write(line + "\n")

    class FaultyDTPHandler(DTPHandler):
        def __init__(self, sock, cmd_channel):
            DTPHandler.__init__(self, sock, cmd_channel)
            if cmd_channel.username == "langsam":
                self.ac_in_buffer_size = READ_CHUNK

        def handle_read(self):
            DTPHandler.handle_read(self)
            if self.cmd_channel.username == "langsam" and not self._closed:
                self.del_channel()

                def resume():
                    if not self._closed:
                        self.add_channel(events=self.ioloop.READ)
                self.ioloop.call_later(READ_PAUSE, resume, _errback=self.handle_error)
                return
            if self.tot_bytes_received == 0 or self._closed:
                return
            if self.cmd_channel.username == "abbruch":
                self._resp = ("426 Verbindung abgebrochen.", logging.info)
                self.close()
            elif self.cmd_channel.username == "stumm":
                self.del_channel()  # never read again, never close

        handle_read_event = handle_read

    class TrickleDTPHandler(ThrottledDTPHandler):
        write_limit = TRICKLE_BYTES

    class Handler(ftp_handler_with_faults(FTPHandler, FaultRule(log_path))):
        dtp_handler = FaultyDTPHandler
        banner = "Testserver bereit."
        auth_failed_timeout = 0.05

        def on_connect(self):
            log("CONNECT")

        def on_login(self, username):
            log("LOGIN " + username)
            if username == "traege":
                self.dtp_handler = TrickleDTPHandler

        def on_login_failed(self, username, password):
            log("LOGINFAIL " + username)

        def pre_process_command(self, line, cmd, arg):
            log(cmd if cmd == "PASS" or not arg else cmd + " " + arg)
            if cmd == "USER" and arg == "zoegerlich":
                def later():
                    if not self._closed:
                        Handler.__bases__[0].pre_process_command(self, line, cmd, arg)
                self.ioloop.call_later(SLOW_REPLY_SECONDS, later, _errback=self.handle_error)
                return
            super().pre_process_command(line, cmd, arg)

        def ftp_RNFR(self, path):
            if self.username == "keinumbenennen":
                self.respond("550 Umbenennen ist hier nicht erlaubt.")
                return
            return FTPHandler.ftp_RNFR(self, path)

        def on_file_received(self, file):
            if self.username == "kuerzer":
                with open(file, "r+b") as f:
                    f.truncate(os.path.getsize(file) // 2)

        def ftp_PASV(self, line):
            if self.username != "falschpasv":
                return FTPHandler.ftp_PASV(self, line)
            probe = socket.socket()
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
            probe.close()
            self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))

    authorizer = DummyAuthorizer()
    for user, perm in (("velbo", "elradfmw"), ("nurlesen", "elr"),
                       ("abbruch", "elradfmw"), ("falschpasv", "elradfmw"),
                       ("stumm", "elradfmw"), ("langsam", "elradfmw"),
                       ("kuerzer", "elradfmw"), ("keinumbenennen", "elradfmw"),
                       ("zoegerlich", "elradfmw"), ("traege", "elradfmw")):
        authorizer.add_user(user, PASSWORD, home, perm=perm)
    Handler.authorizer = authorizer

    class SlowHandler(Handler):
        def respond(self, resp, logfun=logging.debug):
            def later():
                if not self._closed:
                    Handler.respond(self, resp, logfun)
            self.ioloop.call_later(SLOW_REPLY_SECONDS, later, _errback=self.handle_error)

    # The latency benchmark puts a delaying proxy on 127.0.0.1 in front of
    # a server on another loopback address, data ports included.
    bind = os.environ.get("VELBO_TEST_BIND", "127.0.0.1")
    if "VELBO_TEST_PASSIVE_PORTS" in os.environ:
        first, last = map(int, os.environ["VELBO_TEST_PASSIVE_PORTS"].split("-"))
        Handler.passive_ports = list(range(first, last + 1))
    class SlowLoginHandler(Handler):
        _logged_in = False

        def respond(self, resp, logfun=logging.debug):
            if self._logged_in:
                return Handler.respond(self, resp, logfun)
            if resp.startswith("230"):
                self._logged_in = True

            def later():
                if not self._closed:
                    Handler.respond(self, resp, logfun)
            self.ioloop.call_later(LOGIN_DELAY_SECONDS, later, _errback=self.handle_error)

    server = FTPServer((bind, port), Handler)
    slow = FTPServer(("127.0.0.1", 0), SlowHandler, ioloop=server.ioloop)
    slow_login = FTPServer(("127.0.0.1", 0), SlowLoginHandler, ioloop=server.ioloop)

    bad = socket.socket()
    bad.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    bad.bind(("127.0.0.1", 0))
    bad.listen(8)

    def greet_badly():
        held = []
        while True:
            conn, _ = bad.accept()
            conn.sendall(b"421 Zu viele Verbindungen, bitte spaeter.\r\n")
            held.append(conn)  # kept open: the client has to give up by itself

    threading.Thread(target=greet_badly, daemon=True).start()

    closing = socket.socket()
    closing.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    closing.bind(("127.0.0.1", 0))
    closing.listen(8)

    def greet_and_close():
        while True:
            conn, _ = closing.accept()
            try:
                conn.sendall(b"220 Hallo.\r\n")
            finally:
                conn.close()

    threading.Thread(target=greet_and_close, daemon=True).start()

    print("PORTS %d %d %d %d %d" % (server.address[1], bad.getsockname()[1], slow.address[1],
                                    closing.getsockname()[1], slow_login.address[1]), flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
