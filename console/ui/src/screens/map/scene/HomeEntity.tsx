// A customer's home: a drop line from its site, a sphere from afar or a house with its
// CPE closer in, and its label when it matters.
import { Html, Line } from "@react-three/drei";
import { useFrame } from "@react-three/fiber";
import { useMemo, useRef, useState } from "react";
import { QuadraticBezierCurve3, Vector3, type Group } from "three";
import type { Line2 } from "three/examples/jsm/lines/Line2.js";
import { detailOf, homeAt, inFocus, ZOOM, type Detail } from "../sceneLayout";
import type { Home } from "../world";
import { stateColour } from "./colours";
import { useScene } from "./context";
import { Model } from "./Model";

export function HomeEntity({ home }: { home: Home }) {
  const { world, zoom, palette, view, selected, onOpen, onSelect, labels } = useScene();
  const site = world.sites.get(home.site)!;
  const node = home.node;
  const group = useRef<Group>(null);
  const line = useRef<Line2>(null);
  const [detail, setDetail] = useState<Detail>("overview");
  const last = useRef(-1);
  const curve = useMemo(() => new QuadraticBezierCurve3(new Vector3(), new Vector3(), new Vector3()), []);
  const initial = useMemo(() => Array.from({ length: 16 }, () => new Vector3()), []);
  useFrame(() => {
    const k = zoom.get(site.name) ?? ZOOM.overview;
    if (k === last.current) return;
    last.current = k;
    const at = homeAt(home, site, k);
    group.current?.position.set(at.x, 0, at.z);
    group.current?.scale.setScalar(k);
    const h = site.kind === "tower" ? 9.8 : site.kind === "data_centre" ? 3.2 : 2.8;
    curve.v0.set(site.x, h * k, site.z);
    curve.v1.set((site.x + at.x) / 2, 0.8 * h * k + 0.4, (site.z + at.z) / 2);
    curve.v2.set(at.x, 1.95 * k, at.z);
    line.current?.geometry.setPositions(curve.getPoints(15).flatMap((p) => [p.x, p.y, p.z]));
    line.current?.computeLineDistances();
    const next = detailOf(k);
    if (next !== detail) setDetail(next);
  });
  const dim = !inFocus(site, view) || Boolean(view.focusCase && !view.site && !view.part && node.case !== view.focusCase);
  const up = node.state === "up";
  const colour = dim ? palette.dim : up ? palette.quiet : stateColour(palette, node.state);
  const pick = (e: { stopPropagation: () => void; delta: number }) => {
    e.stopPropagation();
    if (e.delta > 5) return;
    if (detail === "site") onSelect(node.id);
    else onOpen(site.name);
  };
  const name = node.customers[0] ?? node.name;
  const labelled = !dim && (selected === node.id || (!up && Boolean(name) && (detail === "site" || (view.focusCase !== null && node.case === view.focusCase))));
  return (
    <>
      <Line ref={line} points={initial} color={colour} lineWidth={up ? 0.9 : 1.6} transparent opacity={dim ? 0.25 : up ? 0.5 : 0.95} dashed={node.state === "down"} dashSize={0.5} gapSize={0.4} />
      <group ref={group} onClick={pick}>
        {detail === "overview" ? (
          <mesh position={[0, 1.6, 0]}>
            <sphereGeometry args={[up ? 1.1 : 1.45, 16, 12]} />
            <meshStandardMaterial color={colour} emissive={colour} emissiveIntensity={up || dim ? 0.15 : 1.1} transparent={dim} opacity={dim ? 0.35 : 1} />
          </mesh>
        ) : (
          <group rotation={[0, home.facing, 0]}>
            <Model name="house" scale={0.32} dim={dim} />
            <Model name="cpe" scale={2.8} position={[0, 1.95, 0]} dim={dim} led={{ colour: stateColour(palette, node.state), up }} />
          </group>
        )}
        {labelled && (
          <Html portal={labels} position={[0, 3.6, 0]} center zIndexRange={[25, 0]}>
            <span className={`scene-home ${node.state === "down" ? "scene-critical" : node.state === "degraded" ? "scene-minor" : ""}`}>{name}</span>
          </Html>
        )}
      </group>
    </>
  );
}
