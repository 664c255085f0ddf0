"""Cloud plan classes: risk, reversibility and the one-line reason."""
from __future__ import annotations

import pytest

import vostrelane_native as vn


def low(n: int):
    return ("low", "R1", [f"{n} resource(s) created or changed in place, undone by the previous form"])


@pytest.mark.parametrize(
    ("changes", "result"),
    [
        ([], low(0)),
        ([("a", ["update"])] * 5, low(5)),
        ([("a", ["update"])] * 6, ("medium", "R2", ["6 resources change"])),
        ([("r", ["read"]), ("n", ["no-op"]), ("c", ["create"])], low(3)),
        ([(f"x{i}", ["no-op"]) for i in range(50)] + [("aws_s3_bucket.logs", ["delete"])]
         + [(f"y{i}", ["update"]) for i in range(49)],
         ("critical", "R3", ["destroys or replaces aws_s3_bucket.logs: no undo"])),
        ([("a", ["delete", "create"]), ("k", ["create"]), ("b", ["create", "delete"])],
         ("critical", "R3", ["destroys or replaces a, b: no undo"])),
        ([("", ["delete"])], ("critical", "R3", ["destroys or replaces : no undo"])),
        ((("t", ("create", "read")),), low(1)),
    ],
)
def test_classes(changes, result):
    assert vn.cloud_plan_class(changes) == result


@pytest.mark.parametrize(
    ("changes", "message"),
    [
        ([("a", [])], "a: actions [] are not ones this check knows"),
        ([("a", ["Create"])], 'a: actions ["Create"] are not ones this check knows'),
        ([("ok", ["read"]), ("b", ["create", "drop"]), ("c", [])],
         'b: actions ["create", "drop"] are not ones this check knows'),
        ([("q", ['say "x"\n', "\u200b"])], 'q: actions ["say \\"x\\"\\n", "\\u{200b}"] are not ones this check knows'),
        # An unknown action refuses even when another change deletes.
        ([("d", ["delete"]), ("e", ["replace"])], 'e: actions ["replace"] are not ones this check knows'),
    ],
)
def test_refusals(changes, message):
    with pytest.raises(ValueError) as info:
        vn.cloud_plan_class(changes)
    assert str(info.value) == message


@pytest.mark.parametrize(
    "changes",
    [[["a", ["create"]]], [("a",)], [("a", ["create"], "x")], [("a", "create")], [(1, ["create"])],
     [("a", [1])], "ab"],
)
def test_type_refusals(changes):
    with pytest.raises(TypeError) as info:
        vn.cloud_plan_class(changes)
    assert "while processing 'changes'" in info.value.__notes__
