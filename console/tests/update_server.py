"""A stand-in download server for the update tests: HTTPS on 127.0.0.1.

    update_server.py FOLDER CERT KEY [--status N] [--truncate N] [--no-length]
                     [--redirect-http]

Serves the files of FOLDER. Knobs: --status answers that status to every
request; --truncate sends a file's full Content-Length but only its first N
bytes; --no-length sends bodies without a Content-Length (closing the
connection to end them); --redirect-http sends every request to the same path
over plain http. Prints the port on the first line of standard output.
"""
import argparse
import http.server
import os
import ssl
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("cert")
    parser.add_argument("key")
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--truncate", type=int)
    parser.add_argument("--no-length", action="store_true")
    parser.add_argument("--redirect-http", action="store_true")
    knobs = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0" if knobs.no_length else "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            if knobs.redirect_http:
                self.send_response(302)
                self.send_header("Location", f"http://127.0.0.1:{self.server.server_port}{self.path}")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            path = os.path.join(knobs.folder, os.path.basename(self.path.split("?")[0]))
            if knobs.status != 200 or not os.path.isfile(path):
                status = knobs.status if knobs.status != 200 else 404
                self.send_response(status)
                self.send_header("Content-Length", "9")
                self.end_headers()
                self.wfile.write(b"not found")
                return
            body = open(path, "rb").read()
            self.send_response(200)
            if not knobs.no_length:
                self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body if knobs.truncate is None else body[: knobs.truncate])
            self.wfile.flush()
            self.close_connection = True

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(knobs.cert, knobs.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
