// Keeps the main page's copy of the road network current: the cached record
// at start, versioned downloads on a timer, a full download when the service
// says the roads changed. Pure logic; the Solid store mirrors its state.
import { createPeriodicRefresh } from './periodicRefresh';
import { admitRoadNetwork, readRoadNetworkRecord } from './roadNetworkDoor';
import type { RoadNetworkService } from './mapService';
import {
  emptyRoadNetwork,
  ROAD_NETWORK_STORAGE_KEY,
  type RoadNetwork,
  type RoadNetworkRecord,
} from './roadNetwork';
import type { TextStore } from '../foundation/textStore';

export interface RoadNetworkState {
  network: RoadNetwork;
  /** −1 before any load. */
  version: number;
  /** 0 when unknown. */
  updatedAt: number;
}

export interface RoadNetworkSyncOptions {
  service: RoadNetworkService;
  storage: TextStore;
  /** Outside the desktop host the network is fetched only once a view asks for it. */
  inHost: () => boolean;
  onChange: (state: RoadNetworkState) => void;
}

export interface RoadNetworkSync {
  current(): RoadNetworkState;
  /** A view read the network: in the desktop host the first read starts the first load. */
  noteRead(): void;
  /** The live map wants the network, also in a browser. */
  open(): void;
  refresh(full?: boolean, open?: boolean): Promise<boolean>;
  apply(record: RoadNetworkRecord): void;
  /** The service announced a changed network. */
  roadsChanged(): void;
  dispose(): void;
}

function isUnchanged(answer: unknown): boolean {
  return typeof answer === 'object' && answer !== null && 'unchanged' in answer;
}

function recordFrom(answer: unknown): RoadNetworkRecord {
  const record = (typeof answer === 'object' && answer !== null ? answer : {}) as Partial<RoadNetworkRecord>;
  // Without a numeric version the record could be neither checked against
  // later versions nor read back from the cache at the next start.
  const admitted = typeof record.version === 'number' && admitRoadNetwork(record.network, 'service answer');
  if (!admitted) throw new Error('bad road network payload');
  const updatedAt = typeof record.updatedAt === 'number' ? record.updatedAt : 0;
  return { version: record.version as number, updatedAt, network: admitted.network };
}

export function createRoadNetworkSync(options: RoadNetworkSyncOptions): RoadNetworkSync {
  const { service, storage, inHost, onChange } = options;
  const cached = readRoadNetworkRecord(storage.read(ROAD_NETWORK_STORAGE_KEY));
  let state: RoadNetworkState = cached ?? { network: emptyRoadNetwork(), version: -1, updatedAt: 0 };
  let loadStarted = false;
  let wanted = false;
  const periodic = createPeriodicRefresh('[roads] refresh failed', () => void refresh());

  function apply(record: RoadNetworkRecord): void {
    if (record.version === state.version && record.network === state.network) return;
    storage.write(ROAD_NETWORK_STORAGE_KEY, JSON.stringify(record));
    state = { network: record.network, version: record.version, updatedAt: record.updatedAt };
    onChange(state);
  }

  function refresh(full = false, open = false): Promise<boolean> {
    if (!inHost() && !open && !wanted) return Promise.resolve(false);
    loadStarted = true;
    return periodic.run(async () => {
      const versioned = !full && state.version >= 0;
      const answer = await (versioned ? service.getRoadNetwork(state.version) : service.getRoadNetwork());
      if (!isUnchanged(answer)) apply(recordFrom(answer));
    });
  }

  return {
    current: () => state,
    noteRead() {
      if (!loadStarted && inHost()) void refresh();
    },
    open() {
      wanted = true;
      if (!loadStarted) void refresh(false, true);
    },
    refresh,
    apply,
    roadsChanged() {
      if (inHost()) void refresh(true);
    },
    dispose: () => periodic.cancel(),
  };
}
