// A community as a new member finds it, for the suites that look at whole screens: a channel tree in two
// categories, another member who has written in the global chat, and the member in a voice channel.
import { channelRecord } from '../service/routes/channels.mjs';
import { eventually, openSignedIn } from './harness.mjs';

export const themes = ['light', 'light-classic', 'dark', 'dark-classic', 'oled'];
/** The interface languages, Spanish first: the one a new member gets. */
export const locales = ['es', 'en'];
/**
 * The themes and languages the longer looks walk, as [theme, locale]: colours change with the theme and words
 * with the language, so every theme in Spanish (the language a new member gets, and the longer words) and
 * English in one theme show every colour and every word.
 */
export const themesAndLanguages = [...themes.map((theme) => [theme, 'es']), ['light', 'en']];

const categories = [
  { id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 },
  { id: 'ems', name: 'Emergency services', icon: null, color: 0, parentId: null, position: 1 },
];
const channels = [
  channelRecord({ id: 'dispatch', name: 'Dispatch', categoryId: 'police', position: 0 }),
  channelRecord({ id: 'patrol', name: 'Patrol', categoryId: 'police', position: 1 }),
  channelRecord({ id: 'medics', name: 'Medics', categoryId: 'ems', position: 0, userLimit: 4 }),
];

/** Gives the fake service `control` the community's channel tree. */
export const seedChannels = (control) => control.setChannels(categories, channels);

/**
 * Opens `place` signed in as Ana in that community, in `theme` (with the `storage` entries besides), with Bea's
 * messages in the global chat and Ana in the "Patrol" voice channel; answers what `openSignedIn` answers and
 * Bea's socket.
 */
export async function openSeededCommunity(running, place, rawSocket, theme, storage = {}) {
  const { control } = running.service;
  seedChannels(control);
  const opened = await openSignedIn(running, place, { id: 'u1', name: 'Ana' }, { ...storage, theme });
  const { page } = opened;
  // A loaded machine may take a while to join a room or deliver a message.
  const within = { timeout: 60_000 };
  await page.waitForSelector('[data-view="channel-sidebar"] #channel-item-patrol', within);
  const bea = await rawSocket(control.addMember({ id: 'u2', name: 'Bea' }), 'bea-pc');
  await eventually(() => bea.frames.some((frame) => frame.t === 'ready'), 'Bea is greeted');
  for (const content of ['Buenas, ¿alguien en patrulla?', 'Unidad 12 en camino al puerto.']) {
    bea.send({ t: 'msg', room: 'global', content });
  }
  await page.waitForSelector('[data-view="chat"] >> text=Unidad 12 en camino al puerto.', within);
  await page.click('#channel-item-patrol');
  await page.waitForSelector('[data-view="voice-status"] [data-channel-label]', within);
  await page.click('[data-room="global"]');
  return { ...opened, bea };
}
