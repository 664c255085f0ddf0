// Desktop notifications: through the shell on the desktop (asking for permission once),
// in a browser only when the page already has permission. Failures are silent.
type Bridge = { invoke(command: string, args?: object): Promise<unknown> };

function bridge(): Bridge | undefined {
  return (window as unknown as { __VOSTRELANE_IPC__?: Bridge }).__VOSTRELANE_IPC__;
}

export async function notify(title: string, body: string): Promise<void> {
  try {
    if (bridge()) {
      const shell = await import("./notification");
      await shell.showNotification(title, body);
      return;
    }
    if (typeof Notification !== "undefined" && Notification.permission === "granted") {
      new Notification(title, { body });
    }
  } catch {
    // a notification that cannot be shown is not worth an error
  }
}
