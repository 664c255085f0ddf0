// Desktop notifications through the shell.
import { invoke } from "./bridge";

export const notificationPermission = () => invoke<boolean>("notification.permission");
export const requestNotificationPermission = () => invoke<"granted" | "denied">("notification.request_permission");
export const showNotification = (title: string, body: string) => invoke<null>("notification.show", { title, body });
