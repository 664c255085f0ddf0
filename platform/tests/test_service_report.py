"""The service report: its totals equal its lists for every period and customer, the SLA targets,
the suppliers' acknowledgements, and its PDF made by the module's renderer."""
from __future__ import annotations

import io

import pytest
from pypdf import PdfReader

from people import signed_in


@pytest.fixture
def owner(client):
    client.headers.update(signed_in(client))
    return client


@pytest.mark.parametrize("days", [7, 30, 90])
@pytest.mark.parametrize("customer", [None, "cullinan", "KYALAMI", "nobody at all"])
def test_totals_equal_their_lists(owner, days, customer):
    r = owner.get("/api/console/sla", params={"days": days, **({"customer": customer} if customer else {})})
    assert r.status_code == 200, r.text
    report = r.json()
    totals, customers = report["totals"], report["customers"]
    assert totals["incidents"] == len(report["incidents"])
    assert totals["customers_affected"] == len(customers)
    assert totals["customer_minutes_down"] == pytest.approx(sum(c["minutes"] for c in customers))
    assert totals["possible_credits"] == sum(1 for c in customers if c["over_target"] > 0)
    if customer:
        assert all(customer.casefold() in c["customer"].casefold() for c in customers)
    for c in customers:
        assert c["longest"] <= c["minutes"]
        if c["target_min"] is None:
            assert c["over_target"] == 0


def test_periods_widen_and_the_demo_world_holds_each_case(owner):
    week, month, quarter = (owner.get("/api/console/sla", params={"days": d}).json() for d in (7, 30, 90))
    assert 0 < week["totals"]["incidents"] < month["totals"]["incidents"] < quarter["totals"]["incidents"]
    over = [c for c in month["customers"] if c["over_target"] > 0]
    assert over and all(c["over_target"] == pytest.approx(c["longest"] - c["target_min"]) for c in over if c["incidents"] == 1)
    assert any(c["target_min"] is None for c in month["customers"])
    suppliers = {s["supplier"]: s for s in quarter["suppliers"]}
    assert any(s["late"] for s in suppliers.values()) and any(s["never_acknowledged"] for s in suppliers.values())
    never = next(s for s in suppliers.values() if s["never_acknowledged"])
    assert never["supplier"] not in {s["supplier"] for s in month["suppliers"]}


@pytest.mark.parametrize("days", [0, 14, -7, "x"])
def test_only_three_periods(owner, days):
    for path in ("/api/console/sla", "/api/console/sla.pdf", "/api/console/sla.md"):
        assert owner.get(path, params={"days": days}).status_code == 422


def test_the_downloads_hold_the_same_report(owner):
    report = owner.get("/api/console/sla", params={"days": 7}).json()
    pdf = owner.get("/api/console/sla.pdf", params={"days": 7})
    assert pdf.headers["content-disposition"] == 'attachment; filename="service-report-7d.pdf"'
    text = "\n".join(page.extract_text() for page in PdfReader(io.BytesIO(pdf.content)).pages)
    assert "Vostrelane: built from recorded evidence" in text  # the renderer's own footer
    assert "Service report · last 7 days" in text
    markdown = owner.get("/api/console/sla.md", params={"days": 7})
    assert markdown.headers["content-disposition"] == 'attachment; filename="service-report-7d.md"'
    for c in report["customers"]:
        assert c["customer"] in markdown.text
        assert c["customer"] in text.replace("\n", " ") or c["customer"].split()[0] in text
    for i in report["incidents"]:
        assert i["ref"] in markdown.text and i["ref"] in text
