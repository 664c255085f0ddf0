// Home, the default route: a greeting, the estate's pulse in one line, and the sections the
// person (or the workspace) arranged; the first steps while nothing is connected.
import { useEffect, useState } from "react";
import { catalogueApi } from "../../shared/api/catalogueClient";
import { useClock } from "../../shared/api/useClock";
import { usePolling } from "../../shared/api/usePolling";
import { useLens } from "../../app/frame/prefs/usePreference";
import { useSession } from "../../shared/session/useStores";
import { operatorName } from "../../shared/api/attribution";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { GettingReady } from "../readiness/GettingReady";
import { useEstate } from "../spaces/shell/estate";
import { type Arrangement, CustomiseHome } from "./CustomiseHome";
import { FirstSteps } from "./FirstSteps";
import { type FullView, HomeSection } from "./HomeSections";
import { greeting, PULSE_TONES } from "./homeWords";
import "./home.css";

type Pulse = { says: string; tone: string; to: string };

function PulseLine({ pulse }: { pulse: Pulse[] }) {
  return (
    <p className="home-pulse">
      {pulse.map((p, i) => (
        <span key={p.says}>
          {i > 0 && <span aria-hidden="true"> · </span>}
          <span className={`dot tone-${PULSE_TONES[p.tone] ?? "neutral"}`} aria-hidden="true" />{" "}
          <a href={p.to === "truths" ? "#/conflicts" : "#/pulse"}>{p.says}</a>
        </span>
      ))}
    </p>
  );
}

export function Home() {
  const session = useSession();
  const name = session?.person ?? operatorName();
  const now = useClock(60_000);
  const [lens] = useLens();
  const estate = useEstate();
  const views = usePolling((s) => catalogueApi.views<{ mine: FullView[]; shared: FullView[] }>(s), [], 60_000);
  const [arrangement, setArrangement] = useState<Arrangement | null>(null);
  const [failure, setFailure] = useState<Error | null>(null);
  const [customising, setCustomising] = useState(false);

  useEffect(() => {
    const controller = new AbortController();
    catalogueApi.home<Arrangement>(controller.signal).then(
      (answer) => !controller.signal.aborted && setArrangement(answer),
      (error: Error) => !controller.signal.aborted && error.name !== "AbortError" && setFailure(error),
    );
    return () => controller.abort();
  }, []);

  const allViews = [...(views.data?.mine ?? []), ...(views.data?.shared ?? [])];
  const pulse = (estate.data as { pulse?: Pulse[] } | undefined)?.pulse ?? [];
  const personal = session?.workspace?.kind === "personal";
  return (
    <div className="home">
      <header className="home-head">
        <div>
          <h1 className="voice">{greeting(new Date(now), name)}</h1>
          {pulse.length > 0 && <PulseLine pulse={pulse} />}
        </div>
        <div className="home-head-buttons">
          <button type="button" aria-pressed={customising} disabled={!arrangement} onClick={() => setCustomising(!customising)}>
            Customise Home
          </button>
          <button type="button" className="primary" onClick={() => window.dispatchEvent(new CustomEvent("vostrelane:ask", { detail: {} }))}>
            Ask or do anything
          </button>
        </div>
      </header>
      {customising && arrangement && (
        <CustomiseHome arrangement={arrangement} views={allViews} onCancel={() => setCustomising(false)}
          onDone={(next) => (setArrangement(next), setCustomising(false))} />
      )}
      <GettingReady />
      {failure && <ErrorNotice error={failure} />}
      {estate.error && !estate.data && <ErrorNotice error={estate.error} onRetry={estate.refresh} />}
      {(!estate.data || !arrangement) && !failure && !estate.error && <LoadingLine />}
      {estate.data && estate.data.domains.length === 0 && <FirstSteps personal={personal} />}
      {estate.data && estate.data.domains.length > 0 && arrangement && (
        <div className="home-sections">
          {arrangement.sections.map((section, i) => (
            <HomeSection key={`${section.kind}:${section.view ?? ""}:${i}`} section={section} views={allViews} estate={estate.data!}
              refreshEstate={estate.refresh} lens={lens} />
          ))}
        </div>
      )}
    </div>
  );
}
