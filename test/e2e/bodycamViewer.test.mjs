// Watching another member's bodycam in both places the bundle runs: Bea announces her bodycam on the realtime
// socket, Ana opens the grid from the chat header, and the page's memory room delivers Bea's screen share (a
// canvas's capture stream) to her tile, which plays it under the body-camera look. A screenshot is sampled on
// a corner bracket and in the picture.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { decodePng, eventually, placesOf, useBothPlaces } from './harness.mjs';
import { giveOneColourScreen } from './oneColourScreen.mjs';
import { realtimeMembers } from './realtimeMembers.mjs';

const running = useBothPlaces({ rooms: 'memory' });
const { rawSocket, openGreeted, signOut } = realtimeMembers(running);
const PICTURE = [40, 90, 200];

// Bea's screen share as a test plays it: a screen of one colour, published in the bodycam viewer's memory room
// once that room is connected.
async function shareCanvas(page, identity, colour) {
  await page.evaluate(giveOneColourScreen, colour);
  await page.evaluate(async (identity) => {
    const viewerRoom = () =>
      globalThis.corvaneMemoryRooms?.rooms.find(
        (room) => room.url() === 'memory:bodycam' && room.state() === 'connected',
      );
    while (!viewerRoom()) await new Promise((resolve) => setTimeout(resolve, 50));
    viewerRoom().addRemoteScreenShare(identity, window.oneColourScreen().getVideoTracks()[0]);
  }, identity);
}

async function photograph(page) {
  const scale = await page.evaluate(() => window.devicePixelRatio);
  const { width, rgba } = decodePng(await page.screenshot());
  return (x, y) => {
    const at = (Math.round(y * scale) * width + Math.round(x * scale)) * 4;
    return [rgba[at], rgba[at + 1], rgba[at + 2]];
  };
}

const centreOf = async (locator) => {
  const box = await locator.boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
};

for (const place of placesOf(running)) {
  describe('in ' + place.name, () => {
    test("a member's canvas share plays in the grid's tile with the body-camera look over it", async () => {
      const control = running.service.control;
      const { opened } = await openGreeted(place, { id: 'u1', name: 'Ana', isAdmin: true });
      const { page } = opened;
      const bea = await rawSocket(control.addMember({ id: 'u2', name: 'Bea' }), 'bea-pc');
      await eventually(() => bea.frames.some((frame) => frame.t === 'ready'), 'Bea is greeted');
      bea.send({ t: 'bodycam', on: true });

      const button = page.locator('button:has([data-sharer-count])');
      await eventually(async () => (await button.innerText()).includes('1'), 'the header counting Bea');
      await button.click();
      const tile = page.locator('[data-bodycam-tile="u2"]');
      await tile.waitFor();
      await shareCanvas(page, 'u2', PICTURE);
      await tile.locator('[data-bodycam-hud]').waitFor({ timeout: 60_000 });
      assert.equal(await tile.locator('[data-hud-name]').innerText(), 'BEA');

      const bracket = await centreOf(tile.locator('[data-hud-bracket="top-left"]'));
      const picture = await centreOf(tile);
      let seen = [];
      await eventually(
        async () => {
          const pixel = await photograph(page);
          seen = [pixel(...bracket), pixel(...picture)];
          const [white, colour] = seen;
          return (
            white.every((value) => value >= 200) &&
            colour.every((value, i) => Math.abs(value - PICTURE[i]) <= 16)
          );
        },
        'a white bracket over the playing picture',
        { detail: () => `saw ${JSON.stringify(seen)} at ${JSON.stringify([bracket, picture])}` },
      );

      bea.socket.close();
      await signOut(opened);
      assert.deepEqual(opened.errors, []);
    });
  });
}
