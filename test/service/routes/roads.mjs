// The community's road network: the road fixture of the front end's map tests, at version 1. A request that
// names the version it holds is told nothing changed.
import { webFixture } from '../webFixture.mjs';

const VERSION = 1;
const network = await webFixture('map/fixtures/roadFixture.ts', 'roadFixture');

export const routes = [
  {
    method: 'GET',
    path: '/api/map/roads',
    signedIn: true,
    handle: ({ url }) =>
      url.searchParams.get('v') === String(VERSION)
        ? { unchanged: true }
        : { version: VERSION, updatedAt: 0, network },
  },
];
