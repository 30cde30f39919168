// The service calls the map stores make, named and shaped as the REST
// client's methods: the providers use the client itself, tests hand in fakes.

export interface RoadNetworkService {
  /** GET /map/roads, with "?v=" and the version when one is given. */
  getRoadNetwork(version?: number): Promise<unknown>;
}

export interface MapAreasService {
  /** GET /map/areas. */
  getMapAreas(): Promise<unknown>;
}
