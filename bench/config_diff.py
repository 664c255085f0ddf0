"""Configuration diff: config_diff against a straightforward Python implementation of the
same rules, on a 5,000-row ordered firewall menu with 1% of the rows changed."""
from __future__ import annotations

import random

import vostrelane_native as vn
from support.timing import alternating

ROWS = 5_000


def firewall(n: int) -> list[dict]:
    rng = random.Random(5)
    rows = []
    for i in range(n):
        rows.append({".id": f"*{i + 1:X}", "chain": rng.choice(["input", "forward", "output"]),
                     "action": rng.choice(["accept", "drop", "reject", "jump"]),
                     "protocol": rng.choice(["tcp", "udp", "icmp"]), "dst-port": str(rng.randint(1, 65535)),
                     "src-address": f"10.{rng.randint(0, 255)}.{rng.randint(0, 255)}.0/24",
                     "comment": f"rule {i}", "disabled": rng.choice(["yes", "no"]), "bytes": str(rng.randint(0, 10**9))})
    return rows


def changed(rows: list[dict]) -> list[dict]:
    rng = random.Random(6)
    after = [dict(r) for r in rows]
    for i in rng.sample(range(len(after)), len(after) // 100):
        after[i]["comment"] = "edited"
    moved = after.pop(10)
    after.insert(4000, moved)
    return after


def py_config_diff(before, after, ordered, key=".id", ignore=()):
    ignore = set(ignore)

    def convert(rows):
        return [{str(k): "" if v is None else str(v) for k, v in r.items()} for r in rows]

    def ident(r, i):
        return r[key] if key in r else r["name"] if "name" in r else f"#{i}"

    def occurrences(ids):
        seen, out = {}, []
        for x in ids:
            out.append((x, seen.get(x, 0)))
            seen[x] = seen.get(x, 0) + 1
        return out

    def diff(a, b):
        out = []
        for f in sorted(set(a) | set(b), key=lambda s: s.encode()):
            if f in ignore:
                continue
            x, y = a.get(f), b.get(f)
            if x != y:
                out.append({"field": f, "before": x, "after": y})
        return out

    def change(op, id_, bp, ap, moved, fields, record):
        return {"op": op, "id": id_, "before_pos": bp, "after_pos": ap, "moved": moved, "fields": fields,
                "record": dict(sorted(record.items(), key=lambda kv: kv[0].encode()))}

    b, a = convert(before), convert(after)
    bk = occurrences([ident(r, i) for i, r in enumerate(b)])
    ak = occurrences([ident(r, i) for i, r in enumerate(a)])
    bpos, apos = {k: i for i, k in enumerate(bk)}, {k: i for i, k in enumerate(ak)}
    out = [change("removed", k[0], i, None, False, diff(b[i], {}), b[i]) for i, k in enumerate(bk) if k not in apos]
    pairs = [(bpos[k], j) for j, k in enumerate(ak) if k in bpos]
    stable = set(range(len(pairs)))
    if ordered:
        import bisect
        tops, links, top_vals = [], [None] * len(pairs), []
        for p, (bi, _) in enumerate(pairs):
            at = bisect.bisect_left(top_vals, bi)
            links[p] = tops[at - 1] if at else None
            if at == len(tops):
                tops.append(p), top_vals.append(bi)
            else:
                tops[at], top_vals[at] = p, bi
        stable, p = set(), tops[-1] if tops else None
        while p is not None:
            stable.add(p)
            p = links[p]
    for p, (i, j) in enumerate(pairs):
        fields = diff(b[i], a[j])
        moved = ordered and p not in stable
        if fields or moved:
            out.append(change("changed" if fields else "moved", ak[j][0], i, j, moved, fields, a[j]))
    out += [change("added", k[0], None, j, False, diff({}, a[j]), a[j]) for j, k in enumerate(ak) if k not in bpos]
    out.sort(key=lambda c: (c["after_pos"] if c["after_pos"] is not None else c["before_pos"], c["op"] != "removed"))
    return out




def main() -> None:
    before = firewall(ROWS)
    after = changed(before)
    ours_result = vn.config_diff(before, after, True, ignore=["bytes"])
    assert ours_result == py_config_diff(before, after, True, ignore=["bytes"]), "the peer disagrees"
    # Fifteen rounds: on a shared machine five often leave both bests above their floor.
    ours, peer = alternating(lambda: vn.config_diff(before, after, True, ignore=["bytes"]),
                             lambda: py_config_diff(before, after, True, ignore=["bytes"]), rounds=15)
    print(f"config_diff, {ROWS} ordered rows, {len(ours_result)} changes: {ours * 1000:.2f} ms; "
          f"Python peer: {peer * 1000:.1f} ms; ratio {peer / ours:.1f}x (goal 20x)")


if __name__ == "__main__":
    main()
