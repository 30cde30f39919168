// Road proposals end to end against the fake service, with two owners, one in the desktop window and one in a
// page of Debian's Chromium, and a helper in another Chromium page: the helper's proposal raises the desktop
// owner's badge; the Chromium owner accepts it while the desktop owner reviews it, whose accept is then told the
// proposal was already reviewed; the helper hears it was accepted and sees the version that took it in; and
// with ten proposals waiting, the helper's next one is refused.
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import {
  desktopPlace,
  eventually,
  openSettings,
  openSignedIn,
  startBrowser,
  startCorvaneAgainst,
  startDisplay,
  startSuiteService,
} from './harness.mjs';
import { buildTestBundle } from './testBundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const running = {};
let desk;
before(async () => {
  desk = await buildTestBundle(path.join(here, 'proposalsDesk/desk.tsx'), 'proposalsDesk');
  running.service = await startSuiteService();
  // Pages of one browser share their storage, and with it the session: each member has a browser of their own.
  running.helperBrowser = await startBrowser({ service: running.service });
  running.ownerBrowser = await startBrowser({ service: running.service });
  running.display = await startDisplay();
});
after(async () => {
  await running.app?.stop();
  await running.display?.stop();
  await running.helperBrowser?.stop();
  await running.ownerBrowser?.stop();
  await running.service?.stop();
});

const signIn = (page, token) =>
  page.evaluate((token) => {
    localStorage.setItem('tolvo.session-token', token);
    localStorage.setItem('tolvo-locale', 'en');
    localStorage.setItem('tolvo-mic-consent', '1');
  }, token);

// The desktop program signed in as `member`, its settings open on the owner's proposals.
async function desktopOwner(member) {
  running.app = await startCorvaneAgainst(running.service, running.display.display);
  const { page: main } = await openSignedIn(running, desktopPlace(running), member);
  await openSettings(main, { setting: 'gps.proposals' });
  await main.waitForSelector('[data-view="owner-proposals"]');
  return main;
}

// A page of `browser` with the desk in `mode`; with `app`, the program's own page is signed in under it first, so
// its realtime store and toasts run beside the desk.
async function chromiumDesk(browser, member, mode, { app = false } = {}) {
  const token = running.service.control.addMember(member);
  const page = await browser.context.newPage();
  await page.goto(browser.origin + '/index.html');
  await signIn(page, token);
  if (app) {
    await page.reload();
    await page.waitForSelector('[data-view="application"]');
  }
  await page.evaluate((mode) => (window.proposalsDeskMode = mode), mode);
  await page.evaluate(desk);
  return page;
}

const nodeCount = async (page) =>
  Number((await page.locator('[data-view="gps-status"]').innerText()).match(/(\d+) points/)?.[1] ?? 0);

// Draws a road of two clicks at fractions of the editor's canvas and sends it for review.
async function proposeRoad(page, [from, to]) {
  const before = await nodeCount(page);
  const box = await page.locator('[data-view="gps-editor"] canvas').boundingBox();
  await page.locator('[data-tool="road"]').click();
  for (const [fx, fy] of [from, to])
    await page.mouse.click(Math.round(box.x + box.width * fx), Math.round(box.y + box.height * fy));
  await page.keyboard.press('Escape');
  await eventually(async () => (await nodeCount(page)) === before + 2, 'the drawn road');
  await page.getByRole('button', { name: 'Send for review' }).click();
  await page.getByRole('button', { name: 'Send', exact: true }).click();
}

const deskToasts = (page) => page.evaluate(() => window.deskToasts);
const reviewOf = (page) => page.locator('[data-view="proposal-review"]');

test('two owners review one proposal: one accepts, the other is told; the helper hears and a limit holds', async () => {
  const { control } = running.service;
  // Two points at the map's far corners and no road: every click in the middle lands on empty ground.
  control.setRoadNetwork({
    v: 1,
    nodes: [
      { id: 0, x: 100, y: 100 },
      { id: 1, x: 3900, y: 3900 },
    ],
    edges: [],
  });
  const desktop = await desktopOwner({ id: 'u1', name: 'Ana', bypass: true });
  const helper = await chromiumDesk(
    running.helperBrowser,
    { id: 'u2', name: 'Bo', gpsHelper: true },
    'helper',
    { app: true },
  );
  await eventually(async () => (await nodeCount(helper)) === 2, 'the network in the helper editor');

  await proposeRoad(helper, [
    [0.3, 0.4],
    [0.6, 0.4],
  ]);
  await eventually(() => control.roadProposals().length === 1, 'the proposal at the service');
  const [sent] = control.roadProposals();
  assert.deepEqual([sent.baseVersion, sent.changes.nodes.length, sent.changes.edges.length], [2, 2, 1]);

  // The realtime count reaches the desktop owner's page entry and the section.
  const sectionBadge = desktop.locator('[data-view="owner-proposals"] [data-badge]');
  await eventually(
    async () => (await sectionBadge.count()) === 1 && (await sectionBadge.innerText()) === '1',
    'the badge',
  );
  assert.match(await desktop.getByRole('tab', { name: /GPS/ }).innerText(), /1/);
  await desktop.locator('[data-proposal="road-1"]').getByRole('button', { name: 'Review' }).click();
  await reviewOf(desktop).getByRole('button', { name: 'Accept and save' }).waitFor();

  const owner = await chromiumDesk(running.ownerBrowser, { id: 'u3', name: 'Cy', bypass: true }, 'owner');
  await owner.locator('[data-proposal="road-1"]').getByRole('button', { name: 'Review' }).click();
  await reviewOf(owner).getByRole('button', { name: 'Accept and save' }).click();
  await eventually(() => control.roadNetwork().version === 3, 'the accepted network saved');
  assert.equal(control.roadNetwork().network.edges.length, 1);
  await eventually(
    async () => (await deskToasts(owner)).includes('gps.proposal.accepted'),
    'the accept told',
  );
  await reviewOf(owner).waitFor({ state: 'detached' });

  await reviewOf(desktop).getByRole('button', { name: 'Accept and save' }).click();
  await desktop.getByText('This proposal has already been reviewed.').waitFor();
  assert.equal(control.roadNetwork().version, 3);

  // The toast may have come and gone while the second owner was told: the desk keeps every toast it saw.
  await eventually(
    async () => (await deskToasts(helper)).includes('gps.proposal.toastAccepted'),
    'the helper told of the accept',
  );
  await helper
    .locator('[data-proposal="road-1"] [data-in-version]', { hasText: 'Included in version 3' })
    .waitFor();

  // Ten more waiting: the eleventh is refused.
  const token = control.addMember({ id: 'u2', name: 'Bo', gpsHelper: true });
  for (let n = 0; n < 10; n += 1) {
    const answer = await fetch(running.service.origin + '/api/map/roads/proposals', {
      method: 'POST',
      headers: { authorization: 'Bearer ' + token, 'content-type': 'application/json' },
      body: JSON.stringify({ baseVersion: 3, changes: sent.changes }),
    });
    assert.equal(answer.status, 200);
  }
  await proposeRoad(helper, [
    [0.3, 0.7],
    [0.6, 0.7],
  ]);
  await eventually(async () => (await deskToasts(helper)).includes('gps.proposal.tooMany'), 'the refusal');
  assert.equal(control.roadProposals().length, 11);
  await running.app.stop();
  running.app = null;
});
