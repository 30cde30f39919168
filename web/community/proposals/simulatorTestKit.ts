// Live lists and texts for the simulator's tests: a small tree, a few roles and the English table.
import type { ChannelListItem } from '../../channels/channelTree';
import { enTexts } from '../../i18n/en';
import type { TextKey } from '../../i18n/keys';
import type { LiveRole } from './workingCopy';

export const category = (id: string, label: string, parentId: string | null = null) =>
  ({ type: 'separator', id, label, parentId, icon: null, color: null, depth: 0 }) as ChannelListItem;

export const channel = (id: string, name: string, categoryId: string | null = null) =>
  ({ type: 'channel', id, name, categoryId }) as ChannelListItem;

/**
 * police: p1, p2, units (u1, deep); fire: engine, squad; lobby. Units holds a category, so it is two levels
 * high; squad sits at the second level.
 */
export const liveTree = (): ChannelListItem[] => [
  category('police', 'Police'),
  channel('p1', 'Patrol 1', 'police'),
  channel('p2', 'Patrol 2', 'police'),
  category('units', 'Units', 'police'),
  channel('u1', 'Unit 1', 'units'),
  category('deep', 'Deep', 'units'),
  category('fire', 'Fire'),
  channel('engine', 'Engine', 'fire'),
  category('squad', 'Squad', 'fire'),
  channel('lobby', 'Lobby'),
];

export const liveRoles = (): LiveRole[] => [
  { id: 'officer', name: 'Officer', color: '#3366FF', position: 1 },
  { id: 'chief', name: 'Chief', color: '#aa0000', position: 0 },
  { id: 'cadet', name: 'Cadet', color: null, position: 2 },
];

/** The English texts with their placeholders filled. */
export const englishText = (key: TextKey, params: Record<string, string | number> = {}) =>
  enTexts[key].replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));
