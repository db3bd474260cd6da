"""A throwaway FTP server for the updater and release tests.

Serves FOLDER on 127.0.0.1 for one user, on a port the system picks, and prints that port on its
first line of output so the test knows where to connect. Runs until it is killed.

usage: ftp_server.py FOLDER USER PASSWORD [LOGFILE]

Without LOGFILE the folder is read-only. With it the user may also upload, make folders and
rename, and every completed upload ("STOR name") and rename ("RNTO old new") is appended to
LOGFILE as it happens, names relative to FOLDER, so a test can check the order of an upload.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    folder, user, password = sys.argv[1:4]
    log_file = sys.argv[4] if len(sys.argv) > 4 else None
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elradfmw" if log_file else "elr")

    def record(line):
        if log_file:
            with open(log_file, "a", encoding="utf-8") as out:
                out.write(line + "\n")

    def relative(path):
        return os.path.relpath(path, folder)

    class Handler(FTPHandler):
        def on_file_received(self, file):
            record("STOR " + relative(file))

        def ftp_RNTO(self, path):
            source = self._rnfr
            result = super().ftp_RNTO(path)
            if source and os.path.exists(path):
                record("RNTO %s %s" % (relative(source), relative(path)))
            return result

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0  # refused logins answer at once
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
