"""Commands for whoever runs the server: a setup code, and accounts made by hand."""
from __future__ import annotations

import argparse
import sys

from app import accounts, db, settings as settings_module, workspaces


def add_commands(commands: argparse._SubParsersAction) -> None:
    commands.add_parser("setup-code", help="print a code that lets the first account set this server up")
    add = commands.add_parser("add-account", help="make an account; its password is read from standard input")
    add.add_argument("email")
    add.add_argument("person")
    add.add_argument("--workspace", action="append", default=[], help="a workspace to join (made if missing); repeatable")
    add.add_argument("--personal", action="store_true", help="the first workspace named is the person's own")


def _prepared() -> None:
    db.configure(settings_module.load().database)
    db.migrate()


def setup_code() -> int:
    from app import setup_codes

    _prepared()
    with db.connect() as conn:
        print(setup_codes.issue(conn))
    return 0


def add_account(args: argparse.Namespace) -> int:
    password = sys.stdin.readline().rstrip("\n")
    if not password:
        print("add-account: give the password on standard input", file=sys.stderr)
        return 2
    _prepared()
    with db.connect() as conn:
        account = accounts.create(conn, args.email, args.person, password)
        for index, name in enumerate(args.workspace):
            row = conn.execute("SELECT id FROM workspaces WHERE name = ?", (name,)).fetchone()
            kind = "personal" if args.personal and index == 0 else "organisation"
            workspace_id = row["id"] if row else workspaces.create(conn, name, kind)
            workspaces.join(conn, account.id, workspace_id, "owner")
    print(args.email)
    return 0


def run(args: argparse.Namespace) -> int | None:
    """The command's exit code, or None when the command is not one of these."""
    if args.command == "setup-code":
        return setup_code()
    if args.command == "add-account":
        return add_account(args)
    return None


