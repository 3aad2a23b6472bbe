"""An anonymous, read-only FTP server on 127.0.0.1 for the download tests.

Usage: ftp_server.py ROOT PORT_FILE CONNECTION_LOG [BYTES_PER_SECOND]

Listens on a free port, which it writes to PORT_FILE once it accepts
connections; appends one line to CONNECTION_LOG for every client that
connects. With BYTES_PER_SECOND, downloads are sent no faster than that.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, port_file, connection_log = sys.argv[1:4]
    rate = int(sys.argv[4]) if len(sys.argv) > 4 else 0

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root)

    class LoggingHandler(FTPHandler):
        def on_connect(self):
            with open(connection_log, "a") as log:
                log.write("%s:%s\n" % (self.remote_ip, self.remote_port))

    LoggingHandler.authorizer = authorizer
    if rate:
        class SlowSender(ThrottledDTPHandler):
            write_limit = rate
        LoggingHandler.dtp_handler = SlowSender

    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    temporary = port_file + ".tmp"
    with open(temporary, "w") as out:
        out.write(str(server.address[1]))
    os.rename(temporary, port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
