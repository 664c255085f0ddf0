// The network scene: the world drawn in 3D with its sites, hops and homes, eased zoom per
// site, a camera that frames what is in view, and bloom in the dark theme.
// Loaded on demand by the map alone; the only module that brings in the 3D engine.
import { MapControls } from "@react-three/drei";
import { Canvas, useFrame, useThree } from "@react-three/fiber";
import { Bloom, EffectComposer } from "@react-three/postprocessing";
import { useEffect, useMemo, useRef, useState, type RefObject } from "react";
import { Vector3, type Object3D } from "three";
import type { MapControls as MapControlsImpl } from "three-stdlib";
import { ease, extentOf, fitPoints, mainAxisView, rackLayout, rackPlace, sitePoints, ZOOM, zoomTarget, type Vec, type View } from "./sceneLayout";
import { part, type World } from "./world";
import { palette as readPalette } from "./scene/colours";
import { SceneContext, useScene, type SceneShared } from "./scene/context";
import { HomeEntity } from "./scene/HomeEntity";
import { HopEntity } from "./scene/HopEntity";
import { loadModels, type ModelName } from "./scene/models";
import { SiteEntity } from "./scene/SiteEntity";
import "./scene/scene.css";

export interface NetworkSceneProps {
  world: World;
  focusCase: string | null;
  focusSites: string[];
  part: string | null;
  site: string | null;
  selected: string | null;
  theme: "light" | "dark";
  refit: number;
  onOpen: (site: string) => void;
  onSelect: (node: string | null) => void;
  onMoved: () => void;
}

const FOV = 40;

export default function NetworkScene(props: NetworkSceneProps) {
  const [models, setModels] = useState<Record<ModelName, Object3D> | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    loadModels().then(
      (loaded) => live && setModels(loaded),
      (error: unknown) => live && setFailed(error instanceof Error ? error.message : String(error)),
    );
    return () => {
      live = false;
    };
  }, []);
  const palette = useMemo(() => readPalette(props.theme), [props.theme]);
  const partSites = useMemo(() => (props.part ? part(props.world, props.part) : new Set<string>()), [props.world, props.part]);
  const view: View = { focusCase: props.focusCase, focusSites: props.focusSites, part: props.part, site: props.site, partSites };
  const zoom = useRef(new Map<string, number>()).current;
  // Set before the canvas draws its first frame, so every label finds it.
  const labels = useRef<HTMLDivElement>(null) as RefObject<HTMLElement>;
  const extent = extentOf(props.world);

  if (failed) return <p role="alert">The 3D models could not be loaded: {failed}</p>;
  if (!models) return <p className="frame-muted">Starting the 3D view…</p>;
  const shared: SceneShared = {
    world: props.world, models, palette, view, selected: props.selected, zoom, onOpen: props.onOpen, onSelect: props.onSelect, labels,
  };
  return (
    <div className="network-scene">
      <Canvas
        className="network-canvas"
        role="img"
        aria-label="The network in 3D"
        dpr={[1, 2]}
        camera={{ fov: FOV, near: 0.1, far: 900, position: [0, 0.9 * extent, 0.95 * extent] }}
        gl={{ preserveDrawingBuffer: true }}
        onPointerMissed={(e) => {
          if (e.type === "click") props.onSelect(null);
        }}
      >
        <SceneContext.Provider value={shared}>
          <color attach="background" args={[palette.ground]} />
          <fog attach="fog" args={[palette.ground, 1.8 * extent, 4 * extent]} />
          <hemisphereLight args={[props.theme === "dark" ? "#c8d4e8" : "#ffffff", palette.ground, props.theme === "dark" ? 1.1 : 1.5]} />
          <directionalLight position={[30, 50, 20]} intensity={props.theme === "dark" ? 1.6 : 2.2} />
          <directionalLight position={[-25, 20, -30]} intensity={0.5} />
          <mesh rotation={[-Math.PI / 2, 0, 0]} position={[0, -0.01, 0]}>
            <planeGeometry args={[6 * extent, 6 * extent]} />
            <meshStandardMaterial color={palette.ground} roughness={1} />
          </mesh>
          <gridHelper args={[6 * extent, Math.round((6 * extent) / 4), palette.grid, palette.grid]} />
          <Zooms view={view} />
          {[...props.world.sites.values()].map((site) => (
            <SiteEntity key={site.name} site={site} />
          ))}
          {props.world.hops.map((hop) => (
            <HopEntity key={hop.id} hop={hop} />
          ))}
          {props.world.homes.map((home) => (
            <HomeEntity key={home.node.id} home={home} />
          ))}
          <Camera {...props} view={view} extent={extent} />
          {props.theme === "dark" && (
            <EffectComposer multisampling={4}>
              <Bloom mipmapBlur intensity={0.5} luminanceThreshold={0.6} luminanceSmoothing={0.2} radius={0.5} />
            </EffectComposer>
          )}
        </SceneContext.Provider>
      </Canvas>
      <div ref={labels as RefObject<HTMLDivElement>} className="network-labels" />
    </div>
  );
}

/** Eases each site's zoom towards its target every frame. */
function Zooms({ view }: { view: View }) {
  const { world, zoom } = useScene();
  useFrame((_, dt) => {
    for (const site of world.sites.values()) {
      const target = zoomTarget(site, view);
      const now = zoom.get(site.name);
      zoom.set(site.name, now === undefined ? target : ease(now, target, dt));
    }
  });
  return null;
}

/** Frames what is in view whenever the place changes, and keeps the target near the network. */
function Camera(props: NetworkSceneProps & { view: View; extent: number }) {
  const { world } = props;
  const controls = useRef<MapControlsImpl>(null);
  const { camera, size } = useThree();
  const goal = useRef<{ target: Vector3; camera: Vector3 } | null>(null);
  const fitting = useRef(false);

  const key = `${props.part}|${props.site}|${props.selected}|${props.focusCase}|${props.refit}|${size.width}x${size.height}|${world.sites.size}`;
  useEffect(() => {
    const shot = frame(props, size.width, size.height);
    if (!shot) return; // no size yet: framed once the canvas has one
    goal.current = { target: new Vector3(...shot.target), camera: new Vector3(...shot.camera) };
    fitting.current = true;
    // The place, not every prop, starts a new fit.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);

  useFrame((_, dt) => {
    const c = controls.current;
    if (!c) return;
    if (fitting.current && goal.current) {
      const f = 1 - Math.exp(-3.2 * Math.min(dt, 0.3));
      c.target.lerp(goal.current.target, f);
      camera.position.lerp(goal.current.camera, f);
      if (c.target.distanceTo(goal.current.target) < 0.05 && camera.position.distanceTo(goal.current.camera) < 0.05) fitting.current = false;
      c.update();
      return;
    }
    const reach = Math.hypot(c.target.x, c.target.z);
    const limit = 1.15 * props.extent;
    if (reach > limit) {
      const back = new Vector3(c.target.x, 0, c.target.z).multiplyScalar((reach - limit) / reach);
      c.target.sub(back);
      camera.position.sub(back);
      c.update();
    }
  });

  return (
    <MapControls
      ref={controls}
      makeDefault
      enableDamping
      dampingFactor={0.08}
      minDistance={3}
      maxDistance={3 * props.extent}
      maxPolarAngle={0.46 * Math.PI}
      screenSpacePanning={false}
      onStart={() => {
        if (fitting.current) {
          fitting.current = false;
        }
        props.onMoved();
      }}
    />
  );
}

/** The camera's goal for the current place, or null while the canvas has no size. */
function frame(props: NetworkSceneProps & { view: View }, width: number, height: number): { target: Vec; camera: Vec } | null {
  const { world } = props;
  if (!(width > 0) || !(height > 0)) return null;
  const site = props.site ? world.sites.get(props.site) : undefined;
  if (site && props.selected) {
    const point = selectedPoint(world, site, props.selected);
    if (point) {
      const out: Vec = [Math.cos(site.outward), 0, Math.sin(site.outward)];
      const across: Vec = [-out[2], 0, out[0]];
      return { target: point, camera: [point[0] - 15 * out[0] + 3 * across[0], point[1] + 5.5, point[2] - 15 * out[2] + 3 * across[2]] };
    }
  }
  if (site) {
    const place = rackPlace(site);
    const { fill } = rackLayout(site.devices);
    const points: Vec[] = [...sitePoints(world, site, ZOOM.site), [place.x, 0, place.z], [place.x, 2 * 4.2 * fill, place.z]];
    return fitPoints(points, [-0.8 * Math.cos(site.outward), 0.6, -0.8 * Math.sin(site.outward)], FOV, width, height);
  }
  const group = props.part
    ? [...props.view.partSites]
    : props.focusCase
      ? [...world.sites.values()].filter((s) => s.cases.has(props.focusCase ?? "")).map((s) => s.name)
      : [];
  const chosen = group.map((name) => world.sites.get(name)).filter((s) => s !== undefined);
  if (chosen.length) {
    const points = chosen.flatMap((s) => sitePoints(world, s, ZOOM.part));
    return fitPoints(points, mainAxisView(points), FOV, width, height);
  }
  // The whole network; also when a focus case is on no site any more.
  const points = [...world.sites.values()].flatMap((s) => sitePoints(world, s, ZOOM.overview));
  return fitPoints(points, [0, 0.82, 0.57], FOV, width, height);
}

function selectedPoint(world: World, site: NonNullable<ReturnType<World["sites"]["get"]>>, id: string): Vec | null {
  const { slots } = rackLayout(site.devices);
  const slot = slots.find((s) => s.node.id === id);
  const place = rackPlace(site);
  if (slot) return [place.x, slot.y, place.z];
  const radio = site.devices.find((d) => d.id === id);
  if (radio) return [site.x, site.kind === "tower" ? 10 : 3.4, site.z];
  const home = world.homes.find((h) => h.node.id === id);
  if (home) {
    const s = 1.6;
    return [site.x + (home.x - site.x) * s, 1.95, site.z + (home.z - site.z) * s];
  }
  return null;
}
