// The side bar as people see it: badges, the folded rail's initials and tooltips, favourites.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { buildSidebar } from "./buildSidebar";
import { Sidebar } from "./Sidebar";

afterEach(cleanup);

const groups = buildSidebar({
  experience: "engineer", abilities: null, simulator: false, pinned: [],
  catalog: [{ kind: "customer", plural: "Customers", count: 35, declared: true }],
});
const props = {
  groups, route: { name: "case", id: "x" }, fragment: "#/case/x", pinned: ["#/cases"],
  badges: { cases: 120, changes: 3, learned: 0 }, onFold: () => undefined, onTogglePin: () => undefined,
};

describe("Sidebar", () => {
  it("shows badges, marks the current item and offers to fold", () => {
    render(<Sidebar {...props} folded={false} />);
    const cases = screen.getByRole("link", { name: /^Cases/ });
    expect(cases.getAttribute("aria-current")).toBe("page");
    expect(cases.textContent).toContain("120");
    expect(screen.getByRole("link", { name: /^What was learned/ }).textContent).not.toMatch(/\d/);
    expect(screen.getAllByRole("button", { name: "Remove from favourites" })).toHaveLength(1);
    screen.getByRole("button", { name: "Fold the side bar" });
  });

  it("folds to a rail with initials for lists, 99+ and tooltips", () => {
    render(<Sidebar {...props} folded={true} />);
    const cases = screen.getByTitle("Cases (99+)");
    expect(cases.textContent).toContain("99+");
    expect(screen.getByTitle("Customers").textContent).toContain("Cu");
    expect(screen.queryByRole("button", { name: "Add to favourites" })).toBeNull();
    expect(screen.getByRole("button", { name: "Open the side bar" }).textContent).toBe("» Open the side bar");
  });

  it("stars an item", () => {
    const onTogglePin = vi.fn();
    render(<Sidebar {...props} folded={false} onTogglePin={onTogglePin} />);
    fireEvent.click(screen.getAllByRole("button", { name: "Add to favourites" })[0]);
    expect(onTogglePin).toHaveBeenCalledWith("#/home");
  });
});
