// Choosing another platform server: normalise what was typed, test it, use it.
import { useEffect, useMemo, useRef, useState } from "react";
import { chooseServer, chosenServer, surface } from "../../shared/session/server";
import { clearSession } from "../../shared/session/sessionStore";
import { Modal } from "../../shared/widgets/Modal";
import { Field } from "./Field";
import { probeHealth, type ProbeResult } from "./healthProbe";
import { normaliseAddress } from "./normaliseAddress";

export function ServerDialog({ open, onClose, onDone }: { open: boolean; onClose: () => void; onDone: () => void }) {
  const [typed, setTyped] = useState(() => chosenServer() ?? "");
  const [probe, setProbe] = useState<(ProbeResult & { address: string }) | null>(null);
  const [testing, setTesting] = useState(false);
  const testRun = useRef<AbortController | null>(null);
  const normalised = useMemo(() => normaliseAddress(typed), [typed]);
  const chosen = chosenServer();

  const stopProbe = () => {
    testRun.current?.abort();
    testRun.current = null;
    setTesting(false);
  };

  useEffect(() => {
    if (open) {
      setTyped(chosenServer() ?? "");
      setProbe(null);
    }
    return stopProbe;
  }, [open]);

  // A probe answers for the address it was made for: another address cancels it.
  useEffect(() => stopProbe, [normalised.address]);

  const test = async () => {
    if (!normalised.address) return;
    testRun.current?.abort();
    const controller = new AbortController();
    testRun.current = controller;
    const address = normalised.address;
    setTesting(true);
    try {
      const result = await probeHealth(address, controller.signal);
      if (!controller.signal.aborted) setProbe({ ...result, address });
    } catch {
      // cancelled: the dialog closed, the address changed or another test began
    } finally {
      // Only the newest probe owns the button; whoever cancelled an older one reset it.
      if (testRun.current === controller) {
        testRun.current = null;
        setTesting(false);
      }
    }
  };

  const finish = (address: string | null) => {
    chooseServer(address);
    clearSession();
    onDone();
  };

  const probeIsCurrent = probe !== null && probe.address === normalised.address;
  const canUse = probeIsCurrent && probe.ready;

  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Connect to an organisation or remote server"
      description="Only if your organisation runs its own Vostrelane, or you use one hosted for you. Its administrator gives you the address."
    >
      <form
        onSubmit={(event) => {
          event.preventDefault();
          if (canUse) finish(normalised.address);
          else void test();
        }}
      >
        <Field
          label="Server address"
          type="text"
          inputMode="url"
          autoComplete="url"
          spellCheck={false}
          placeholder="vostrelane.example.com"
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
        />
        {typed.trim() !== "" && normalised.problem && <p className="field-problem">{normalised.problem}</p>}
        {normalised.address && normalised.repaired && <p className="field-hint">Will use {normalised.address}</p>}
        {probeIsCurrent &&
          (probe.ready ? (
            <p className="probe-ok" role="status">
              {probe.text}
            </p>
          ) : (
            <p className="probe-failed" role="alert">
              {probe.text}
            </p>
          ))}
        <div className="gate-actions">
          {canUse ? (
            <button type="submit" className="primary">
              Use this server
            </button>
          ) : (
            <button type="submit" className="primary" disabled={!normalised.address || testing}>
              Test
            </button>
          )}
          {surface() === "desktop" && chosen !== null && (
            <button type="button" onClick={() => finish(null)}>
              Use Vostrelane on this computer instead
            </button>
          )}
          <button type="button" onClick={onClose}>
            Cancel
          </button>
        </div>
      </form>
    </Modal>
  );
}
