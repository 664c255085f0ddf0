// The page: the update bar beside the gate, with the screens it leads to.
import { accountScreens } from "./accountScreens";
import { Gate } from "./gate/Gate";
import { UpdateBar } from "./update/UpdateBar";

export function App() {
  return (
    <>
      <UpdateBar />
      <Gate screens={accountScreens} />
    </>
  );
}
