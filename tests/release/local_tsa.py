#!/usr/bin/env python3
"""An RFC 3161 time-stamp server on 127.0.0.1, answering through `openssl ts`.

Usage: local_tsa.py KEYS_FOLDER REQUESTS SECONDS

Signs with tsa.pem and tsa.key of KEYS_FOLDER (throwaway_keys.sh), prints the
address it listens on, then answers at most REQUESTS requests and stops, or
stops after SECONDS whatever came.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import time

CONFIG = """\
[ tsa ]
default_tsa = throwaway
[ throwaway ]
serial = {folder}/tsa.serial
signer_cert = {folder}/tsa.pem
certs = {folder}/ca.pem
signer_key = {folder}/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
"""


def main() -> int:
    keys, requests, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    with tempfile.TemporaryDirectory(prefix="c3ws-tsa.") as work:
        config = os.path.join(work, "tsa.cnf")
        with open(config, "w") as out:
            out.write(CONFIG.format(folder=keys))
        serve(keys, config, requests, seconds)
    return 0


def serve(keys: str, config: str, requests: int, seconds: float) -> None:
    serial = os.path.join(keys, "tsa.serial")
    if not os.path.exists(serial):
        with open(serial, "w") as out:
            out.write("01\n")

    answered = []

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            answered.append(self.path)
            query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            reply = subprocess.run(
                ["openssl", "ts", "-reply", "-config", config, "-queryfile", "/dev/stdin",
                 "-out", "/dev/stdout"],
                input=query, capture_output=True)
            if reply.returncode != 0 or not reply.stdout:
                sys.stderr.write(reply.stderr.decode(errors="replace"))
                self.send_error(500)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply.stdout)))
            self.end_headers()
            self.wfile.write(reply.stdout)

        def log_message(self, *_):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    end = time.monotonic() + seconds
    while len(answered) < requests and time.monotonic() < end:
        server.timeout = max(0.1, end - time.monotonic())
        server.handle_request()
    server.server_close()


if __name__ == "__main__":
    sys.exit(main())
