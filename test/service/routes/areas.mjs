// The community's map areas: the area editor's fixture of the front end's map tests, with the owner's edits and
// deletes, which answer 409 for a name another area holds and record every body they get.
import { webFixture } from '../webFixture.mjs';

const fixture = await webFixture('map/fixtures/mapAreasFixture.ts', 'adminAreas');

export const emptyAreas = () => ({ ...structuredClone(fixture), requests: [] });

const areasOf = (state) => (state.areas ??= emptyAreas());
const listsOf = (areas) => [areas.regions, areas.zones];
const notFound = {
  status: 404,
  body: { code: 'not_found', error: 'No such area' },
};

// Ids arrive as path text; the lists hold numbers.
const findArea = (areas, id) => {
  for (const list of listsOf(areas)) {
    const index = list.findIndex((area) => String(area.id) === id);
    if (index >= 0) return { list, index };
  }
  return null;
};

export function areasControl(state) {
  return {
    /** The lists as the service holds them now. */
    mapAreas: () => {
      const { regions, zones } = areasOf(state);
      return { regions, zones };
    },
    /** Replaces the regions and zones. */
    setMapAreas({ regions, zones }) {
      Object.assign(areasOf(state), structuredClone({ regions, zones }));
    },
    /** Every edit and delete so far: { method, id, body }, oldest first. */
    mapAreaRequests: () => areasOf(state).requests,
  };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/map/areas',
    signedIn: true,
    handle: ({ state }) => {
      const { regions, zones } = areasOf(state);
      return { regions, zones };
    },
  },
  {
    method: 'PATCH',
    path: '/api/admin/map/areas/:id',
    owner: true,
    handle: ({ state, params, body }) => {
      const areas = areasOf(state);
      areas.requests.push({ method: 'PATCH', id: params.id, body });
      const found = findArea(areas, params.id);
      if (!found) return notFound;
      if (typeof body !== 'object' || body === null || Array.isArray(body))
        return {
          status: 400,
          body: { code: 'invalid', error: 'Expected an object' },
        };
      const area = found.list[found.index];
      const taken =
        typeof body.name === 'string' &&
        listsOf(areas).some((list) => list.some((other) => other !== area && other.name === body.name));
      if (taken)
        return {
          status: 409,
          body: { code: 'name-taken', error: 'Name already taken' },
        };
      // A field sent as null is cleared.
      for (const [field, value] of Object.entries(body)) if (field !== 'id' && field in area) area[field] = value ?? '';
      return area;
    },
  },
  {
    method: 'DELETE',
    path: '/api/admin/map/areas/:id',
    owner: true,
    handle: ({ state, params }) => {
      const areas = areasOf(state);
      areas.requests.push({ method: 'DELETE', id: params.id });
      const found = findArea(areas, params.id);
      if (!found) return notFound;
      found.list.splice(found.index, 1);
      return { status: 204 };
    },
  },
];
