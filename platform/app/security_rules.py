"""The security pack's rules: which severities make a case and which are contained, for
how long, and which addresses are always the organisation's own."""
from __future__ import annotations

SEVERITIES = ("fatal", "critical", "high", "medium", "low", "informational", "unknown")
CASE_SEVERITIES = ("fatal", "critical", "high")
CONTAIN_SEVERITIES = ("fatal", "critical")
HOURS = 24
# IPv4 only: the range reader takes IPv6 ranges of /16 or longer, and unique local addresses are /7.
PRIVATE_RANGES = ("10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "100.64.0.0/10")

# Address lists on the edge router that containment writes to.
BLOCK_LIST = "vostrelane-blocked"
QUARANTINE_LIST = "vostrelane-quarantine"


def rules() -> dict:
    return {"case_severities": list(CASE_SEVERITIES), "contain_severities": list(CONTAIN_SEVERITIES), "hours": HOURS}


def severity_rank(severity: str | None) -> int:
    return SEVERITIES.index(severity) if severity in SEVERITIES else len(SEVERITIES)
