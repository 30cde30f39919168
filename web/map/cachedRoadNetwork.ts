// The overlay windows never download the network: they read the copy the
// main page left in local storage, and read it again when the main page
// reports a newer version.
import { readRoadNetworkRecord } from './roadNetworkDoor';
import { emptyRoadNetwork, ROAD_NETWORK_STORAGE_KEY, type RoadNetwork } from './roadNetwork';
import { localTextStore, type TextStore } from '../foundation/textStore';

export interface CachedRoadNetworkReader {
  read(): RoadNetwork;
  sync(version?: number): void;
}

export function createCachedRoadNetworkReader(storage: TextStore): CachedRoadNetworkReader {
  let network: RoadNetwork | null = null;
  let version = -1;
  // The copy is replaced only for another version, so the graph and shapes
  // built from it stay cached while the main page keeps the same one.
  const reload = () => {
    const record = readRoadNetworkRecord(storage.read(ROAD_NETWORK_STORAGE_KEY));
    if (record && (network === null || record.version !== version)) {
      network = record.network;
      version = record.version;
    }
    network ??= emptyRoadNetwork();
  };
  return {
    read() {
      if (network === null) reload();
      return network!;
    },
    sync(next) {
      if (next !== undefined && next !== version) reload();
    },
  };
}

const pageReader = createCachedRoadNetworkReader(localTextStore);

export const readCachedRoadNetwork = (): RoadNetwork => pageReader.read();
export const syncCachedRoadNetwork = (version?: number): void => pageReader.sync(version);
