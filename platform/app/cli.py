"""Command line of the platform: `python -m app.cli local --port P --parent PID --stop-file F`."""
from __future__ import annotations

import argparse
import dataclasses
import logging
import sys
import threading
from pathlib import Path

import uvicorn

from app import admin_cli, change_runner, db, lifecycle, limits, logs, settings as settings_module, simulator
from app.server import create_app


def _port(text: str) -> int:
    port = int(text)
    if not 1 <= port <= 65535:
        raise argparse.ArgumentTypeError("a port is a number from 1 to 65535")
    return port


def _pid(text: str) -> int:
    pid = int(text)
    if pid <= 0:
        raise argparse.ArgumentTypeError("a process id is a positive number")
    return pid


def parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(prog="app.cli", description="The Vostrelane platform.")
    commands = p.add_subparsers(dest="command", required=True)
    local = commands.add_parser("local", help="serve on 127.0.0.1 for a console on this computer")
    local.add_argument("--port", type=_port, required=True)
    local.add_argument("--parent", type=_pid, help="the console that started us (noted in the log)")
    local.add_argument("--stop-file", type=Path, help="end when this file appears")
    admin_cli.add_commands(commands)
    return p


def run_local(args: argparse.Namespace) -> int:
    settings = dataclasses.replace(settings_module.load(), port=args.port)
    log = logs.setup(settings.log_dir)
    log.info("starting on 127.0.0.1:%d (parent %s, stop file %s)", args.port, args.parent, args.stop_file)
    db.configure(settings.database)
    app = create_app(settings)
    # X-Forwarded-For is believed only from a proxy named in the settings:
    # otherwise any local page could claim to be anyone.
    config = uvicorn.Config(
        app, host="127.0.0.1", port=args.port, log_config=None, access_log=False, lifespan="off", server_header=False,
        proxy_headers=bool(settings.trusted_proxies), forwarded_allow_ips=list(settings.trusted_proxies) or None,
        **limits.UVICORN_OPTIONS,
    )
    server = uvicorn.Server(config)

    def stop(reason: str) -> None:
        log.info("stopping: %s", reason)
        server.should_exit = True

    lifecycle.watch(args.stop_file, args.parent, stop)
    threading.Thread(target=lifecycle.prepare_database, name="prepare-database", daemon=True).start()
    runner_stopped = threading.Event()
    change_runner.start(runner_stopped)
    if simulator.enabled():
        simulator.start(runner_stopped)
    server.run()
    runner_stopped.set()
    log.info("stopped")
    return 0 if server.started else 1


def main(argv: list[str] | None = None) -> int:
    args = parser().parse_args(argv)
    if args.command == "local":
        return run_local(args)
    code = admin_cli.run(args)
    return 2 if code is None else code


if __name__ == "__main__":
    logging.captureWarnings(True)
    sys.exit(main())
