// Desktop notifications: through the shell on the desktop (asking for permission once),
// in a browser only when the page already has permission. Failures are silent.
export async function notify(title: string, body: string): Promise<void> {
  try {
    if (window.__VOSTRELANE_IPC__) {
      const shell = await import("../../../shared/shell/notification");
      let granted = (await shell.notificationPermission()) === true;
      if (!granted) granted = (await shell.requestNotificationPermission()) === "granted";
      if (granted) await shell.showNotification(title, body);
      return;
    }
    if (typeof Notification !== "undefined" && Notification.permission === "granted") {
      new Notification(title, { body });
    }
  } catch {
    // a notification that cannot be shown is not worth an error
  }
}
