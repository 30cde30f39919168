// The main page's one copy of the road network, as reactive values for the
// views. The refresh rules live in roadNetworkSync.
import { createContext, createSignal, onCleanup, useContext, type ParentProps } from 'solid-js';
import { getShell } from '../shell/shell';
import { apiClient } from '../foundation/api/apiClient';
import type { RoadNetworkService } from './mapService';
import type { RoadNetwork, RoadNetworkRecord } from './roadNetwork';
import { createRoadNetworkSync } from './roadNetworkSync';
import { localTextStore, type TextStore } from '../foundation/textStore';

export interface RoadNetworkStore {
  network(): RoadNetwork;
  networkVersion(): number;
  networkUpdatedAt(): number;
  /** As `network`, and marks the network as wanted so that a browser loads it too. */
  openRoadNetwork(): RoadNetwork;
  refreshRoadNetwork(full?: boolean, open?: boolean): Promise<boolean>;
  applyRoadNetwork(record: RoadNetworkRecord): void;
  /** The realtime "roads" message: the network changed on the service. */
  handleRoadsMessage(): void;
}

export function createRoadNetworkStore(
  service: RoadNetworkService,
  storage: TextStore = localTextStore,
): RoadNetworkStore {
  const sync = createRoadNetworkSync({
    service,
    storage,
    inHost: () => getShell() !== null,
    onChange: (next) => setState(next),
  });
  const [state, setState] = createSignal(sync.current());
  onCleanup(() => sync.dispose());
  const read = () => {
    sync.noteRead();
    return state();
  };
  return {
    network: () => read().network,
    networkVersion: () => read().version,
    networkUpdatedAt: () => state().updatedAt,
    openRoadNetwork() {
      sync.open();
      return state().network;
    },
    refreshRoadNetwork: (full, open) => sync.refresh(full, open),
    applyRoadNetwork: (record) => sync.apply(record),
    handleRoadsMessage: () => sync.roadsChanged(),
  };
}

const RoadNetworkContext = createContext<RoadNetworkStore>();

export interface RoadNetworkProviderProps {
  service?: RoadNetworkService;
  /** Subscribes to the realtime "roads" message; answers the unsubscribe. */
  onRoadsMessage?: (listener: () => void) => () => void;
}

export function RoadNetworkProvider(props: ParentProps<RoadNetworkProviderProps>) {
  const store = createRoadNetworkStore(props.service ?? apiClient);
  const unsubscribe = props.onRoadsMessage?.(() => store.handleRoadsMessage());
  if (unsubscribe) onCleanup(unsubscribe);
  return <RoadNetworkContext.Provider value={store}>{props.children}</RoadNetworkContext.Provider>;
}

export function useRoadNetwork(): RoadNetworkStore {
  const store = useContext(RoadNetworkContext);
  if (!store) throw new Error('useRoadNetwork must be used inside a RoadNetworkProvider');
  return store;
}
