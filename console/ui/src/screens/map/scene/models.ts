// The 13 models, requested once when the scene first loads and shared; every drawn
// instance is a deep copy with its own materials, so lighting or dimming one touches no other.
import { Color, Mesh, MeshStandardMaterial, type Object3D } from "three";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";

export const MODEL_NAMES = [
  "core_router", "router_rack", "router_desktop", "switch", "ups", "ptp_radio", "sector_ap", "cpe", "rack", "pop_cabinet", "tower", "data_centre", "house",
] as const;
export type ModelName = (typeof MODEL_NAMES)[number];

let loading: Promise<Record<ModelName, Object3D>> | null = null;

export function loadModels(): Promise<Record<ModelName, Object3D>> {
  if (!loading) {
    const loader = new GLTFLoader();
    loading = Promise.all(MODEL_NAMES.map((name) => loader.loadAsync(`models/${name}.glb`).then((gltf) => [name, gltf.scene] as const))).then(
      (pairs) => Object.fromEntries(pairs) as unknown as Record<ModelName, Object3D>,
    );
    loading.catch(() => (loading = null)); // a failed load is tried again next time
  }
  return loading;
}

/** A deep copy of a model with its own materials; `led` colours its status light, `dim` makes it faint. */
export function instance(model: Object3D, led: { colour: string; up: boolean } | null, dim: boolean): Object3D {
  const copy = model.clone(true);
  copy.traverse((object) => {
    if (!(object instanceof Mesh)) return;
    const material = (object.material as MeshStandardMaterial).clone();
    if (material.name === "led_status" && led) {
      material.color = new Color(led.colour);
      material.emissive = new Color(led.colour);
      material.emissiveIntensity = led.up ? 1.6 : 3.2;
    }
    if (dim) {
      material.transparent = true;
      material.opacity = 0.22;
      material.depthWrite = false;
    }
    object.material = material;
  });
  return copy;
}

/** Frees what an instance owns (its materials; geometry stays shared with the model). */
export function release(copy: Object3D): void {
  copy.traverse((object) => {
    if (object instanceof Mesh) (object.material as MeshStandardMaterial).dispose();
  });
}
