// The space shell: what every space (network, cloud, security, "Your tools") and Home share.
// Files in this folder, each exporting:
//   SpaceShell.tsx    SpaceShell: header + tabs, the body, and a drawer beside it when given;
//                     SpaceRoute, the props a space screen's claim gives it ({ route: { tab, id } })
//   SpaceHeader.tsx   SpaceHeader, SpaceTab, tabLabel, DomainMark
//   Figures.tsx       Figures, Figure (four cells; one with `href` is a button)
//   DecisionCards.tsx DecisionCards ("Decide" / "Waiting for you"; one DecisionCard per item)
//   DecisionCard.tsx  DecisionCard (approve with the plan hash, hold for risky changes, "Not this")
//   ActivityList.tsx  ActivityList (up to six changes, each opening its change)
//   SpaceTable.tsx    SpaceTable, SpaceColumn, visibleColumns (sort, engineer-only columns, Enter)
//   compare.ts        compareCells, sortRows
//   FindBar.tsx       FindBar (search, clear, extra filters, count)
//   SpaceDrawer.tsx   SpaceDrawer (eyebrow, title, close, Escape, "Ask about this")
//   FirstLoad.tsx     FirstLoad (loading line or error notice with retry until data came)
//   estate.ts         useEstate, domainOf, Estate, EstateDomain, NeedsYou, ActivityItem
//   useWording.ts     useWording: { simple, say(simple, engineer) }
//   useActor.ts       useActor(ability): { named, allowed }
//   words.ts          DOMAIN_LABELS, domainLabel, healthWords, initials, splitSays, cardWords,
//                     needsHold, canApprove, canDecline
//   links.ts          spaceHref, openHref
import type { ReactNode } from "react";
import type { Domain } from "../../../shared/types/tone";
import { SpaceHeader } from "./SpaceHeader";
import "./shell.css";

type HeaderProps = Parameters<typeof SpaceHeader>[0];

/** What a space screen is given of its route: `#/space/{domain}/{tab}/{id}`. */
export type SpaceRoute = { tab?: string; id?: string };

export function SpaceShell({ drawer, children, ...header }: HeaderProps & { domain: Domain; drawer?: ReactNode; children: ReactNode }) {
  return (
    <div className={`space space-${header.domain}`}>
      <SpaceHeader {...header} />
      <div className={`space-main${drawer ? " with-drawer" : ""}`}>
        <div className="space-body">{children}</div>
        {drawer}
      </div>
    </div>
  );
}
