// Tells each card once when it comes within a margin of the visible part of the scrolling grid, so that
// thumbnails are made only for what the member may soon see. One observer serves every card of a grid.

export type WatchNear = (element: Element, onNear: () => void) => () => void;

/** `root` is the scrolling element, read each time a card is watched. */
export function createNearWatcher(root: () => Element | undefined, marginPx: number) {
  const waiting = new Map<Element, () => void>();
  let observer: IntersectionObserver | undefined;
  let observedRoot: Element | undefined;

  const seen = (entries: IntersectionObserverEntry[]) => {
    for (const entry of entries) {
      const onNear = waiting.get(entry.target);
      if (!entry.isIntersecting || !onNear) continue;
      waiting.delete(entry.target);
      observer?.unobserve(entry.target);
      onNear();
    }
  };

  // A grid drawn anew is another scrolling element: the cards still waiting move to an observer of it.
  const observerFor = (scroller: Element | undefined) => {
    if (observer && observedRoot === scroller) return observer;
    observer?.disconnect();
    observedRoot = scroller;
    observer = new IntersectionObserver(seen, { root: scroller, rootMargin: `${marginPx}px` });
    for (const element of waiting.keys()) observer.observe(element);
    return observer;
  };

  const watch: WatchNear = (element, onNear) => {
    const current = observerFor(root());
    waiting.set(element, onNear);
    current.observe(element);
    return () => {
      if (waiting.delete(element)) observer?.unobserve(element);
    };
  };

  return { watch, dispose: () => observer?.disconnect() };
}
