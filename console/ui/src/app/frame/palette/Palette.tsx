// The command palette: one field, grouped entries, the keyboard, and search of what the tools know.
import { useEffect, useMemo, useRef, useState } from "react";
import { api } from "../../../shared/api/client";
import { isAbort } from "../../../shared/api/ApiError";
import type { Route } from "../routing/route";
import { SPACES } from "../routing/spaces";
import type { FoundThings, Source, WorkCase } from "../types";
import { moveSelection, paletteGroups, type FoundThing, type NavEntry } from "./groups";

type Props = {
  navItems: NavEntry[];
  recent: string[];
  cases: WorkCase[];
  packs: ReadonlySet<string> | null;
  tools: Source[];
  onOpen: (route: Route) => void;
  onClose: () => void;
};

const SEARCH_AFTER_MS = 160;
const TOOLS_SHOWN = 8;

function useKnowledge(text: string): FoundThing[] {
  const [found, setFound] = useState<FoundThing[]>([]);
  useEffect(() => {
    const asked = text.trim();
    if (asked.length < 2) {
      setFound([]);
      return undefined;
    }
    const controller = new AbortController();
    const timer = setTimeout(() => {
      api.search<FoundThings>(asked, controller.signal).then(
        (answer) => setFound(answer.things ?? []),
        (error) => {
          if (!isAbort(error)) setFound([]);
        },
      );
    }, SEARCH_AFTER_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
  }, [text]);
  return found;
}

export function Palette({ navItems, recent, cases, packs, tools, onOpen, onClose }: Props) {
  const [text, setText] = useState("");
  const [selected, setSelected] = useState(0);
  const field = useRef<HTMLInputElement>(null);
  const knowledge = useKnowledge(text);
  const groups = useMemo(
    () => paletteGroups({ text, recent, navItems, cases, knowledge, spaces: SPACES, packs }),
    [text, recent, navItems, cases, knowledge, packs],
  );
  const entries = groups.flatMap((g) => g.entries);
  const current = Math.min(selected, Math.max(entries.length - 1, 0));

  useEffect(() => field.current?.focus(), []);

  const onKey = (event: React.KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      onClose();
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (entries[current]) onOpen(entries[current].route);
    } else if (["ArrowUp", "ArrowDown", "Home", "End"].includes(event.key)) {
      if ((event.key === "Home" || event.key === "End") && text) return;
      event.preventDefault();
      setSelected(moveSelection(current, event.key, entries.length, !text));
    }
  };

  let index = -1;
  return (
    <div className="frame-palette-scrim" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className="frame-palette" role="dialog" aria-modal="true" aria-label="Command palette" onKeyDown={onKey}>
        <input
          ref={field}
          className="frame-palette-field"
          placeholder="Search anything your tools know, any case, any screen…"
          aria-label="Search anything your tools know, any case, any screen…"
          value={text}
          onChange={(e) => {
            setText(e.target.value);
            setSelected(0);
          }}
        />
        {tools.length > 0 && (
          <div className="frame-palette-across">
            <span>Across</span>
            {tools.slice(0, TOOLS_SHOWN).map((t) => (
              <button key={t.name} type="button" onClick={() => setText(t.label ?? t.name)}>
                {t.label ?? t.name}
              </button>
            ))}
            {tools.length > TOOLS_SHOWN && <span>{"and " + (tools.length - TOOLS_SHOWN) + " more"}</span>}
          </div>
        )}
        <div className="frame-palette-list" role="listbox" aria-label="Entries">
          {entries.length === 0 && <p className="frame-muted">{"Nothing matches “" + text + "”."}</p>}
          {groups.map((group) => (
            <section key={group.title} aria-label={group.title}>
              <h3>{group.title}</h3>
              {group.entries.map((entry) => {
                index += 1;
                const mine = index;
                return (
                  <div
                    key={entry.key}
                    role="option"
                    aria-selected={mine === current}
                    className={mine === current ? "frame-palette-entry is-selected" : "frame-palette-entry"}
                    onMouseEnter={() => setSelected(mine)}
                    onClick={() => onOpen(entry.route)}
                  >
                    <span>{entry.label}</span>
                    {entry.hint && <span className="frame-muted">{entry.hint}</span>}
                  </div>
                );
              })}
            </section>
          ))}
        </div>
      </div>
    </div>
  );
}
