// The server's peer connections: Opus and VP8, the audio level header extension (for the speaker updates),
// and ICE on 127.0.0.1 alone: only loopback candidates are gathered and handed out, and only checks from
// loopback are answered.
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

export const createPeer = () =>
  new RTCPeerConnection({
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
    iceFilterStunResponse: (_message, address) => address[0] === LOOPBACK,
  });

/** Whether an SDP candidate line ("candidate:… ADDRESS PORT typ …") names a loopback address. */
export const isLoopbackCandidate = (candidate) => candidate.replace(/^a=/, '').split(' ')[4] === LOOPBACK;

/** The description without the candidates that are not on loopback. */
export const loopbackOnly = (sdp) =>
  sdp
    .split('\r\n')
    .filter((line) => !line.startsWith('a=candidate:') || isLoopbackCandidate(line))
    .join('\r\n');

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
