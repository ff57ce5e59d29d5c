"""One fault, set by a test, for the FTP, FTPS and SFTP test servers.

A test writes one line "COMMAND NAME ACTION" into the file "fault.txt"
beside the server's log; the next command COMMAND (RNFR, RNTO, DELE, ... or
"rename" for SFTP) whose file name (the last part of its path) is NAME gets
the fault once, and the file is removed:
  refuse     the server refuses it (FTP: 550)
  drop       the connection is closed instead; the command is not carried out
  dropafter  the command is carried out, then the connection is closed
             before the reply
"""
import os


class FaultRule:
    def __init__(self, log_path):
        self.path = os.path.join(os.path.dirname(os.path.abspath(log_path)), "fault.txt")

    def take(self, command, path):
        """The action for this command on this path, once; None for no fault."""
        try:
            with open(self.path, encoding="utf-8") as f:
                words = f.read().split()
        except OSError:
            return None
        if len(words) != 3:
            return None
        name = os.path.basename(path.rstrip("/"))
        if words[0].upper() != command.upper() or words[1] != name:
            return None
        try:
            os.remove(self.path)
        except OSError:
            return None  # taken by another connection at the same moment
        return words[2]


def ftp_handler_with_faults(base, rule):
    """An FTP handler class whose commands obey the rule."""

    class Faulty(base):
        _drop_reply = False

        def pre_process_command(self, line, cmd, arg):
            action = rule.take(cmd, arg) if arg else None
            if action == "refuse":
                self.respond("550 Das ist hier nicht erlaubt.")
                return
            if action == "drop":
                self.close()
                return
            if action == "dropafter":
                self._drop_reply = True
            super().pre_process_command(line, cmd, arg)

        def respond(self, resp, *args, **kwargs):
            if self._drop_reply:
                self._drop_reply = False
                self.close()
                return
            super().respond(resp, *args, **kwargs)

    return Faulty
