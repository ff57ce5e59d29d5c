"""SFTP server (asyncssh) on 127.0.0.1 for the upload tests and the benchmark.

Usage: sftp_server.py HOME LOG HOSTKEY [PORT]

Serves HOME as "/" over SFTP on PORT (a free one when it is 0 or missing),
with the host key in the file HOSTKEY (made there first when missing, so a
test gets a new key by passing a new file). When it listens it prints
"PORT <port> <fingerprint>", the host key's "SHA256:..." fingerprint.
Every connection and login is appended to LOG ("CONNECT", "LOGIN velbo",
"LOGINFAIL velbo"); the password is not written. A fault for one rename
("rename NAME refuse" or "rename NAME drop", NAME the target) can be set as
server_faults.py describes.
Users (password "geheim" for all; the login directory is "/"):
  velbo    may read and write
  stumm    a file opened for writing never gets an answer: the server
           stalls after the login
  kuerzer  of each file written only the first chunk is kept; every
           write is confirmed all the same
"""
import asyncio
import logging
import os
import sys

import asyncssh

from server_faults import FaultRule

PASSWORD = "geheim"


def main():
    home, log_path, key_path = sys.argv[1], sys.argv[2], sys.argv[3]
    port = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    logging.basicConfig(level=logging.CRITICAL)
    asyncssh.set_log_level(logging.CRITICAL)

    def log(line):
        with open(log_path, "a", encoding="utf-8", errors="surrogateescape") as f:
            f.write(line + "\n")

    if not os.path.exists(key_path):
        asyncssh.generate_private_key("ssh-ed25519").write_private_key(key_path)
    host_key = asyncssh.read_private_key(key_path)

    class Server(asyncssh.SSHServer):
        def connection_made(self, conn):
            log("CONNECT")

        def begin_auth(self, username):
            return True

        def password_auth_supported(self):
            return True

        def validate_password(self, username, password):
            ok = username in ("velbo", "stumm", "kuerzer") and password == PASSWORD
            log(("LOGIN " if ok else "LOGINFAIL ") + username)
            return ok

    rule = FaultRule(log_path)

    class TestSFTPServer(asyncssh.SFTPServer):
        def __init__(self, chan):
            super().__init__(chan, chroot=home.encode())
            self._user = chan.get_extra_info("username")

        async def open(self, path, pflags, attrs):
            if self._user == "stumm" and pflags & asyncssh.FXF_WRITE:
                await asyncio.sleep(3600)
            return super().open(path, pflags, attrs)

        def rename(self, oldpath, newpath):
            action = rule.take("rename", newpath.decode("utf-8", "surrogateescape"))
            if action == "refuse":
                raise asyncssh.SFTPFailure("Das ist hier nicht erlaubt.")
            if action == "drop":
                self.channel.get_extra_info("connection").abort()
                return None
            return super().rename(oldpath, newpath)

        def write(self, file_obj, offset, data):
            if self._user == "kuerzer" and offset > 0:
                return None
            return super().write(file_obj, offset, data)

    async def start():
        server = await asyncssh.create_server(
            Server, os.environ.get("VELBO_TEST_BIND", "127.0.0.1"), port, server_host_keys=[host_key],
            sftp_factory=TestSFTPServer,
            allow_scp=False, login_timeout=30)
        bound = server.sockets[0].getsockname()[1]
        print("PORT %d %s" % (bound, host_key.get_fingerprint("sha256")), flush=True)
        await asyncio.Event().wait()

    asyncio.run(start())


if __name__ == "__main__":
    main()
