// Members in channels over the room server, as on separate machines: the desktop window under Xvfb and openbox,
// whose microphone hears a sound server's tone as a real microphone delivers it, and Debian's Chromium with its
// fake devices. A game window holds the focus while the desktop member talks on real global keys.
import { channelRecord } from '../service/routes/channels.mjs';
import {
  call,
  desktopPlace,
  desktopTools,
  eventually,
  openSignedIn,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startSoundServer,
  TONE_HZ,
} from './harness.mjs';
import { chromiumRoomFlags, roomsAppEnv, startServiceWithRooms } from './roomService.mjs';

export const TONE = TONE_HZ;

/** Starts every part; `channels` are [id, name] pairs in the "Police" category. */
export async function startRoomsDesk(channels) {
  const running = {};
  const tools = desktopTools(running);
  const served = await startServiceWithRooms((line) => console.error('room server: ' + line));
  running.rooms = served.rooms;
  running.service = served.service;
  // The tone is the default microphone, the one the desktop member's program opens; "blocks" hears it through
  // the sound server's own sine source, which delivers it in blocks of seconds.
  running.sound = await startSoundServer({ sinks: ['speakers'], toneSources: ['tone'], sineSources: ['blocks'] });
  const useMicrophone = async (source) => {
    const setting = running.sound.run('pactl', ['set-default-source', source]);
    await new Promise((resolve) => setting.child.once('exit', resolve));
  };
  await useMicrophone('tone');
  running.service.control.setChannels(
    [{ id: 'police', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    channels.map(([id, name], position) => channelRecord({ id, name, categoryId: 'police', position })),
  );
  running.browser = await startBrowser({
    service: running.service,
    args: [...chromiumRoomFlags, '--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream'],
  });
  running.display = await startDisplay();
  await tools.startWindowManager();
  running.app = await startCorvaneAgainst(running.service, running.display.display, {
    PULSE_SERVER: running.sound.server,
    ...roomsAppEnv,
  });
  tools.startHelper('xmessage', '-title', 'game-window', 'the game');

  // Each member in Chromium on a machine of their own: pages of one context would share one session.
  const chromiumPlace = {
    open: async () => {
      const page = await (await running.browser.newContext()).newPage();
      return { page, errors: running.browser.errorsOf(page), base: running.browser.origin + '/' };
    },
  };
  return {
    running,
    x: tools.x,
    windowNamed: tools.windowNamed,
    // Makes `source` the default microphone, which the desktop program opens from its next sign-in on.
    useMicrophone,
    // The desktop member's page, signed in with `storage` in its local storage.
    openDesktop: (member, storage) => openSignedIn(running, desktopPlace(running), member, storage),
    openChromium: (member, storage) => openSignedIn(running, chromiumPlace, member, storage),
    // Joins from the sidebar and waits until the room server has the member in the channel's room.
    // A join that never arrives says what the page showed meanwhile.
    join: async (page, identity, channelId) => {
      await page.waitForSelector(`[data-view="channel-sidebar"] #channel-item-${channelId}`);
      await page.click(`#channel-item-${channelId}`);
      try {
        await eventually(
          () => running.rooms.rooms.get(`channel-${channelId}`)?.participants.has(identity),
          `${identity} in the room of ${channelId}`,
        );
      } catch (error) {
        const shown = await page
          .locator('[data-view="toasts"], [data-view="voice-status"]')
          .allInnerTexts()
          .catch(() => []);
        error.message += `; the page showed: ${JSON.stringify(shown)}`;
        throw error;
      }
    },
    // Gives the game window the focus once the desktop page's global keys listen.
    focusTheGame: async (page) => {
      await eventually(
        async () => (await call(page, 'global_keys_status')).value?.state === 'ok',
        'the global keys listen',
      );
      tools.x('xdotool', 'windowactivate', '--sync', await tools.windowNamed('^game-window$'));
    },
    // Stops the room server under its participants and starts a new one at the same address.
    restartRooms: async () => {
      const { port } = running.rooms;
      await running.rooms.stop();
      running.rooms = await served.startRoomsAt(port);
    },
    stop: async () => {
      await running.app?.stop();
      tools.stopHelpers();
      await running.display?.stop();
      await running.browser?.stop();
      await running.service?.stop();
      await running.rooms?.stop();
      running.sound?.stop();
    },
  };
}

/** The moments `page`'s listener heard the tone start and stop, as [{ on, at }]. */
export const transitionsOf = (page) => page.evaluate(() => window.roomListener.transitions.slice());
