// The numbers of things waiting for the member, shown beside the pages that list them. The settings window
// fetches them once per condition, the pages that list the things keep them current, and so does the
// realtime store; the beta inbox registers its own reload, since only that page knows how.
import { createSignal } from 'solid-js';

export type PageCounter =
  'betaApplications' | 'betaBoard' | 'betaPolls' | 'gpsProposals' | 'banners' | 'structureProposals';

const [counts, setCounts] = createSignal<Record<PageCounter, number>>({
  betaApplications: 0,
  betaBoard: 0,
  betaPolls: 0,
  gpsProposals: 0,
  banners: 0,
  structureProposals: 0,
});

export const pageCount = (counter: PageCounter) => counts()[counter];

export function setPageCount(counter: PageCounter, value: number): void {
  setCounts((current) => (current[counter] === value ? current : { ...current, [counter]: value }));
}

/** The counter shown beside each settings page that has one. */
export const pageCounters: Readonly<Record<string, PageCounter>> = {
  betaProgram: 'betaApplications',
  betaBoard: 'betaBoard',
  betaPolls: 'betaPolls',
  gps: 'gpsProposals',
  banners: 'banners',
  proposals: 'structureProposals',
};

let betaInboxReload: (() => void) | null = null;

/** Registers the beta inbox's count reload; answers its removal. */
export function registerBetaInboxReload(reload: () => void): () => void {
  betaInboxReload = reload;
  return () => {
    if (betaInboxReload === reload) betaInboxReload = null;
  };
}

export const reloadBetaInboxCounts = () => betaInboxReload?.();
