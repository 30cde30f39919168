// A participant for the room server's tests, speaking the protocol as livekit-client does. On "/rtc" the
// server offers on the subscriber connection, this client offers on the publisher connection. On "/rtc/v1"
// (`singleConnection`) one connection carries everything: this client makes every offer, the first one in
// its join request, with receive-only sections for what the server forwards, and adds sections when the
// server asks for more. Candidates are trickled both ways. It publishes RTP it makes itself and counts what
// it receives.
import { once } from 'node:events';
import { gzipSync } from 'node:zlib';
import {
  AddTrackRequest,
  JoinRequest,
  NegotiatedDataChannelID,
  DataPacket,
  DataPacket_Kind,
  SignalRequest,
  SignalResponse,
  SignalTarget,
  TrackSource,
  TrackType,
  UserPacket,
  WrappedJoinRequest,
  WrappedJoinRequest_Compression,
} from '@livekit/protocol';
import { MediaStreamTrack, RtpHeader, RtpPacket } from 'werift';
import { WebSocket } from 'ws';
import { createPeer, isLoopbackCandidate } from './peer.mjs';

const NEXT_WITHIN_MS = 60_000;

export class SignalClient {
  /**
   * Connects with `token`; resolves with the client once the server answered the join. With
   * `singleConnection`, the first offer has `sections` receive-only sections of each kind.
   */
  static async connect(url, token, { autoSubscribe = true, singleConnection = false, sections = 1 } = {}) {
    const client = new SignalClient(singleConnection);
    await client.open(url, token, { autoSubscribe, sections });
    return client;
  }

  /** The "join_request" parameter of a single-connection join with `offer` (an SDP description with its id). */
  static joinRequestParameter(offer, autoSubscribe = true) {
    const request = new JoinRequest({ connectionSettings: { autoSubscribe }, publisherOffer: offer });
    const wrapped = new WrappedJoinRequest({
      compression: WrappedJoinRequest_Compression.GZIP,
      joinRequest: gzipSync(request.toBinary()),
    });
    return Buffer.from(wrapped.toBinary()).toString('base64url');
  }

  constructor(singleConnection) {
    this.singleConnection = singleConnection;
    this.messages = [];
    this.answering = Promise.resolve();
    this.negotiating = Promise.resolve();
    // What fails once the client is closed does not matter; before, it is the test's error.
    this.failed = (error) => {
      if (!this.isClosed) this.errors.push(error);
    };
    this.errors = [];
    this.waiters = new Set();
    /** track sid -> { kind, participantSid, packets, sequenceNumbers } for what the client receives */
    this.received = new Map();
    this.data = [];
    this.unsent = [];
    this.publisher = this.peer(SignalTarget.PUBLISHER);
    this.subscriber = singleConnection ? this.publisher : this.peer(SignalTarget.SUBSCRIBER);
    const counted = new WeakSet();
    this.subscriber.ontrack = ({ track, streams }) => {
      const [participantSid, trackSid] = (streams[0]?.id ?? '').split('|');
      // A track offered again (a renegotiation may announce it anew) keeps counting where it was.
      const entry = this.received.get(trackSid) ?? { kind: track.kind, participantSid, packets: 0, sequenceNumbers: [] };
      this.received.set(trackSid, entry);
      if (counted.has(track)) return;
      counted.add(track);
      track.onReceiveRtp.subscribe((rtp) => {
        entry.packets += 1;
        entry.sequenceNumbers.push(rtp.header.sequenceNumber);
      });
    };
    const takeData = (bytes) => this.data.push(DataPacket.fromBinary(new Uint8Array(bytes)));
    // With one connection the reliable channel is on the fixed stream id both sides use, and carries the
    // server's data too.
    this.reliable = this.publisher.createDataChannel(
      '_reliable',
      singleConnection ? { ordered: true, negotiated: true, id: NegotiatedDataChannelID.NDCI_RELIABLE } : { ordered: true },
    );
    if (singleConnection) this.reliable.onMessage.subscribe(takeData);
    else this.subscriber.onDataChannel.subscribe((channel) => channel.onMessage.subscribe(takeData));
  }

  async open(url, token, { autoSubscribe, sections }) {
    let address = `${url}/rtc?access_token=${token}&auto_subscribe=${autoSubscribe ? 1 : 0}&protocol=15`;
    if (this.singleConnection) {
      for (let i = 0; i < sections; i += 1) this.addSections(1, 1);
      const offer = await this.publisher.createOffer();
      await this.publisher.setLocalDescription(offer);
      this.offerId = 1;
      const description = { type: 'offer', sdp: this.publisher.localDescription.sdp, id: 1 };
      address = `${url}/rtc/v1?access_token=${token}&join_request=${SignalClient.joinRequestParameter(description, autoSubscribe)}`;
      this.negotiating = this.next('answer', (value) => value.id === 1).then((answer) =>
        this.publisher.setRemoteDescription({ type: 'answer', sdp: answer.sdp }),
      );
      this.negotiating.catch(this.failed);
    }
    this.socket = new WebSocket(address);
    this.socket.binaryType = 'arraybuffer';
    this.socket.on('open', () => this.unsent.splice(0).forEach((bytes) => this.socket.send(bytes)));
    this.socket.on('message', (data) => this.onMessage(SignalResponse.fromBinary(new Uint8Array(data))));
    this.closed = once(this.socket, 'close');
    await Promise.race([
      this.next('join').then((join) => (this.join = join)),
      once(this.socket, 'unexpected-response').then(([, response]) => {
        throw Object.assign(new Error(`refused: ${response.statusCode}`), { status: response.statusCode });
      }),
    ]);
  }

  /** A transceiver of a new section, as a browser adds one (werift would take that of an inactive section). */
  newTransceiver(trackOrKind, options) {
    for (const transceiver of this.publisher.getTransceivers()) transceiver.usedForSender = true;
    return this.publisher.addTransceiver(trackOrKind, options);
  }

  addSections(audios, videos) {
    const kinds = [...Array(audios).fill('audio'), ...Array(videos).fill('video')];
    for (const kind of kinds) this.newTransceiver(kind, { direction: 'recvonly' });
  }

  peer(target) {
    const pc = createPeer();
    pc.onIceCandidate.subscribe((candidate) => {
      if (candidate?.candidate && isLoopbackCandidate(candidate.candidate))
        this.send('trickle', { candidateInit: JSON.stringify(candidate.toJSON()), target });
    });
    return pc;
  }

  send(kind, value) {
    const bytes = new SignalRequest({ message: { case: kind, value } }).toBinary();
    if (this.socket?.readyState === WebSocket.OPEN) this.socket.send(bytes);
    else this.unsent.push(bytes);
  }

  onMessage(response) {
    const { case: kind, value } = response.message;
    this.messages.push(response.message);
    // One offer is answered after the other, as a browser's connection does.
    if (kind === 'offer') this.answering = this.answering.then(() => this.answer(value)).catch(this.failed);
    if (kind === 'mediaSectionsRequirement') {
      this.addSections(value.numAudios, value.numVideos);
      this.negotiatePublisher().catch(this.failed);
    }
    if (kind === 'trickle') {
      const pc = value.target === SignalTarget.SUBSCRIBER ? this.subscriber : this.publisher;
      pc.addIceCandidate(JSON.parse(value.candidateInit)).catch(this.failed);
    }
    for (const waiter of this.waiters) waiter(response.message);
  }

  async answer(offer) {
    await this.subscriber.setRemoteDescription({ type: 'offer', sdp: offer.sdp });
    const answer = await this.subscriber.createAnswer();
    await this.subscriber.setLocalDescription(answer);
    this.send('answer', { type: 'answer', sdp: this.subscriber.localDescription.sdp, id: offer.id });
  }

  /** The next signalling message of `kind` that `accept` takes (one already received counts too). */
  next(kind, accept = () => true, { fromNow = false, within = NEXT_WITHIN_MS } = {}) {
    const seen = fromNow ? undefined : this.messages.find((m) => m.case === kind && accept(m.value));
    if (seen) return Promise.resolve(seen.value);
    return new Promise((resolve, reject) => {
      // Bounded: a message that never comes fails its test rather than holding the whole file.
      const timer = setTimeout(() => {
        this.waiters.delete(waiter);
        const seenKinds = this.messages.map((m) => m.case).join(', ');
        reject(new Error(`no fitting "${kind}" message within ${within} ms; received: ${seenKinds}`));
      }, within);
      const waiter = (message) => {
        if (message.case !== kind || !accept(message.value)) return;
        clearTimeout(timer);
        this.waiters.delete(waiter);
        resolve(message.value);
      };
      this.waiters.add(waiter);
    });
  }

  /** Announces and publishes a track of `kind`; answers { info, send(packets) }. */
  async publish(kind, cid = `${kind}-${Math.random().toString(36).slice(2)}`) {
    this.send(
      'addTrack',
      new AddTrackRequest({
        cid,
        name: kind,
        type: kind === 'audio' ? TrackType.AUDIO : TrackType.VIDEO,
        source: kind === 'audio' ? TrackSource.MICROPHONE : TrackSource.SCREEN_SHARE,
      }),
    );
    const published = await this.next('trackPublished', (value) => value.cid === cid);
    const local = new MediaStreamTrack({ kind });
    const transceiver = this.newTransceiver(local, { direction: 'sendonly', streams: [] });
    transceiver.sender.trackId = cid;
    transceiver.sender.streamIds = [cid];
    await this.negotiatePublisher();
    let sequenceNumber = 0;
    const ssrc = transceiver.sender.ssrc;
    return {
      info: published.track,
      transceiver,
      /** Writes `count` packets of a few bytes each; with `level` (dB under full scale) they carry it. */
      send(count, { level } = {}) {
        const levelId = transceiver.sender.headerExtensions.find((e) => e.uri.endsWith('ssrc-audio-level'))?.id;
        const extensions = level === undefined || !levelId ? [] : [{ id: levelId, payload: Buffer.from([0x80 | level]) }];
        for (let i = 0; i < count; i += 1) {
          sequenceNumber += 1;
          const header = new RtpHeader({ payloadType: 96, sequenceNumber, timestamp: sequenceNumber * 960, ssrc, marker: true });
          header.extensions = extensions;
          header.extension = extensions.length > 0;
          local.writeRtp(new RtpPacket(header, Buffer.from([0xf8, 0xff, 0xfe, i & 0xff])));
        }
      },
    };
  }

  async unpublish(track) {
    this.publisher.removeTrack(track.transceiver.sender);
    await this.negotiatePublisher();
  }

  /** Offers on the publisher connection once the offers before are answered; resolves with the answer set. */
  negotiatePublisher() {
    const round = this.negotiating.then(async () => {
      const offer = await this.publisher.createOffer();
      await this.publisher.setLocalDescription(offer);
      const id = (this.offerId = (this.offerId ?? 0) + 1);
      this.send('offer', { type: 'offer', sdp: this.publisher.localDescription.sdp, id });
      const answer = await this.next('answer', (value) => value.id === id);
      await this.publisher.setRemoteDescription({ type: 'answer', sdp: answer.sdp });
    });
    this.negotiating = round.catch(() => {});
    return round;
  }

  /** Sends `text` as a reliable user data packet, to `destinations` (identities) or to everyone. */
  async sendData(text, destinations = []) {
    // As livekit-client does, the publisher connection is negotiated for data if no track did it.
    await this.negotiating;
    if (!this.publisher.remoteDescription) await this.negotiatePublisher();
    if (this.reliable.readyState !== 'open') await this.reliable.stateChanged.watch((state) => state === 'open');
    const packet = new DataPacket({
      kind: DataPacket_Kind.RELIABLE,
      destinationIdentities: destinations,
      value: { case: 'user', value: new UserPacket({ payload: Buffer.from(text) }) },
    });
    this.reliable.send(Buffer.from(packet.toBinary()));
  }

  async close() {
    this.isClosed = true;
    if (this.socket?.readyState === WebSocket.OPEN) this.send('leave', {});
    this.socket?.close();
    await Promise.all([...new Set([this.publisher, this.subscriber])].map((pc) => pc.close()));
  }
}
