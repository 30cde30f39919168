// The dispatch side of the service's REST API: the game's registered vehicles (a fixture list a test may
// replace, shape and all) and the locator switch, which flips whether each member's unit shows on the live map.
// The locator's refusals ({code, retryAfter}) come from the control API's `refuse`. The vehicle-pictures host is
// served here too: a picture for a few model names, counted per name, and 404 for the rest.
import { encodePng } from './mapImage.mjs';

// Model name -> the colour of its picture.
const PICTURES = new Map([
  ['Falcon Interceptor', [40, 40, 200]],
  ['Bullhorn Prancer', [200, 40, 40]],
]);
export const fixtureVehicles = () => [
  { plate: 'ABC', name: 'Falcon Interceptor', colorHex: '#f5f5f5', colorName: 'White' },
  { plate: 'ABC9', name: 'Bullhorn Prancer', colorHex: '#111111', colorName: 'Black' },
  { plate: 'LS-204', name: 'Falcon Interceptor', colorHex: '#2563eb', colorName: 'Blue' },
  { plate: 'XY-77', name: 'Chevlon Camion' },
];

export const emptyDispatch = () => ({ vehicles: fixtureVehicles(), locatorOn: new Set(), pictureRequests: new Map() });

const dispatchOf = (state) => (state.dispatch ??= emptyDispatch());

export const routes = [
  { method: 'GET', path: '/api/vehicles', signedIn: true, handle: ({ state }) => dispatchOf(state).vehicles },
  {
    method: 'POST',
    path: '/api/localizador',
    signedIn: true,
    handle: ({ state, member }) => {
      const { locatorOn } = dispatchOf(state);
      if (locatorOn.has(member.id)) locatorOn.delete(member.id);
      else locatorOn.add(member.id);
      return { enabled: locatorOn.has(member.id) };
    },
  },
  {
    method: 'GET',
    path: '/Vehicle%20Data/:name/small.png',
    handle: ({ state, params }) => {
      const { pictureRequests } = dispatchOf(state);
      pictureRequests.set(params.name, (pictureRequests.get(params.name) ?? 0) + 1);
      const colour = PICTURES.get(params.name);
      return colour ? { status: 200, bytes: encodePng(colour), type: 'image/png' } : { status: 404 };
    },
  },
];

export function dispatchControl(state) {
  return {
    /** What GET /api/vehicles answers, as given: records of plate, name, colorHex, colorName, or anything else. */
    setVehicles(vehicles) {
      dispatchOf(state).vehicles = structuredClone(vehicles);
    },
    /** How often each model name's picture was asked for. */
    vehiclePictureRequests() {
      return Object.fromEntries(dispatchOf(state).pictureRequests);
    },
  };
}
