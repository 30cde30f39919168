// The GPS guidance that responding to a call drives. The main page's GPS session offers itself here while it
// runs; until one does, and always in a browser, responding only sets the duty status.

export interface CallDestination {
  x: number;
  y: number;
  label: string;
  callNumber: number;
}

export interface CallNavigation {
  startNavigation(destination: CallDestination): void;
  cancelNavigation(): void;
  isNavigatingToCall(callNumber: number): boolean;
}

let current: CallNavigation | null = null;

/** Makes `navigation` the page's guidance; the returned function withdraws it again. */
export function provideCallNavigation(navigation: CallNavigation): () => void {
  current = navigation;
  return () => {
    if (current === navigation) current = null;
  };
}

export const callNavigation = (): CallNavigation | null => current;
