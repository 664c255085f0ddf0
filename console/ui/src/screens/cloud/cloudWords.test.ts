import { describe, expect, it } from "vitest";
import { pluralCount } from "../../shared/text/format";
import { canSendSetup, cloudHeadline, cloudHealth, isSetupName, plainType, providerName, typedName } from "./cloudWords";
import type { CloudOverview, CloudTemplate } from "./types";

const view = (counts: Partial<CloudOverview["counts"]>): CloudOverview => ({
  counts: { setups: 0, live: 0, waiting: 0, drifted: 0, resources: 0, unmanaged: 0, accounts: 0, ...counts },
  tool_ready: true, drift: [], setups: [], by_type: [], templates: [], accounts: [], inventories: [],
});

describe("the cloud headline and health", () => {
  it.each([
    [{ drifted: 1, waiting: 2 }, "1 setup changed outside the platform", "Needs you"],
    [{ drifted: 2 }, "2 setups changed outside the platform", "Needs you"],
    [{ waiting: 1, live: 3 }, "1 change waiting for approval", "Needs you"],
    [{ waiting: 2 }, "2 changes waiting for approval", "Needs you"],
    [{ live: 1 }, "1 cloud setup live", "All good"],
    [{ live: 4, resources: 9 }, "4 cloud setups live", "All good"],
    [{ resources: 1, unmanaged: 1 }, "1 resource in your cloud, 1 not managed here", "All good"],
    [{ resources: 1200, unmanaged: 3 }, `${pluralCount(1200, "resource")} in your cloud, 3 not managed here`, "All good"],
    [{}, "Nothing is set up in a cloud yet", "All good"],
  ])("%j reads %j", (counts, headline, health) => {
    expect(cloudHeadline(view(counts))).toBe(headline);
    expect(cloudHealth(view(counts)).label).toBe(health);
  });
  it("reads Cloud before the overview came", () => expect(cloudHeadline(undefined)).toBe("Cloud"));
});

describe("resource types in simple mode", () => {
  it.each([
    ["aws_s3_bucket", "S3 bucket"],
    ["azurerm_virtual_network", "Virtual network"],
    ["google_storage_bucket", "Storage bucket"],
    ["Microsoft.Storage/storageAccounts", "StorageAccounts"],
    ["Microsoft.Network/virtualNetworks/subnets", "VirtualNetworks subnets"],
    ["terraform_data", "Terraform data"],
  ])("%s reads %s", (type, plain) => expect(plainType(type)).toBe(plain));
});

describe("providers", () => {
  it.each([
    ["aws", "AWS"], ["azure", "Azure"], ["azurerm", "Azure"], ["google", "Google Cloud"], ["terraform", "Built in"],
    ["builtin", "Built in"], [null, "No cloud needed"], ["", "No cloud needed"],
  ])("%j is %s", (provider, name) => expect(providerName(provider)).toBe(name));
});

describe("the setup's name", () => {
  it.each([
    ["a", false], ["ab", true], ["a" + "b".repeat(40), true], ["a" + "b".repeat(41), false], ["1ab", false],
    ["shop-backup", true], ["shop_backup", false], ["-shop", false],
  ])("%j is %s", (name, ok) => expect(isSetupName(name)).toBe(ok));
  it("is lowered as typed", () => expect(typedName("Shop-Backup")).toBe("shop-backup"));
});

describe("when the new setup can be sent", () => {
  const template: CloudTemplate = {
    template: "t", label: "T", about: "", provider: "aws",
    fields: [
      { name: "region", label: "Region", type: "choice", values: ["af-south-1"] },
      { name: "prefix", label: "Prefix", type: "text", optional: true },
    ],
  };
  it.each([
    [{ name: "shop", account: "shop-aws", typed: { region: "af-south-1" } }, true],
    [{ name: "s", account: "shop-aws", typed: { region: "af-south-1" } }, false],
    [{ name: "shop", account: "", typed: { region: "af-south-1" } }, false],
    [{ name: "shop", account: "shop-aws", typed: { region: " " } }, false],
  ])("%j: %s", (input, ok) => expect(canSendSetup({ template, ...input })).toBe(ok));
  it("needs no account without a provider", () =>
    expect(canSendSetup({ template: { ...template, provider: null }, name: "shop", account: "", typed: { region: "x" } })).toBe(true));
});
