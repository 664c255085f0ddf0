"""Reading a SKILL.md from elsewhere: its frontmatter's name and description, the scripts
it names (listed, never run), all cleaned of invisible characters first."""
from __future__ import annotations

import re
from dataclasses import dataclass

import vostrelane_native as native

NAME = re.compile(r"[a-z0-9-]{1,64}")
DESCRIPTION_LIMIT = 1024
# Scripts sit beside a skill's SKILL.md under scripts/; the text names them by that path.
SCRIPT = re.compile(r"(?<![\w/.-])scripts/([A-Za-z0-9_](?:[A-Za-z0-9_.-]{0,120}[A-Za-z0-9_])?)")


class NotASkill(ValueError):
    """The text is not a skill this platform takes; the message says why."""


@dataclass(frozen=True)
class SkillFile:
    name: str
    description: str
    scripts: list[str]
    body: str


def _unquoted(value: str) -> str:
    value = value.strip()
    if len(value) >= 2 and value[0] == value[-1] and value[0] in "\"'":
        return value[1:-1]
    return value


def frontmatter(text: str) -> dict[str, str]:
    """The top-level `key: value` lines between the opening and closing `---`."""
    lines = text.split("\n")
    if not lines or lines[0].strip() != "---":
        raise NotASkill("A SKILL.md starts with its frontmatter between two lines of ---.")
    found: dict[str, str] = {}
    for line in lines[1:]:
        if line.strip() == "---":
            return found
        if line[:1] in (" ", "\t", "#", "-") or ":" not in line:
            continue  # nested members, comments and list items are not read
        key, _, value = line.partition(":")
        found.setdefault(key.strip(), _unquoted(value))
    raise NotASkill("The frontmatter is not closed with a line of ---.")


def read(skill_md: str) -> SkillFile:
    text, _ = native.ingress_clean_text(skill_md.replace("\r\n", "\n"))
    fields = frontmatter(text)
    name = fields.get("name", "")
    if not NAME.fullmatch(name):
        raise NotASkill("The frontmatter's name must be 1 to 64 lower-case letters, digits or dashes.")
    description = fields.get("description", "").strip()
    if not description:
        raise NotASkill("The frontmatter needs a description.")
    if len(description) > DESCRIPTION_LIMIT:
        raise NotASkill(f"The description is longer than {DESCRIPTION_LIMIT} characters.")
    scripts = list(dict.fromkeys(SCRIPT.findall(text)))
    return SkillFile(name, description, scripts, text)
