// "About": what this is, where it runs, and the principle it keeps.
import { surface } from "../../../shared/session/server";

export function AboutBlock() {
  return (
    <section className="frame-block" aria-label="About">
      <h2>About</h2>
      <dl className="frame-rows">
        <div><dt>Product</dt><dd>Vostrelane: a workstation across your tools</dd></div>
        <div><dt>App</dt><dd>{surface() === "desktop" ? "Desktop" : "Browser"}</dd></div>
        <div><dt>Principle</dt><dd>Every change through the change protocol; work stays in your own tools.</dd></div>
      </dl>
    </section>
  );
}
