// The states a member sees in the seeded community's main window (see seededCommunity.mjs), for the suites
// that look at whole screens: how each is brought up and how the window goes back to where it was.
// The readability suite and the screen gallery walk them.
import { eventually } from './harness.mjs';
import { dismissToasts } from './readability.mjs';

const within = { timeout: 60_000 };

/** A member in the "Patrol" voice channel as the service's residents list holds one, in `state`. */
export const inPatrol = (userId, name, state) => ({
  userId,
  name,
  avatar: '',
  channelId: 'patrol',
  muted: false,
  deafened: false,
  speaking: false,
  whisperingTo: [],
  ...state,
});

/** Members in "Patrol" beside the member, each in one voice state, and one whispering to it. */
export const residentsInPatrol = [
  inPatrol('u7', 'Carla', { speaking: true }),
  inPatrol('u8', 'Dani', { muted: true }),
  inPatrol('u10', 'Eva', { deafened: true }),
  // In another channel, whispering to the member's.
  inPatrol('u11', 'Fede', { channelId: 'medics', whisperingTo: ['patrol'] }),
];

const panelAction = (page, action) => page.locator(`[data-panel-action="${action}"]`);
const composer = (page) => page.locator('[data-composer-input]');

/**
 * The states, each { name, show(page), leave(page) }: `bea` is a socket of another member in the global chat,
 * `tapper` the token of a member who taps the member on the shoulder.
 */
export const memberStates = ({ running, bea, tapper }) => [
  {
    name: 'members speaking, muted, deafened and whispering',
    show: async (page) => {
      for (const { userId } of residentsInPatrol) await page.waitForSelector(`[data-member-row="${userId}"]`, within);
      // The whisperer shows in the member's channel too, beside the one he is in.
      await eventually(async () => (await page.locator('[data-member-row="u11"]').count()) === 2, 'the whisperer');
    },
    leave: async () => {},
  },
  {
    name: "a mention of the member beside the member's own message",
    show: async (page) => {
      bea.send({ t: 'msg', room: 'global', content: '<@u1> ¿me copias? @everyone' });
      await page.waitForSelector('[data-mentioned] [data-mention="member"]', within);
      await composer(page).fill('Copiado, voy para allá.');
      await composer(page).press('Enter');
      await page.waitForSelector('[data-view="chat"] >> text=Copiado, voy para allá.', within);
    },
    leave: async () => {},
  },
  {
    name: 'the member muted',
    show: (page) => panelAction(page, 'mute').click(),
    leave: (page) => panelAction(page, 'mute').click(),
  },
  {
    name: 'the member deafened',
    show: (page) => panelAction(page, 'deafen').click(),
    leave: (page) => panelAction(page, 'deafen').click(),
  },
  {
    name: "a member's menu",
    show: async (page) => {
      await page.locator('[data-member-row="u7"]').click({ button: 'right' });
      await page.waitForSelector('[role="menu"]', within);
    },
    leave: async (page) => {
      await page.keyboard.press('Escape');
      await page.locator('[role="menu"]').waitFor({ state: 'detached' });
    },
  },
  {
    name: 'the command list',
    show: async (page) => {
      await composer(page).fill('/');
      await page.waitForSelector('[data-command-panel]', within);
    },
    leave: async (page) => {
      await composer(page).fill('');
      await page.locator('[data-command-panel]').waitFor({ state: 'detached' });
    },
  },
  {
    name: 'the GIF picker',
    show: async (page) => {
      await page.locator('[data-gif-button]').click();
      await page.locator('[data-gif-picker] [data-gif-tile]').first().waitFor(within);
    },
    leave: async (page) => {
      await page.locator('[data-gif-button]').click();
      await page.locator('[data-gif-picker]').waitFor({ state: 'detached' });
    },
  },
  {
    name: 'a toast',
    passing: true,
    show: async (page) => {
      const answer = await fetch(running.service.origin + '/api/voice/tap', {
        method: 'POST',
        headers: { authorization: 'Bearer ' + tapper, 'content-type': 'application/json' },
        body: JSON.stringify({ userId: 'u1' }),
      });
      if (!answer.ok) throw new Error(`the tap was refused: ${answer.status}`);
      await eventually(() => page.locator('[data-view="toasts"] [role="status"]').count(), 'the toast');
    },
    // It may have gone on its own meanwhile.
    leave: dismissToasts,
  },
];
