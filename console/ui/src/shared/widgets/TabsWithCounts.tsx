// Tabs whose labels carry how many entries each holds.
import { Tabs } from "radix-ui";
import type { ReactNode } from "react";

export interface TabEntry {
  id: string;
  label: string;
  count?: number;
  content: ReactNode;
}

export function TabsWithCounts({ tabs, value, onChange, label }: { tabs: TabEntry[]; value: string; onChange: (id: string) => void; label: string }) {
  return (
    <Tabs.Root value={value} onValueChange={onChange} className="tabs">
      <Tabs.List aria-label={label} className="tabs-list">
        {tabs.map((tab) => (
          <Tabs.Trigger key={tab.id} value={tab.id} className="tabs-trigger">
            {tab.label}
            {tab.count !== undefined && <span className="tabs-count mono">{tab.count}</span>}
          </Tabs.Trigger>
        ))}
      </Tabs.List>
      {tabs.map((tab) => (
        <Tabs.Content key={tab.id} value={tab.id} className="tabs-content">
          {tab.content}
        </Tabs.Content>
      ))}
    </Tabs.Root>
  );
}
