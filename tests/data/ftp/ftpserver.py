# Test FTP server on a free loopback port: root folder, user and password
# from the command line, and the user's rights as a fourth argument when not
# all of them; prints the port on its first line. With Z7_FTP_LIST_MISSING
# set to a reply code, LIST of a name that is not there is refused with that
# code, as some servers do, instead of pyftpdlib's 550. With Z7_FTP_QUIT_REPLY
# set to a reply code, QUIT is answered with it (a close the server refuses)
# and the connection dropped. With Z7_FTP_RATE set to a number of bytes per
# second, the server sends listings and files no faster than that (a slow
# line). With Z7_FTP_READ_RATE set to a number of bytes per second, the
# server takes uploads no faster than that, through a small receive buffer,
# so that the bytes wait at the sender as on a slow line. With Z7_FTP_RNTO
# holding "over", a rename onto a name that is there is refused, as some
# servers do; holding "part" too, so is any rename of a ".part" file. With
# Z7_FTP_SLOW_RNTO set to a number N, the N-th RNTO of a session is handled
# only after 1.5 s (a slow server, for a cancel in the middle of a rename);
# the server says "slow rnto" on its output as that wait begins.
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]
perm = sys.argv[4] if len(sys.argv) > 4 else "elradfmwMT"
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm=perm)


list_missing = os.environ.get("Z7_FTP_LIST_MISSING")
quit_reply = os.environ.get("Z7_FTP_QUIT_REPLY")
rate = os.environ.get("Z7_FTP_RATE")
read_rate = os.environ.get("Z7_FTP_READ_RATE")
rnto = os.environ.get("Z7_FTP_RNTO", "")
slow_rnto = int(os.environ.get("Z7_FTP_SLOW_RNTO", "0"))


class Handler(FTPHandler):
    def ftp_LIST(self, path):
        if list_missing and not self.fs.lexists(path):
            self.respond("%s %s: No such file or directory" % (list_missing, os.path.basename(path)))
            return None
        return FTPHandler.ftp_LIST(self, path)

    def ftp_QUIT(self, line):
        if not quit_reply:
            return FTPHandler.ftp_QUIT(self, line)
        self.respond("%s Closing refused." % quit_reply)
        self.close_when_done()
        return None

    rnto_count = 0

    def ftp_RNTO(self, path):
        self.rnto_count += 1
        if self.rnto_count == slow_rnto:
            print("slow rnto", flush=True)
            time.sleep(1.5)
        src = self._rnfr or ""
        if ("over" in rnto and self.fs.lexists(path)) or ("part" in rnto and src.endswith(".part")):
            self._rnfr = None
            self.respond("550 Rename refused.")
            return None
        return FTPHandler.ftp_RNTO(self, path)


class SlowLine(ThrottledDTPHandler):
    def __init__(self, sock, cmd_channel):
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        ThrottledDTPHandler.__init__(self, sock, cmd_channel)


Handler.authorizer = authorizer
if rate:
    ThrottledDTPHandler.write_limit = int(rate)
    Handler.dtp_handler = ThrottledDTPHandler
if read_rate:
    SlowLine.read_limit = int(read_rate)
    SlowLine.ac_in_buffer_size = 4096
    Handler.dtp_handler = SlowLine
Handler.banner = "z7 test server ready"
Handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
