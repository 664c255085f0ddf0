// Test page of the console. A copy that updates itself (started through an
// installation's current link) runs the update checks; any other copy runs the
// shell's checks. Either way the page paints itself by the verdict.
import { finish } from "./checks-c4ca4238.js";

const ipc = window.__VOSTRELANE_IPC__;
const offer = ipc
  ? await ipc.invoke("update.check").then((value) => ({ value }), (error) => ({ error }))
  : { error: "no bridge" };
if (ipc && !("error" in offer)) {
  const { updateChecks } = await import("./update-checks-eccbc87e.js");
  await updateChecks(ipc, offer.value);
} else {
  const { shellChecks } = await import("./shell-checks-c81e728d.js");
  await shellChecks(ipc);
}
finish();
