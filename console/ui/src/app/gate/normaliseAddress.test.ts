// Server addresses as people type them, and the origin each becomes.
import { describe, expect, it } from "vitest";
import { normaliseAddress } from "./normaliseAddress";

describe("address normalisation", () => {
  it.each([
    ["HTTPS:/Ops.Example.COM/path/x?y=1#z", "https://ops.example.com", true],
    ["https://ops.example.com/", "https://ops.example.com", false],
    ["https://ops.example.com", "https://ops.example.com", false],
    ["  ops.example .com ", "https://ops.example.com", true],
    ["http//ops.example.com", "http://ops.example.com", true],
    ["https:ops.example.com:8443", "https://ops.example.com:8443", true],
    ["192.168.1.20:8000", "http://192.168.1.20:8000", true],
    ["172.16.0.5", "http://172.16.0.5", true],
    ["172.31.9.9", "http://172.31.9.9", true],
    ["172.32.0.1", "https://172.32.0.1", true],
    ["10.1.2.3:8000/x", "http://10.1.2.3:8000", true],
    ["127.0.0.1:8000", "http://127.0.0.1:8000", true],
    ["localhost:8000", "http://localhost:8000", true],
    ["LOCALHOST", "http://localhost", true],
    // names that merely start like a local address are public names
    ["localhost.example.com", "https://localhost.example.com", true],
    ["10.example.com", "https://10.example.com", true],
    ["192.168.example.com", "https://192.168.example.com", true],
  ])("%j becomes %j", (typed, address, repaired) => {
    expect(normaliseAddress(typed)).toEqual({ address, problem: null, repaired });
  });

  it.each([
    ["", "Enter the server’s address."],
    ["   ", "Enter the server’s address."],
    ["vostrelane", "That address has no domain. It looks like https://vostrelane.example.com"],
    ["https://exa mple", "That address has no domain. It looks like https://vostrelane.example.com"],
    ["https://", "That is not a web address. It looks like https://vostrelane.example.com"],
    ["ops.example.com:99999", "That is not a web address. It looks like https://vostrelane.example.com"],
  ])("%j has the problem %j", (typed, problem) => {
    expect(normaliseAddress(typed)).toMatchObject({ address: null, problem });
  });
});
