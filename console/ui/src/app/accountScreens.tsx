// The account screens the gate leads to, and the frame (or, for an AI app's
// request, the page that answers it without the frame).
import { ConnectAiPage } from "../screens/security/ConnectAiPage";
import { Frame } from "./frame/Frame";
import { useRoute } from "./frame/routing/useRoute";
import type { GateScreens } from "./gate/gateScreens";
import { JoinStep } from "./gate/steps/JoinStep";
import { PasswordOwedStep } from "./gate/steps/PasswordOwedStep";
import { RecoveryStep } from "./gate/steps/RecoveryStep";
import { RequiredAuthenticatorStep } from "./gate/steps/RequiredAuthenticatorStep";
import { SecondFactorStep } from "./gate/steps/SecondFactorStep";

function FrameOrAiPage() {
  const route = useRoute();
  return route.name === "connect-ai" ? <ConnectAiPage request={route.request} /> : <Frame />;
}

export const accountScreens: GateScreens = {
  frame: FrameOrAiPage,
  secondFactor: SecondFactorStep,
  passwordOwed: PasswordOwedStep,
  requiredAuthenticator: RequiredAuthenticatorStep,
  recovery: RecoveryStep,
  invitation: JoinStep,
};
