// The owner's service-wide switches: the app block (which the access answer reports as `appBlocked`), the
// published store version, the street-name source of the game feed, the bodycam quality over the stream
// configuration, and the game accounts that may capture map areas (usernames resolved from a fixture of
// Roblox users). Every /api/admin route is the owner's alone.
import { bodycamOf, emptyBodycam } from './bodycam.mjs';
import { bad } from './replies.mjs';

export const emptyOwner = () => ({
  storeVersion: null,
  locationBackup: { enabled: false, cached: 0, pending: 0, backingOff: false },
  customQuality: false,
  capturers: [],
  // The Roblox accounts the service knows: { id, username, displayName }.
  robloxUsers: [],
});

const ownerOf = (state) => (state.owner ??= emptyOwner());

const qualityOf = (state) => {
  const { height, fps, maxBitrate } = bodycamOf(state).config;
  return { config: { height, fps, maxBitrate }, custom: ownerOf(state).customQuality };
};

const isWhole = (value, min, max) => Number.isInteger(value) && value >= min && value <= max;
const widthFor = (height) => Math.round((height * 16) / 9 / 2) * 2;

function capturersOf(state) {
  const { capturers, robloxUsers } = ownerOf(state);
  const users = capturers.map((id) => {
    const known = robloxUsers.find((user) => user.id === id);
    return known ? { ...known } : { id };
  });
  return { robloxIds: [...capturers], users };
}

// Ids stay as they are; a username becomes the id of the known account with that name, ignoring case.
function resolveCapturers(state, entries) {
  const ids = [];
  const unknown = [];
  for (const entry of entries) {
    const text = entry.trim();
    const known = ownerOf(state).robloxUsers.find(
      (user) => user.username.toLowerCase() === text.toLowerCase(),
    );
    if (known) ids.push(known.id);
    else if (/^\d+$/.test(text)) ids.push(text);
    else unknown.push(text);
  }
  return { ids: [...new Set(ids)], unknown };
}

export const routes = [
  {
    method: 'GET',
    path: '/api/admin/app-block',
    owner: true,
    handle: ({ state }) => ({ blocked: state.access.appBlocked }),
  },
  {
    method: 'POST',
    path: '/api/admin/app-block',
    owner: true,
    handle: ({ state, body }) => {
      if (typeof body?.blocked !== 'boolean') return bad('blocked is not a boolean');
      state.access.appBlocked = body.blocked;
      return { blocked: state.access.appBlocked };
    },
  },
  {
    method: 'GET',
    path: '/api/store-version',
    signedIn: true,
    handle: ({ state }) => ({ version: ownerOf(state).storeVersion }),
  },
  {
    method: 'POST',
    path: '/api/admin/store-version',
    owner: true,
    handle: ({ state, body }) => {
      if (typeof body?.version !== 'string') return bad('version is not a text');
      ownerOf(state).storeVersion = body.version.trim() || null;
      return { version: ownerOf(state).storeVersion };
    },
  },
  {
    method: 'GET',
    path: '/api/admin/location-backup',
    owner: true,
    handle: ({ state }) => ({ ...ownerOf(state).locationBackup }),
  },
  {
    method: 'PUT',
    path: '/api/admin/location-backup',
    owner: true,
    handle: ({ state, body }) => {
      if (typeof body?.enabled !== 'boolean') return bad('enabled is not a boolean');
      ownerOf(state).locationBackup.enabled = body.enabled;
      return { ...ownerOf(state).locationBackup };
    },
  },
  {
    method: 'GET',
    path: '/api/admin/bodycam-quality',
    owner: true,
    handle: ({ state }) => qualityOf(state),
  },
  {
    method: 'PUT',
    path: '/api/admin/bodycam-quality',
    owner: true,
    handle: ({ state, body }) => {
      const { height, fps, bitrateKbps } = body ?? {};
      if (!isWhole(height, 144, 2160) || !isWhole(fps, 1, 60) || !isWhole(bitrateKbps, 150, 3000)) {
        return bad('the quality is not valid');
      }
      bodycamOf(state).config = { width: widthFor(height), height, fps, maxBitrate: bitrateKbps * 1000 };
      ownerOf(state).customQuality = true;
      return qualityOf(state);
    },
  },
  {
    method: 'DELETE',
    path: '/api/admin/bodycam-quality',
    owner: true,
    handle: ({ state }) => {
      bodycamOf(state).config = emptyBodycam().config;
      ownerOf(state).customQuality = false;
      return qualityOf(state);
    },
  },
  {
    method: 'GET',
    path: '/api/admin/map/capturers',
    owner: true,
    handle: ({ state }) => capturersOf(state),
  },
  {
    method: 'PUT',
    path: '/api/admin/map/capturers',
    owner: true,
    handle: ({ state, body }) => {
      const entries = body?.robloxIds;
      if (!Array.isArray(entries) || !entries.every((entry) => typeof entry === 'string')) {
        return bad('robloxIds is not a list of texts');
      }
      const { ids, unknown } = resolveCapturers(state, entries);
      if (unknown.length > 0) {
        return {
          status: 400,
          body: { code: 'unknown-users', error: 'Unknown Roblox user: ' + unknown.join(', ') },
        };
      }
      ownerOf(state).capturers = ids;
      return capturersOf(state);
    },
  },
];

export const ownerControl = (state) => ({
  /** The Roblox accounts usernames resolve to: [{ id, username, displayName }]. */
  setRobloxUsers(users) {
    ownerOf(state).robloxUsers = users;
  },
  /** Changes fields of the location backup's answer: enabled, cached, pending, backingOff. */
  setLocationBackup(fields) {
    Object.assign(ownerOf(state).locationBackup, fields);
  },
  /** What the owner's cards hold now: store version, capturer ids, whether the quality is custom. */
  ownerSettings() {
    const { storeVersion, capturers, customQuality } = ownerOf(state);
    return { storeVersion, capturers, customQuality };
  },
});
