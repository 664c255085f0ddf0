// One drawn model: its own copy, coloured and dimmed, released when it goes.
import { useEffect, useMemo } from "react";
import type { ThreeEvent } from "@react-three/fiber";
import { useScene } from "./context";
import { instance, release, type ModelName } from "./models";

export function Model({ name, led, dim = false, scale = 1, position = [0, 0, 0], rotation = 0, onPick }: {
  name: ModelName; led?: { colour: string; up: boolean } | null; dim?: boolean; scale?: number;
  position?: [number, number, number]; rotation?: number; onPick?: () => void;
}) {
  const { models } = useScene();
  const colour = led?.colour ?? null;
  const up = led?.up ?? true;
  const object = useMemo(() => instance(models[name], colour ? { colour, up } : null, dim), [models, name, colour, up, dim]);
  useEffect(() => () => release(object), [object]);
  const pick = onPick
    ? (e: ThreeEvent<MouseEvent>) => {
        e.stopPropagation();
        if (e.delta <= 5) onPick();
      }
    : undefined;
  return (
    <primitive
      object={object}
      scale={scale}
      position={position}
      rotation={[0, rotation, 0]}
      onClick={pick}
      onPointerOver={onPick ? () => (document.body.style.cursor = "pointer") : undefined}
      onPointerOut={onPick ? () => (document.body.style.cursor = "") : undefined}
    />
  );
}
