// @vitest-environment node
// The 13 models: the committed files are what the builder makes, and three's loader reads
// each as one mesh of the listed size, standing on the floor, centred, with its materials.
import { readFileSync } from "node:fs";
import { Box3, Mesh, Vector3, type Object3D } from "three";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import { describe, expect, it } from "vitest";
import { MODELS, buildModels } from "../../../scripts/make-models.mjs";

const committed = (name: string) => new Uint8Array(readFileSync(new URL(`../../../models/${name}.glb`, import.meta.url)));

function load(bytes: Uint8Array): Promise<Object3D> {
  const copy = bytes.slice().buffer;
  return new Promise((done, fail) => new GLTFLoader().parse(copy, "", (gltf) => done(gltf.scene), fail));
}

describe("models", () => {
  it("are the bytes the builder makes", async () => {
    const made = await buildModels();
    expect(Object.keys(made).sort()).toHaveLength(13);
    for (const [name, bytes] of Object.entries(made)) expect(Buffer.from(committed(name)).equals(Buffer.from(bytes)), name).toBe(true);
  });

  it.each(Object.entries(MODELS))("%s loads at its size, on the floor and centred, with its materials", async (_, model) => {
    const scene = await load(committed(_));
    const meshes: Mesh[] = [];
    scene.traverse((o) => {
      if (o instanceof Mesh) meshes.push(o);
    });
    // One mesh of one primitive per material: three makes a group of one mesh per primitive.
    expect(meshes.map((m) => (Array.isArray(m.material) ? "many" : m.material.name))).toEqual(model.materials);
    const box = new Box3().setFromObject(scene);
    const size = box.getSize(new Vector3());
    [size.x, size.y, size.z].forEach((got, i) => expect(Math.abs(got - model.size[i]) / model.size[i]).toBeLessThan(0.01));
    expect(Math.abs(box.min.y)).toBeLessThan(1e-4);
    const centre = box.getCenter(new Vector3());
    expect(Math.abs(centre.x)).toBeLessThan(1e-4);
    expect(Math.abs(centre.z)).toBeLessThan(1e-4);
  });
});
