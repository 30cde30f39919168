// The dispatch side of the service's REST API: the game's registered vehicles (a fixture list a test may
// replace, shape and all) and the locator switch, which flips whether each member's unit shows on the live map.
// The locator's refusals ({code, retryAfter}) come from the control API's `refuse`.
export const fixtureVehicles = () => [
  { plate: 'ABC', name: 'Falcon Interceptor', colorHex: '#f5f5f5', colorName: 'White' },
  { plate: 'ABC9', name: 'Bullhorn Prancer', colorHex: '#111111', colorName: 'Black' },
  { plate: 'LS-204', name: 'Falcon Interceptor', colorHex: '#2563eb', colorName: 'Blue' },
  { plate: 'XY-77', name: 'Chevlon Camion' },
];

export const emptyDispatch = () => ({ vehicles: fixtureVehicles(), locatorOn: new Set() });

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
];

export function dispatchControl(state) {
  return {
    /** What GET /api/vehicles answers, as given: records of plate, name, colorHex, colorName, or anything else. */
    setVehicles(vehicles) {
      dispatchOf(state).vehicles = structuredClone(vehicles);
    },
  };
}
