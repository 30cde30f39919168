// A participant's media over two peer connections ("/rtc"): the publisher connection, on which the client
// offers and the server receives its tracks and data, and the subscriber connection, on which the server
// offers the tracks it forwards and opens its own data channels.
import { SessionDescription, SignalTarget } from '@livekit/protocol';
import { MediaStream, MediaStreamTrack } from 'werift';
import { DATA_LABELS, answerTo, loopbackOnly, signalledPeer, takeOffer } from './peer.mjs';

export class TwoConnections {
  /** `participant` gets the client's tracks (`received`) and data (`dataFromClient`) and sends the signalling. */
  constructor(participant) {
    this.participant = participant;
    this.publisher = signalledPeer(participant, SignalTarget.PUBLISHER);
    this.subscriber = signalledPeer(participant, SignalTarget.SUBSCRIBER);
    this.publisher.ontrack = ({ track, transceiver, receiver }) => participant.received(track, transceiver, receiver);
    this.publisher.onDataChannel.subscribe((channel) =>
      channel.onMessage.subscribe((message) => participant.dataFromClient(channel.label, message)),
    );
    this.dataOut = new Map();
    for (const label of DATA_LABELS) {
      const channel = this.subscriber.createDataChannel(
        label,
        label === '_lossy' ? { ordered: false, maxRetransmits: 0 } : { ordered: true },
      );
      const queue = [];
      this.dataOut.set(label, { channel, queue });
      channel.stateChanged.subscribe((state) => {
        if (state === 'open') queue.splice(0).forEach((bytes) => channel.send(bytes));
      });
    }
    this.offerId = 0;
    this.negotiating = false;
    this.renegotiate = false;
  }

  /** The session's start: the subscriber connection's first offer. */
  start() {
    this.negotiate();
  }

  /** Takes the client's offer on the publisher connection; `answer` sends the answer after. */
  async takeOffer(description) {
    await takeOffer(this.publisher, description.sdp);
  }

  async answer(description) {
    this.participant.send('answer', await answerTo(this.publisher, description));
  }

  /** Adds a sending transceiver for `track` and renegotiates; answers the subscription. */
  receive(track, onKeyFrameRequest) {
    const local = new MediaStreamTrack({ kind: track.remote.kind });
    const transceiver = this.subscriber.addTransceiver(local, {
      direction: 'sendonly',
      streams: [new MediaStream({ id: `${track.owner.sid}|${track.info.sid}` })],
    });
    transceiver.sender.trackId = track.info.sid;
    transceiver.sender.onPictureLossIndication.subscribe(onKeyFrameRequest);
    this.negotiate();
    return { local, transceiver };
  }

  stopReceiving({ transceiver }) {
    this.subscriber.removeTrack(transceiver.sender);
    this.negotiate();
  }

  negotiate() {
    if (this.negotiating) {
      this.renegotiate = true;
      return;
    }
    this.negotiating = true;
    this.renegotiate = false;
    (async () => {
      const offer = await this.subscriber.createOffer();
      await this.subscriber.setLocalDescription(offer);
      this.offerId += 1;
      this.participant.send(
        'offer',
        new SessionDescription({ type: 'offer', sdp: loopbackOnly(this.subscriber.localDescription.sdp), id: this.offerId }),
      );
    })().catch((error) => {
      this.negotiating = false;
      this.participant.failed(`subscriber offer failed: ${error.message}`);
    });
  }

  /** The client's answer to the subscriber connection's offer. */
  async takeAnswer(description) {
    if (!this.negotiating) return;
    // Even an answer the connection refuses ends this round: left open, it would hold back every later offer.
    try {
      await this.subscriber.setRemoteDescription({ type: 'answer', sdp: description.sdp });
    } finally {
      this.negotiating = false;
      if (this.renegotiate) this.negotiate();
    }
  }

  connectionFor(target) {
    return target === SignalTarget.SUBSCRIBER ? this.subscriber : this.publisher;
  }

  sendData(label, bytes) {
    const out = this.dataOut.get(label);
    if (!out) return;
    if (out.channel.readyState === 'open') out.channel.send(bytes);
    else if (label === '_reliable') out.queue.push(bytes);
  }

  close() {
    this.publisher.close().catch(() => {});
    this.subscriber.close().catch(() => {});
  }
}
