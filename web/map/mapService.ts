// The service calls the map stores make, named and shaped as the REST
// client's methods so that the client itself can be handed in.

export interface RoadNetworkService {
  /** GET /map/roads, with "?v=" and the version when one is given. */
  getRoadNetwork(version?: number): Promise<unknown>;
}

export interface MapAreasService {
  /** GET /map/areas. */
  getMapAreas(): Promise<unknown>;
}

export type MapService = RoadNetworkService & MapAreasService;

const notConnected = () => Promise.reject(new Error('the REST client is not connected to the map stores'));

/** Stands in until the REST client is handed to the providers; every call fails and is retried. */
export const unconnectedMapService: MapService = {
  getRoadNetwork: notConnected,
  getMapAreas: notConnected,
};
