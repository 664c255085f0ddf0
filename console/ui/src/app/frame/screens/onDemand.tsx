// Screens loaded on demand: each its own module, shown with a spinner while it loads.
import { lazy, Suspense, type ComponentType } from "react";

export function ScreenSpinner() {
  return (
    <div className="frame-screen-loading" role="status">
      <span className="frame-spinner" aria-hidden="true" />
      Loading…
    </div>
  );
}

/** Wraps a dynamic import as a screen: the module loads the first time the screen shows. */
export function onDemand<P extends object>(load: () => Promise<{ default: ComponentType<P> }>): ComponentType<P> {
  const Screen = lazy(load);
  return function OnDemandScreen(props: P) {
    return (
      <Suspense fallback={<ScreenSpinner />}>
        <Screen {...props} />
      </Suspense>
    );
  };
}
