// The pager's text and the sortable table's order.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { JsonViewer } from "./JsonViewer";
import { pagerText } from "./Pager";
import { SortableTable, type SortOrder } from "./SortableTable";

afterEach(cleanup);

describe("pager text", () => {
  it.each([
    [1, 25, 60, "1–25 of 60"],
    [3, 25, 60, "51–60 of 60"],
    [1, 25, 0, "0–0 of 0"],
  ])("page %d of size %d in %d", (page, size, total, text) => expect(pagerText(page, size, total)).toBe(text));
});

describe("sortable table", () => {
  function Sites() {
    const [sort, setSort] = useState<SortOrder | null>(null);
    const rows = [{ name: "Tower B" }, { name: "Tower A" }];
    const sorted = sort ? [...rows].sort((a, b) => a.name.localeCompare(b.name) * (sort.dir === "asc" ? 1 : -1)) : rows;
    return <SortableTable columns={[{ key: "name", label: "Site", sortable: true, render: (r) => r.name }]} rows={sorted} rowKey={(r) => r.name} sort={sort} onSort={setSort} />;
  }

  it("cycles ascending and descending and says so in aria-sort", () => {
    render(<Sites />);
    const header = screen.getByRole("columnheader");
    expect(header.getAttribute("aria-sort")).toBe("none");
    fireEvent.click(screen.getByRole("button"));
    expect(header.getAttribute("aria-sort")).toBe("ascending");
    expect(screen.getAllByRole("cell").map((c) => c.textContent)).toEqual(["Tower A", "Tower B"]);
    fireEvent.click(screen.getByRole("button"));
    expect(header.getAttribute("aria-sort")).toBe("descending");
  });
});

describe("JSON viewer", () => {
  const levels = (container: HTMLElement) =>
    [...container.querySelectorAll("details")].map((d) => [d.querySelector("summary")?.textContent?.trim(), d.open]);

  it("unfolds the value and its members, and folds from the third level down", () => {
    const { container } = render(<JsonViewer value={{ site: { links: [{ to: "b", cost: 10 }] }, none: [], note: null }} />);
    expect(levels(container)).toEqual([
      ["{ 3 keys }", true],
      ['"site": { 1 key }', true],
      ['"links": [ 1 item ]', false],
      ["{ 2 keys }", false],
    ]);
    expect(container.textContent).toContain('"none": []');
    expect(container.textContent).toContain('"cost": 10');
    fireEvent.click(screen.getByText('"links":'));
    expect(levels(container)[2][1]).toBe(true);
  });

  it.each([
    ["a string", '"a string"'],
    [undefined, "undefined"],
    [{ at: new Date(0) }, '"1970-01-01T00:00:00.000Z"'],
  ])("shows %o as %s", (value, text) => {
    const { container } = render(<JsonViewer value={value} />);
    expect(container.textContent).toContain(text);
  });

  it("shows a value JSON cannot hold as its text", () => {
    const loop: Record<string, unknown> = {};
    loop.self = loop;
    const { container } = render(<JsonViewer value={loop} />);
    expect(container.textContent).toBe("[object Object]");
  });
});
