// "Add a filter": a property of the kind, an operator and, when it takes one, a value.
import { useState } from "react";
import { Modal } from "../../shared/widgets/Modal";
import { OPERATORS, takesValue } from "./listRules";
import type { ListColumn, Operator, ViewFilter } from "./types";

export function FilterDialog({ columns, onAdd, onClose }: { columns: ListColumn[]; onAdd: (f: ViewFilter) => void; onClose: () => void }) {
  const [attr, setAttr] = useState(columns[0]?.path ?? "name");
  const [op, setOp] = useState<Operator>("=");
  const [value, setValue] = useState("");
  const ready = !takesValue(op) || value.trim() !== "";
  const add = () => ready && onAdd({ attr, op, value: takesValue(op) ? value.trim() : "" });
  return (
    <Modal open onClose={onClose} title="Add a filter" description="Only the things that match every filter are listed.">
      <div className="knowledge-form">
        <label>
          Property
          <select value={attr} onChange={(e) => setAttr(e.target.value)}>
            {columns.map((c) => (
              <option key={c.path} value={c.path}>
                {c.label}
              </option>
            ))}
          </select>
        </label>
        <label>
          Is
          <select value={op} onChange={(e) => setOp(e.target.value as Operator)}>
            {OPERATORS.map((o) => (
              <option key={o.op} value={o.op}>
                {o.words}
              </option>
            ))}
          </select>
        </label>
        {takesValue(op) && (
          <label>
            Value
            <input value={value} onChange={(e) => setValue(e.target.value)} onKeyDown={(e) => e.key === "Enter" && add()} />
          </label>
        )}
        <div className="knowledge-buttons">
          <button type="button" className="primary" disabled={!ready} onClick={add}>
            Add
          </button>
        </div>
      </div>
    </Modal>
  );
}
