// Types of the model builder, for the models test.
export const MODELS: Record<string, { materials: string[]; size: [number, number, number] }>;
export function buildModels(): Promise<Record<string, Uint8Array>>;
