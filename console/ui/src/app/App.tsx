// The page: the update bar beside the gate, with the screens it leads to.
import { Frame } from "./frame/Frame";
import { Gate } from "./gate/Gate";
import { placeholderScreens } from "./placeholders";
import { UpdateBar } from "./update/UpdateBar";

export function App() {
  return (
    <>
      <UpdateBar />
      <Gate screens={{ ...placeholderScreens, frame: Frame }} />
    </>
  );
}
