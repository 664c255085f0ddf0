// The map in 3D: walk from the whole network to the part around a site, into the site
// and to one device or home, and light an incident's sites. The canvas is the network
// scene, loaded the first time this screen opens.
import { lazy, Suspense, useEffect, useMemo, useRef, useState } from "react";
import { api } from "../../shared/api/client";
import { operatorName } from "../../shared/api/attribution";
import { usePolling } from "../../shared/api/usePolling";
import { useSession } from "../../shared/session/useStores";
import { humanise } from "../../shared/text/format";
import { Badge } from "../../shared/widgets/Badge";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { counters, deviceName, goToSite, heading, keepKnown, level, openSite, shownName, stepBack, WHOLE, type Place } from "./navigation";
import { buildWorld, part, type Snapshot, type SnapshotNode } from "./world";
import "./map.css";

const NetworkScene = lazy(() => import("./NetworkScene"));

const STATE_TONES: Record<string, string> = { up: "ok", degraded: "minor", down: "critical" };
const stateTone = (state: string) => STATE_TONES[state] ?? "neutral";
const mapHref = (focus?: string | null) => (focus ? `#/network?focus=${encodeURIComponent(focus)}` : "#/network");

function useTheme(): "light" | "dark" {
  const read = (): "light" | "dark" => (document.documentElement.dataset.theme === "light" ? "light" : "dark");
  const [theme, setTheme] = useState(read);
  useEffect(() => {
    const watch = new MutationObserver(() => setTheme(read()));
    watch.observe(document.documentElement, { attributes: true, attributeFilter: ["data-theme"] });
    return () => watch.disconnect();
  }, []);
  return theme;
}

/** The world follows the snapshot, but an unchanged snapshot keeps the world it made. */
function useWorld(snapshot: Snapshot | undefined) {
  const text = snapshot ? JSON.stringify(snapshot) : "";
  return useMemo(() => (snapshot ? buildWorld(snapshot, 1.45) : null), [text]); // eslint-disable-line react-hooks/exhaustive-deps
}

export default function Map({ route }: { route: { focus?: string } }) {
  const session = useSession();
  const name = session?.person ?? operatorName();
  const focus = route.focus ?? null;
  const theme = useTheme();
  const network = usePolling((signal) => api.network<Snapshot>(signal), [], 10_000);
  const lens = usePolling(
    (signal) => (name ? api.lens<{ focus: { sites: string[] } }>(name, signal) : Promise.resolve(undefined)),
    [name],
    name ? 60_000 : 0,
  );
  const snapshot = network.data;
  const world = useWorld(snapshot);
  const [place, setPlace] = useState<Place>(WHOLE);
  const [moved, setMoved] = useState(false);
  const [refit, setRefit] = useState(0);
  const dialogOpen = useRef(false);

  const go = (next: Place) => {
    setPlace(next);
    setMoved(false);
  };
  // A new focus starts from the whole network.
  useEffect(() => go(WHOLE), [focus]);
  // What a new snapshot no longer holds is closed.
  useEffect(() => {
    if (world && snapshot) setPlace((p) => keepKnown(p, world, snapshot));
  }, [world]); // eslint-disable-line react-hooks/exhaustive-deps

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || dialogOpen.current || document.querySelector('[role="dialog"]')) return;
      setPlace((p) => stepBack(p));
      setMoved(false);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  if (!snapshot || !world) {
    return (
      <div className="map">
        {network.error ? <ErrorNotice error={network.error} onRetry={network.refresh} /> : <p className="frame-muted">Placing the network…</p>}
      </div>
    );
  }

  const node: SnapshotNode | undefined = place.selected ? snapshot.nodes.find((n) => n.id === place.selected) : undefined;
  const words = heading(place, snapshot, node);
  const at = level(place);
  const focusSites = lens.data?.focus.sites ?? [];
  const setFocus = (id: string | null) => (window.location.hash = mapHref(id));

  return (
    <div className="map">
      <Suspense fallback={<p className="frame-muted map-starting">Starting the 3D view…</p>}>
        <NetworkScene
          world={world}
          focusCase={focus}
          focusSites={focusSites}
          part={place.part}
          site={place.site}
          selected={place.selected}
          theme={theme}
          refit={refit}
          onOpen={(site) => go(openSite(place, site, world))}
          onSelect={(id) => go({ ...place, selected: id })}
          onMoved={() => setMoved(true)}
        />
      </Suspense>

      <header className="map-head">
        <nav aria-label="Where you are" className="map-crumbs">
          <button type="button" onClick={() => go(WHOLE)}>
            Whole network
          </button>
          {place.part && (
            <button type="button" onClick={() => go({ part: place.part, site: null, selected: null })}>
              Around {place.part}
            </button>
          )}
          {place.site && (
            <button type="button" onClick={() => go({ ...place, selected: null })}>
              {place.site}
            </button>
          )}
          {node && <span>{shownName(node)}</span>}
        </nav>
        <h1>{words.title}</h1>
        <p className="frame-muted">{words.subtitle}</p>
        <div className="map-head-actions">
          {at !== "network" && (
            <button type="button" onClick={() => go(stepBack(place))}>
              Step back
            </button>
          )}
          {moved && (
            <button
              type="button"
              onClick={() => {
                setRefit((n) => n + 1);
                setMoved(false);
              }}
            >
              Fit to screen
            </button>
          )}
        </div>
      </header>
      {network.error && <div className="map-error"><ErrorNotice error={network.error} onRetry={network.refresh} /></div>}

      {at === "network" && !node && (
        <dl className="map-counters">
          {counters(snapshot).map((c) => (
            <div key={c.label}>
              <dt>{c.label}</dt>
              <dd className={c.tone ? `tone-${c.tone} map-figure` : "map-figure"}>{c.value}</dd>
            </div>
          ))}
        </dl>
      )}

      {node && <NodeCard node={node} onClose={() => go({ ...place, selected: null })} onSite={(s) => go(goToSite(s))} />}

      <div className="map-panel">
        {at === "part" && place.part && (
          <section aria-label="Sites in this part">
            <h2>Sites in this part</h2>
            <ul>
              {[...part(world, place.part)].sort().map((siteName) => {
                const s = world.sites.get(siteName)!;
                const affected = [...s.devices, ...s.customers].filter((n) => n.state !== "up").length;
                const tone = s.state === "down" ? "critical" : s.state === "degraded" || affected ? "minor" : "ok";
                return (
                  <li key={siteName}>
                    <button type="button" onClick={() => go(goToSite(siteName))}>
                      <span className={`map-dot tone-${tone}${s.state === "up" ? "" : " is-pulsing"}`} aria-hidden="true" />
                      <span>{siteName}</span>
                      <span className="frame-muted">
                        {humanise(s.kind)} · {s.devices.length} devices · {s.customers.length} customers{affected ? ` · ${affected} affected` : ""}
                      </span>
                    </button>
                  </li>
                );
              })}
            </ul>
          </section>
        )}
        {(at === "site" || at === "device") && place.site && (
          <section aria-label="Equipment here">
            <h2>Equipment here</h2>
            <ul>
              {(world.sites.get(place.site)?.devices ?? []).map((d) => (
                <li key={d.id}>
                  <button type="button" onClick={() => go({ ...place, selected: d.id })} aria-pressed={place.selected === d.id}>
                    <span className={`map-dot tone-${stateTone(d.state)}${d.state === "up" ? "" : " is-pulsing"}`} aria-hidden="true" />
                    <span>{deviceName(d)}</span>
                    <span className="frame-muted">
                      {d.device?.label ?? humanise(d.kind)} · {d.name}
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}
        {at === "network" && (snapshot.cases ?? []).length > 0 && (
          <section aria-label="Focus on an incident">
            <h2> Focus on an incident</h2>
            <ul>
              {(snapshot.cases ?? []).map((c) => (
                <li key={c.id}>
                  <button type="button" aria-pressed={focus === c.id} onClick={() => setFocus(focus === c.id ? null : c.id)}>
                    <span className={`map-dot tone-${c.acted ? "major" : "tracked"}${focus === c.id ? " is-pulsing" : ""}`} aria-hidden="true" />
                    <span>{c.title}</span>
                    {!c.acted && <Badge tone="tracked">Tracked</Badge>}
                  </button>
                </li>
              ))}
            </ul>
            {focus && (
              <p className="map-focus-actions">
                <a href={`#/incidents/${encodeURIComponent(focus)}`}>Open the incident</a>
                <button type="button" onClick={() => setFocus(null)}>
                  Clear focus
                </button>
              </p>
            )}
          </section>
        )}
      </div>

      <aside className="map-legend" aria-label="Legend">
        <span><span className="map-arrow tone-accent" aria-hidden="true">▲</span> Service towards customers</span>
        <span><span className="map-arrow map-faint" aria-hidden="true">▲</span> Back towards the core</span>
        <span><span className="map-dot tone-ok" aria-hidden="true" /> Working</span>
        <span><span className="map-dot tone-minor" aria-hidden="true" /> Degraded</span>
        <span><span className="map-dot tone-critical is-pulsing" aria-hidden="true" /> Down or cut</span>
        <p>
          {" Click a site to look closer, again to go inside · drag to move · right-drag to turn · scroll to zoom · "}
          <kbd>esc</kbd>
          {" steps back. Arrows show the path service takes, not measured traffic."}
        </p>
      </aside>
    </div>
  );
}

function NodeCard({ node, onClose, onSite }: { node: SnapshotNode; onClose: () => void; onSite: (site: string) => void }) {
  const power = node.power
    ? `${node.power.source ? humanise(node.power.source) : "unknown"}${node.power.battery_minutes != null ? ` · ${node.power.battery_minutes} min of battery` : ""}`
    : null;
  const model = [node.device?.vendor, node.device?.model].filter(Boolean).join(" ") || "–";
  return (
    <section className="map-card" aria-label="The selected node">
      <header>
        <span className={`map-dot tone-${stateTone(node.state)}`} aria-hidden="true" />
        <strong>{shownName(node)}</strong>
        <button type="button" className="map-close" aria-label="Close" onClick={onClose}>
          <kbd>esc</kbd>
        </button>
      </header>
      <dl>
        <dt>State</dt>
        <dd><Badge tone={stateTone(node.state) as "ok"}>{humanise(node.state)}</Badge></dd>
        <dt>What it is</dt>
        <dd>{node.device?.label ?? humanise(node.kind)}</dd>
        <dt>Make and model</dt>
        <dd>{model}</dd>
        <dt>Site</dt>
        <dd>{node.site ?? "–"}</dd>
        <dt>Hops from the core</dt>
        <dd>{node.depth ?? "–"}</dd>
        {power && (
          <>
            <dt>Power</dt>
            <dd>{power}</dd>
          </>
        )}
        <dt>Customers</dt>
        <dd>{node.customers.length ? node.customers.join(", ") : "–"}</dd>
      </dl>
      <p className="map-card-actions">
        <a href={`#/knowledge/${encodeURIComponent(node.id)}`}>What we know</a>
        {node.site && (
          <button type="button" onClick={() => onSite(node.site!)}>
            Go to its site
          </button>
        )}
        {node.case && <a href={`#/incidents/${encodeURIComponent(node.case)}`}>Its incident</a>}
      </p>
    </section>
  );
}
