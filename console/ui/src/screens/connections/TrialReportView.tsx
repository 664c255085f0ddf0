// What a first look through a definition found, stream by stream.
import { pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import type { TrialReport } from "./types";

export function TrialReportView({ report }: { report: TrialReport }) {
  return (
    <section aria-label="Trial report" className="trial-report">
      <p>{report.ok ? "It answered, and the records read as expected" : "It did not read as expected"}</p>
      <p>{"The connection: " + report.check}</p>
      <ul>
        {Object.entries(report.streams).map(([name, stream]) => (
          <li key={name}>
            <Badge tone={stream.ok ? "ok" : "critical"}>{name}</Badge>{" "}
            {stream.error ?? `${pluralCount(stream.records, "record")} in a first look`}
            {stream.problems.map((problem) => (
              <p key={problem} className="tone-text-critical">{problem}</p>
            ))}
          </li>
        ))}
      </ul>
    </section>
  );
}
