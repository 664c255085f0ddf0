"""A pure-Python syslog parser on the `regex` package with the module's patterns: the
oracle of the syslog tests and the peer of its benchmark."""
from __future__ import annotations

import regex

TS = (r"(?:[A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(?:\.\d+)?"
      r"(?:Z|[+-]\d\d:?\d\d)?)")
TOK = r"[^\s\x1c-\x1f]"
PRI = regex.compile(r"^<([0-9]{1,3})>")
RFC5424 = regex.compile(
    rf"(?s)^1 (?P<ts>{TOK}+) (?P<host>{TOK}+) (?P<app>{TOK}+) (?P<procid>{TOK}+) (?P<msgid>{TOK}+) "
    r"(?P<sd>-|(?:\[(?:[^\]\\]|\\.)*\])+)(?: (?P<msg>.*))?$")
RFC3164 = regex.compile(rf"(?s)^(?P<ts>{TS}) (?P<host>{TOK}+) (?P<rest>.*)$")
TOPICS = regex.compile(r"(?s)^(?P<topics>[a-z0-9\-]+(?:,[a-z0-9\-]+)+) (?P<msg>.*)$")
TAG = regex.compile(r"(?s)^(?P<tag>[\p{L}\p{N}_./\-]{1,48})(?:\[(?P<pid>\d+)\])?: (?P<msg>.*)$")
SEVERITIES = ["emerg", "alert", "crit", "err", "warning", "notice", "info", "debug"]


def parse(line: str) -> dict:
    raw = line.rstrip("\r\n\0")
    out = {"raw": raw, "format": "unparsed", "facility": None, "severity": None, "device_time": None,
           "hostname": None, "app": None, "message": raw, "topics": None, "procid": None, "msgid": None,
           "structured_data": None}
    m = PRI.match(raw)
    if not m or int(m.group(1)) > 191:
        return out
    pri = int(m.group(1))
    out["facility"], out["severity"] = pri // 8, SEVERITIES[pri % 8]
    rest = raw[m.end():]
    nil = lambda v: None if v == "-" else v  # noqa: E731
    if m := RFC5424.match(rest):
        msg = m["msg"] or ""
        out.update(format="rfc5424", device_time=nil(m["ts"]), hostname=nil(m["host"]), app=nil(m["app"]),
                   procid=nil(m["procid"]), msgid=nil(m["msgid"]), structured_data=nil(m["sd"]),
                   message=msg.removeprefix("\ufeff"))
    elif m := RFC3164.match(rest):
        out.update(device_time=m["ts"], hostname=m["host"], format="rfc3164", message=m["rest"])
        if t := TOPICS.match(m["rest"]):
            topics = t["topics"].split(",")
            out.update(format="routeros", topics=topics, app=topics[0], message=t["msg"])
        elif t := TAG.match(m["rest"]):
            out.update(app=t["tag"], procid=t["pid"], message=t["msg"])
    elif t := TOPICS.match(rest):
        topics = t["topics"].split(",")
        out.update(format="routeros", topics=topics, app=topics[0], message=t["msg"])
    else:
        out["message"] = rest
    return out
