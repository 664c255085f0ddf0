// The service report: incidents, each customer's downtime against their SLA, where a credit may
// apply, and how suppliers responded, over 7, 30 or 90 days, with PDF and Markdown downloads of
// exactly the report shown.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { Badge } from "../../shared/widgets/Badge";
import { EmptyState } from "../../shared/widgets/EmptyState";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Panel } from "../../shared/widgets/Panel";
import { SegmentedChoice } from "../../shared/widgets/SegmentedChoice";
import { Figures } from "../spaces/shell/Figures";
import { SpaceTable, type SpaceColumn } from "../spaces/shell/SpaceTable";
import type { ServiceReport } from "./types";
import { applied, creditApplies, incidentLine, supplierLine, targetText, type Applied, type Period } from "./words";
import "./reports.css";

type CustomerRow = ServiceReport["customers"][number];

const COLUMNS: SpaceColumn<CustomerRow>[] = [
  { key: "customer", label: "Customer", value: (c) => c.customer },
  { key: "sla", label: "SLA", value: (c) => c.sla ?? "–" },
  { key: "incidents", label: "Incidents", value: (c) => c.incidents },
  { key: "minutes", label: "Minutes down", value: (c) => Math.round(c.minutes) },
  { key: "longest", label: "Longest", value: (c) => Math.round(c.longest) },
  { key: "target", label: "Target", value: (c) => c.target_min, render: (c) => targetText(c.target_min) },
  {
    key: "credit", label: "Credit", sortable: false, value: (c) => c.over_target,
    render: (c) => (creditApplies(c) ? <Badge tone="critical">credit may apply</Badge> : null),
  },
];

function Downloads({ shown }: { shown: Applied }) {
  const [busy, setBusy] = useState<string | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const get = async (extension: "pdf" | "md") => {
    setBusy(extension);
    setFailure(null);
    try {
      await api.downloadServiceReport(shown.days, extension, shown.customer);
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(null);
    }
  };
  return (
    <div className="report-downloads">
      <button type="button" disabled={busy !== null} onClick={() => get("pdf")}>
        PDF
      </button>
      <button type="button" disabled={busy !== null} onClick={() => get("md")}>
        Markdown
      </button>
      {failure !== null && <ErrorNotice error={failure} />}
    </div>
  );
}

function Report({ report }: { report: ServiceReport }) {
  const t = report.totals;
  return (
    <>
      <Figures
        label="The period in figures"
        figures={[
          { label: "Incidents", value: t.incidents },
          { label: "Customers affected", value: t.customers_affected },
          { label: "Customer minutes down", value: Math.round(t.customer_minutes_down) },
          { label: "Possible credits", value: t.possible_credits, tone: t.possible_credits ? "critical" : undefined, sub: t.possible_credits ? "over their SLA target" : undefined },
        ]}
      />
      <Panel title="Customers: downtime against their SLA">
        {report.customers.length === 0 ? (
          <EmptyState title="No customer was affected" />
        ) : (
          <SpaceTable label="Customers" columns={COLUMNS} rows={report.customers} rowKey={(c) => c.customer} />
        )}
      </Panel>
      <Panel title="Suppliers: acknowledging our faults">
        {report.suppliers.length === 0 ? (
          <EmptyState title="No supplier was engaged" />
        ) : (
          <ul className="report-list">
            {report.suppliers.map((s) => (
              <li key={s.supplier}>
                <strong>{s.supplier}</strong> <span>{supplierLine(s)}</span>
                {s.late > 0 && <Badge tone="major">{`${s.late} late`}</Badge>}
                {s.never_acknowledged > 0 && <Badge tone="critical">{`${s.never_acknowledged} never`}</Badge>}
                <span className="report-muted">by {s.channels.length ? s.channels.join(", ") : "–"}</span>
              </li>
            ))}
          </ul>
        )}
      </Panel>
      <Panel title="Incidents">
        {report.incidents.length === 0 ? (
          <EmptyState title="No incident resolved in this period." />
        ) : (
          <ul className="report-list">
            {report.incidents.map((i) => (
              <li key={i.id}>
                <a className="mono" href={`#/case/${encodeURIComponent(i.id)}?tab=review`}>
                  {i.ref}
                </a>{" "}
                <span>{incidentLine(i)}</span>
                {i.findings.slice(0, 2).map((f) => (
                  <p key={f} className="report-muted">
                    {f}
                  </p>
                ))}
              </li>
            ))}
          </ul>
        )}
      </Panel>
    </>
  );
}

export function ServiceReportScreen() {
  const [period, setPeriod] = useState<Period>("30");
  const [typed, setTyped] = useState("");
  const [customer, setCustomer] = useState("");
  const shown = applied(period, customer);
  const report = usePolling((signal) => api.slaReport<ServiceReport>(shown.days, shown.customer, signal), [shown.days, shown.customer], 60_000);
  return (
    <section className="report" aria-label="Service report">
      <header>
        <p className="report-eyebrow">Knowledge</p>
        <h1>Service report</h1>
        <p className="report-muted">Incidents, each customer's downtime against their SLA, where a credit may apply, and how suppliers responded.</p>
      </header>
      <div className="report-controls">
        <SegmentedChoice
          label="Period"
          value={period}
          onChange={setPeriod}
          options={[
            { value: "7", label: "7 days" },
            { value: "30", label: "30 days" },
            { value: "90", label: "90 days" },
          ]}
        />
        <form
          className="report-customer"
          onSubmit={(event) => {
            event.preventDefault();
            setCustomer(typed.trim());
          }}
        >
          <label>
            One customer (optional)
            <input value={typed} placeholder="e.g. Acme" onChange={(e) => setTyped(e.target.value)} />
          </label>
          <button type="submit">Show</button>
        </form>
        <Downloads shown={shown} />
      </div>
      {report.data ? (
        <Report report={report.data} />
      ) : report.error ? (
        <ErrorNotice error={report.error} onRetry={report.refresh} />
      ) : (
        <LoadingLine text="Measuring…" />
      )}
    </section>
  );
}
