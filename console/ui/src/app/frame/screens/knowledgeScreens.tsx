// The knowledge and organisation screens as the frame shows them: the route's tab or focus,
// the experience and lens chosen, and who may change the organisation's choices.
import { ConflictsScreen } from "../../../screens/knowledge/ConflictsScreen";
import { GraphScreen } from "../../../screens/knowledge/GraphScreen";
import { LearnedScreen } from "../../../screens/knowledge/LearnedScreen";
import { PulseScreen } from "../../../screens/knowledge/PulseScreen";
import { KeysScreen } from "../../../screens/organisation/KeysScreen";
import { ModelsScreen } from "../../../screens/organisation/ModelsScreen";
import { UsageScreen } from "../../../screens/organisation/UsageScreen";
import { may } from "../../../shared/session/accountStore";
import { useAccount } from "../../../shared/session/useStores";
import type { Ability } from "../../../shared/types/session";
import { useExperience, useLens } from "../prefs/usePreference";
import { navigate } from "../routing/useRoute";
import type { Route } from "../routing/route";

export function LearnedClaim({ route }: { route: Route }) {
  return <LearnedScreen tab={route.tab === "problems" ? "problems" : "patterns"} onTab={(tab) => navigate({ name: "learned", tab })} />;
}

export function ConflictsClaim({ route }: { route: Route }) {
  const [experience] = useExperience();
  return <ConflictsScreen focus={route.id} engineer={experience === "engineer"} />;
}

export function PulseClaim() {
  const [experience] = useExperience();
  const [lens] = useLens();
  return <PulseScreen lens={lens || undefined} engineer={experience === "engineer"} />;
}

/** Abilities only hide controls; without a signed-in person, as on a console nobody signs in to, all show. */
function useMay(ability: Ability): boolean {
  const account = useAccount();
  return account == null || may(account, ability);
}

export function KeysClaim() {
  const [experience] = useExperience();
  return <KeysScreen mayChange={useMay("change_policy")} engineer={experience === "engineer"} />;
}

export function UsageClaim() {
  return <UsageScreen mayViewUsage={useMay("view_usage")} />;
}

export function GraphClaim({ route }: { route: Route }) {
  const [experience] = useExperience();
  return <GraphScreen start={route.id} engineer={experience === "engineer"} onStart={(id) => navigate({ name: "graph", id })} />;
}

export function ModelsClaim() {
  const [experience] = useExperience();
  return <ModelsScreen mayChange={useMay("change_policy")} engineer={experience === "engineer"} />;
}
