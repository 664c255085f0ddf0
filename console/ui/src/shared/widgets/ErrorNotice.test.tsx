// The error box's headline and Retry by status.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "../api/ApiError";
import { ErrorNotice } from "./ErrorNotice";

afterEach(cleanup);

describe("error notice", () => {
  it.each([
    [0, "Could not reach the Vostrelane server", true],
    [401, "Your session has ended", false],
    [403, "Not allowed", false],
    [404, "Not found", false],
    [409, "Changed by someone else meanwhile", true],
    [422, "Not done", false],
    [429, "Too many requests: wait a moment", true],
    [500, "The server could not do this", true],
    [503, "The server could not do this", true],
  ])("status %d reads %j", (status, title, retry) => {
    render(<ErrorNotice error={new ApiError(status, "The server's own words.")} onRetry={() => undefined} />);
    expect(screen.getByRole("alert").textContent).toContain(title + "The server's own words.");
    expect(screen.queryByRole("button", { name: "Retry" }) !== null).toBe(retry);
  });
});
