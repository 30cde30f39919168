// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { vi } from 'vitest';
import { pageId } from '../pageId';
import { apiClient } from './apiClient';
import { installFakeServiceFetch, type SeenRequest } from '../auth/fakeServiceFetch';

const BASE = 'https://service.test/api';

// Path values that would reach another resource if they went in unencoded.
const ID = 'a/b';
const ID_IN_PATH = 'a%2Fb';
const ID2 = 'x?y#z';
const ID2_IN_PATH = 'x%3Fy%23z';
// A query value that would add a parameter of its own if it went in unencoded.
const QUERY = 'x?y#z&n=1';
const QUERY_ENCODED = 'x%3Fy%23z%26n%3D1';

type Operation = keyof typeof apiClient;
type Row = { op: Operation; args: unknown[]; method: string; path: string; body?: unknown };

const changes = { name: 'Changed' };
const record = { title: 'New' };
const blob = new Blob(['png'], { type: 'image/png' });
const archive = new Uint8Array([31, 139, 8]);
const gif = { id: 'g1', title: 'Wave', url: 'u', previewUrl: 'p', width: 10, height: 20, sig: 's' };

const withId = (template: string) => template.replace('{id}', ID_IN_PATH);

const gets: Partial<Record<Operation, string>> = {
  me: '/me',
  watermarkId: '/account/watermark',
  getPreferences: '/preferences',
  listSessions: '/sessions',
  listChannels: '/channels',
  listRoles: '/roles',
  listRoleGroups: '/role-groups',
  getRolePreview: '/role-preview',
  listOnlineUsers: '/online',
  listUsers: '/users',
  listGamePlayers: '/players',
  listVehicles: '/vehicles',
  listBans: '/bans',
  myFeedback: '/feedback/mine',
  listFeedback: '/feedback',
  myStructureProposals: '/structure-proposals/mine',
  listStructureProposals: '/structure-proposals',
  betaStatus: '/beta',
  listBetaApplications: '/admin/beta',
  betaPosts: '/beta/posts',
  betaPolls: '/beta/polls',
  profileStyle: '/profile/style',
  listBadgeGrants: '/admin/badges',
  uploadsConfig: '/uploads/config',
  listTestBots: '/test-bots',
  getAppBlock: '/admin/app-block',
  getLocationBackup: '/admin/location-backup',
  getStoreVersion: '/store-version',
  getBodycamQuality: '/admin/bodycam-quality',
  gifFavorites: '/gifs/favorites',
  getMapAreas: '/map/areas',
  getAreaCapturers: '/admin/map/capturers',
  listRoadHelpers: '/admin/map/roads/helpers',
  listBackups: '/admin/backups',
};

const postsWithoutBody: Partial<Record<Operation, string>> = {
  revokeOtherSessions: '/sessions/revoke-others',
  betaDiscordLink: '/beta/discord/link',
  createBackup: '/admin/backups',
};

const deletesWithoutArgs: Partial<Record<Operation, string>> = {
  stopRolePreview: '/role-preview',
  resetBodycamQuality: '/admin/bodycam-quality',
};

const readsById: Partial<Record<Operation, string>> = {
  listCategoryOverrides: '/categories/{id}/overrides',
  listOverrides: '/channels/{id}/overrides',
  listRoleMembers: '/roles/{id}/members',
  userInfo: '/users/{id}/info',
  betaPost: '/beta/posts/{id}',
  getRoadProposal: '/map/roads/proposals/{id}',
};

const deletesById: Partial<Record<Operation, string>> = {
  revokeSession: '/sessions/{id}',
  deleteCategory: '/categories/{id}',
  clearCategoryOverrides: '/categories/{id}/overrides',
  deleteChannel: '/channels/{id}',
  deleteRole: '/roles/{id}',
  deleteRoleGroup: '/role-groups/{id}',
  unbanUser: '/bans/{id}',
  removeTimeout: '/timeouts/{id}',
  removeMessage: '/messages/{id}',
  deleteMyFeedback: '/feedback/mine/{id}',
  deleteFeedback: '/feedback/{id}',
  deleteStructureProposal: '/structure-proposals/{id}',
  deleteBetaApplication: '/admin/beta/{id}',
  deleteBetaPost: '/beta/posts/{id}',
  deleteBetaComment: '/beta/comments/{id}',
  deleteBetaPoll: '/beta/polls/{id}',
  deleteUpload: '/uploads/{id}',
  deleteTestBot: '/test-bots/{id}',
  removeGifFavorite: '/gifs/favorites/{id}',
  deleteMapArea: '/admin/map/areas/{id}',
  withdrawRoadProposal: '/map/roads/proposals/{id}',
  deleteBackup: '/admin/backups/{id}',
};

const changesById: Partial<Record<Operation, [method: string, template: string]>> = {
  updateCategory: ['PUT', '/categories/{id}'],
  updateChannel: ['PUT', '/channels/{id}'],
  updateRole: ['PUT', '/roles/{id}'],
  updateRoleGroup: ['PUT', '/role-groups/{id}'],
  editMyFeedback: ['PUT', '/feedback/mine/{id}'],
  updateFeedback: ['PUT', '/feedback/{id}'],
  updateStructureProposal: ['PUT', '/structure-proposals/{id}'],
  updateBetaPost: ['PUT', '/beta/posts/{id}'],
  updateTestBot: ['PATCH', '/test-bots/{id}'],
  updateMapArea: ['PATCH', '/admin/map/areas/{id}'],
};

const recordBodies: Partial<Record<Operation, [method: string, path: string]>> = {
  setPreferences: ['PUT', '/preferences'],
  createRole: ['POST', '/roles'],
  createRoleGroup: ['POST', '/role-groups'],
  sendFeedback: ['POST', '/feedback'],
  createStructureProposal: ['POST', '/structure-proposals'],
  applyBeta: ['POST', '/beta/apply'],
  createBetaPost: ['POST', '/beta/posts'],
  createBetaPoll: ['POST', '/beta/polls'],
  setProfileStyle: ['PUT', '/profile/style'],
  setBadgeConfig: ['PUT', '/admin/badges/config'],
  setBodycamQuality: ['PUT', '/admin/bodycam-quality'],
  createRoadProposal: ['POST', '/map/roads/proposals'],
};

/** One row: the operation, the request it must make, and the arguments that make it. */
function ask(op: Operation, method: string, path: string, args: unknown[], body?: unknown): Row {
  return { op, args, method, path, body };
}

function rowsOf<T>(table: Partial<Record<Operation, T>>, row: (op: Operation, entry: T) => Row): Row[] {
  return (Object.entries(table) as [Operation, T][]).map(([op, entry]) => row(op, entry));
}

const rows: Row[] = [
  ...rowsOf(gets, (op, path) => ask(op, 'GET', path, [])),
  ...rowsOf(postsWithoutBody, (op, path) => ask(op, 'POST', path, [])),
  ...rowsOf(deletesWithoutArgs, (op, path) => ask(op, 'DELETE', path, [])),
  ...rowsOf(readsById, (op, template) => ask(op, 'GET', withId(template), [ID])),
  ...rowsOf(deletesById, (op, template) => ask(op, 'DELETE', withId(template), [ID])),
  ...rowsOf(changesById, (op, [method, template]) =>
    ask(op, method, withId(template), [ID, changes], changes),
  ),
  ...rowsOf(recordBodies, (op, [method, path]) => ask(op, method, path, [record], record)),

  // Account and legal.
  ask('acceptLegal', 'POST', '/account/accept-legal', ['v3'], { version: 'v3', ageConfirmed: true }),
  ask('resolveWatermark', 'POST', '/watermark/resolve', ['123'], { id: '123' }),

  // Channels and categories, with the defaults of the create calls.
  ask('createCategory', 'POST', '/categories', ['Police'], {
    name: 'Police',
    parentId: null,
    color: 0,
    icon: null,
  }),
  ask('reorderCategories', 'PUT', '/categories/reorder', ['p1', ['c1', 'c2']], {
    parentId: 'p1',
    orderedIds: ['c1', 'c2'],
  }),
  ask('setCategoryOverride', 'PUT', `/categories/${ID_IN_PATH}/overrides`, [ID, 'r1', 'role', '3', '4'], {
    targetId: 'r1',
    type: 'role',
    allow: '3',
    deny: '4',
  }),
  ask('createChannel', 'POST', '/channels', ['Dispatch', 'c1'], {
    name: 'Dispatch',
    categoryId: 'c1',
    userLimit: 0,
  }),
  ask('reorderChannels', 'PUT', '/channels/reorder', ['c1', ['h1', 'h2']], {
    categoryId: 'c1',
    orderedIds: ['h1', 'h2'],
  }),
  ask('setOverride', 'PUT', `/channels/${ID_IN_PATH}/overrides`, [ID, 'u1', 'member', '1', '0'], {
    targetId: 'u1',
    type: 'member',
    allow: '1',
    deny: '0',
  }),

  // Roles.
  ask('reorderRoles', 'PUT', '/roles/reorder', [['r2', 'r1']], { orderedIds: ['r2', 'r1'] }),
  ask('reorderRoleGroups', 'PUT', '/role-groups/reorder', [['g2', 'g1']], { orderedIds: ['g2', 'g1'] }),
  ask('addRoleMember', 'POST', `/roles/${ID_IN_PATH}/members`, [ID, 'u1'], { userId: 'u1' }),
  ask('removeRoleMember', 'DELETE', `/roles/${ID_IN_PATH}/members/${ID2_IN_PATH}`, [ID, ID2]),
  ask('setNickname', 'PUT', `/users/${ID_IN_PATH}/nickname`, [ID, 'Nick', true], {
    name: 'Nick',
    lock: true,
  }),
  ask('startRolePreview', 'PUT', '/role-preview', [['r1']], { roleIds: ['r1'] }),

  // Voice moderation and the locator.
  ask('kickMember', 'POST', '/voice/kick', ['h1', 'u1'], { channelId: 'h1', userId: 'u1' }),
  ask('moveMember', 'POST', '/voice/move', ['u1', 'h2'], { userId: 'u1', toChannelId: 'h2' }),
  ask('tapUser', 'POST', '/voice/tap', ['u1'], { userId: 'u1' }),
  ask('stopBodycam', 'POST', '/bodycam/stop', ['u1'], { userId: 'u1' }),
  ask('toggleLocalizador', 'POST', '/localizador', []),

  // Bans, timeouts, messages and reports; optional fields go only when given.
  ask('banUser', 'POST', '/bans', ['u1', 'spam'], { userId: 'u1', reason: 'spam' }),
  ask('timeoutUser', 'POST', '/timeouts', ['u1', 60000], { userId: 'u1', durationMs: 60000 }),
  ask('purgeMessages', 'POST', '/messages/purge', ['room1', 20, 'u1'], {
    room: 'room1',
    count: 20,
    userId: 'u1',
  }),
  ask('reportMessage', 'POST', `/messages/${ID_IN_PATH}/report`, [ID, 'abuse'], { reason: 'abuse' }),
  ask('listMessageReports', 'GET', `/reports?status=${QUERY_ENCODED}`, [QUERY]),
  ask('updateMessageReport', 'PUT', `/reports/${ID_IN_PATH}`, [ID, 'closed'], { status: 'closed' }),
  ask('reportUser', 'POST', `/users/${ID_IN_PATH}/report`, [ID, 'abuse', 'twice'], {
    reason: 'abuse',
    note: 'twice',
  }),
  ask('listUserReports', 'GET', `/user-reports?status=${QUERY_ENCODED}`, [QUERY]),
  ask('updateUserReport', 'PUT', `/user-reports/${ID_IN_PATH}`, [ID, 'closed'], { status: 'closed' }),

  // Beta programme.
  ask('setReleaseChannel', 'PUT', '/beta/channel', ['beta'], { channel: 'beta' }),
  ask('reviewBetaApplication', 'PUT', `/admin/beta/${ID_IN_PATH}`, [ID, 'accepted'], {
    status: 'accepted',
    reason: null,
  }),
  ask('commentBetaPost', 'POST', `/beta/posts/${ID_IN_PATH}/comments`, [ID, 'Nice', '0.57.0'], {
    body: 'Nice',
    appVersion: '0.57.0',
  }),
  ask('voteBetaPoll', 'PUT', `/beta/polls/${ID_IN_PATH}/vote`, [ID, ['o1']], { optionIds: ['o1'] }),
  ask('setBetaPollClosed', 'PUT', `/beta/polls/${ID_IN_PATH}`, [ID, true], { closed: true }),
  ask('betaInbox', 'GET', `/beta/inbox?since=${QUERY_ENCODED}`, [QUERY]),

  // Profile style, banners and badges.
  ask('submitBanner', 'PUT', '/profile/style/banner', ['up1'], { uploadId: 'up1' }),
  ask('removeBanner', 'DELETE', '/profile/style/banner?pending=1', [true]),
  ask('listBanners', 'GET', `/admin/banners?filter=${QUERY_ENCODED}`, [QUERY]),
  ask('reviewBanner', 'PUT', `/admin/banners/${ID_IN_PATH}`, [ID, 'reject', 'blurry'], {
    decision: 'reject',
    reason: 'blurry',
  }),
  ask('grantBadge', 'PUT', `/admin/badges/${ID_IN_PATH}/${ID2_IN_PATH}`, [ID, ID2, 'thanks'], {
    note: 'thanks',
  }),
  ask('revokeBadge', 'DELETE', `/admin/badges/${ID_IN_PATH}/${ID2_IN_PATH}`, [ID, ID2]),

  // Uploads; the byte requests carry the raw bytes.
  ask('uploadImage', 'POST', `/uploads?purpose=${QUERY_ENCODED}&page=${pageId}`, [blob, QUERY], blob),
  ask('fetchUploadImage', 'GET', `/uploads/${ID_IN_PATH}?size=thumb`, [ID, 'thumb']),
  ask('fetchBannerImage', 'GET', `/banners/${ID_IN_PATH}`, [ID]),
  ask('listUploads', 'GET', `/admin/uploads?filter=${QUERY_ENCODED}&before=2026-01-01T00%3A00%3A00Z`, [
    QUERY,
    '2026-01-01T00:00:00Z',
  ]),
  ask('markUploadsReviewed', 'POST', '/admin/uploads/reviewed', [{ ids: ['up1'] }, true], {
    ids: ['up1'],
    reviewed: true,
  }),

  // Test bots.
  ask('createTestBot', 'POST', '/test-bots', [], {}),
  ask('setTestBotRoles', 'PUT', `/test-bots/${ID_IN_PATH}/roles`, [ID, ['r1']], { roleIds: ['r1'] }),
  ask('testBotJoin', 'POST', `/test-bots/${ID_IN_PATH}/join`, [ID, 'h1'], { channelId: 'h1' }),
  ask('testBotSay', 'POST', `/test-bots/${ID_IN_PATH}/say`, [ID]),
  ask('testBotWhisper', 'POST', `/test-bots/${ID_IN_PATH}/whisper`, [ID], {}),

  // Owner settings.
  ask('setAppBlock', 'POST', '/admin/app-block', [true], { blocked: true }),
  ask('setLocationBackup', 'PUT', '/admin/location-backup', [false], { enabled: false }),
  ask('setStoreVersion', 'POST', '/admin/store-version', ['1.2'], { version: '1.2' }),

  // GIFs: search options in a fixed order, left out when empty or 0.
  ask('gifs', 'GET', `/gifs?q=${QUERY_ENCODED}&page=2&locale=es`, [
    { locale: 'es', perPage: 0, page: 2, q: QUERY },
  ]),
  ask('gifCategories', 'GET', `/gifs/categories?locale=${QUERY_ENCODED}`, [QUERY]),
  ask('addGifFavorite', 'POST', '/gifs/favorites', [{ ...gif, extra: 'dropped' }], { gif }),

  // Map areas, roads and proposals.
  ask('setAreaCapturers', 'PUT', '/admin/map/capturers', [['9']], { robloxIds: ['9'] }),
  ask('getRoadNetwork', 'GET', `/map/roads?v=${QUERY_ENCODED}`, [QUERY]),
  ask(
    'saveRoadNetwork',
    'PUT',
    '/admin/map/roads',
    [4, { roads: [] }, { proposalId: 'p1', reviewNote: 'ok' }],
    { baseVersion: 4, network: { roads: [] }, proposalId: 'p1', reviewNote: 'ok' },
  ),
  ask('setRoadHelpers', 'PUT', '/admin/map/roads/helpers', [['u1']], { userIds: ['u1'] }),
  ask('listRoadProposals', 'GET', `/map/roads/proposals?status=${QUERY_ENCODED}`, [QUERY]),
  ask('rejectRoadProposal', 'POST', `/admin/map/roads/proposals/${ID_IN_PATH}/reject`, [ID], { note: '' }),

  // Backups.
  ask('restoreBackup', 'POST', `/admin/backups/${ID_IN_PATH}/restore`, [ID, 'RESTORE'], {
    confirm: 'RESTORE',
  }),
  ask('downloadBackup', 'GET', `/admin/backups/${ID_IN_PATH}/download`, [ID]),
  ask('uploadBackup', 'POST', '/admin/backups/upload', [archive], archive),
];

// The same operations with their optional values given or left out, where that changes the request.
const variants: Row[] = [
  ask('banUser', 'POST', '/bans', ['u1', 'spam', 5000], { userId: 'u1', reason: 'spam', durationMs: 5000 }),
  ask('timeoutUser', 'POST', '/timeouts', ['u1', 60000, 'calm'], {
    userId: 'u1',
    durationMs: 60000,
    reason: 'calm',
  }),
  ask('purgeMessages', 'POST', '/messages/purge', ['room1', 20], { room: 'room1', count: 20 }),
  ask('reviewBetaApplication', 'PUT', `/admin/beta/${ID_IN_PATH}`, [ID, 'rejected', 'late'], {
    status: 'rejected',
    reason: 'late',
  }),
  ask('reviewBanner', 'PUT', `/admin/banners/${ID_IN_PATH}`, [ID, 'approve'], {
    decision: 'approve',
    reason: null,
  }),
  ask('betaInbox', 'GET', '/beta/inbox', []),
  ask('removeBanner', 'DELETE', '/profile/style/banner', [false]),
  ask('fetchUploadImage', 'GET', `/uploads/${ID_IN_PATH}`, [ID, 'full']),
  ask('listUploads', 'GET', '/admin/uploads?filter=all', ['all']),
  ask('markUploadsReviewed', 'POST', '/admin/uploads/reviewed', [{ all: true }, false], {
    all: true,
    reviewed: false,
  }),
  ask('createTestBot', 'POST', '/test-bots', ['Bot'], { name: 'Bot' }),
  ask('testBotWhisper', 'POST', `/test-bots/${ID_IN_PATH}/whisper`, [ID, { toOwner: true }], {
    toOwner: true,
  }),
  ask('gifs', 'GET', '/gifs?', []),
  ask('gifs', 'GET', '/gifs?per_page=30', [{ q: '', perPage: 30 }]),
  ask('gifCategories', 'GET', '/gifs/categories', []),
  ask('getRoadNetwork', 'GET', '/map/roads', []),
  ask('saveRoadNetwork', 'PUT', '/admin/map/roads', [4, { roads: [] }], {
    baseVersion: 4,
    network: { roads: [] },
  }),
  ask('listRoadProposals', 'GET', '/map/roads/proposals', []),
  ask('rejectRoadProposal', 'POST', `/admin/map/roads/proposals/${ID_IN_PATH}/reject`, [ID, 'dup'], {
    note: 'dup',
  }),
  ask('createCategory', 'POST', '/categories', ['Fire', 'p1', 7, 'flame'], {
    name: 'Fire',
    parentId: 'p1',
    color: 7,
    icon: 'flame',
  }),
  ask('createChannel', 'POST', '/channels', ['Ops', 'c1', 5], {
    name: 'Ops',
    categoryId: 'c1',
    userLimit: 5,
  }),
];

function call(row: Row): Promise<unknown> {
  const operation = apiClient[row.op] as (...args: unknown[]) => Promise<unknown>;
  return operation(...row.args);
}

let requests: SeenRequest[];

beforeEach(() => {
  requests = installFakeServiceFetch({}, () => ({ body: {} }));
});

afterEach(() => {
  vi.unstubAllEnvs();
  vi.unstubAllGlobals();
});

describe('apiClient', () => {
  it('has exactly one row per operation', () => {
    const ops = rows.map((row) => row.op);
    expect(new Set(ops).size).toBe(ops.length);
    expect([...ops].sort()).toEqual(Object.keys(apiClient).sort());
    expect(ops).toHaveLength(154);
  });

  it.each([...rows, ...variants].map((row) => [row.op, row] as const))(
    '%s asks as expected',
    async (_, row) => {
      await call(row);
      expect(requests).toHaveLength(1);
      const [request] = requests;
      expect({ method: request.method, url: request.url, body: request.body }).toEqual({
        method: row.method,
        url: BASE + row.path,
        body: row.body,
      });
    },
  );

  // Every operation that puts a value in its path, tried with the values that would climb or name the parent.
  const pathRows = rows.filter((row) => row.args.includes(ID) || row.args.includes(ID2));
  const climbing = pathRows.flatMap((row) =>
    ['..', '.', ''].map((hostile) => [row.op, hostile, row] as const),
  );

  it.each(climbing)('%s refuses the path segment "%s" without asking', async (_, hostile, row) => {
    const args = row.args.map((arg) => (arg === ID || arg === ID2 ? hostile : arg));
    await expect(call({ ...row, args })).rejects.toThrow(TypeError);
    expect(requests).toEqual([]);
  });
});
