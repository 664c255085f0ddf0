// The list's preferences for a kind: rows per page, density, wrapping and the columns in order.
import { useState } from "react";
import { Modal } from "../../shared/widgets/Modal";
import type { ListPrefs } from "./listRules";
import type { ListColumn } from "./types";

export function PrefsDialog({
  prefs, columns, defaults, onConfirm, onClose,
}: { prefs: ListPrefs; columns: ListColumn[]; defaults: ListPrefs; onConfirm: (prefs: ListPrefs) => void; onClose: () => void }) {
  const initialOrder = [...(prefs.columns ?? []), ...columns.map((c) => c.path).filter((p) => !prefs.columns?.includes(p))];
  const [order, setOrder] = useState(initialOrder);
  const [shown, setShown] = useState(new Set(prefs.columns ?? columns.filter((c) => c.priority === 0).map((c) => c.path)));
  const [size, setSize] = useState(prefs.size);
  const [density, setDensity] = useState(prefs.density);
  const [wrap, setWrap] = useState(prefs.wrap);
  const label = (path: string) => columns.find((c) => c.path === path)?.label ?? path;
  const move = (index: number, by: number) => {
    const next = [...order];
    [next[index], next[index + by]] = [next[index + by], next[index]];
    setOrder(next);
  };
  const reset = () => {
    setOrder(columns.map((c) => c.path));
    setShown(new Set(columns.filter((c) => c.priority === 0).map((c) => c.path)));
    setSize(defaults.size);
    setDensity(defaults.density);
    setWrap(defaults.wrap);
  };
  const confirm = () => {
    const picked = order.filter((p) => shown.has(p));
    const isDefault = picked.join() === columns.filter((c) => c.priority === 0).map((c) => c.path).join();
    onConfirm({ columns: isDefault ? null : picked, size, density, wrap });
  };
  return (
    <Modal open onClose={onClose} title="Preferences" description="How this kind's list is shown on this computer.">
      <div className="knowledge-form">
        <label>
          Rows per page
          <select value={size} onChange={(e) => setSize(Number(e.target.value) as ListPrefs["size"])}>
            {[10, 25, 50, 100].map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </label>
        <label>
          Density
          <select value={density} onChange={(e) => setDensity(e.target.value as ListPrefs["density"])}>
            <option value="comfortable">comfortable</option>
            <option value="compact">compact</option>
          </select>
        </label>
        <label className="knowledge-check">
          <input type="checkbox" checked={wrap} onChange={(e) => setWrap(e.target.checked)} /> Wrap long values
        </label>
        <fieldset>
          <legend>Columns, in order</legend>
          <ul className="knowledge-columns">
            {order.map((path, i) => (
              <li key={path}>
                <label className="knowledge-check">
                  <input
                    type="checkbox"
                    checked={shown.has(path)}
                    onChange={(e) => {
                      const next = new Set(shown);
                      if (e.target.checked) next.add(path);
                      else next.delete(path);
                      setShown(next);
                    }}
                  />{" "}
                  {label(path)}
                </label>
                <button type="button" aria-label={`Move ${label(path)} up`} disabled={i === 0} onClick={() => move(i, -1)}>
                  ↑
                </button>
                <button type="button" aria-label={`Move ${label(path)} down`} disabled={i === order.length - 1} onClick={() => move(i, 1)}>
                  ↓
                </button>
              </li>
            ))}
          </ul>
        </fieldset>
        <div className="knowledge-buttons">
          <button type="button" onClick={reset}>
            Reset
          </button>
          <button type="button" className="primary" onClick={confirm}>
            Confirm
          </button>
        </div>
      </div>
    </Modal>
  );
}
