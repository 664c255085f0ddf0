// Sign-in security: the person's passkeys, authenticator, password, sessions and AI.
import { useEffect, useState } from "react";
import { api } from "../../shared/api/client";
import { may } from "../../shared/session/accountStore";
import { signOut } from "../../shared/session/signOut";
import { useAccount } from "../../shared/session/useStores";
import type { AuthConfig } from "../../shared/types/session";
import { AiBlock } from "./AiBlock";
import { AuthenticatorBlock } from "./AuthenticatorBlock";
import { PasskeysBlock } from "./PasskeysBlock";
import { PasswordBlock } from "./PasswordBlock";
import { SessionsBlock } from "./SessionsBlock";
import "./security.css";

export function SecurityScreen() {
  const account = useAccount();
  const [config, setConfig] = useState<AuthConfig | null>(null);
  useEffect(() => {
    const controller = new AbortController();
    api.authConfig(controller.signal).then((loaded) => !controller.signal.aborted && setConfig(loaded), () => undefined);
    return () => controller.abort();
  }, []);
  if (!account) return <p className="loading-line">Loading…</p>;
  return (
    <div className="security-screen">
      <header className="frame-screen-head">
        <p className="frame-eyebrow">Organisation</p>
        <h1>Security</h1>
        <p className="frame-muted">Signed in as {account.person} ({account.username}), {account.label}.</p>
        <button type="button" onClick={() => void signOut()}>Sign out</button>
      </header>
      <PasskeysBlock />
      <AuthenticatorBlock account={account} />
      <PasswordBlock account={account} />
      <SessionsBlock />
      {may(account, "use_mcp") && <AiBlock config={config} />}
    </div>
  );
}
