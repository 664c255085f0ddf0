"""Commands for whoever runs the server: a setup code, and accounts made by hand."""
from __future__ import annotations

import argparse
import sys

from app import accounts, db, names, settings as settings_module, workspaces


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


def _refused(message: str) -> int:
    print(message, file=sys.stderr)
    return 2


def add_account(args: argparse.Namespace) -> int:
    """Holds new accounts to the page's rules: the same name forms and password length."""
    password = sys.stdin.readline().rstrip("\n")
    if not password:
        return _refused("Give the password on standard input.")
    try:
        email, person = names.email(args.email), names.person(args.person)
    except names.Refused as exc:
        return _refused(str(exc))
    if problem := accounts.password_problem(password):
        return _refused(problem)
    _prepared()
    stored = accounts.hash_password(password)
    with db.connect() as conn:
        conn.execute("BEGIN IMMEDIATE")
        if accounts.exists(conn, email):
            conn.execute("ROLLBACK")
            return _refused(f"An account for {email} exists already: nothing was changed.")
        account = accounts.create(conn, email, person, stored)
        for index, name in enumerate(args.workspace):
            row = conn.execute("SELECT id FROM workspaces WHERE name = ?", (name,)).fetchone()
            kind = "personal" if args.personal and index == 0 else "organisation"
            workspace_id = row["id"] if row else workspaces.create(conn, name, kind)
            workspaces.join(conn, account.id, workspace_id, "owner")
        conn.execute("COMMIT")
    print(email)
    return 0


def run(args: argparse.Namespace) -> int | None:
    """The command's exit code, or None when the command is not one of these."""
    if args.command == "setup-code":
        return setup_code()
    if args.command == "add-account":
        return add_account(args)
    return None


