// The composer: a growing text box (Enter sends, Shift+Enter a new line, never while an input
// method is composing), files attached by button, paste or drop, each uploaded at once, and speech.
import { useRef, useState, type ClipboardEvent, type DragEvent, type KeyboardEvent } from "react";
import { api } from "../../shared/api/client";
import { remove } from "../../shared/api/request";
import { ACCEPT, refusal } from "./attachments";
import { DictationButton } from "./DictationButton";
import type { FileRecord } from "./types";

type Attached = { key: string; name: string; state: "uploading" | "ready" | "failed"; record?: FileRecord; error?: string };

export function Composer({
  busy, disabled, onSend, onStop, draft, setDraft,
}: {
  busy: boolean;
  disabled: boolean;
  onSend: (text: string, files: FileRecord[]) => boolean;
  onStop: () => void;
  draft: string;
  setDraft: (text: string) => void;
}) {
  const [files, setFiles] = useState<Attached[]>([]);
  const [notice, setNotice] = useState<string | null>(null);
  const [dropping, setDropping] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const uploading = files.some((f) => f.state === "uploading");
  const ready = files.filter((f) => f.state === "ready" && f.record).map((f) => f.record!);

  const attach = (list: FileList | File[]) => {
    setNotice(null);
    let count = files.length;
    const added: Attached[] = [];
    for (const file of Array.from(list)) {
      const why = refusal(file, count);
      if (why) {
        setNotice(why);
        continue;
      }
      count++;
      const entry: Attached = { key: crypto.randomUUID(), name: file.name, state: "uploading" };
      added.push(entry);
      api.upload<FileRecord>(file).then(
        (record) => setFiles((all) => all.map((f) => (f.key === entry.key ? { ...f, state: "ready", record } : f))),
        (error: unknown) =>
          setFiles((all) => all.map((f) => (f.key === entry.key ? { ...f, state: "failed", error: error instanceof Error ? error.message : String(error) } : f))),
      );
    }
    if (added.length) setFiles((all) => [...all, ...added]);
  };

  const drop = (entry: Attached) => {
    setFiles((all) => all.filter((f) => f.key !== entry.key));
    if (entry.state === "ready" && entry.record) void remove(`/files/${encodeURIComponent(entry.record.id)}`).catch(() => undefined);
  };

  const send = () => {
    if (uploading || disabled) return;
    if (onSend(draft, ready)) {
      setDraft("");
      setFiles([]);
      setNotice(null);
    }
  };

  const onKey = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing || event.keyCode === 229) return;
    event.preventDefault();
    if (!busy) send();
  };
  const onPaste = (event: ClipboardEvent) => {
    if (event.clipboardData.files.length) {
      event.preventDefault();
      attach(event.clipboardData.files);
    }
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDropping(false);
    if (event.dataTransfer.files.length) attach(event.dataTransfer.files);
  };

  return (
    <div
      className={dropping ? "assistant-composer is-dropping" : "assistant-composer"}
      onDragOver={(e) => {
        e.preventDefault();
        setDropping(true);
      }}
      onDragLeave={() => setDropping(false)}
      onDrop={onDrop}
    >
      {dropping && <div className="assistant-drop">Drop to attach</div>}
      {files.length > 0 && (
        <ul className="assistant-attached" aria-label="Attached files">
          {files.map((f) => (
            <li key={f.key} data-state={f.state}>
              <span>{f.name}</span> <span className="assistant-muted">{f.state === "failed" ? `failed: ${f.error}` : f.state}</span>
              <button type="button" className="link" aria-label={`Remove ${f.name}`} onClick={() => drop(f)}>
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
      {notice && <p role="alert" className="assistant-notice">{notice}</p>}
      <textarea
        aria-label="Message"
        placeholder="Ask anything, or ask for something to be done"
        value={draft}
        disabled={disabled}
        onChange={(e) => {
          setDraft(e.target.value);
          e.target.style.height = "auto";
          e.target.style.height = `${Math.min(e.target.scrollHeight, 180)}px`;
        }}
        onKeyDown={onKey}
        onPaste={onPaste}
        rows={2}
      />
      <div className="assistant-composer-row">
        <input ref={picker} type="file" multiple accept={ACCEPT} hidden onChange={(e) => e.target.files && (attach(e.target.files), (e.target.value = ""))} />
        <button type="button" disabled={disabled} onClick={() => picker.current?.click()}>
          Attach files
        </button>
        <DictationButton disabled={disabled} draft={draft} setDraft={setDraft} />
        {busy ? (
          <button type="button" onClick={onStop}>
            Stop waiting
          </button>
        ) : (
          <button type="button" className="primary" disabled={disabled || uploading || (!draft.trim() && ready.length === 0)} onClick={send}>
            {uploading ? "Waiting for the files to upload" : "Send"}
          </button>
        )}
      </div>
    </div>
  );
}
