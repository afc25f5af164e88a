# Test FTP server on a free loopback port: root folder, user and password
# from the command line, and the user's rights as a fourth argument when not
# all of them; prints the port on its first line.
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]
perm = sys.argv[4] if len(sys.argv) > 4 else "elradfmwMT"
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm=perm)


class Handler(FTPHandler):
    pass


Handler.authorizer = authorizer
Handler.banner = "z7 test server ready"
Handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
