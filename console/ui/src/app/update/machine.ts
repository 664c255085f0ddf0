// The page's one update state machine: check, download with progress, stop the
// local platform, install and restart; "Later"; the automatic checks.
import type { DownloadEvent, UpdateHandle } from "../../shared/shell/update";
import { isPostponed, NOTIFIED_KEY, postpone as storePostponement, readKey, writeKey } from "./postpone";
import { NOT_IN_HAND, NOTIFY_TITLE, notifyBody, translateFailure } from "./texts";

export interface Offer {
  version: string;
  current: string;
  notes: string;
  date: string | null;
  how: "desktop";
}

export type UpdateState =
  | { stage: "idle" }
  | { stage: "checking" }
  | { stage: "none"; current: string; checked: number }
  | { stage: "available"; update: Offer }
  | { stage: "downloading"; update: Offer; got: number; total: number | null }
  | { stage: "installing"; update: Offer }
  | { stage: "error"; says: string };

/** What the machine asks of the desktop shell (imported only on the desktop). */
export interface UpdateShell {
  appVersion(): Promise<string>;
  check(): Promise<UpdateHandle | null>;
  download(id: string, onEvent: (event: DownloadEvent) => void): Promise<void>;
  install(id: string): Promise<unknown>;
  restart(): Promise<unknown>;
  localStop(): Promise<unknown>;
  localStart(): Promise<string>;
}

export interface UpdateDeps {
  /** The desktop surface with a non-empty channel address. */
  updatesItself(): boolean;
  shell(): Promise<UpdateShell>;
  isLocal(): boolean;
  serverAddress(): string;
  setLocalAddress(address: string): void;
  /** Runs the gate again (the platform moved or is gone). */
  rerunGate(): void;
  notify(title: string, body: string): void;
  now(): number;
}

export const FIRST_CHECK_MS = 15_000;
export const CHECK_EVERY_MS = 6 * 60 * 60 * 1000;

const sameAddress = (a: string, b: string) => a.replace(/\/+$/, "") === b.replace(/\/+$/, "");

export class UpdateMachine {
  private state: UpdateState = { stage: "idle" };
  private handle: UpdateHandle | null = null;
  private listeners = new Set<(state: UpdateState) => void>();
  private checking: Promise<UpdateState> | null = null;
  private installing: Promise<UpdateState> | null = null;
  private started = false;

  constructor(private readonly deps: UpdateDeps) {}

  get current(): UpdateState {
    return this.state;
  }

  updatesItself(): boolean {
    return this.deps.updatesItself();
  }

  subscribe(listener: (state: UpdateState) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Whether the bar offers this version now (not put off with "Later"). */
  offered(version: string): boolean {
    return !isPostponed(version, this.deps.now());
  }

  private set(state: UpdateState): void {
    this.state = state;
    for (const listener of [...this.listeners]) listener(state);
  }

  private busy(): boolean {
    return this.state.stage === "downloading" || this.state.stage === "installing";
  }

  /** A check during a check joins it; none runs while downloading or installing. */
  check(): Promise<UpdateState> {
    if (!this.deps.updatesItself() || this.busy()) return Promise.resolve(this.state);
    if (this.checking) return this.checking;
    this.checking = this.runCheck().finally(() => {
      this.checking = null;
    });
    return this.checking;
  }

  private async runCheck(): Promise<UpdateState> {
    this.set({ stage: "checking" });
    try {
      const shell = await this.deps.shell();
      const version = await shell.appVersion();
      const handle = await shell.check();
      if (!handle) {
        this.handle = null;
        this.set({ stage: "none", current: version, checked: this.deps.now() });
      } else {
        this.handle = handle;
        const update: Offer = { version: handle.version, current: version, notes: handle.body ?? "", date: handle.date ?? null, how: "desktop" };
        this.set({ stage: "available", update });
        this.announce(update.version);
      }
    } catch (failure) {
      this.set({ stage: "error", says: translateFailure(failure) });
    }
    return this.state;
  }

  private announce(version: string): void {
    if (readKey(NOTIFIED_KEY) === version) return;
    writeKey(NOTIFIED_KEY, version);
    this.deps.notify(NOTIFY_TITLE, notifyBody(version));
  }

  /** Only from "available"; a second call while it runs joins the first. */
  install(): Promise<UpdateState> {
    if (this.installing) return this.installing;
    if (this.state.stage !== "available") return Promise.resolve(this.state);
    this.installing = this.runInstall(this.state.update).finally(() => {
      this.installing = null;
    });
    return this.installing;
  }

  private async runInstall(update: Offer): Promise<UpdateState> {
    const handle = this.handle;
    if (!handle) {
      this.set({ stage: "error", says: translateFailure(NOT_IN_HAND) });
      return this.state;
    }
    let stopped = false;
    let addressBefore = "";
    try {
      const shell = await this.deps.shell();
      let got = 0;
      let total: number | null = null;
      this.set({ stage: "downloading", update, got, total });
      await shell.download(handle.id, (event) => {
        if (event.event === "Started") total = event.data.contentLength || null;
        else if (event.event === "Progress") got += event.data.chunkLength;
        this.set({ stage: "downloading", update, got, total });
      });
      this.set({ stage: "installing", update });
      if (this.deps.isLocal()) addressBefore = this.deps.serverAddress();
      stopped = true;
      // An outside platform that will not stop does not hold the update back.
      await shell.localStop().catch(() => undefined);
      await shell.install(handle.id);
      await shell.restart();
      return this.state;
    } catch (failure) {
      this.set({ stage: "error", says: translateFailure(failure) });
      if (stopped && addressBefore) await this.bringPlatformBack(addressBefore);
      return this.state;
    }
  }

  // The local platform was stopped for an install that did not happen: start
  // it again, and send the gate round once more if it is gone or moved.
  private async bringPlatformBack(addressBefore: string): Promise<void> {
    try {
      const shell = await this.deps.shell();
      const address = await shell.localStart();
      if (sameAddress(address, addressBefore)) return;
      this.deps.setLocalAddress(address);
    } catch {
      // gone: the gate tells the person
    }
    this.deps.rerunGate();
  }

  postpone(version: string): void {
    storePostponement(version, this.deps.now());
    this.set({ ...this.state }); // a new snapshot, so that the bar looks again
  }

  /** The automatic checks: once per page, 15 s after it loads, then every 6 hours. */
  start(): void {
    if (this.started || !this.deps.updatesItself()) return;
    this.started = true;
    setTimeout(() => {
      void this.check();
      setInterval(() => void this.check(), CHECK_EVERY_MS);
    }, FIRST_CHECK_MS);
  }
}
