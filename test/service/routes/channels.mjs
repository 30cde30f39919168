// The channel tree: categories and channels with their permission overrides and orders. Which channels a member
// may join, whisper into or move others to is the service's own decision; here a test sets those flags per
// channel. Every change tells the connected pages with a "channels" realtime message, naming deleted channels.
import { idMaker } from '../madeIds.mjs';
import { broadcast } from './chat.mjs';
import { bad, done, notFound, readChanges } from './replies.mjs';

// Changing the tree or its overrides takes the right to manage channels, as at the real service.
const MANAGE_CHANNELS = 'Manage Channels';

/** The member's flags of a channel no test has set. */
const defaultFlags = () => ({
  canConnect: true,
  locked: false,
  canWhisper: true,
  canSetStatus: false,
  canSetStatusAway: false,
  canMoveTo: false,
});

export const emptyChannels = () => ({
  categories: [],
  channels: [],
  // channel id -> the member's flags
  flags: new Map(),
  // "channel:<id>" or "category:<id>" -> [{ targetId, type, allow, deny }]
  overrides: new Map(),
  // The ids of new channels and categories, alike at every start (see madeIds.mjs).
  newId: idMaker(),
});

/** A channel as the service keeps it: `fields` over the values of a new channel. */
export const channelRecord = (fields) => ({
  userLimit: 0,
  categoryId: null,
  icon: null,
  color: 0,
  isCentralita: false,
  systemMessage: null,
  position: 0,
  ...fields,
});

const treeOf = (state) => (state.channels ??= emptyChannels());
const isText = (value) => typeof value === 'string';
const isIntegerIn = (value, min, max) => Number.isInteger(value) && value >= min && value <= max;
const isMask = (value) => isText(value) && /^\d+$/.test(value);

/** The member's flags of a channel: the test's, else the defaults. */
export const channelFlags = (state, channelId) => ({
  ...defaultFlags(),
  ...treeOf(state).flags.get(channelId),
});

const withFlags = (state, channel) => ({ ...channel, ...channelFlags(state, channel.id) });

function changed(state, deleted) {
  broadcast(state, deleted ? { t: 'channels', deleted } : { t: 'channels' });
}

// Each field a body may change and the check its value must pass.
const channelFields = {
  name: (value) => isText(value) && value.trim() !== '',
  userLimit: (value) => isIntegerIn(value, 0, 99),
  isCentralita: (value) => typeof value === 'boolean',
  icon: (value) => value === null || isText(value),
  color: (value) => isIntegerIn(value, 0, 0xffffff),
  systemMessage: (value) => value === null || (isText(value) && value.length <= 2000),
};
const categoryFields = {
  name: channelFields.name,
  icon: channelFields.icon,
  color: channelFields.color,
  parentId: (value) => value === null || isText(value),
};

const find = (list, id) => list.find((item) => item.id === id);

function overrideRoutes(kind, listOf) {
  const key = (id) => `${kind}:${id}`;
  return [
    {
      method: 'GET',
      path: `/api/${kind === 'channel' ? 'channels' : 'categories'}/:id/overrides`,
      signedIn: true,
      handle: ({ state, params }) =>
        find(listOf(treeOf(state)), params.id)
          ? (treeOf(state).overrides.get(key(params.id)) ?? [])
          : notFound,
    },
    {
      method: 'PUT',
      path: `/api/${kind === 'channel' ? 'channels' : 'categories'}/:id/overrides`,
      signedIn: true,
      right: MANAGE_CHANNELS,
      handle: ({ state, params, body }) => {
        const tree = treeOf(state);
        if (!find(listOf(tree), params.id)) return notFound;
        const { targetId, type, allow, deny } = body ?? {};
        if (!isText(targetId) || (type !== 'role' && type !== 'group') || !isMask(allow) || !isMask(deny)) {
          return bad('an override is { targetId, type "role" or "group", allow, deny }');
        }
        const others = (tree.overrides.get(key(params.id)) ?? []).filter(
          (entry) => entry.targetId !== targetId || entry.type !== type,
        );
        // An override that allows and denies nothing is no override.
        const empty = BigInt(allow) === 0n && BigInt(deny) === 0n;
        tree.overrides.set(key(params.id), empty ? others : [...others, { targetId, type, allow, deny }]);
        changed(state);
        return done;
      },
    },
  ];
}

const isCategoryAncestor = (tree, ancestor, id) => {
  const seen = new Set();
  for (let at = id; at !== null && !seen.has(at); at = find(tree.categories, at)?.parentId ?? null) {
    if (at === ancestor) return true;
    seen.add(at);
  }
  return false;
};

export const routes = [
  {
    method: 'GET',
    path: '/api/channels',
    signedIn: true,
    handle: ({ state }) => {
      const tree = treeOf(state);
      return {
        categories: tree.categories,
        channels: tree.channels.map((channel) => withFlags(state, channel)),
      };
    },
  },
  {
    method: 'POST',
    path: '/api/channels',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, body }) => {
      const tree = treeOf(state);
      const { name, categoryId = null, userLimit = 0 } = body ?? {};
      if (!channelFields.name(name) || !channelFields.userLimit(userLimit))
        return bad('a channel needs a name');
      if (categoryId !== null && !find(tree.categories, categoryId)) return bad('no such category');
      const channel = channelRecord({
        id: tree.newId('channel'),
        name,
        userLimit,
        categoryId,
        position: tree.channels.filter((other) => other.categoryId === categoryId).length,
      });
      tree.channels.push(channel);
      changed(state);
      return withFlags(state, channel);
    },
  },
  {
    method: 'PUT',
    path: '/api/channels/reorder',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, body }) => {
      const tree = treeOf(state);
      const { categoryId, orderedIds } = body ?? {};
      if (categoryId !== null && !find(tree.categories, categoryId)) return bad('no such category');
      if (!Array.isArray(orderedIds) || !orderedIds.every((id) => find(tree.channels, id))) {
        return bad('orderedIds must name channels');
      }
      orderedIds.forEach((id, position) => Object.assign(find(tree.channels, id), { categoryId, position }));
      changed(state);
      return done;
    },
  },
  {
    method: 'PUT',
    path: '/api/channels/:id',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, params, body }) => {
      const channel = find(treeOf(state).channels, params.id);
      if (!channel) return notFound;
      const { changes, refusal } = readChanges(body, channelFields);
      if (refusal) return refusal;
      Object.assign(channel, changes);
      changed(state);
      return done;
    },
  },
  {
    method: 'DELETE',
    path: '/api/channels/:id',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, params }) => {
      const tree = treeOf(state);
      if (!find(tree.channels, params.id)) return notFound;
      tree.channels = tree.channels.filter((channel) => channel.id !== params.id);
      tree.overrides.delete(`channel:${params.id}`);
      changed(state, [params.id]);
      return done;
    },
  },
  ...overrideRoutes('channel', (tree) => tree.channels),
  {
    method: 'POST',
    path: '/api/categories',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, body }) => {
      const tree = treeOf(state);
      const { name, parentId = null, color = 0, icon = null } = body ?? {};
      if (!categoryFields.name(name) || !categoryFields.color(color) || !categoryFields.icon(icon)) {
        return bad('a category needs a name');
      }
      if (parentId !== null && !find(tree.categories, parentId)) return bad('no such parent');
      const category = {
        id: tree.newId('category'),
        name,
        icon,
        color,
        parentId,
        position: tree.categories.filter((other) => other.parentId === parentId).length,
      };
      tree.categories.push(category);
      changed(state);
      return category;
    },
  },
  {
    method: 'PUT',
    path: '/api/categories/reorder',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, body }) => {
      const tree = treeOf(state);
      const { parentId, orderedIds } = body ?? {};
      if (parentId !== null && !find(tree.categories, parentId)) return bad('no such parent');
      if (!Array.isArray(orderedIds) || !orderedIds.every((id) => find(tree.categories, id))) {
        return bad('orderedIds must name categories');
      }
      // A category may not go under itself or one of its own subcategories.
      if (parentId !== null && orderedIds.some((id) => isCategoryAncestor(tree, id, parentId))) {
        return bad('a category cannot go under itself');
      }
      orderedIds.forEach((id, position) => Object.assign(find(tree.categories, id), { parentId, position }));
      changed(state);
      return done;
    },
  },
  {
    method: 'PUT',
    path: '/api/categories/:id',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, params, body }) => {
      const tree = treeOf(state);
      const category = find(tree.categories, params.id);
      if (!category) return notFound;
      const { changes, refusal } = readChanges(body, categoryFields);
      if (refusal) return refusal;
      if (changes.parentId !== undefined && changes.parentId !== null) {
        if (!find(tree.categories, changes.parentId)) return bad('no such parent');
        if (isCategoryAncestor(tree, params.id, changes.parentId))
          return bad('a category cannot go under itself');
      }
      Object.assign(category, changes);
      changed(state);
      return done;
    },
  },
  {
    method: 'DELETE',
    path: '/api/categories/:id',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, params }) => {
      const tree = treeOf(state);
      if (!find(tree.categories, params.id)) return notFound;
      tree.categories = tree.categories.filter((category) => category.id !== params.id);
      for (const category of tree.categories) if (category.parentId === params.id) category.parentId = null;
      for (const channel of tree.channels) if (channel.categoryId === params.id) channel.categoryId = null;
      tree.overrides.delete(`category:${params.id}`);
      changed(state);
      return done;
    },
  },
  ...overrideRoutes('category', (tree) => tree.categories),
  {
    // Clears the overrides of a category, of every category below it and of all their channels.
    method: 'DELETE',
    path: '/api/categories/:id/overrides',
    signedIn: true,
    right: MANAGE_CHANNELS,
    handle: ({ state, params }) => {
      const tree = treeOf(state);
      if (!find(tree.categories, params.id)) return notFound;
      const below = tree.categories.filter((category) => isCategoryAncestor(tree, params.id, category.id));
      for (const category of below) tree.overrides.delete(`category:${category.id}`);
      for (const channel of tree.channels) {
        if (below.some((category) => category.id === channel.categoryId))
          tree.overrides.delete(`channel:${channel.id}`);
      }
      changed(state);
      return done;
    },
  },
];

/** The channel part of the service's control API. */
export function channelControl(state) {
  return {
    /** Replaces the tree: categories { id, name, icon, color, parentId, position } and channels in service form. */
    setChannels(categories, channels) {
      const tree = treeOf(state);
      tree.categories = structuredClone(categories);
      tree.channels = structuredClone(channels);
    },
    /** Sets some of the member's flags of a channel (canConnect, locked, canWhisper, ...) and tells the pages. */
    setChannelFlags(channelId, flags) {
      const tree = treeOf(state);
      tree.flags.set(channelId, { ...tree.flags.get(channelId), ...flags });
      changed(state);
    },
    /** The tree as the service holds it, with the overrides: { categories, channels, overrides }. */
    channelTree() {
      const tree = treeOf(state);
      return {
        categories: tree.categories,
        channels: tree.channels,
        overrides: Object.fromEntries(tree.overrides),
      };
    },
  };
}
