// The side bar: groups of navigation items with badges, favourites stars and the fold button.
import type { Route } from "../routing/route";
import { badgeText, railInitials } from "./badges";
import { isCurrent, type SidebarGroup } from "./buildSidebar";
import type { BadgeName } from "./items";

type Props = {
  groups: SidebarGroup[];
  route: Route;
  fragment: string;
  badges: Record<BadgeName, number>;
  folded: boolean;
  pinned: string[];
  onFold: () => void;
  onTogglePin: (fragment: string) => void;
};

export function Sidebar({ groups, route, fragment, badges, folded, pinned, onFold, onTogglePin }: Props) {
  return (
    <nav className={folded ? "frame-sidebar is-rail" : "frame-sidebar"} aria-label="Navigation">
      <div className="frame-brand">{folded ? "V" : "Vostrelane"}</div>
      <div className="frame-sidebar-groups">
        {groups.map((group) => (
          <section key={group.id} className="frame-nav-group" aria-label={group.label}>
            {!folded && <h2 className="frame-nav-heading">{group.label}</h2>}
            <ul>
              {group.items.map((item) => {
                const count = item.badge ? badges[item.badge] : 0;
                const badge = badgeText(count, folded);
                const current = isCurrent(item, route, fragment);
                const star = pinned.includes(item.fragment);
                const tip = badge ? `${item.label} (${badge})` : item.label;
                return (
                  <li key={`${group.id}:${item.fragment}`} className={current ? "frame-nav-item is-current" : "frame-nav-item"}>
                    <a href={item.fragment} title={folded ? tip : undefined} aria-current={current ? "page" : undefined}>
                      <span className="frame-nav-icon" aria-hidden="true">
                        {item.generated && folded ? railInitials(item.label) : (item.icon ?? "•")}
                      </span>
                      {!folded && <span className="frame-nav-label">{item.label}</span>}
                      {badge && <span className="frame-badge">{badge}</span>}
                    </a>
                    {!folded && (
                      <button
                        type="button"
                        className={star ? "frame-star is-on" : "frame-star"}
                        title={star ? "Remove from favourites" : "Add to favourites"}
                        aria-label={star ? "Remove from favourites" : "Add to favourites"}
                        onClick={() => onTogglePin(item.fragment)}
                      >
                        {star ? "★" : "☆"}
                      </button>
                    )}
                  </li>
                );
              })}
            </ul>
          </section>
        ))}
      </div>
      {folded ? (
        <button type="button" className="frame-fold" onClick={onFold}>
          <span aria-hidden="true">»</span> Open the side bar
        </button>
      ) : (
        <button type="button" className="frame-fold" onClick={onFold}>
          Fold the side bar
        </button>
      )}
    </nav>
  );
}
