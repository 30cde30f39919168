// The numbers of things waiting for a member with review rights, shown beside the pages that list them. The
// realtime store keeps them current; the beta inbox registers its own reload, since only that page knows how.
import { createSignal } from 'solid-js';

export type PageCounter = 'banners' | 'structureProposals' | 'gpsProposals';

const [counts, setCounts] = createSignal<Record<PageCounter, number>>({
  banners: 0,
  structureProposals: 0,
  gpsProposals: 0,
});

export const pageCount = (counter: PageCounter) => counts()[counter];

export function setPageCount(counter: PageCounter, value: number): void {
  setCounts((current) => (current[counter] === value ? current : { ...current, [counter]: value }));
}

let betaInboxReload: (() => void) | null = null;

/** Registers the beta inbox's count reload; answers its removal. */
export function registerBetaInboxReload(reload: () => void): () => void {
  betaInboxReload = reload;
  return () => {
    if (betaInboxReload === reload) betaInboxReload = null;
  };
}

export const reloadBetaInboxCounts = () => betaInboxReload?.();
