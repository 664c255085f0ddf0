import { afterEach, describe, expect, it } from "vitest";
import { chooseServer } from "../session/server";
import { oauthCallbackAddress, sourceWebhookAddress } from "./shownAddresses";

describe("addresses shown to the person", () => {
  afterEach(() => chooseServer(null));

  it.each([
    ["https://noc.isp.example/", "https://noc.isp.example"],
    [null, window.location.origin],
  ])("with the server %j they are under %j", (server, origin) => {
    chooseServer(server);
    expect(sourceWebhookAddress("alerts hook")).toBe(`${origin}/api/sources/alerts%20hook/webhook`);
    expect(oauthCallbackAddress()).toBe(`${origin}/api/connectors/oauth/callback`);
  });
});
