// A hop between two sites: its curve (with its lane's bow), label, cut marker and flow arrows.
import { Html, Line } from "@react-three/drei";
import { useFrame } from "@react-three/fiber";
import { useMemo, useRef } from "react";
import { QuadraticBezierCurve3, Vector3, type Group, type Mesh, type MeshBasicMaterial } from "three";
import type { Line2 } from "three/examples/jsm/lines/Line2.js";
import { ZOOM } from "../sceneLayout";
import type { Hop } from "../world";
import { useScene } from "./context";

const SEGMENTS = 48;
const CONES = 4;

function hopInFocus(hop: Hop, view: ReturnType<typeof useScene>["view"]): boolean {
  if (view.site) return hop.from === view.site || hop.to === view.site;
  if (view.part) return view.partSites.has(hop.from) && view.partSites.has(hop.to);
  if (view.focusCase) return hop.case === view.focusCase;
  return true;
}

export function HopEntity({ hop }: { hop: Hop }) {
  const { world, zoom, palette, view, labels } = useScene();
  const from = world.sites.get(hop.from)!;
  const to = world.sites.get(hop.to)!;
  const focused = hopInFocus(hop, view);
  const dim = !focused;
  const radio = hop.medium === "radio";
  const colour = dim ? palette.dim : hop.state === "down" ? palette.down : hop.state === "degraded" ? palette.degraded : radio ? palette.accent : palette.back;
  const line = useRef<Line2>(null);
  const middle = useRef<Group>(null);
  const pulse = useRef<Mesh>(null);
  const forward = useRef<(Mesh | null)[]>([]);
  const back = useRef<(Mesh | null)[]>([]);
  const curve = useMemo(() => new QuadraticBezierCurve3(new Vector3(), new Vector3(), new Vector3()), []);
  const last = useRef("");
  const initial = useMemo(() => Array.from({ length: SEGMENTS }, () => new Vector3()), []);

  useFrame(({ clock }) => {
    const ka = zoom.get(hop.from) ?? ZOOM.overview;
    const kb = zoom.get(hop.to) ?? ZOOM.overview;
    const key = `${ka}|${kb}`;
    if (key !== last.current) {
      last.current = key;
      const ha = radio ? (from.kind === "tower" ? 9.33 : 3.4) * ka : 0.18;
      const hb = radio ? (to.kind === "tower" ? 9.33 : 3.4) * kb : 0.18;
      curve.v0.set(from.x, ha, from.z);
      curve.v2.set(to.x, hb, to.z);
      const dx = to.x - from.x;
      const dz = to.z - from.z;
      const length = Math.hypot(dx, dz) || 1;
      const bow = (hop.lane % 2 === 1 ? 1 : -1) * Math.ceil(hop.lane / 2) * 2.2;
      curve.v1.set((from.x + to.x) / 2 + (-dz / length) * bow, Math.max(ha, hb) + (radio ? 2.2 : 0.9), (from.z + to.z) / 2 + (dx / length) * bow);
      const flat = curve.getPoints(SEGMENTS - 1).flatMap((p) => [p.x, p.y, p.z]);
      line.current?.geometry.setPositions(flat);
      line.current?.computeLineDistances();
      const mid = curve.getPoint(0.5);
      middle.current?.position.copy(mid);
      middle.current?.scale.setScalar(Math.min(1.1, Math.max(0.6, Math.min(ka, kb) / 0.62)));
    }
    const t = clock.getElapsedTime();
    if (pulse.current) {
      const phase = (t % 1.25) / 1.25;
      pulse.current.scale.setScalar(1 + 1.6 * phase);
      (pulse.current.material as MeshBasicMaterial).opacity = 0.75 * (1 - phase);
    }
    const speed = hop.state === "degraded" ? 0.07 : 0.16;
    const size = Math.min(1.1, Math.max(0.6, Math.min(ka, kb) / 0.62));
    const lift = new Vector3(0, 0.35 * size, 0);
    const place = (cone: Mesh | null, u: number, reverse: boolean, j: number) => {
      if (!cone) return;
      const at = reverse ? 1 - u : u;
      const ahead = reverse ? Math.max(0, at - 0.01) : Math.min(1, at + 0.01);
      cone.position.copy(curve.getPoint(at)).add(lift);
      cone.lookAt(curve.getPoint(ahead).add(lift));
      cone.rotateX(Math.PI / 2);
      cone.visible = !(hop.state === "degraded" && j % 2 === 1);
    };
    forward.current.forEach((cone, j) => place(cone, (t * speed + j / CONES) % 1, false, j));
    back.current.forEach((cone, j) => place(cone, (t * speed + j / CONES + 0.5 / CONES) % 1, true, j));
  });

  const cut = hop.state === "down";
  const flows = !cut && !dim;
  const words = hop.medium === "circuit" ? `${hop.name}${hop.supplier ? ` · ${hop.supplier}` : ""}` : hop.name;
  return (
    <group>
      <Line
        ref={line}
        points={initial}
        color={colour}
        lineWidth={radio ? 2 : 2.8}
        transparent
        opacity={dim ? 0.3 : 0.9}
        dashed={cut}
        dashSize={0.6}
        gapSize={0.45}
      />
      <group ref={middle}>
        {focused && (
          <Html portal={labels} position={[0, 0.9, 0]} center zIndexRange={[10, 0]}>
            <span className={`scene-hop${cut ? " is-cut" : ""}`}>
              {words}
              {cut ? " · cut" : hop.state === "degraded" ? " · degraded" : ""}
            </span>
          </Html>
        )}
        {cut && (
          <>
            {[Math.PI / 4, -Math.PI / 4].map((angle) => (
              <mesh key={angle} rotation={[0, 0, angle]}>
                <boxGeometry args={[1.4, 0.22, 0.22]} />
                <meshStandardMaterial color={palette.down} emissive={palette.down} emissiveIntensity={1.6} />
              </mesh>
            ))}
            <mesh ref={pulse} rotation={[-Math.PI / 2, 0, 0]}>
              <ringGeometry args={[0.9, 1.05, 32]} />
              <meshBasicMaterial color={palette.down} transparent opacity={0.75} depthWrite={false} />
            </mesh>
          </>
        )}
      </group>
      {flows &&
        Array.from({ length: CONES }, (_, j) => (
          <group key={j}>
            <mesh ref={(m) => void (forward.current[j] = m)}>
              <coneGeometry args={[0.36, 0.95, 12]} />
              <meshStandardMaterial
                color={hop.state === "degraded" ? palette.degraded : palette.accent}
                emissive={hop.state === "degraded" ? palette.degraded : palette.accent}
                emissiveIntensity={0.9}
              />
            </mesh>
            <mesh ref={(m) => void (back.current[j] = m)}>
              <coneGeometry args={[0.26, 0.7, 12]} />
              <meshStandardMaterial color={palette.back} emissive={palette.back} emissiveIntensity={0.4} />
            </mesh>
          </group>
        ))}
    </group>
  );
}
