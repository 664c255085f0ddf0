// Who acts on a space: named (signed in, or a kept operator name) and allowed an ability.
// Abilities only hide or disable controls; without a signed-in person they are offered.
import { operatorName } from "../../../shared/api/attribution";
import { may } from "../../../shared/session/accountStore";
import { useAccount, useSession } from "../../../shared/session/useStores";
import type { Ability } from "../../../shared/types/session";

export function useActor(ability: Ability): { named: boolean; allowed: boolean } {
  const session = useSession();
  const account = useAccount();
  return {
    named: Boolean(session) || Boolean(operatorName()),
    allowed: !session || may(account, ability),
  };
}
