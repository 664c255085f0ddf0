// The shell's table, drawer, figures and header as a person meets them.
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Figures } from "./Figures";
import { SpaceDrawer } from "./SpaceDrawer";
import { SpaceHeader } from "./SpaceHeader";
import { SpaceTable, type SpaceColumn } from "./SpaceTable";

afterEach(() => {
  cleanup();
  localStorage.clear();
});

type Device = { id: string; name: string; ports: number | null };
const devices: Device[] = [
  { id: "d1", name: "kyalami", ports: 8 },
  { id: "d2", name: "Alpha", ports: null },
  { id: "d3", name: "midrand", ports: 24 },
];
const columns: SpaceColumn<Device>[] = [
  { key: "name", label: "Name", value: (d) => d.name },
  { key: "ports", label: "Ports", value: (d) => d.ports, engineer: true },
];
const names = () => screen.getAllByRole("row").slice(1).map((row) => within(row).getAllByRole("cell")[0].textContent);

describe("space table", () => {
  it("sorts on a click, toggles, and opens the focused row with Enter", () => {
    const opened = vi.fn();
    render(<SpaceTable label="Devices" columns={columns} rows={devices} rowKey={(d) => d.id} selected="d3" onOpen={opened} />);
    fireEvent.click(screen.getByRole("button", { name: "Ports" }));
    expect(names()).toEqual(["kyalami", "midrand", "Alpha"]);
    expect(screen.getByRole("columnheader", { name: /Ports/ }).getAttribute("aria-sort")).toBe("ascending");
    fireEvent.click(screen.getByRole("button", { name: /Ports/ }));
    expect(names()).toEqual(["midrand", "kyalami", "Alpha"]);
    fireEvent.click(screen.getByRole("button", { name: "Name" }));
    expect(names()).toEqual(["Alpha", "kyalami", "midrand"]);
    const row = screen.getAllByRole("row")[3];
    expect(row.getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(row, { key: "Enter" });
    expect(opened).toHaveBeenCalledWith(devices[2]);
  });

  it("hides engineer-only columns in the simple mode, and says when it is empty", () => {
    localStorage.setItem("vostrelane.experience", "simple");
    const { rerender } = render(<SpaceTable label="Devices" columns={columns} rows={devices} rowKey={(d) => d.id} />);
    expect(screen.queryByRole("columnheader", { name: /Ports/ })).toBeNull();
    rerender(<SpaceTable label="Devices" columns={columns} rows={[]} rowKey={(d) => d.id} />);
    screen.getByText("Nothing here.");
  });
});

describe("drawer", () => {
  it("closes on Escape and hands its question to the assistant", () => {
    const closed = vi.fn();
    const asked = vi.fn();
    window.addEventListener("vostrelane:ask", asked);
    render(
      <SpaceDrawer eyebrow="Device" title="kyalami-sector-2" question="Why is kyalami-sector-2 slow?" onClose={closed}>
        body
      </SpaceDrawer>,
    );
    screen.getByRole("dialog", { name: "kyalami-sector-2" });
    fireEvent.click(screen.getByRole("button", { name: "Ask about this" }));
    expect((asked.mock.calls[0][0] as CustomEvent).detail).toEqual({ question: "Why is kyalami-sector-2 slow?" });
    fireEvent.keyDown(document, { key: "Escape" });
    expect(closed).toHaveBeenCalledTimes(1);
    window.removeEventListener("vostrelane:ask", asked);
  });
});

describe("header and figures", () => {
  it("marks the active tab, counts in brackets, and makes a figure with a target a button", () => {
    render(
      <>
        <SpaceHeader
          domain="security"
          headline="Two findings need you"
          health={{ label: "Needs you", tone: "major" }}
          tabs={[{ id: "overview", label: "Overview" }, { id: "cases", label: "Cases", count: 2, tone: "major" }]}
          tab="cases"
        />
        <Figures figures={[{ label: "Open cases", value: 2, sub: "one overnight", tone: "major", href: "#/space/security/cases" }, { label: "Devices", value: 9 }]} />
      </>,
    );
    const cases = screen.getByRole("link", { name: "Cases (2)" });
    expect(cases.getAttribute("aria-current")).toBe("page");
    expect(cases.getAttribute("href")).toBe("#/space/security/cases");
    expect(screen.getByRole("link", { name: "Overview" }).getAttribute("href")).toBe("#/space/security");
    fireEvent.click(screen.getByRole("button", { name: /Open cases/ }));
    expect(window.location.hash).toBe("#/space/security/cases");
    expect(screen.queryByRole("button", { name: /Devices/ })).toBeNull();
    screen.getByRole("button", { name: "Ask" });
  });
});
