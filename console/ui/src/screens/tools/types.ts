// What the tools and skills panel reads: first sight's blueprint and tools, and the skills.
export interface BlueprintOrgan {
  store: string;
  says?: string | null;
}

export interface FirstSightParts {
  blueprint?: { number: number; name: string; skills?: string[]; organs?: BlueprintOrgan[] } | null;
  organs?: Organ[];
}

export interface Organ {
  name: string;
  store?: string | null;
  behind?: string | null;
  records: number;
  things: number;
  last_read?: string | null;
}

export interface Skill {
  name: string;
  description: string;
  origin: string;
  advisory: boolean;
  acts: string[];
  scripts_never_run: string[];
  pinned: boolean;
}

export interface PinAnswer {
  order: unknown | null;
  not_found: string[];
}
