// A centred dialog over the screen, with its title and what it is about.
import { Dialog } from "radix-ui";
import type { ReactNode } from "react";

export function Modal({ open, onClose, title, description, children }: { open: boolean; onClose: () => void; title: ReactNode; description: ReactNode; children: ReactNode }) {
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay" />
        <Dialog.Content className="dialog">
          <Dialog.Title>{title}</Dialog.Title>
          <Dialog.Description>{description}</Dialog.Description>
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
