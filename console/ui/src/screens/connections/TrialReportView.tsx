// What a first look through a definition found, stream by stream, with up to three samples each.
import { pluralCount } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { sampleFacts, sampleHead, severityTone } from "./definitionWords";
import type { Made, TrialReport } from "./types";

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
            {(stream.made ?? []).length > 0 && (
              <ul className="trial-samples">
                {(stream.made ?? []).slice(0, 3).map((made, n) => <Sample key={n} made={made} />)}
              </ul>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}

function Sample({ made }: { made: Made }) {
  if (made.alarm) {
    return (
      <li>
        {`alarm on ${made.alarm.host ?? "(no host)"}: ${made.alarm.text} `}
        <Badge tone={severityTone(made.alarm.severity)}>{made.alarm.severity}</Badge>
      </li>
    );
  }
  const facts = sampleFacts(made);
  return (
    <li>
      {sampleHead(made)}
      {facts && <span className="trial-facts"> {facts}</span>}
    </li>
  );
}
