// Shared pieces of the library's tests: listed clips, and a stand-in for the intersection observer that lets
// a test say which cards came near the visible part of the grid.
import { afterEach, beforeEach, vi } from 'vitest';
import type { ClipEntry } from './clipsBridge';

export function clipEntry(name: string, change: Partial<ClipEntry> = {}): ClipEntry {
  return {
    name,
    path: '/clips/' + name,
    size: 1024 * 1024,
    mtimeMs: Date.UTC(2025, 0, 2, 3, 4, 5),
    kind: 'recording',
    meta: null,
    hasEdit: false,
    ...change,
  };
}

class NearObserver {
  static made: NearObserver[] = [];
  readonly observed = new Set<Element>();
  constructor(
    readonly callback: IntersectionObserverCallback,
    readonly options: IntersectionObserverInit = {},
  ) {
    NearObserver.made.push(this);
  }
  observe(element: Element) {
    this.observed.add(element);
  }
  unobserve(element: Element) {
    this.observed.delete(element);
  }
  disconnect() {
    this.observed.clear();
  }
}

/** Installs the stand-in for each test of the file. */
export function useNearCards() {
  beforeEach(() => {
    NearObserver.made = [];
    vi.stubGlobal('IntersectionObserver', NearObserver);
  });
  afterEach(() => vi.unstubAllGlobals());
}

/** The observers the grid made, with their options and what they watch. */
export const nearObservers = () => NearObserver.made;

/** Reports the given watched elements (all of them when none are given) as near the visible area. */
export function nearCards(which?: (element: Element) => boolean) {
  for (const observer of NearObserver.made) {
    const entries = [...observer.observed]
      .filter((element) => !which || which(element))
      .map((target) => ({ target, isIntersecting: true }) as IntersectionObserverEntry);
    if (entries.length > 0) observer.callback(entries, observer as unknown as IntersectionObserver);
  }
}
