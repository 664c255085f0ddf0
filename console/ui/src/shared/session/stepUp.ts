// The one pending confirmation before a weighty change: the request layer
// asks for it and waits, the step-up dialog answers it.

type Listener = () => void;

export interface PendingStepUp {
  message: string;
  confirm(): void;
  cancel(): void;
}

type Entry = PendingStepUp & { cancelWith(text: string): void };

let pending: Entry | null = null;
const listeners = new Set<Listener>();

function publish(next: Entry | null): void {
  pending = next;
  for (const listener of [...listeners]) listener();
}

/** Resolves once the person confirmed; a newer request replaces this one. */
export function requestStepUp(message: string): Promise<void> {
  pending?.cancelWith("Replaced by a newer request.");
  return new Promise<void>((resolve, reject) => {
    const entry: Entry = {
      message,
      confirm() {
        if (pending === entry) publish(null);
        resolve();
      },
      cancel() {
        entry.cancelWith("Not confirmed: nothing was changed.");
      },
      cancelWith(text: string) {
        if (pending === entry) publish(null);
        reject(new Error(text));
      },
    };
    publish(entry);
  });
}

export function pendingStepUp(): PendingStepUp | null {
  return pending;
}

export function subscribeStepUp(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
