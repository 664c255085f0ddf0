// The application frame around every screen: side bar, header, content, status bar,
// the palette, notifications and the keyboard shortcuts.
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from "react";
import { getAccount, subscribeAccount } from "../../shared/session/accountStore";
import { getSession, subscribeSession } from "../../shared/session/sessionStore";
import { signOut } from "../../shared/session/signOut";
import type { Ability } from "../../shared/types/session";
import "./frame.css";
import { Header } from "./header/Header";
import { NotificationsPanel } from "./header/NotificationsPanel";
import { badgeCounts } from "./nav/badges";
import { buildSidebar, pushRecent } from "./nav/buildSidebar";
import { Sidebar } from "./nav/Sidebar";
import { useFrameNotifications } from "./notify/useFrameNotifications";
import { Palette } from "./palette/Palette";
import { isApple, shortcutHint, shortcutOf } from "./palette/shortcuts";
import { PINNED_KEY, readList, RECENT_KEY, writeRaw } from "./prefs/store";
import { useExperience, usePreference } from "./prefs/usePreference";
import { formatRoute, type Route } from "./routing/route";
import { navigate, useFragment, useRoute } from "./routing/useRoute";
import { claim } from "./screens/claims";
import { StatusBar } from "./status/StatusBar";
import { useFramePolls } from "./useFramePolls";
import { AssistantPanel } from "../../screens/assistant/AssistantPanel";
import { ToolsPanel } from "../../screens/tools/ToolsPanel";
import { deliverAsk } from "../../screens/assistant/askInbox";
import { askContext, lookingAt } from "./askContext";

const APPLE = typeof navigator !== "undefined" && isApple(navigator.platform || navigator.userAgent);

function useStoredList(key: string): [string[], (next: string[]) => void] {
  const [list, setList] = useState(() => readList(key));
  const set = useCallback(
    (next: string[]) => {
      setList(next);
      writeRaw(key, JSON.stringify(next));
    },
    [key],
  );
  return [list, set];
}

export function Frame() {
  const route = useRoute();
  const fragment = useFragment();
  const polls = useFramePolls();
  const account = useSyncExternalStore(subscribeAccount, getAccount);
  const session = useSyncExternalStore(subscribeSession, getSession);
  const [experience] = useExperience();
  const [sidebar, setSidebar] = usePreference<"rail" | "open">("sidebar");
  const [assistantOpen, setAssistantOpen] = usePreference<"1" | "0">("assistantOpen");
  const [pinned, setPinned] = useStoredList(PINNED_KEY);
  const [recent, setRecent] = useStoredList(RECENT_KEY);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [toolsOpen, setToolsOpen] = useState(false);

  useFrameNotifications(polls.openCases.data, polls.watches.data);

  const workspace = session?.workspace ? String(session.workspace.kind ?? session.workspace.name ?? "") : session ? null : undefined;
  const groups = useMemo(
    () =>
      buildSidebar({
        experience,
        abilities: account ? (account.may.map((m) => m.ability) as Ability[]) : null,
        workspace,
        simulator: Boolean(polls.authConfig.data?.simulator),
        catalog: polls.catalog.data,
        views: polls.views.data,
        pinned,
      }),
    [experience, account, workspace, polls.authConfig.data, polls.catalog.data, polls.views.data, pinned],
  );
  const navItems = useMemo(() => {
    const seen = new Map<string, { label: string; fragment: string; route: Route }>();
    for (const item of groups.flatMap((g) => g.items)) if (!seen.has(item.fragment)) seen.set(item.fragment, item);
    return [...seen.values()];
  }, [groups]);
  const navFragments = useMemo(() => new Set(navItems.map((i) => i.fragment)), [navItems]);

  useEffect(() => {
    const next = pushRecent(recent, fragment, navFragments);
    if (next !== recent && next.join() !== recent.join()) setRecent(next);
  }, [fragment, navFragments, recent, setRecent]);

  const badges = badgeCounts({
    openCases: polls.openCases.data?.counts.open,
    patternsWaiting: polls.overview.data?.patterns_waiting,
    problems: polls.problems.data,
    changes: polls.changes.data,
  });

  const toggleAssistant = useCallback(() => {
    setAssistantOpen(assistantOpen === "1" ? "0" : "1");
    setToolsOpen(false);
  }, [assistantOpen, setAssistantOpen]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const shortcut = shortcutOf(event, event.target, APPLE);
      if (!shortcut) return;
      event.preventDefault();
      if (shortcut === "palette-toggle") setPaletteOpen((open) => !open);
      else if (shortcut === "palette-open") setPaletteOpen(true);
      else if (shortcut === "sidebar") setSidebar(sidebar === "rail" ? "open" : "rail");
      else toggleAssistant();
    };
    const onAsk = (event: Event) => {
      deliverAsk((event as CustomEvent<{ question?: unknown } | undefined>).detail?.question);
      setAssistantOpen("1");
      setToolsOpen(false);
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("vostrelane:ask", onAsk);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("vostrelane:ask", onAsk);
    };
  }, [sidebar, setSidebar, toggleAssistant, setAssistantOpen]);

  const packs = polls.catalog.data ? new Set(polls.catalog.data.flatMap((k) => (k.pack ? [k.pack] : []))) : null;
  const waiting = badges.changes;
  const screen = claim(route);
  const assistantShows = assistantOpen === "1" && route.name !== "ask" && !toolsOpen;
  // The route is parsed anew at every render; its fragment is what names it.
  const assistantContext = useMemo(() => askContext(route, experience), [fragment, experience]);

  return (
    <div className={sidebar === "rail" ? "frame is-rail" : "frame"} data-experience={experience}>
      <Sidebar
        groups={groups}
        route={route}
        fragment={fragment}
        badges={badges}
        folded={sidebar === "rail"}
        pinned={pinned}
        onFold={() => setSidebar(sidebar === "rail" ? "open" : "rail")}
        onTogglePin={(f) => setPinned(pinned.includes(f) ? pinned.filter((p) => p !== f) : [...pinned, f])}
      />
      <div className="frame-main">
        <Header
          lenses={polls.lenses.data}
          searchHint={shortcutHint("K", APPLE)}
          onSearch={() => setPaletteOpen(true)}
          onTools={() => setToolsOpen((open) => !open)}
          onAsk={toggleAssistant}
          notifications={
            <NotificationsPanel
              watches={polls.watches.data}
              questions={polls.questions.data}
              onChanged={() => {
                polls.watches.refresh();
                polls.questions.refresh();
              }}
            />
          }
          person={session?.person ?? account?.person}
          username={session?.username ?? account?.username}
          onSignOut={session ? () => void signOut() : undefined}
        />
        <div className="frame-body">
          <main className="frame-content" data-route={route.name}>
            {screen && <screen.Component key={screen.key ?? formatRoute(route)} route={route} />}
          </main>
          {toolsOpen && (
            <aside className="frame-side-panel" aria-label="Tools connected and skills">
              <ToolsPanel onClose={() => setToolsOpen(false)} />
            </aside>
          )}
          {assistantShows && (
            <aside className="frame-side-panel" aria-label="Assistant">
              <AssistantPanel context={assistantContext} looking={lookingAt(route)} onClose={() => setAssistantOpen("0")} />
            </aside>
          )}
        </div>
        <StatusBar
          overview={polls.overview.data}
          overviewFailed={Boolean(polls.overview.error)}
          waiting={waiting}
          gateway={polls.gateway.data}
        />
      </div>
      {paletteOpen && (
        <Palette
          navItems={navItems}
          recent={recent}
          cases={polls.openCases.data?.rows ?? []}
          packs={packs}
          tools={polls.overview.data?.sources ?? []}
          onOpen={(r) => {
            setPaletteOpen(false);
            navigate(r);
          }}
          onClose={() => setPaletteOpen(false)}
        />
      )}
    </div>
  );
}
