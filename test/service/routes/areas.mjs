// The community's map areas: the areas fixture of the front end's map tests.
import { webFixture } from '../webFixture.mjs';

const areas = await webFixture('map/fixtures/mapAreasFixture.ts', 'portAreas');

export const routes = [{ method: 'GET', path: '/api/map/areas', signedIn: true, handle: () => areas }];
