// One member in a room, over its signalling socket and its media connections (two on "/rtc", one on
// "/rtc/v1": see twoConnections.mjs and oneConnection.mjs), with the signalling requests of livekit-client
// and the LiveKit SDK.
import {
  DataPacket,
  LeaveRequest_Action,
  ParticipantInfo,
  ParticipantInfo_State,
  ParticipantPermission,
  RequestResponse_Reason,
  SignalRequest,
  SignalResponse,
  TrackInfo,
  TrackType,
} from '@livekit/protocol';
import { OneConnection } from './oneConnection.mjs';
import { DATA_LABELS, isOwnCandidate, mediaSections } from './peer.mjs';
import { newSid } from './room.mjs';
import { TwoConnections } from './twoConnections.mjs';

export class Participant {
  /** `singleConnection`: joined on "/rtc/v1", with the join request's `offer`. */
  constructor({ socket, grant, room, autoSubscribe, log, singleConnection = false, offer = null }) {
    this.socket = socket;
    this.grant = grant;
    this.room = room;
    this.identity = grant.identity;
    this.name = grant.name;
    this.metadata = grant.metadata;
    this.sid = newSid('PA_');
    this.joinedAt = Date.now();
    this.autoSubscribe = autoSubscribe;
    this.log = log;
    this.closed = false;
    /**
     * Why the participant left, null while it is in the room: "leave" (its own leave request), "signalling
     * closed", "malformed message", "kicked" or "server stopped". Only after a leave request does a LiveKit
     * server let a participant go at once; one whose signalling just closes stays until its transport fails.
     */
    this.departure = null;
    /** track sid -> true (subscribed) / false (unsubscribed), by the participant's own requests */
    this.choices = new Map();
    /** null: everybody may receive this participant's tracks; else the identities that may */
    this.allowed = null;
    /** client track id -> TrackInfo, for the tracks announced and not received yet */
    this.announced = new Map();
    /** mid of the publisher connection -> the published track */
    this.published = new Map();
    /** The client's offers, taken one after the other. */
    this.offers = Promise.resolve();
    this.singleConnection = singleConnection;
    this.joinOffer = offer;
    this.media = singleConnection ? new OneConnection(this) : new TwoConnections(this);
    socket.on('message', (data, isBinary) => this.onMessage(data, isBinary));
    socket.on('close', (code) => {
      if (!this.closed) this.log(`${this.identity}: signalling closed (${code}) in ${this.room.name}`);
      this.close('signalling closed');
    });
    socket.on('error', () => this.close('signalling closed'));
  }

  failed(what) {
    if (!this.closed) this.log(`${this.identity}: ${what}`);
  }

  info(state = ParticipantInfo_State.ACTIVE) {
    return new ParticipantInfo({
      sid: this.sid,
      identity: this.identity,
      name: this.name,
      metadata: this.metadata,
      state,
      joinedAt: BigInt(Math.floor(this.joinedAt / 1000)),
      joinedAtMs: BigInt(this.joinedAt),
      tracks: [...this.published.values()].map((track) => track.info),
      permission: new ParticipantPermission({
        canSubscribe: this.grant.canSubscribe,
        canPublish: this.grant.canPublish,
        canPublishData: this.grant.canPublishData,
        canUpdateMetadata: true,
      }),
      isPublisher: this.published.size > 0,
      version: Date.now() % 2 ** 31,
    });
  }

  send(kind, value) {
    if (this.closed || this.socket.readyState !== 1) return;
    this.socket.send(new SignalResponse({ message: { case: kind, value } }).toBinary());
  }

  /** Starts the session: the join answer, then the first offer (two connections) or answer (one). */
  start(serverInfo, pingSeconds) {
    this.send('join', {
      room: this.room.info(),
      participant: this.info(),
      otherParticipants: this.room.others(this).map((other) => other.info()),
      serverVersion: serverInfo.version,
      serverInfo,
      // With one connection the client's publisher connection carries everything, and the client offers.
      subscriberPrimary: !this.singleConnection,
      pingInterval: pingSeconds.interval,
      pingTimeout: pingSeconds.timeout,
      iceServers: [],
    });
    this.room.add(this);
    this.media.start(this.joinOffer);
  }

  onMessage(data, isBinary) {
    let request;
    try {
      request = isBinary
        ? SignalRequest.fromBinary(new Uint8Array(data))
        : SignalRequest.fromJson(JSON.parse(data.toString()), { ignoreUnknownFields: true });
    } catch {
      this.log(`${this.identity}: malformed signalling message, closing its connection`);
      this.socket.close(1007, 'malformed message');
      this.close('malformed message');
      return;
    }
    this.handle(request.message).catch((error) => {
      if (!this.closed) this.log(`${this.identity}: ${request.message.case} failed: ${error.message}`);
    });
  }

  async handle({ case: kind, value }) {
    switch (kind) {
      case 'offer':
        return this.offer(value);
      case 'answer':
        return this.media.takeAnswer(value);
      case 'trickle':
        return this.trickle(value);
      case 'addTrack':
        return this.announce(value);
      case 'mute':
        return this.mute(value);
      case 'subscription':
        for (const sid of [...value.trackSids, ...value.participantTracks.flatMap((p) => p.trackSids)])
          this.choices.set(sid, value.subscribe);
        return this.room.refreshAll(this);
      case 'subscriptionPermission':
        this.allowed = value.allParticipants
          ? null
          : new Set(value.trackPermissions.map((permission) => permission.participantIdentity));
        return this.room.refreshAll(this);
      case 'updateMetadata':
        this.metadata = value.metadata || this.metadata;
        this.name = value.name || this.name;
        this.room.broadcastUpdate([this.info()]);
        if (value.requestId) this.send('requestResponse', { requestId: value.requestId, reason: RequestResponse_Reason.OK });
        return;
      case 'leave':
        this.log(`${this.identity}: left ${this.room.name}`);
        this.socket.close(1000);
        return this.close('leave');
      case 'ping':
        return this.send('pong', value);
      case 'pingReq':
        return this.send('pongResp', { lastPingTimestamp: value.timestamp, timestamp: BigInt(Date.now()) });
      default:
        return;
    }
  }

  /** Kicks the participant out with a leave request, as for a second connection of the same identity. */
  kick(reason) {
    this.send('leave', { canReconnect: false, reason, action: LeaveRequest_Action.DISCONNECT });
    this.socket.close(1000);
    this.close('kicked');
  }

  close(departure) {
    if (this.closed) return;
    this.closed = true;
    this.departure = departure;
    this.room.remove(this);
    this.media.close();
  }

  // ---- Publishing ----

  announce(request) {
    const type = request.type;
    if (!this.grant.canPublish) {
      this.send('requestResponse', {
        reason: RequestResponse_Reason.NOT_ALLOWED,
        message: 'the participant may not publish',
        request: { case: 'addTrack', value: request },
      });
      return;
    }
    const info = new TrackInfo({
      sid: newSid('TR_'),
      type,
      name: request.name,
      source: request.source,
      muted: request.muted,
      width: request.width,
      height: request.height,
      disableDtx: request.disableDtx,
      stereo: request.stereo,
      mimeType: type === TrackType.AUDIO ? 'audio/opus' : 'video/VP8',
    });
    this.announced.set(request.cid, info);
    this.send('trackPublished', { cid: request.cid, track: info });
  }

  /** Takes the client's offer, after the ones before it, and answers it. */
  offer(description) {
    const round = this.offers.then(() => this.answerOffer(description));
    this.offers = round.catch(() => {});
    return round;
  }

  async answerOffer(description) {
    if (this.closed) return;
    this.offeredSections = mediaSections(description.sdp);
    await this.media.takeOffer(description);
    for (const section of this.offeredSections) {
      const track = this.published.get(section.mid);
      if (track && (section.direction === 'recvonly' || section.direction === 'inactive')) {
        this.published.delete(section.mid);
        this.room.unpublish(track);
      }
    }
    if (this.closed) return;
    await this.media.answer(description);
  }

  received(remote, transceiver, receiver) {
    // Each offer announces the sections already sending again: a track that is published stays as it is.
    if (this.published.has(transceiver.mid)) return;
    const section = this.offeredSections?.find((s) => s.mid === transceiver.mid);
    let cid = section?.trackId;
    if (!this.announced.has(cid)) {
      // A client whose offer names its tracks otherwise: the oldest announced track of the same kind.
      const kind = remote.kind === 'audio' ? TrackType.AUDIO : TrackType.VIDEO;
      cid = [...this.announced.entries()].find(([, info]) => info.type === kind)?.[0];
    }
    const info = this.announced.get(cid);
    if (!info || this.closed) return;
    this.announced.delete(cid);
    info.mid = transceiver.mid;
    const track = { info, owner: this, remote, receiver };
    this.published.set(transceiver.mid, track);
    this.room.publish(track);
  }

  mute({ sid, muted }) {
    const track = [...this.published.values()].find((t) => t.info.sid === sid);
    if (!track) return;
    track.info.muted = muted;
    this.room.broadcastUpdate([this.info()]);
  }

  allows(subscriber) {
    return this.allowed === null || this.allowed.has(subscriber.identity);
  }

  // ---- Subscribing ----

  subscribes(trackSid) {
    return this.choices.get(trackSid) ?? this.autoSubscribe;
  }

  /** Starts forwarding `track` to this participant; answers the subscription, for `stopReceiving`. */
  receive(track, onKeyFrameRequest) {
    return this.media.receive(track, onKeyFrameRequest);
  }

  stopReceiving(subscription) {
    if (this.closed) return;
    this.media.stopReceiving(subscription);
  }

  async trickle({ candidateInit, target }) {
    const candidate = JSON.parse(candidateInit);
    if (!candidate?.candidate || !isOwnCandidate(candidate.candidate)) return;
    await this.media.connectionFor(target).addIceCandidate(candidate);
  }

  // ---- Data ----

  dataFromClient(label, message) {
    if (!this.grant.canPublishData || typeof message === 'string' || !DATA_LABELS.includes(label)) return;
    let packet;
    try {
      packet = DataPacket.fromBinary(new Uint8Array(message));
    } catch {
      return;
    }
    packet.participantIdentity = this.identity;
    packet.participantSid = this.sid;
    let destinations = packet.destinationIdentities;
    if (packet.value.case === 'user') {
      packet.value.value.participantIdentity = this.identity;
      packet.value.value.participantSid = this.sid;
      if (destinations.length === 0) destinations = packet.value.value.destinationIdentities;
    }
    const bytes = Buffer.from(packet.toBinary());
    for (const other of this.room.others(this))
      if (destinations.length === 0 || destinations.includes(other.identity)) other.sendData(label, bytes);
  }

  sendData(label, bytes) {
    if (!this.closed) this.media.sendData(label, bytes);
  }
}

