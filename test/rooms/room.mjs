// One room: its participants, the tracks they publish and who receives which. Every published track is
// forwarded packet by packet to each other participant that subscribes to it and that the publisher allows
// (no mixing, no transcoding). Speaker updates come from the audio level the publishers put in their packets.
// A muted microphone is not forwarded, as a LiveKit server forwards none (a browser goes on sending its
// silence); the packets held back leave no gap in the sequence numbers the subscribers see, which they would
// take for loss. A muted video track goes on: a subscriber's decoder would need a key frame after the pause,
// which nothing here asks its publisher for.
import { randomBytes } from 'node:crypto';
import { ParticipantInfo_State, Room as RoomInfo, SpeakerInfo, TrackType } from '@livekit/protocol';

export const newSid = (prefix) => prefix + randomBytes(6).toString('hex');

// A level of the audio level extension (dB under full scale, 0 the loudest, 127 silence) counts as speech
// when it is louder than this; a participant stops speaking when no such packet came for SPEECH_HOLD_MS.
const SPEECH_LEVEL = 50;
const SPEECH_HOLD_MS = 500;
export const SPEAKER_TICK_MS = 200;

export class Room {
  constructor(name, onEmpty) {
    this.name = name;
    this.sid = newSid('RM_');
    this.createdAt = Date.now();
    this.onEmpty = onEmpty;
    /** identity -> Participant */
    this.participants = new Map();
    /** track sid -> { info, owner, remote, receiver, subscriptions: Map<Participant, subscription>, loudAt } */
    this.tracks = new Map();
    this.speaking = new Map();
    this.speakerTimer = setInterval(() => this.updateSpeakers(), SPEAKER_TICK_MS);
  }

  info() {
    return new RoomInfo({
      sid: this.sid,
      name: this.name,
      creationTime: BigInt(Math.floor(this.createdAt / 1000)),
      creationTimeMs: BigInt(this.createdAt),
      numParticipants: this.participants.size,
      emptyTimeout: 300,
      enabledCodecs: [{ mime: 'audio/opus' }, { mime: 'video/VP8' }],
    });
  }

  others(participant) {
    return [...this.participants.values()].filter((other) => other !== participant);
  }

  add(participant) {
    this.participants.set(participant.identity, participant);
    this.broadcastUpdate([participant.info()], participant);
    for (const track of this.tracks.values()) this.refresh(track, participant);
  }

  remove(participant) {
    if (this.participants.get(participant.identity) !== participant) return;
    this.participants.delete(participant.identity);
    this.speaking.delete(participant.sid);
    for (const track of [...this.tracks.values()]) {
      if (track.owner === participant) this.unpublish(track);
      else this.unsubscribe(track, participant);
    }
    this.broadcastUpdate([participant.info(ParticipantInfo_State.DISCONNECTED)], participant);
    if (this.participants.size === 0) this.close();
  }

  close() {
    clearInterval(this.speakerTimer);
    this.onEmpty(this);
  }

  /** Sends the participants' new state to everyone but `except` (the participants themselves included). */
  broadcastUpdate(participants, except = null) {
    for (const other of this.participants.values())
      if (other !== except) other.send('update', { participants });
  }

  publish(track) {
    this.tracks.set(track.info.sid, track);
    track.subscriptions = new Map();
    track.loudAt = 0;
    track.heldBack = 0;
    track.remote.onReceiveRtp.subscribe((rtp, extensions) => this.forward(track, rtp, extensions));
    this.broadcastUpdate([track.owner.info()]);
    for (const other of this.others(track.owner)) this.refresh(track, other);
  }

  unpublish(track) {
    if (!this.tracks.delete(track.info.sid)) return;
    for (const subscriber of [...track.subscriptions.keys()]) this.unsubscribe(track, subscriber);
    this.broadcastUpdate([track.owner.info()], track.owner.closed ? track.owner : null);
  }

  forward(track, rtp, extensions) {
    const level = extensions?.['urn:ietf:params:rtp-hdrext:ssrc-audio-level']?.level;
    if (track.info.muted && track.info.type === TrackType.AUDIO) {
      track.heldBack = (track.heldBack + 1) & 0xffff;
      return;
    }
    if (level !== undefined && level < SPEECH_LEVEL) track.loudAt = Date.now();
    if (track.subscriptions.size === 0) return;
    // The publisher's header extensions use its own ids, which mean other things to the subscribers: each
    // sender puts its own. Each sender rewrites the header it is given, so each gets its own copy.
    rtp.header.extensions = [];
    rtp.header.sequenceNumber = (rtp.header.sequenceNumber - track.heldBack) & 0xffff;
    const bytes = rtp.serialize();
    for (const { local } of track.subscriptions.values()) local.writeRtp(bytes);
  }

  /** Whether `subscriber` receives `track`: it wants it, may subscribe, and the publisher allows it. */
  wants(track, subscriber) {
    return (
      track.owner !== subscriber &&
      subscriber.grant.canSubscribe &&
      subscriber.subscribes(track.info.sid) &&
      track.owner.allows(subscriber)
    );
  }

  /** Starts or stops forwarding `track` to `subscriber` as its wishes and rights now say. */
  refresh(track, subscriber) {
    if (this.wants(track, subscriber)) {
      if (!track.subscriptions.has(subscriber))
        track.subscriptions.set(subscriber, subscriber.receive(track, () => this.requestKeyFrame(track)));
      if (track.info.type === 1) this.requestKeyFrame(track);
    } else this.unsubscribe(track, subscriber);
  }

  refreshAll(participant) {
    for (const track of this.tracks.values()) {
      if (track.owner === participant) for (const other of this.others(participant)) this.refresh(track, other);
      else this.refresh(track, participant);
    }
  }

  unsubscribe(track, subscriber) {
    const subscription = track.subscriptions.get(subscriber);
    if (!subscription) return;
    track.subscriptions.delete(subscriber);
    subscriber.stopReceiving(subscription);
  }

  requestKeyFrame(track) {
    if (track.remote.ssrc !== undefined) track.receiver.sendRtcpPLI(track.remote.ssrc).catch(() => {});
  }

  updateSpeakers() {
    const now = Date.now();
    const changed = [];
    for (const participant of this.participants.values()) {
      const loudAt = Math.max(
        0,
        ...[...this.tracks.values()].filter((t) => t.owner === participant && t.info.type === 0).map((t) => t.loudAt),
      );
      const active = now - loudAt < SPEECH_HOLD_MS;
      if (active === (this.speaking.get(participant.sid) ?? false)) continue;
      this.speaking.set(participant.sid, active);
      changed.push(new SpeakerInfo({ sid: participant.sid, level: active ? 0.8 : 0, active }));
    }
    if (changed.length === 0) return;
    for (const participant of this.participants.values()) participant.send('speakersChanged', { speakers: changed });
  }
}
