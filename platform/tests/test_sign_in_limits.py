"""Sign-in under attack, against a real platform process: guesses raced in parallel,
forged client addresses, sessions left idle or kept for ever, dead tokens, email
codes guessed across restarts, and addresses probed for accounts."""
from __future__ import annotations

import email
import re
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

import pytest

PASSWORD = "correct horse battery staple"
OWNER = {"email": "owner@isp.example", "person": "Thandi Mokoena", "password": PASSWORD}


def sign_in(p, username=OWNER["email"], password=PASSWORD, surface="web", **kwargs):
    return p.api("POST", "/auth/sign-in", json={"username": username, "password": password, "surface": surface}, **kwargs)


def started(platform_process, **env):
    p = platform_process(env=env)
    p.wait_healthy()
    assert p.api("POST", "/auth/setup", json=OWNER).status_code == 201
    return p


def in_parallel(n, call):
    with ThreadPoolExecutor(n) as pool:
        return [r.status_code for r in pool.map(lambda i: call(i), range(n))]


def test_parallel_guesses_evaluate_at_most_five(platform_process):
    p = started(platform_process)
    statuses = Counter(in_parallel(60, lambda i: sign_in(p, password=f"wrong guess number {i}")))
    assert statuses[401] <= 5 and statuses[401] + statuses[429] == 60, statuses
    assert sign_in(p).status_code == 429  # the right password, but only after the window


def test_junk_names_from_the_one_local_address_lock_nobody_out(platform_process):
    p = started(platform_process)
    for i in range(30):
        assert sign_in(p, f"junk{i}@nowhere.example", "nothing at all here").status_code == 401
    assert sign_in(p).status_code == 200


def test_a_forged_forwarded_for_does_not_make_a_new_client(platform_process, tmp_path):
    p = started(platform_process, VOSTRELANE_AUTH_SIGNUP="1", VOSTRELANE_AUTH_VERIFY_EMAIL="1",
                VOSTRELANE_MAIL_OUTBOX=str(tmp_path / "outbox"))
    answers = [
        p.api("POST", "/auth/email/start", json={"email": f"n{i}@isp.example"}, headers={"X-Forwarded-For": f"203.0.113.{i}"})
        for i in range(25)
    ]
    assert [r.status_code for r in answers].count(429) == 5


@pytest.fixture
def moved_clock(tmp_path):
    """Moves the platform's clock forward without waiting: hours(n) puts it n hours ahead."""
    shift = tmp_path / "clock-shift"
    shift.write_text("0")
    return shift, lambda hours: shift.write_text(str(hours * 3600))


def test_sessions_end_when_idle_and_when_old(platform_process, moved_clock):
    shift, hours = moved_clock
    p = started(platform_process, VOSTRELANE_CLOCK_SHIFT_FILE=str(shift))
    tokens = {"web": sign_in(p).json()["token"], "desktop": sign_in(p, surface="desktop").json()["token"]}

    def expect(at: float, **live: bool) -> None:
        hours(at)
        for surface, alive in live.items():
            r = p.api("GET", "/auth/me", tokens[surface])
            assert r.status_code == (200 if alive else 401), (at, surface)
            if not alive:
                assert r.json()["detail"] == "Your session has ended. Sign in again."

    expect(11, web=True, desktop=True)  # used within the idle limit
    expect(22, web=True, desktop=True)  # idle 11 hours since the last use
    expect(34.5, desktop=True)  # the web's 12 idle hours are over; the desktop's limit is longer
    listed = [s for s in p.api("GET", "/auth/sessions", tokens["desktop"]).json() if "httpx" in (s["user_agent"] or "")]
    assert [s["surface"] for s in listed] == ["desktop"]  # the idle one is gone before anyone uses it again
    expect(34.5, web=False)
    for day in (5, 10, 15, 20, 25, 29.9):  # the desktop session, used every few days...
        expect(24 * day, desktop=True)
    expect(24 * 30 + 0.1, desktop=False)  # ...ends at 30 days all the same
    hours(24 * 31)
    assert p.api("GET", "/auth/me", sign_in(p).json()["token"]).status_code == 200  # a new sign-in starts afresh


def test_a_dead_token_never_acts_even_when_sign_in_is_off(platform_process):
    p = started(platform_process, VOSTRELANE_AUTH_REQUIRED="0")
    token = sign_in(p).json()["token"]
    assert p.api("POST", "/auth/sign-out", token).status_code == 204
    question = p.api("GET", "/org/questions").json()[0]["id"]
    watch = p.api("GET", "/org/watches").json()["watches"][0]["id"]
    for method, path, body in [
        ("POST", f"/org/questions/{question}/answer", {"verdict": "yes", "by": "Mallory"}),
        ("POST", f"/org/watches/{watch}/stop", {"by": "Mallory"}),
        ("GET", "/org/watches?by=Mallory", None),
    ]:
        for dead in (token, "made-up-token"):
            r = p.api(method, path, dead, json=body)
            assert r.status_code == 401 and r.json()["detail"], (path, r.text)
    # With no token at all, `by` names the operator.
    assert p.api("POST", f"/org/questions/{question}/answer", json={"verdict": "yes", "by": "Sipho"}).status_code == 200


def mailed_codes(outbox) -> list[str]:
    bodies = [email.message_from_bytes(m.read_bytes()).get_payload() for m in sorted(outbox.glob("*.eml"))]
    return [re.search(r"\b(\d{6})\b", b).group(1) for b in bodies]


def test_email_codes_cannot_be_guessed_by_asking_again(platform_process, tmp_path):
    outbox = tmp_path / "outbox"
    p = started(platform_process, VOSTRELANE_AUTH_SIGNUP="1", VOSTRELANE_AUTH_VERIFY_EMAIL="1", VOSTRELANE_MAIL_OUTBOX=str(outbox))
    target = "lwazi@isp.example"
    starts, guesses = Counter(), Counter()
    for round_ in range(30):
        starts[p.api("POST", "/auth/email/start", json={"email": target}).status_code] += 1
        for i in range(5):
            guess = f"{(round_ * 5 + i) % 1_000_000:06d}"
            r = p.api("POST", "/auth/email/confirm", json={"email": target, "code": guess})
            guesses[r.status_code if r.status_code != 400 or "not the one" not in r.text else "evaluated"] += 1
    assert starts == {200: 3, 429: 27}
    assert len(mailed_codes(outbox)) == 3
    assert guesses["evaluated"] <= 5 and guesses[200] == 0
    # The right code is refused too while the guesses count.
    r = p.api("POST", "/auth/email/confirm", json={"email": target, "code": mailed_codes(outbox)[-1]})
    assert r.status_code == 429


@pytest.mark.parametrize(
    ("env", "taken_answer"),
    [
        ({}, 403),  # sign-up closed: one answer for every address
        ({"VOSTRELANE_AUTH_SIGNUP": "1", "VOSTRELANE_AUTH_VERIFY_EMAIL": "1", "VOSTRELANE_MAIL_OUTBOX": "outbox"}, 403),
    ],
)
def test_taken_addresses_answer_like_free_ones(platform_process, tmp_path, env, taken_answer):
    env = {k: str(tmp_path / v) if k == "VOSTRELANE_MAIL_OUTBOX" else v for k, v in env.items()}
    p = started(platform_process, **env)
    answers = {}
    for address in (OWNER["email"], "nobody@isp.example"):
        new = {"email": address, "person": "Mallory", "password": PASSWORD}
        answers[address] = [
            p.api("POST", "/auth/sign-up", json=new),
            p.api("POST", "/auth/passkey/sign-up/options", json={"email": address, "person": "Mallory"}),
        ]
        if "VOSTRELANE_MAIL_OUTBOX" in env:
            answers[address].append(p.api("POST", "/auth/email/start", json={"email": address}))
    # Options carry a fresh challenge each time: compare their shape, not their values.
    shape = lambda r: (r.status_code, sorted(r.json()) if r.status_code == 200 else r.json())  # noqa: E731
    taken, free = answers[OWNER["email"]], answers["nobody@isp.example"]
    assert [shape(r) for r in taken] == [shape(r) for r in free]
    assert taken[0].status_code == taken_answer


def test_open_sign_up_tells_a_taken_address_only_a_few_times(platform_process):
    p = started(platform_process, VOSTRELANE_AUTH_SIGNUP="1")
    probe = lambda i: p.api("POST", "/auth/passkey/sign-up/options", json={"email": OWNER["email"], "person": "M"})  # noqa: E731
    assert Counter(in_parallel(12, probe)) == {409: 5, 429: 7}
    fresh = p.api("POST", "/auth/passkey/sign-up/options", json={"email": "new@isp.example", "person": "New"})
    assert fresh.status_code == 200  # free addresses still sign up
