"""A stand-in platform for the console's runtime tests, installed as app/cli.py.

Knobs come from knobs.json in the working folder:
  mode:        "ok" | "blank_colon" | "http10" | "exit"
  exit_code:   code to exit with in mode "exit"
  kill_signal: signal to kill itself with in mode "exit" (instead of a code)
  start_delay: seconds before it listens (or exits)
  ignore_stop: never end on the stop file
  grandchild:  start a long sleep of its own, to show the group is stopped
It records how it was started in launch-<pid>.json beside the knobs, and what
the stop file held in stopped-<pid>.txt.
"""
import json
import os
import signal
import socket
import subprocess
import sys
import threading
import time

# Descriptors first, before this script opens anything of its own.
FDS = {fd: os.readlink(f"/proc/self/fd/{fd}") for fd in os.listdir("/proc/self/fd") if os.path.exists(f"/proc/self/fd/{fd}")}

ANSWERS = {
    "ok": b'HTTP/1.1 200 OK\r\ncontent-type: application/json\r\n\r\n{"status":"ok","database":"ready"}',
    "blank_colon": b'HTTP/1.1 200 OK\r\ncontent-type: application/json\r\n\r\n{"status": "ok"}',
    "http10": b'HTTP/1.0 200 OK\r\ncontent-type: application/json\r\n\r\n{"status":"ok"}',
}


def argument(name):
    return sys.argv[sys.argv.index(name) + 1]


def main():
    knobs = json.load(open("knobs.json"))
    port = int(argument("--port"))
    stop_file = argument("--stop-file")
    record = {
        "pid": os.getpid(),
        "pgid": os.getpgid(0),
        "argv": sys.orig_argv[1:],
        "cwd": os.getcwd(),
        "env": {k: os.environ.get(k) for k in ("PYTHONUTF8", "PYTHONDONTWRITEBYTECODE")},
        "fds": FDS,
    }
    if knobs.get("grandchild"):
        record["grandchild"] = subprocess.Popen(["sleep", "600"]).pid
    with open(f"launch-{os.getpid()}.json.tmp", "w") as out:
        json.dump(record, out)
    os.rename(f"launch-{os.getpid()}.json.tmp", f"launch-{os.getpid()}.json")

    time.sleep(knobs.get("start_delay", 0))
    if knobs.get("mode") == "exit":
        if "kill_signal" in knobs:
            os.kill(os.getpid(), knobs["kill_signal"])
        os._exit(knobs.get("exit_code", 1))

    def watch_stop_file():
        while not os.path.exists(stop_file):
            time.sleep(0.05)
        time.sleep(0.05)  # let the writer finish
        with open(stop_file, "rb") as found, open(f"stopped-{os.getpid()}.txt", "wb") as out:
            out.write(found.read())
        os._exit(0)

    if not knobs.get("ignore_stop"):
        threading.Thread(target=watch_stop_file, daemon=True).start()
    if knobs.get("ignore_stop"):
        signal.signal(signal.SIGTERM, signal.SIG_IGN)

    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    answer = ANSWERS[knobs.get("mode", "ok")]
    while True:
        connection, _ = listener.accept()
        connection.settimeout(1)
        try:
            connection.recv(2048)
            connection.sendall(answer)
        except OSError:
            pass
        connection.close()


if __name__ == "__main__":
    main()
