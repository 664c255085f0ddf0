"""Home arrangements: the workspace's until a person saves their own; what PUT refuses."""
from __future__ import annotations

import pytest

from people import signed_in


@pytest.fixture(autouse=True)
def as_owner(client):
    client.headers.update(signed_in(client))


def test_a_person_keeps_their_own_until_they_go_back(client):
    shared = client.get("/api/home").json()
    assert shared["yours"] is False and [s["kind"] for s in shared["sections"]][:3] == ["decisions", "first_sight", "view"]
    mine = [{"kind": "cases", "rows": 3}, {"kind": "view", "view": "kyalami-customers", "title": " Kyalami "}]
    saved = client.put("/api/home", json={"sections": mine}).json()
    assert saved == {"sections": [{"kind": "cases", "rows": 3}, {"kind": "view", "rows": 5, "view": "kyalami-customers",
                                                                   "title": "Kyalami"}], "yours": True}
    other = signed_in(client, "member")
    assert client.get("/api/home", headers=other).json() == shared
    assert client.delete("/api/home").json() == shared


@pytest.mark.parametrize("sections", [
    [],
    None,
    [{"kind": "weather"}],
    [{"kind": "view", "view": "no-such-view"}],
    [{"kind": "view"}],
    [{"kind": "cases", "rows": 0}],
    [{"kind": "cases", "rows": 51}],
    [{"kind": "cases", "rows": True}],
    [{"kind": "cases", "title": 7}],
])
def test_put_refuses_what_home_cannot_show(client, sections):
    r = client.put("/api/home", json={"sections": sections})
    assert r.status_code == 422 and r.json()["detail"]


def test_the_estate_says_its_pulse_in_one_line(client):
    line = client.get("/api/estate").json()["pulse"]
    assert line and all(set(p) == {"says", "tone", "to"} for p in line)
    assert {p["tone"] for p in line} <= {"action", "attention", "working", "ok"}


def test_each_lens_measures_on_read_and_an_unknown_one_is_404(client):
    for lens in ("operator", "engineer", "customer_care", "finance"):
        answer = client.get(f"/api/lenses/{lens}").json()
        assert answer["id"] == lens and answer["measures"]
        assert all(set(m) == {"label", "value", "sub", "tone"} for m in answer["measures"])
    operator = {m["label"]: m for m in client.get("/api/lenses/operator").json()["measures"]}
    assert operator["Open incidents"]["value"] > 0 and operator["Open incidents"]["tone"] == "major"
    assert client.get("/api/lenses/astrologer").status_code == 404
