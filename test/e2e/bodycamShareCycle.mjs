// One bodycam share of the desktop member over the room server, from the user panel as the member starts and
// stops it: what the bodycam suites and the evening's benchmark repeat.
import { eventually } from './harness.mjs';

const shareSwitch = (page) =>
  page.locator('[data-user-panel-menu]').getByRole('switch', { name: 'Share bodycam' });

// The switch is in the user panel's menu, which a click on the member opens and another closes.
async function flipShareSwitch(page) {
  if (!(await page.locator('[data-user-panel-menu]').isVisible()))
    await page.locator('[data-view="user-panel"] [data-panel-member]').click();
  await shareSwitch(page).click();
}

/**
 * Starts a share of the window named `source` in the picker from `page` (the desktop member `identity`), waits
 * until the room server `rooms` has received `packets` of its video, then stops it and waits until the member
 * is out of the bodycam room.
 */
export async function shareOnce(page, rooms, identity, { source = 'painted window', packets = 60 } = {}) {
  const member = () => rooms.rooms.get('bodycam')?.participants.get(identity);
  await flipShareSwitch(page);
  await page.getByRole('dialog', { name: 'Choose what to share' }).getByRole('button', { name: source }).click();
  const track = await eventually(() => [...(member()?.published.values() ?? [])][0], `${identity}'s bodycam published`);
  let received = 0;
  const counting = track.remote.onReceiveRtp.subscribe(() => (received += 1));
  try {
    await eventually(() => received >= packets, `${packets} packets of ${identity}'s bodycam`);
  } finally {
    counting.unSubscribe();
  }
  await flipShareSwitch(page);
  await eventually(() => member() === undefined, `${identity} out of the bodycam room`);
}
