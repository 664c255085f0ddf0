// The Tools screens as the frame shows them: who may change what, the
// experience chosen, and the route's tab.
import { useAccount } from "../../../shared/session/useStores";
import { ConnectionsScreen } from "../../../screens/connections/ConnectionsScreen";
import { StoreScreen } from "../../../screens/store/StoreScreen";
import { useExperience } from "../prefs/usePreference";
import { navigate } from "../routing/useRoute";
import type { Route } from "../routing/route";

function useMayChangePolicy(): boolean {
  const account = useAccount();
  return Boolean(account?.may.some((m) => m.ability === "change_policy"));
}

export function ConnectionsClaim({ route }: { route: Route }) {
  const [experience] = useExperience();
  return (
    <ConnectionsScreen admin={useMayChangePolicy()} engineer={experience === "engineer"} opened={route.id}
      onOpen={(id) => navigate(id ? { name: "connections", id } : { name: "connections" })} />
  );
}

export function StoreClaim({ route }: { route: Route }) {
  const [experience] = useExperience();
  return <StoreScreen tab={route.tab} engineer={experience === "engineer"} onTab={(tab) => navigate({ name: "store", tab })} />;
}
