// The shell's notification client: permission and showing, over the command bridge.
type Bridge = { invoke(command: string, args?: object): Promise<unknown> };

function bridge(): Bridge {
  const found = (window as unknown as { __VOSTRELANE_IPC__?: Bridge }).__VOSTRELANE_IPC__;
  if (!found) throw new Error("no command bridge");
  return found;
}

export async function showNotification(title: string, body: string): Promise<void> {
  let granted = (await bridge().invoke("notification.permission")) === true;
  if (!granted) granted = (await bridge().invoke("notification.request_permission")) === "granted";
  if (granted) await bridge().invoke("notification.show", { title, body });
}
