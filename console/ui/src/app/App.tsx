// The page: the gate, with the screens it leads to.
import { Frame } from "./frame/Frame";
import { Gate } from "./gate/Gate";
import { placeholderScreens } from "./placeholders";

export function App() {
  return <Gate screens={{ ...placeholderScreens, frame: Frame }} />;
}
