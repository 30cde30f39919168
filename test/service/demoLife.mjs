// The demo community's members going about their day while the service runs: the drivers of life.json move
// along the road network and the live map's feed carries them with the calls; now and then one changes duty
// or says a line in the global chat, and after a while one answers a call. Everything goes through the
// service's control, as a member's socket would have it.
import { routeStepper } from './roadWalk.mjs';

const randomOf = (list, random) => list[Math.floor(random() * list.length)];

/** Whether nobody is signed in as the demo member `id`: only then does the demo act as them. */
export const isAway = (control, id) => !control.connections().some((connection) => connection.userId === id);

/** The map feed's record of a player: the game's own field names. */
const playerOf = (member, position) => ({
  Player: `${member.name}:roblox-${member.id}`,
  Team: member.team,
  Callsign: member.callsign,
  Location: { LocationX: Math.round(position.x), LocationY: Math.round(position.y) },
});

const callOf = (call, startedAt) => ({
  CallNumber: call.number,
  Team: call.team,
  Description: call.description,
  Position: call.at,
  StartedAt: startedAt,
});

/**
 * Starts the life of `demo` (as readDemo answers it) in `service`; `random` picks turns and lines. Answers
 * { stop(), tick(seconds) }: `tick` moves everything on by that many seconds at once (the timers call it).
 */
export function startDemoLife(service, demo, { random = Math.random, timers = true } = {}) {
  const { control } = service;
  const { life, dispatch, chat } = demo;
  const members = new Map(demo.members.members.map((member) => [member.id, member]));
  const drivers = life.drivers.map((id, index) => {
    const member = members.get(id);
    if (!member?.team || !member.callsign) throw new Error(`life.json: ${id} needs a team and callsign to drive`);
    return { member, step: routeStepper(demo.roads, index, random) };
  });
  // The map drops calls a few minutes old: the calls come in again, as if reported anew, now and then.
  const callsNow = () => dispatch.calls.map((call) => callOf(call, Math.round(Date.now() / 1000 - call.secondsAgo)));
  let calls = callsNow();
  let clock = 0;
  let answered = false;

  const frame = () => ({
    players: drivers.map(({ member, step }) => playerOf(member, step.position())),
    alarms: calls,
    civilians: [],
    profiles: {},
  });
  // Each driver who has the map open sees where their own car is, as the game tells a player.
  const selves = () =>
    Object.fromEntries(
      drivers.map(({ member, step }) => {
        const { x, y } = step.position();
        return [member.id, { x: Math.round(x), y: Math.round(y), street: step.street() }];
      }),
    );
  // Whoever signed in as a demo member speaks and sets their duty for themselves.
  const away = (id) => isAway(control, id);
  // A member who answers a call stays on it.
  const changeDuty = () => {
    const free = drivers.filter(({ member }) => away(member.id) && (!answered || member.id !== life.responder.member));
    if (free.length > 0)
      control.listFrameAs(randomOf(free, random).member.id, { t: 'duty', status: randomOf(life.dutyStatuses, random) });
  };
  const sayLine = () => {
    const lines = chat.lines.filter((line) => away(line.from));
    if (lines.length > 0) {
      const line = randomOf(lines, random);
      control.postAs(line.from, 'global', line.text);
    }
  };
  const every = (seconds, before, now) => Math.floor(now / seconds) > Math.floor(before / seconds);

  function tick(seconds) {
    const before = clock;
    clock += seconds;
    for (const driver of drivers) driver.step.advance(seconds);
    if (every(life.every.callsAgain, before, clock)) calls = callsNow();
    if (every(life.every.mapFrame, before, clock)) control.pushMap(frame(), selves());
    if (every(life.every.dutyChange, before, clock)) changeDuty();
    if (every(life.every.chatLine, before, clock)) sayLine();
    if (!answered && clock >= life.responder.afterSeconds && away(life.responder.member)) {
      answered = true;
      control.listFrameAs(life.responder.member, { t: 'duty', status: `Responding to call #${life.responder.call}` });
    }
  }

  const timer = timers ? setInterval(() => tick(life.every.mapFrame), life.every.mapFrame * 1000) : null;
  return { tick, stop: () => clearInterval(timer), frame };
}
