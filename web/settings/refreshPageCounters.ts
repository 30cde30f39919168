// The window's own fetch of the page counters: each count is asked for once when its condition holds as the
// window opens, and again each time the condition becomes true later. A failed fetch keeps the old count,
// except the beta inbox's, whose counts go to 0; while the window is open the realtime store may ask for
// the beta counts again.
import { createEffect, on, onCleanup, type Accessor } from 'solid-js';
import { PermissionFlag } from '../channels/permissions';
import { refreshBetaCounters } from '../community/beta/betaCounters';
import type { apiClient } from '../foundation/api/apiClient';
import { registerBetaInboxReload, setPageCount } from './pageCounters';
import type { SettingsVisibility } from './settingsCatalog';

export type PageCounterService = Pick<
  typeof apiClient,
  'listBetaApplications' | 'betaInbox' | 'listRoadProposals' | 'listStructureProposals' | 'listBanners'
>;

const pendingIn = (list: unknown) =>
  Array.isArray(list)
    ? list.filter((item) => (item as { status?: unknown } | null)?.status === 'pending').length
    : undefined;
const number = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : undefined);

function fetchOnceTrue(condition: () => boolean, fetch: () => Promise<void>) {
  createEffect(
    on(condition, (holds, held) => {
      if (holds && !held)
        fetch().catch((error: unknown) => console.warn('settings page count failed', error));
    }),
  );
}

export function refreshPageCounters(
  context: Accessor<SettingsVisibility>,
  service: PageCounterService,
): void {
  const set = (counter: Parameters<typeof setPageCount>[0], value: number | undefined) => {
    if (value !== undefined) setPageCount(counter, value);
  };

  fetchOnceTrue(
    () => context().bypass,
    async () => set('betaApplications', pendingIn((await service.listBetaApplications())?.applications)),
  );
  const refreshBeta = () => refreshBetaCounters(service.betaInbox);
  fetchOnceTrue(() => context().betaMember, refreshBeta);
  onCleanup(
    registerBetaInboxReload(() => {
      if (context().betaMember) void refreshBeta();
    }),
  );
  fetchOnceTrue(
    () => context().bypass && context().gps,
    async () => {
      const answer = await service.listRoadProposals('pending');
      const pending = number(answer?.pending);
      set(
        'gpsProposals',
        pending ?? (Array.isArray(answer?.proposals) ? answer.proposals.length : undefined),
      );
    },
  );
  fetchOnceTrue(
    () => context().can(PermissionFlag.MANAGE_STRUCTURE_PROPOSALS),
    async () => set('structureProposals', pendingIn((await service.listStructureProposals())?.proposals)),
  );
  fetchOnceTrue(
    () => context().bypass,
    async () => set('banners', number((await service.listBanners('pending'))?.pending)),
  );
}
