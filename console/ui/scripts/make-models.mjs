// Builds the 13 network models (console/ui/models/{name}.glb) from boxes, cylinders,
// cones and prisms: one mesh each, one primitive per material, metres, the origin at
// the floor centre and the bounding box exactly the listed size. The output depends
// only on this file, so every run writes the same bytes.
//   node scripts/make-models.mjs          writes the files
//   import { buildModels } from here      answers them in memory (the models test)
import { writeFileSync } from "node:fs";
import { Document, NodeIO } from "@gltf-transform/core";

// name -> [colour, metallic, roughness, emissive strength]
const MATERIALS = {
  accent: ["#3fb6c2", 0.2, 0.5, 0],
  body: ["#2b2f36", 0.3, 0.6, 0],
  body_light: ["#d9dde3", 0.1, 0.7, 0],
  metal: ["#8a9099", 0.8, 0.35, 0],
  port: ["#121416", 0.2, 0.8, 0],
  led_status: ["#3ccf8e", 0, 0.4, 1],
  glass: ["#7fa8c9", 0.1, 0.1, 0],
  concrete: ["#9b9a95", 0, 0.95, 0],
  roof: ["#5b5f66", 0.2, 0.8, 0],
  wall: ["#cfc8bb", 0, 0.9, 0],
};

// ---- shapes: each answers triangles as flat lists of positions and normals ----

function face(out, a, b, c, d) {
  // a quad a-b-c-d, counter-clockwise seen from outside
  const n = normal(a, b, c);
  for (const p of [a, b, c, a, c, d]) out.push([p, n]);
}
function tri(out, a, b, c) {
  const n = normal(a, b, c);
  for (const p of [a, b, c]) out.push([p, n]);
}
function normal(a, b, c) {
  const u = [b[0] - a[0], b[1] - a[1], b[2] - a[2]];
  const v = [c[0] - a[0], c[1] - a[1], c[2] - a[2]];
  const n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
  const l = Math.hypot(...n) || 1;
  return n.map((x) => x / l);
}

/** A box from its centre (x, y, z) and size (w, h, d). */
const box = (x, y, z, w, h, d) => {
  const out = [];
  const [x0, x1, y0, y1, z0, z1] = [x - w / 2, x + w / 2, y - h / 2, y + h / 2, z - d / 2, z + d / 2];
  face(out, [x0, y0, z1], [x1, y0, z1], [x1, y1, z1], [x0, y1, z1]); // front
  face(out, [x1, y0, z0], [x0, y0, z0], [x0, y1, z0], [x1, y1, z0]); // back
  face(out, [x0, y1, z1], [x1, y1, z1], [x1, y1, z0], [x0, y1, z0]); // top
  face(out, [x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1]); // bottom
  face(out, [x1, y0, z1], [x1, y0, z0], [x1, y1, z0], [x1, y1, z1]); // right
  face(out, [x0, y0, z0], [x0, y0, z1], [x0, y1, z1], [x0, y1, z0]); // left
  return out;
};

/** A cylinder or cone along an axis ("y" or "z") from its base centre; top radius 0 makes a cone. */
function cylinder(x, y, z, radius, length, { axis = "y", top = radius, segments = 16 } = {}) {
  const out = [];
  const at = (r, angle, t) => {
    const a = r * Math.cos(angle);
    const b = r * Math.sin(angle);
    return axis === "y" ? [x + a, y + t, z + b] : [x + a, y + b, z + t];
  };
  for (let i = 0; i < segments; i++) {
    const a0 = (i / segments) * 2 * Math.PI;
    const a1 = ((i + 1) / segments) * 2 * Math.PI;
    const flip = axis === "y";
    const [p0, p1, q1, q0] = [at(radius, a0, 0), at(radius, a1, 0), at(top, a1, length), at(top, a0, length)];
    if (flip) face(out, p1, p0, q0, q1);
    else face(out, p0, p1, q1, q0);
    const base = axis === "y" ? [x, y, z] : [x, y, z];
    const tip = axis === "y" ? [x, y + length, z] : [x, y, z + length];
    if (flip) tri(out, base, p0, p1);
    else tri(out, base, p1, p0);
    if (top > 0) {
      if (flip) tri(out, tip, q1, q0);
      else tri(out, tip, q0, q1);
    }
  }
  return out;
}

/** A triangular prism (a roof) along z: base width w at height y, ridge h higher, depth d. */
function prism(x, y, z, w, h, d) {
  const out = [];
  const [x0, x1, z0, z1] = [x - w / 2, x + w / 2, z - d / 2, z + d / 2];
  const top = y + h;
  tri(out, [x0, y, z1], [x1, y, z1], [x, top, z1]);
  tri(out, [x1, y, z0], [x0, y, z0], [x, top, z0]);
  face(out, [x1, y, z1], [x1, y, z0], [x, top, z0], [x, top, z1]);
  face(out, [x0, y, z0], [x0, y, z1], [x, top, z1], [x, top, z0]);
  face(out, [x0, y, z0], [x1, y, z0], [x1, y, z1], [x0, y, z1]);
  return out;
}

const row = (count, from, to, make) => Array.from({ length: count }, (_, i) => make(from + ((to - from) * (i + 0.5)) / count)).flat();

// ---- the models: [width, height, depth] and their parts by material ----

const rackUnit = (w, h, d, accent) => ({
  body: box(0, h / 2, 0, w * 0.92, h, d),
  metal: [...box(-w / 2 + w * 0.02, h / 2, d / 2 - 0.005, w * 0.04, h, 0.01), ...box(w / 2 - w * 0.02, h / 2, d / 2 - 0.005, w * 0.04, h, 0.01)],
  port: row(8, -w * 0.3, w * 0.2, (px) => box(px, h / 2, d / 2 + 0.003, 0.018, h * 0.3, 0.006)),
  led_status: box(w * 0.36, h * 0.7, d / 2 + 0.003, 0.012, h * 0.14, 0.006),
  ...(accent ? { accent: box(-w * 0.38, h / 2, d / 2 + 0.002, w * 0.06, h * 0.8, 0.004) } : {}),
});

export const MODELS = {
  core_router: { materials: ["accent", "body", "metal", "port", "led_status"], size: [0.48, 0.089, 0.43], parts: rackUnit(0.48, 0.089, 0.43, true) },
  router_rack: { materials: ["accent", "body", "metal", "port", "led_status"], size: [0.48, 0.045, 0.31], parts: rackUnit(0.48, 0.045, 0.31, true) },
  router_desktop: {
    materials: ["led_status", "body", "port"],
    size: [0.22, 0.037, 0.12],
    parts: {
      led_status: box(0.08, 0.025, 0.061, 0.01, 0.006, 0.002),
      body: box(0, 0.0185, 0, 0.22, 0.037, 0.12),
      port: row(5, -0.09, 0.05, (px) => box(px, 0.015, 0.061, 0.016, 0.012, 0.002)),
    },
  },
  switch: {
    materials: ["led_status", "body", "metal", "port"],
    size: [0.48, 0.045, 0.26],
    parts: (({ accent: _, ...rest }) => rest)(rackUnit(0.48, 0.045, 0.26, false)),
  },
  ups: {
    materials: ["port", "body", "glass", "led_status"],
    size: [0.19, 0.33, 0.42],
    parts: {
      port: box(0, 0.05, -0.211, 0.12, 0.04, 0.002),
      body: box(0, 0.165, 0, 0.19, 0.33, 0.42),
      glass: box(0, 0.25, 0.211, 0.1, 0.05, 0.002),
      led_status: box(0, 0.2, 0.211, 0.02, 0.012, 0.002),
    },
  },
  ptp_radio: {
    materials: ["metal", "body_light", "led_status"],
    size: [0.6, 0.41, 0.6],
    parts: {
      metal: [...cylinder(0, 0, -0.25, 0.03, 0.41), ...box(0, 0.2, -0.17, 0.06, 0.06, 0.16)],
      body_light: cylinder(0, 0.2, -0.09, 0.2, 0.3, { axis: "z", top: 0.3 }),
      led_status: box(0.15, 0.33, 0.1, 0.02, 0.02, 0.02),
    },
  },
  sector_ap: {
    materials: ["metal", "body_light", "led_status"],
    size: [0.15, 0.72, 0.18],
    parts: {
      metal: box(0, 0.36, -0.07, 0.04, 0.72, 0.04),
      body_light: box(0, 0.36, 0.02, 0.15, 0.64, 0.12),
      led_status: box(0, 0.1, 0.081, 0.02, 0.015, 0.004),
    },
  },
  cpe: {
    materials: ["metal", "body_light", "led_status"],
    size: [0.4, 0.48, 0.27],
    parts: {
      metal: cylinder(0, 0, -0.1, 0.02, 0.48),
      body_light: box(0, 0.3, 0.03, 0.4, 0.34, 0.2),
      led_status: box(0.15, 0.18, 0.131, 0.02, 0.015, 0.008),
    },
  },
  rack: {
    materials: ["accent", "body"],
    size: [0.6, 2, 0.8],
    parts: {
      accent: [...box(-0.28, 1, 0.39, 0.04, 2, 0.02), ...box(0.28, 1, 0.39, 0.04, 2, 0.02)],
      body: box(0, 1, 0, 0.6, 2, 0.78),
    },
  },
  pop_cabinet: {
    materials: ["metal", "concrete", "body_light", "roof", "port"],
    size: [1.1, 1.8, 0.7],
    parts: {
      concrete: box(0, 0.075, 0, 1.1, 0.15, 0.7),
      body_light: box(0, 0.9, 0, 1.0, 1.5, 0.6),
      roof: box(0, 1.725, 0, 1.06, 0.15, 0.66),
      metal: [...box(-0.25, 0.9, 0.305, 0.46, 1.4, 0.01), ...box(0.25, 0.9, 0.305, 0.46, 1.4, 0.01)],
      port: row(4, -0.4, 0.4, (px) => box(px, 1.5, 0.312, 0.12, 0.04, 0.004)),
    },
  },
  tower: {
    materials: ["concrete", "metal", "led_status"],
    size: [3.6, 32.6, 3.6],
    parts: {
      concrete: box(0, 0.25, 0, 3.6, 0.5, 3.6),
      metal: [
        ...[[-1, -1], [1, -1], [1, 1], [-1, 1]].flatMap(([sx, sz]) => cylinder(sx * 1.3, 0.5, sz * 1.3, 0.09, 30.2, { top: 0.06 })),
        ...box(0, 30.7, 0, 3.4, 0.2, 3.4),
        ...cylinder(0, 30.8, 0, 0.1, 1.4),
      ],
      led_status: box(0, 32.4, 0, 0.3, 0.4, 0.3),
    },
  },
  data_centre: {
    materials: ["concrete", "wall", "roof", "metal", "port", "glass", "accent"],
    size: [16, 6.4, 11],
    parts: {
      concrete: box(0, 0.2, 0, 16, 0.4, 11),
      wall: box(0, 3, 0, 15.4, 5.2, 10.4),
      roof: box(0, 5.75, 0, 15.8, 0.3, 10.8),
      metal: row(4, -6, 6, (px) => box(px, 6.15, -2, 1.8, 0.5, 1.4)),
      port: box(0, 1.5, 5.21, 2.4, 2.2, 0.02),
      glass: row(5, -7, 7, (px) => (Math.abs(px) < 1.5 ? [] : box(px, 3.8, 5.21, 1.8, 1.2, 0.02))),
      accent: box(0, 5.1, 5.22, 15.4, 0.3, 0.02),
    },
  },
  house: {
    materials: ["glass", "wall", "roof", "body"],
    size: [6.5, 5, 6.5],
    parts: {
      glass: [...box(-1.6, 1.6, 3.01, 1.2, 1, 0.02), ...box(1.6, 1.6, 3.01, 1.2, 1, 0.02)],
      wall: box(0, 1.5, 0, 6, 3, 6),
      roof: prism(0, 3, 0, 6.5, 2, 6.5),
      body: box(0, 1, 3.01, 1, 2, 0.02),
    },
  },
};

// ---- normalising and writing ----

/** Scales and moves every part so the whole is exactly `size`, centred on x and z, standing on y = 0. */
function fit(parts, size) {
  const all = Object.values(parts).flat();
  const lo = [Infinity, Infinity, Infinity];
  const hi = [-Infinity, -Infinity, -Infinity];
  for (const [p] of all) for (let i = 0; i < 3; i++) (lo[i] = Math.min(lo[i], p[i])), (hi[i] = Math.max(hi[i], p[i]));
  const scale = size.map((s, i) => s / (hi[i] - lo[i]));
  const place = (p, i) => (i === 1 ? (p[i] - lo[i]) * scale[i] : (p[i] - (lo[i] + hi[i]) / 2) * scale[i]);
  const out = {};
  for (const [name, triangles] of Object.entries(parts)) {
    out[name] = triangles.map(([p, n]) => {
      const m = n.map((x, i) => x / scale[i]);
      const l = Math.hypot(...m) || 1;
      return [p.map((_, i) => place(p, i)), m.map((x) => x / l)];
    });
  }
  return out;
}

const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);

function modelDocument(name, { size, materials, parts }) {
  if (Object.keys(parts).sort().join() !== [...materials].sort().join()) throw new Error(`${name}: its parts do not use exactly its materials`);
  const doc = new Document();
  const buffer = doc.createBuffer();
  const mesh = doc.createMesh(name);
  const fitted = fit(parts, size);
  for (const material of materials) {
    const triangles = fitted[material];
    const [colour, metallic, roughness, glow] = MATERIALS[material];
    const made = doc
      .createMaterial(material)
      .setBaseColorFactor([...rgb(colour), 1])
      .setMetallicFactor(metallic)
      .setRoughnessFactor(roughness)
      .setEmissiveFactor(glow ? rgb(colour) : [0, 0, 0]);
    const positions = new Float32Array(triangles.flatMap(([p]) => p));
    const normals = new Float32Array(triangles.flatMap(([, n]) => n));
    const primitive = doc
      .createPrimitive()
      .setMaterial(made)
      .setAttribute("POSITION", doc.createAccessor().setType("VEC3").setArray(positions).setBuffer(buffer))
      .setAttribute("NORMAL", doc.createAccessor().setType("VEC3").setArray(normals).setBuffer(buffer));
    mesh.addPrimitive(primitive);
  }
  const node = doc.createNode(name).setMesh(mesh);
  doc.createScene(name).addChild(node);
  return doc;
}

/** Every model's bytes by name. */
export async function buildModels() {
  const io = new NodeIO();
  const out = {};
  for (const [name, model] of Object.entries(MODELS)) out[name] = await io.writeBinary(modelDocument(name, model));
  return out;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const models = await buildModels();
  for (const [name, bytes] of Object.entries(models)) writeFileSync(new URL(`../models/${name}.glb`, import.meta.url), bytes);
  console.log(`wrote ${Object.keys(models).length} models`);
}
