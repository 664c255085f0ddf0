// What every entity of the scene reads: the world, the models, the colours, the view,
// each site's eased zoom and the map's callbacks.
import { createContext, useContext } from "react";
import type { RefObject } from "react";
import type { Object3D } from "three";
import type { View } from "../sceneLayout";
import type { World } from "../world";
import type { Palette } from "./colours";
import type { ModelName } from "./models";

export interface SceneShared {
  world: World;
  models: Record<ModelName, Object3D>;
  palette: Palette;
  view: View;
  selected: string | null;
  /** Each site's current zoom, eased every frame; read in frames, never in renders. */
  zoom: Map<string, number>;
  onOpen: (site: string) => void;
  onSelect: (node: string | null) => void;
  /** The page's own layer over the canvas that every label is drawn into. */
  labels: RefObject<HTMLElement>;
}

export const SceneContext = createContext<SceneShared | null>(null);

export function useScene(): SceneShared {
  const shared = useContext(SceneContext);
  if (!shared) throw new Error("a scene entity outside the scene");
  return shared;
}
