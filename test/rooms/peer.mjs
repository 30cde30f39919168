// The server's peer connections: Opus and VP8, the audio level header extension (for the speaker updates),
// and ICE that never leaves the machine: the server gathers and hands out candidates on 127.0.0.1 alone, and
// takes a client's candidates and checks only from addresses of this machine's own interfaces. The LiveKit
// SDK's WebRTC leaves loopback out of its candidates, so it comes from the machine's other addresses, which
// the kernel still carries over loopback.
import os from 'node:os';
import { SessionDescription } from '@livekit/protocol';
import {
  RTCPeerConnection,
  RTCRtpCodecParameters,
  useAudioLevelIndication,
  useFIR,
  useNACK,
  usePLI,
  useSdesMid,
} from 'werift';

const LOOPBACK = '127.0.0.1';

/** The data channels of a LiveKit session: reliable (ordered) and lossy. */
export const DATA_LABELS = ['_reliable', '_lossy'];

// This machine's IPv4 addresses, loopback among them, read once per connection: interfaces come and go.
const ownAddresses = () =>
  new Set(
    Object.values(os.networkInterfaces())
      .flat()
      .filter((entry) => entry.family === 'IPv4')
      .map((entry) => entry.address),
  );

export const createPeer = () => {
  const own = ownAddresses();
  return new RTCPeerConnection({
    codecs: {
      audio: [
        new RTCRtpCodecParameters({
          mimeType: 'audio/opus',
          clockRate: 48000,
          channels: 2,
          parameters: 'minptime=10;useinbandfec=1',
        }),
      ],
      video: [
        new RTCRtpCodecParameters({
          mimeType: 'video/VP8',
          clockRate: 90000,
          rtcpFeedback: [useNACK(), usePLI(), useFIR()],
        }),
      ],
    },
    headerExtensions: { audio: [useSdesMid(), useAudioLevelIndication()], video: [useSdesMid()] },
    iceUseIpv4: true,
    iceUseIpv6: false,
    iceInterfaceAddresses: { udp4: LOOPBACK },
    iceAdditionalHostAddresses: [LOOPBACK],
    iceFilterStunResponse: (_message, address) => own.has(address[0]),
  });
};

/** A peer connection whose loopback candidates go to the client through `participant`'s signalling. */
export function signalledPeer(participant, target) {
  const pc = createPeer();
  pc.onIceCandidate.subscribe((candidate) => {
    if (!candidate?.candidate || !isLoopbackCandidate(candidate.candidate)) return;
    participant.send('trickle', { candidateInit: JSON.stringify(candidate.toJSON()), target });
  });
  return pc;
}

/**
 * Takes a client's offer on `pc`. werift, answering, gives a new section of an offer the transceiver of a
 * section its last answer left inactive, which takes that transceiver off its own section, still in the
 * offer; every transceiver here is marked as used, which keeps it on its section.
 */
export async function takeOffer(pc, sdp) {
  for (const transceiver of pc.getTransceivers()) transceiver.usedForSender = true;
  await pc.setRemoteDescription({ type: 'offer', sdp });
}

/** Answers the offer `pc` took, as the client is sent it: `fields` besides the description and the offer's id. */
export async function answerTo(pc, offer, fields = {}) {
  await pc.setLocalDescription(await pc.createAnswer());
  const sdp = shortAudioFrames(loopbackOnly(keepOfferedSections(pc.localDescription.sdp, offer.sdp)));
  return new SessionDescription({ type: 'answer', sdp, id: offer.id, ...fields });
}

const candidateAddress = (candidate) => candidate.replace(/^a=/, '').split(' ')[4];

/** Whether an SDP candidate line ("candidate:… ADDRESS PORT typ …") names a loopback address. */
export const isLoopbackCandidate = (candidate) => candidateAddress(candidate) === LOOPBACK;

/** Whether a client's candidate names an address of this machine's own. */
export const isOwnCandidate = (candidate) => ownAddresses().has(candidateAddress(candidate));

/** The description without the candidates that are not on loopback. */
export const loopbackOnly = (sdp) =>
  sdp
    .split('\r\n')
    .filter((line) => !line.startsWith('a=candidate:') || isLoopbackCandidate(line))
    .join('\r\n');

const sectionPort = (section) => section.split(' ')[1];

/** The length of the voice frames the server asks its publishers for, in milliseconds. */
export const AUDIO_FRAME_MS = 10;

/**
 * The description with each open audio section asking for Opus frames of `AUDIO_FRAME_MS` ("a=ptime") where it
 * names none: a browser encodes 20 ms frames unless the answer it is given asks otherwise, and each frame waits
 * for its last sample before it is sent, so shorter frames bring every voice that much sooner, for a few more
 * packets a second. A forwarded packet goes on as it came, so every listener gets the frames the speaker made.
 */
export function shortAudioFrames(sdp) {
  const [head, ...sections] = sdp.split('\r\nm=');
  const asked = sections.map((section) => {
    if (!section.startsWith('audio ') || sectionPort(section) === '0' || /\r\na=ptime:/.test(section)) return section;
    const ending = section.endsWith('\r\n') ? '\r\n' : '';
    return `${section.slice(0, section.length - ending.length)}\r\na=ptime:${AUDIO_FRAME_MS}${ending}`;
  });
  return [head, ...asked].join('\r\nm=');
}

/**
 * The answer with every section the offer did not reject kept open. werift answers a section it will neither
 * send nor receive with port 0, which rejects it; the LiveKit SDK offers such sections first and makes the
 * first the tag of its bundle, whose transport all the others share, so a rejected one takes them all down.
 * Port 9 with "a=inactive", as LiveKit answers, keeps the bundle.
 */
export function keepOfferedSections(answer, offer) {
  const offered = offer.split(/\r?\nm=/).slice(1);
  const [head, ...sections] = answer.split('\r\nm=');
  const kept = sections.map((section, i) =>
    sectionPort(section) === '0' && offered[i] !== undefined && sectionPort(offered[i]) !== '0'
      ? section.replace(/^(\w+) 0 /, '$1 9 ')
      : section,
  );
  return [head, ...kept].join('\r\nm=');
}

/** Each media section of a description: its mid, direction and the track id of its msid. */
export function mediaSections(sdp) {
  const sections = [];
  for (const block of sdp.split(/\r?\nm=/).slice(1)) {
    const line = (name) => block.match(new RegExp(`\\na=${name}:?([^\\r\\n]*)`))?.[1];
    const direction = ['sendrecv', 'sendonly', 'recvonly', 'inactive'].find((d) => block.includes(`\na=${d}`));
    const port = block.split(' ')[1];
    sections.push({
      kind: block.slice(0, block.indexOf(' ')),
      mid: line('mid') ?? '',
      direction: port === '0' ? 'inactive' : (direction ?? 'sendrecv'),
      trackId: line('msid')?.split(' ')[1] ?? '',
    });
  }
  return sections;
}
