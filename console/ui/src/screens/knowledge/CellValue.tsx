// One cell of a list: a status dot, a link to the linked thing, or the value, marked when disputed.
import { LOCALE } from "../../shared/text/format";
import type { Tone } from "../../shared/types/tone";
import { Badge } from "../../shared/widgets/Badge";
import { displayValue } from "./listRules";
import { thingHref } from "./links";
import type { Cell, ListColumn } from "./types";

const moneyFormat = new Intl.NumberFormat(LOCALE, { minimumFractionDigits: 2, maximumFractionDigits: 2 });

export function Dot({ tone }: { tone: Tone }) {
  return <span className={`dot tone-${tone}`} aria-hidden="true" />;
}

export function CellValue({ cell, column, tone }: { cell: Cell | undefined; column: ListColumn; tone: Tone }) {
  const value = cell?.value;
  let shown = <>{displayValue(value, column.type)}</>;
  if (column.type === "money" && typeof value === "number") shown = <>{moneyFormat.format(value)}</>;
  else if (column.type === "link" && cell?.link) shown = <a href={thingHref(cell.link)}>{displayValue(value)}</a>;
  else if (column.type === "status" && value != null && value !== "")
    shown = (
      <>
        <Dot tone={tone} /> {displayValue(value)}
      </>
    );
  return (
    <>
      {shown}
      {cell?.contested && (
        <span title="The tools disagree about this">
          {" "}
          <Badge tone="major">disputed</Badge>
        </span>
      )}
    </>
  );
}
