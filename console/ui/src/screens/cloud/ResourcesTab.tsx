// Everything found in the cloud accounts: the list of things of kind cloud_resource, embedded.
import { ThingList } from "../knowledge/ThingList";

export function ResourcesTab() {
  return <ThingList kind="cloud_resource" embedded />;
}
