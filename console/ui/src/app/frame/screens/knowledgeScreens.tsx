// The knowledge and organisation screens as the frame shows them: the route's tab or focus,
// the experience and lens chosen, and who may change the organisation's choices.
import { ConflictsScreen } from "../../../screens/knowledge/ConflictsScreen";
import { LearnedScreen } from "../../../screens/knowledge/LearnedScreen";
import { PulseScreen } from "../../../screens/knowledge/PulseScreen";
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
