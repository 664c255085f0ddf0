// The open-source programs the platform runs for its work.
import { api } from "../../shared/api/client";
import { usePolling } from "../../shared/api/usePolling";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import type { Program } from "./types";

export function ProgramsTab() {
  const programs = usePolling((signal) => api.tools<Program[]>(signal), [], 60_000);
  return (
    <section aria-label="Programs">
      <p>
        {"Open-source programs the platform runs for its work, as an assistant uses LibreOffice or LaTeX: it did not write them, they make the work easy. Each runs with no shell, in a folder of its own, with a time limit. A tool that is not installed is said here and in "}
        <span className="mono">vostrelane doctor</span>.
      </p>
      {programs.error && !programs.data && <ErrorNotice error={programs.error} onRetry={programs.refresh} />}
      <ul className="program-list">
        {programs.data?.map((p) => (
          <li key={p.name}>
            <strong>{p.name}</strong> <span>{p.licence}</span> <span>{`for ${p.for}`}</span>
            <p>{p.does}</p>
            <code>{p.install}</code>{" "}
            {p.installed ? <Badge tone="ok">installed</Badge> : <Badge tone="minor">not installed</Badge>}
          </li>
        ))}
      </ul>
    </section>
  );
}
