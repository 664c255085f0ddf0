// A site: its ground ring, building, radios, label, and (inside it) the rack.
import { Html } from "@react-three/drei";
import { useFrame } from "@react-three/fiber";
import { useRef, useState } from "react";
import type { Group } from "three";
import { detailOf, inFocus, rackLayout, rackPlace, type Detail } from "../sceneLayout";
import { deviceName, kindLabel } from "../navigation";
import type { WorldSite } from "../world";
import { stateColour } from "./colours";
import { useScene } from "./context";
import { Model } from "./Model";

const TOWER_TOP = 11.666;

export function SiteEntity({ site }: { site: WorldSite }) {
  const shared = useScene();
  const { palette, view, zoom, onOpen, world, labels } = shared;
  const group = useRef<Group>(null);
  const [detail, setDetail] = useState<Detail>("overview");
  useFrame(() => {
    const k = zoom.get(site.name) ?? 0.38;
    group.current?.scale.setScalar(k);
    const next = detailOf(k);
    if (next !== detail) setDetail(next);
  });
  const focused = inFocus(site, view);
  const dim = !focused;
  const everyone = [...site.devices, ...site.customers];
  const affected = everyone.filter((n) => n.state !== "up").length;
  const ground = everyone.some((n) => n.state === "down") ? "down" : affected ? "degraded" : "up";
  const inside = detail === "site";
  const ringColour = dim ? palette.dim : stateColour(palette, ground);
  const ringOpacity = dim || inside ? 0.35 : ground === "up" ? 0.45 : 0.9;
  const turn = -site.outward + Math.PI / 2;
  const open = () => onOpen(site.name);
  const labelHeight = (site.kind === "tower" ? TOWER_TOP : site.kind === "data_centre" ? 3.6 : 3) + (detail === "overview" ? 3 : 1.4);
  const hideLabel = view.site === site.name || (dim && (view.site || view.part));

  const radios = site.kind === "data_centre" ? [] : site.devices.filter((d) => d.device?.class === "sector_ap" || d.device?.class === "ptp_radio");
  const radioHop = world.hops.find((h) => h.medium === "radio" && (h.from === site.name || h.to === site.name));
  const other = radioHop ? world.sites.get(radioHop.from === site.name ? radioHop.to : radioHop.from) : undefined;

  return (
    <group position={[site.x, 0, site.z]}>
      <group ref={group}>
        <mesh rotation={[-Math.PI / 2, 0, 0]} position={[0, 0.03, 0]}>
          <ringGeometry args={[inside ? 3.7 : 3.2, 3.9, 48]} />
          <meshBasicMaterial color={ringColour} transparent opacity={ringOpacity} depthWrite={false} />
        </mesh>
        <group rotation={[0, turn, 0]}>
          {site.kind === "data_centre" && <Model name="data_centre" scale={0.5} dim={dim} onPick={open} />}
          {site.kind === "tower" && (
            <>
              <Model name="tower" scale={0.38} dim={dim} led={{ colour: stateColour(palette, site.state), up: site.state === "up" }} onPick={open} />
              <Model name="pop_cabinet" scale={1.3} position={[2, 0, 0.9]} dim={dim} onPick={open} />
            </>
          )}
          {site.kind !== "data_centre" && site.kind !== "tower" && <Model name="pop_cabinet" scale={2.2} dim={dim} onPick={open} />}
        </group>
        {radios.map((radio, i) => {
          const dish = radio.device?.class === "ptp_radio";
          const aim = dish && other ? Math.atan2(other.x - site.x, other.z - site.z) : (i / Math.max(1, radios.length)) * 2 * Math.PI;
          const tower = site.kind === "tower";
          const mount = tower ? (dish ? 9.33 : 10.5) : 3.4;
          const radius = tower ? 0.75 : 0.5;
          const y = dish ? mount : mount - 0.7;
          return (
            <Model
              key={radio.id}
              name={dish ? "ptp_radio" : "sector_ap"}
              scale={2.4}
              position={[Math.sin(aim) * radius, y, Math.cos(aim) * radius]}
              rotation={aim + Math.PI}
              dim={dim}
              led={{ colour: stateColour(palette, radio.state), up: radio.state === "up" }}
              onPick={inside ? () => shared.onSelect(radio.id) : undefined}
            />
          );
        })}
      </group>
      {!hideLabel && (
        <Html portal={labels} position={[0, labelHeight, 0]} center zIndexRange={[20, 0]}>
          <button type="button" className={`scene-label${dim ? " is-dim" : ""}`} onClick={open}>
            <span>{site.name}</span>
            {affected > 0 && <span className={ground === "down" ? "scene-critical" : "scene-minor"}> · {affected} affected</span>}
            {detail === "part" && (
              <span className="scene-label-more">
                {kindLabel(site.kind)} · {site.devices.length} devices{site.customers.length ? ` · ${site.customers.length} customers` : ""}
              </span>
            )}
          </button>
        </Html>
      )}
      {inside && <Rack site={site} />}
    </group>
  );
}

function Rack({ site }: { site: WorldSite }) {
  const { palette, selected, onSelect, labels } = useScene();
  const { slots, fill } = rackLayout(site.devices);
  const place = rackPlace(site);
  const side: [number, number] = [Math.cos(place.side), Math.sin(place.side)];
  return (
    <group position={[place.x - site.x, 0, place.z - site.z]}>
      <group rotation={[0, place.facing, 0]}>
        <group scale={[4.2, 4.2 * fill, 4.2]}>
          <Model name="rack" />
        </group>
        {slots.map((slot) => (
          <Model
            key={slot.node.id}
            name={slot.model as "switch"}
            scale={4.2}
            position={[0, slot.y, 0.9]}
            led={{ colour: stateColour(palette, slot.node.state), up: slot.node.state === "up" }}
            onPick={() => onSelect(slot.node.id)}
          />
        ))}
      </group>
      {slots
        .filter((slot) => !selected || selected === slot.node.id)
        .map((slot) => (
          <Html portal={labels} key={slot.node.id} position={[side[0] * 3.2 * slot.side, slot.y + 0.15, side[1] * 3.2 * slot.side]} center zIndexRange={[30, 0]}>
            <button type="button" className={`scene-device${selected === slot.node.id ? " is-selected" : ""}`} onClick={() => onSelect(slot.node.id)}>
              <span className={`scene-dot ${slot.node.state === "down" ? "scene-critical" : slot.node.state === "degraded" ? "scene-minor" : "scene-ok"}`} aria-hidden="true" />
              {deviceName(slot.node)} <span className="scene-faint">{slot.node.device?.label}</span>
            </button>
          </Html>
        ))}
    </group>
  );
}
