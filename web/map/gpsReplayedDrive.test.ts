// A drive replayed through the guidance controller on a fake clock: the member misses the right turn into Calle
// Sur, is re-routed round the ring, and arrives. Every prompt is heard once, in order, at the distance it is due
// at, measured from where the car truly is, not from where guidance thinks it is.
import { afterEach, expect, it, vi } from 'vitest';
import { everyMs } from './fixtures/guidedDrive';
import { mountController } from './fixtures/mountGpsController';
import { LLEGADA, rerouteFixture } from './fixtures/rerouteFixture';
import { scriptedPositions } from './fixtures/scriptedDrive';
import { VOICE_TIMER_MS } from './gpsVoicePrompter';
import type { Point } from './roadGeometry';
import { METRES_PER_PX } from './roadNetwork';

// From 700 px short of the turn at J (x = 2000), straight on past it, into the ring by its west point, out by its
// east one (the second exit), right at T into Calle Baja, right again at its end into Calle Llegada, to the
// destination. Re-routed just past J, the member is about 700 px along the old route but not yet at the ring on
// the new one: a prediction that kept the old route's measure would put them past the ring.
const START_X = 1300;
const DRIVEN: Point[] = [
  [START_X, 0],
  [2660, 0],
  [2700, 40],
  [2740, 0],
  [3400, 0],
  [3400, 1500],
  [2300, 1500],
];
const CHORD = Math.hypot(40, 40);
/** Where each place lies along the driven line, px. */
const AT = {
  turnAtJ: 2000 - START_X,
  ringEntry: 2660 - START_X,
  turnAtT: 2660 - START_X + 2 * CHORD + 660,
  destination: 2660 - START_X + 2 * CHORD + 660 + 1500 + 1100,
};
const SPEED_KMH = 50;
/** The feed gives the member's position once a second; the voice is asked every 250 ms between. */
const FIX_EVERY = 1000 / VOICE_TIMER_MS;

/** The drive's prompts, each with the true distance in metres from the car to the place of the prompt's step. */
function replay(placeOf: (index: number) => keyof typeof AT) {
  vi.useFakeTimers();
  const fake = mountController((prefs) => prefs.setGpsVoice(true), rerouteFixture);
  fake.session.startNavigation(LLEGADA);
  const steps = Math.ceil(((AT.destination / SPEED_KMH) * 3.6 * METRES_PER_PX * 1000) / VOICE_TIMER_MS) + 40;
  const positions = scriptedPositions({
    line: DRIVEN,
    speedKmh: SPEED_KMH,
    gapsMs: everyMs(VOICE_TIMER_MS, steps),
    start: fake.clock.now(),
  });
  const heard: { phrase: string; distanceM: number }[] = [];
  for (const [i, position] of positions.entries()) {
    if (i > 0) {
      fake.clock.advanceTo(position.time);
      vi.advanceTimersByTime(VOICE_TIMER_MS);
    }
    if (i % FIX_EVERY === 0) fake.mapSelf.set({ x: position.x, y: position.y });
    for (const phrase of fake.voice.played.splice(0).flatMap((played) => played.keys)) {
      const distanceM = (AT[placeOf(heard.length)] - position.truth) * METRES_PER_PX;
      heard.push({ phrase, distanceM: Math.round(distanceM * 10) / 10 });
    }
    if (fake.session.status() === 'arrived') break;
  }
  fake.dispose();
  return heard;
}

afterEach(() => vi.useRealTimers());

// The far prompt of the turn at J is heard as guidance starts. At 50 km/h the mid prompt falls due 9 s ahead (125 m), the near one 3.5 s ahead (48.6 m); the arrival is
// announced within 165 m and reached within 25 m. The first prompts of the new route come with the re-route, and
// the far one of the turn at T as the ring is entered, when it becomes the next step.
const RING_TO_T_M = (AT.turnAtT - AT.ringEntry) * METRES_PER_PX;
const EXPECTED: { phrase: string; place: keyof typeof AT; atM: number | 'rerouted' }[] = [
  { phrase: 'turn.500.right.', place: 'turnAtJ', atM: AT.turnAtJ * METRES_PER_PX },
  { phrase: 'turn.100.right.', place: 'turnAtJ', atM: 125 },
  { phrase: 'road:Calle Sur', place: 'turnAtJ', atM: 125 },
  { phrase: 'turn.0.right.', place: 'turnAtJ', atM: 48.6 },
  { phrase: 'recalculating', place: 'ringEntry', atM: 'rerouted' },
  { phrase: 'rb.300.2', place: 'ringEntry', atM: 'rerouted' },
  { phrase: 'rb.100.2', place: 'ringEntry', atM: 125 },
  { phrase: 'road:Calle Este', place: 'ringEntry', atM: 125 },
  { phrase: 'rb.0.2', place: 'ringEntry', atM: 48.6 },
  { phrase: 'turn.500.right.', place: 'turnAtT', atM: RING_TO_T_M },
  { phrase: 'turn.100.right.', place: 'turnAtT', atM: 125 },
  { phrase: 'road:Calle Baja', place: 'turnAtT', atM: 125 },
  { phrase: 'turn.0.right.', place: 'turnAtT', atM: 48.6 },
  { phrase: 'arrive.soon', place: 'destination', atM: 165 },
  { phrase: 'arrive.now', place: 'destination', atM: 25 },
];
/** The voice is asked every 250 ms (3.5 m at 50 km/h) and the prediction between fixes may be a little off. */
const TOLERANCE_M = 8;

it('speaks every prompt of a drive through a re-route once, in order, each at its distance', () => {
  const heard = replay((index) => EXPECTED[Math.min(index, EXPECTED.length - 1)].place);
  expect(heard.map((entry) => entry.phrase)).toEqual(EXPECTED.map((entry) => entry.phrase));
  // The re-route comes once the member is clearly off the route, past J by more than the route's 90 px, and
  // everything it says is said at once.
  const rerouted = heard.filter((_, i) => EXPECTED[i].atM === 'rerouted').map((entry) => entry.distanceM);
  expect(new Set(rerouted).size).toBe(1);
  expect(rerouted[0]).toBeLessThan((AT.ringEntry - AT.turnAtJ - 90) * METRES_PER_PX);
  const due = (atM: number | 'rerouted') => (atM === 'rerouted' ? rerouted[0] : atM);
  expect(
    heard.map(({ phrase, distanceM }, i) => ({
      phrase,
      dueAt: Math.abs(distanceM - due(EXPECTED[i].atM)) <= TOLERANCE_M ? 'yes' : distanceM,
    })),
  ).toEqual(EXPECTED.map(({ phrase }) => ({ phrase, dueAt: 'yes' })));
});
