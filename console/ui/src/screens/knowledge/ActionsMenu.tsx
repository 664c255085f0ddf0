// "Actions": the kind's actions for one thing, each disabled with its reason when it cannot run.
import { DropdownMenu } from "radix-ui";
import type { KindAction } from "./types";

export function ActionsMenu({ actions, disabled, onPick }: { actions: KindAction[]; disabled?: boolean; onPick: (a: KindAction) => void }) {
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild disabled={disabled || actions.length === 0}>
        <button type="button">Actions</button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="knowledge-menu" align="end">
          {actions.map((a) => (
            <DropdownMenu.Item key={a.action} disabled={!a.enabled} title={a.disabled_why ?? undefined} onSelect={() => onPick(a)} className="knowledge-menu-item">
              <span>{a.label}</span>
              {!a.enabled && a.disabled_why && <small className="knowledge-muted">{a.disabled_why}</small>}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

export function CreateButton({ create, onPick }: { create: KindAction[]; onPick: (a: KindAction) => void }) {
  if (create.length === 0) return null;
  if (create.length === 1)
    return (
      <button type="button" disabled={!create[0].enabled} title={create[0].disabled_why ?? undefined} onClick={() => onPick(create[0])}>
        {create[0].label}
      </button>
    );
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>
        <button type="button">Create</button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="knowledge-menu" align="end">
          {create.map((a) => (
            <DropdownMenu.Item key={a.action} disabled={!a.enabled} onSelect={() => onPick(a)} className="knowledge-menu-item">
              Create {a.label}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
