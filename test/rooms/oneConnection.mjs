// A participant's media over one peer connection ("/rtc/v1"), as livekit-client 2.x joins: the client makes
// every offer (the first one inside its join request) and the server only answers. The client offers
// receive-only sections besides the ones it sends on; the server forwards a track on such a section by
// answering it "sendonly" with the track's stream ("publisher sid|track sid") and mapping its mid to the track.
// A forward that needs a section the last offer had free waits for the next offer: the server asks the
// client for one with "mediaSectionsRequirement", naming how many more sections of each kind it lacks.
// A section that carried a forward is not given another one: it is answered "inactive" from then on.
import { NegotiatedDataChannelID, SignalTarget } from '@livekit/protocol';
import { MediaStreamTrack } from 'werift';
import { DATA_LABELS, answerTo, mediaSections, signalledPeer, takeOffer } from './peer.mjs';

/** The protocol from which livekit-client makes the data channels of one connection on fixed stream ids. */
export const NEGOTIATED_CHANNELS_PROTOCOL = 18;
const NEGOTIATED_IDS = { _reliable: NegotiatedDataChannelID.NDCI_RELIABLE, _lossy: NegotiatedDataChannelID.NDCI_LOSSY };

export class OneConnection {
  /** `participant` gets the client's tracks (`received`) and data (`dataFromClient`) and sends the signalling. */
  constructor(participant) {
    this.participant = participant;
    this.pc = signalledPeer(participant, SignalTarget.PUBLISHER);
    this.pc.ontrack = ({ track, transceiver, receiver }) => participant.received(track, transceiver, receiver);
    /** label -> { channel, queue }: the data channels both sides make, agreed on out of band (none before the first offer) */
    this.dataOut = new Map(DATA_LABELS.map((label) => [label, { channel: null, queue: [] }]));
    /** Each forward to this client: { kind, trackSid, streamId, local, onKeyFrameRequest, transceiver, stopped } */
    this.forwards = new Set();
    /** mids of the sections that carried a forward */
    this.spent = new Set();
    this.sections = [];
    // Nothing is asked of the client before the answer to its first offer, which the join request carries.
    this.answering = true;
    this.asked = false;
    this.changed = false;
    this.sectionsWhenAsked = 0;
  }

  /**
   * The session's start: the answer to the offer of the join request. A client that does not put its offer
   * in the join request (livekit-client in Firefox, or where the page has no CompressionStream) sends it
   * after the join answer, as a signalling message.
   */
  start(offer) {
    if (!offer?.sdp) return;
    this.participant.offer(offer).catch((error) => this.participant.failed(`the join offer failed: ${error.message}`));
  }

  async takeOffer(description) {
    this.answering = true;
    this.asked = false;
    // What changed before this offer is answered with it.
    this.changed = false;
    this.sections = mediaSections(description.sdp);
    try {
      await takeOffer(this.pc, description.sdp);
    } catch (error) {
      this.answering = false;
      throw error;
    }
    if (!this.dataOut.get('_reliable').channel && this.pc.sctpTransport) this.openDataChannels();
  }

  /**
   * The data channels on the fixed stream ids livekit-client gives them with one connection (for a server of
   * NEGOTIATED_CHANNELS_PROTOCOL or later): they are open on both sides as soon as the SCTP association is,
   * with no opening handshake and no renegotiation for it.
   */
  openDataChannels() {
    for (const [label, out] of this.dataOut) {
      const channel = this.pc.createDataChannel(label, {
        negotiated: true,
        id: NEGOTIATED_IDS[label],
        ...(label === '_lossy' ? { ordered: false, maxRetransmits: 0 } : { ordered: true }),
      });
      out.channel = channel;
      channel.onMessage.subscribe((message) => this.participant.dataFromClient(label, message));
      channel.stateChanged.subscribe((state) => {
        if (state === 'open') out.queue.splice(0).forEach((bytes) => channel.send(bytes));
      });
    }
  }

  async answer(description) {
    try {
      const midToTrackId = await this.placeForwards();
      this.participant.send('answer', await answerTo(this.pc, description, { midToTrackId }));
      for (const forward of this.forwards) if (forward.kind === 'video' && forward.transceiver) forward.onKeyFrameRequest();
    } finally {
      this.answering = false;
      this.askIfNeeded();
    }
  }

  /** Gives each waiting forward a free section of the offer and takes the stopped ones off theirs. */
  async placeForwards() {
    for (const forward of [...this.forwards]) {
      if (!forward.stopped) continue;
      this.forwards.delete(forward);
      if (forward.transceiver) {
        forward.transceiver.setDirection('inactive');
        await forward.transceiver.sender.replaceTrack(null);
      }
    }
    const taken = new Set([...this.spent]);
    for (const forward of this.forwards) {
      if (forward.transceiver) continue;
      const section = this.sections.find(
        (s) => s.kind === forward.kind && s.direction === 'recvonly' && !taken.has(s.mid),
      );
      const transceiver = section && this.pc.getTransceivers().find((t) => t.mid === section.mid);
      if (!transceiver) continue;
      taken.add(section.mid);
      this.spent.add(section.mid);
      transceiver.sender.trackId = forward.trackSid;
      transceiver.sender.streamIds = [forward.streamId];
      transceiver.setDirection('sendonly');
      await transceiver.sender.replaceTrack(forward.local);
      transceiver.sender.onPictureLossIndication.subscribe(forward.onKeyFrameRequest);
      forward.transceiver = transceiver;
    }
    return Object.fromEntries(
      [...this.forwards].filter((f) => f.transceiver).map((f) => [f.transceiver.mid, f.trackSid]),
    );
  }

  /**
   * Asks the client for an offer after a forward started or stopped, once the offer under way is answered.
   * A client whose offer still lacks sections for the waiting forwards is asked again only while its offers
   * grow: one that does not follow the request is not kept offering for ever.
   */
  askIfNeeded() {
    if (this.answering || this.asked || this.participant.closed) return;
    const waiting = [...this.forwards].filter((f) => !f.stopped && !f.transceiver);
    const grown = this.sections.length > this.sectionsWhenAsked;
    if (!this.changed && !(waiting.length > 0 && grown)) return;
    const free = (kind) =>
      this.sections.filter((s) => s.kind === kind && s.direction === 'recvonly' && !this.spent.has(s.mid)).length;
    const lacking = (kind) => Math.max(0, waiting.filter((f) => f.kind === kind).length - free(kind));
    this.asked = true;
    this.changed = false;
    this.sectionsWhenAsked = this.sections.length;
    this.participant.send('mediaSectionsRequirement', { numAudios: lacking('audio'), numVideos: lacking('video') });
  }

  /** Starts forwarding `track` to the client once a section is agreed for it; answers the subscription. */
  receive(track, onKeyFrameRequest) {
    const kind = track.remote.kind;
    const forward = {
      kind,
      trackSid: track.info.sid,
      streamId: `${track.owner.sid}|${track.info.sid}`,
      local: new MediaStreamTrack({ kind }),
      onKeyFrameRequest,
      transceiver: null,
      stopped: false,
    };
    this.forwards.add(forward);
    this.changed = true;
    this.askIfNeeded();
    return forward;
  }

  stopReceiving(forward) {
    forward.stopped = true;
    if (forward.transceiver) forward.transceiver.sender.replaceTrack(null).catch(() => {});
    this.changed = true;
    this.askIfNeeded();
  }

  /** The client's answer: this connection makes no offers of its own, so there is none to take. */
  async takeAnswer() {}

  connectionFor() {
    return this.pc;
  }

  sendData(label, bytes) {
    const out = this.dataOut.get(label);
    if (!out) return;
    if (out.channel?.readyState === 'open') out.channel.send(bytes);
    else if (label === '_reliable') out.queue.push(bytes);
  }

  close() {
    this.pc.close().catch(() => {});
  }
}
