// "New setup": the templates grouped by provider; one chosen (or a route id of the template,
// ":" and a setup's name) opens its form.
import { pluralCount } from "../../shared/text/format";
import { spaceHref } from "../spaces/shell/links";
import { useWording } from "../spaces/shell/useWording";
import { providerName } from "./cloudWords";
import { SetupForm } from "./SetupForm";
import type { CloudOverview, CloudTemplate } from "./types";

export function NewSetupTab({ data, chosen }: { data: CloudOverview; chosen?: string }) {
  const { simple } = useWording();
  const [templateId, setupName] = (chosen ?? "").split(":", 2);
  const template = data.templates.find((t) => t.template === templateId);
  if (template) {
    const existing = setupName ? data.setups.find((s) => s.workspace === setupName) : undefined;
    return <SetupForm key={chosen} data={data} template={template} existing={existing} />;
  }
  const groups = new Map<string, CloudTemplate[]>();
  for (const t of data.templates) {
    if (simple && !t.provider) continue;
    const name = providerName(t.provider);
    groups.set(name, [...(groups.get(name) ?? []), t]);
  }
  return (
    <div className="cloud-new">
      <p>
        Choose what to set up. Each is a template of the cloud pack: you fill a short form, the platform shows exactly what would be
        made, and nothing is made until it is approved.
      </p>
      {[...groups].map(([provider, templates]) => (
        <section key={provider} aria-label={provider}>
          <h2>{provider}</h2>
          <div className="cloud-cards">
            {templates.map((t) => (
              <a key={t.template} className="cloud-card" href={spaceHref("cloud", "new", t.template)}>
                <strong>{t.label}</strong>
                <span>{t.about}</span>
                {!simple && (
                  <span className="cloud-muted mono">
                    {t.template} · {pluralCount(t.fields.length, "setting")}
                  </span>
                )}
              </a>
            ))}
          </div>
        </section>
      ))}
    </div>
  );
}
