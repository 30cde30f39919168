// The demo community's members on the room server: the radio member of life.json talks in their channel now
// and then, push-to-talk calls spoken by espeak-ng, and the bodycam member shares a bodycam that shows a
// moving test pattern. Each joins with the room token the service hands out to them, as a member's client
// does, and stays out while somebody is signed in as them (who then talks and shares for themselves).
import { SignalClient } from '../rooms/signalClient.mjs';
import { isAway } from './demoLife.mjs';
import { OPUS_PACKET_MS, spokenCall, testPattern } from './demoMedia.mjs';
import { paced, rtpOut } from './rtpOut.mjs';
import { callService } from './serviceCall.mjs';

// How often each member's place on the room server is looked at: joined while away, out while signed in.
const WATCH_MS = 2000;

/**
 * Starts the radio and the bodycam of `demo` (as readDemo answers it) in `service`, which runs with a room
 * server and holds the demo as `loaded` (as loadDemo answers it). Answers { stop() }, which takes both out.
 */
export function startDemoOnAir(service, demo, loaded, { log = () => {} } = {}) {
  const { control } = service;
  const { radio, bodycam } = demo.life;
  const radioChannel = demo.members.members.find((each) => each.id === radio.member)?.channel;
  const channelId = loaded.channels[radioChannel];
  if (!channelId) throw new Error(`life.json: the radio member ${radio.member} needs a channel in members.json`);
  if (!loaded.tokens[bodycam.member]) throw new Error(`life.json: no member ${bodycam.member} to share a bodycam`);
  const roomToken = async (memberId, route) => {
    const answer = await callService(service.origin, loaded.tokens[memberId], 'GET', route);
    if (answer.status !== 200) throw new Error(`${route} answered ${answer.status} ${JSON.stringify(answer.body)}`);
    return answer.body;
  };
  // Made once, when first needed.
  let calls = null;
  let pattern = null;
  const callsMade = () => (calls ??= Promise.all(radio.calls.map((text) => spokenCall(text, radio.voice))));
  const patternMade = () => (pattern ??= testPattern(bodycam));

  // The client of a member who joined with the token of `route` and publishes a track of `kind`: { client,
  // transceiver }. One that fails on the way leaves again.
  async function publishing(memberId, route, kind) {
    const { url, token } = await roomToken(memberId, route);
    const client = await SignalClient.connect(url, token, { autoSubscribe: false });
    try {
      const { transceiver } = await client.publish(kind);
      return { client, transceiver };
    } catch (error) {
      await client.close().catch(() => {});
      throw error;
    }
  }

  async function talkInChannel() {
    const spoken = await callsMade();
    const route = `/api/livekit/token?channelId=${encodeURIComponent(channelId)}`;
    const { client, transceiver } = await publishing(radio.member, route, 'audio');
    const out = rtpOut(transceiver.sender.track, transceiver, 48_000);
    const ringed = (speaking) => control.updateResident(radio.member, { speaking });
    let next = 0;
    let talking = null;
    // One call at a time, from the first to the last and round again; the ring shows while it is spoken.
    const talk = () => {
      if (talking) return;
      const { packets, levels } = spoken[next++ % spoken.length];
      ringed(true);
      let index = 0;
      const now = paced(OPUS_PACKET_MS, (at) => {
        if (index >= packets.length) return false;
        out.opus(packets[index], { at, first: index === 0, level: levels[index] });
        index += 1;
      });
      talking = now;
      now.done.then(() => {
        if (talking === now) talking = null;
        ringed(false);
      });
    };
    const first = setTimeout(talk, radio.firstAfterSeconds * 1000);
    const every = setInterval(talk, radio.everySeconds * 1000);
    return {
      client,
      stop() {
        clearTimeout(first);
        clearInterval(every);
        talking?.stop();
      },
    };
  }

  async function shareBodycam() {
    const frames = await patternMade();
    const { client, transceiver } = await publishing(bodycam.member, '/api/bodycam/token?role=share', 'video');
    const out = rtpOut(transceiver.sender.track, transceiver, 90_000);
    control.listFrameAs(bodycam.member, { t: 'bodycam', on: true });
    // A viewer that asks for a picture gets the last keyframe at once rather than at the next.
    let index = 0;
    let keyWanted = false;
    transceiver.sender.onPictureLossIndication.subscribe(() => (keyWanted = true));
    const showing = paced(1000 / bodycam.fps, (at) => {
      if (keyWanted) {
        while (!frames[index].key) index -= 1;
        keyWanted = false;
      }
      out.vp8(frames[index].data, { at });
      index = (index + 1) % frames.length;
    });
    return {
      client,
      stop() {
        showing.stop();
        control.listFrameAs(bodycam.member, { t: 'bodycam', on: false });
      },
    };
  }

  const stoppers = [keepOnAir(radio.member, talkInChannel), keepOnAir(bodycam.member, shareBodycam)];

  // Keeps `memberId` in their room through `join` (answers { client, stop() }) while they are away, and out
  // otherwise; a participant whose connection ends is joined again at the next look. A join that fails is
  // tried again at each look, its failure told once until another comes.
  function keepOnAir(memberId, join) {
    let current = null;
    let joining = false;
    let stopped = false;
    let failure = null;
    const leave = async () => {
      const { client, stop } = current;
      current = null;
      stop();
      await client.close().catch(() => {});
    };
    const look = async () => {
      if (joining || stopped) return;
      const away = isAway(control, memberId);
      if (away && !current) {
        joining = true;
        try {
          const joined = await join();
          current = joined;
          joined.client.closed.then(() => current === joined && leave());
          if (stopped) await leave();
          failure = null;
        } catch (error) {
          if (error.message !== failure) log(`${memberId} could not join the room server: ${error.message}`);
          failure = error.message;
        } finally {
          joining = false;
        }
      } else if (!away && current) await leave();
    };
    const timer = setInterval(look, WATCH_MS);
    look();
    return async () => {
      stopped = true;
      clearInterval(timer);
      if (current) await leave();
    };
  }

  return { stop: () => Promise.all(stoppers.map((stop) => stop())) };
}
