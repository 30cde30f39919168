// Media a Node participant sends on a werift track: Opus packets and VP8 frames put into RTP packets with
// the track's own sequence numbers and timestamps from the wall clock, sent at their times.
import { RtpHeader, RtpPacket } from 'werift';

const AUDIO_LEVEL_URI = 'urn:ietf:params:rtp-hdrext:ssrc-audio-level';
// A VP8 frame is cut into packets of at most this many bytes of payload, below any path's MTU.
const VP8_PIECE = 1100;

/**
 * Writes RTP into `track`, the local track of `transceiver`, for a codec of `clockRate`. Answers
 * { opus(packet, { at, first, level }), vp8(frame, { at }) }: `at` is the wall-clock time (ms) the media is for,
 * `first` marks the start of a talk spurt, `level` is the packet's audio level (dB under full scale).
 */
export function rtpOut(track, transceiver, clockRate) {
  let sequenceNumber = Math.floor(Math.random() * 0xffff);
  const epoch = Date.now();
  const write = (payload, { at, marker, extensions = [] }) => {
    sequenceNumber = (sequenceNumber + 1) & 0xffff;
    const timestamp = Math.round(((at - epoch) * clockRate) / 1000) % 2 ** 32;
    const header = new RtpHeader({ payloadType: 96, sequenceNumber, timestamp, marker });
    header.extensions = extensions;
    header.extension = extensions.length > 0;
    track.writeRtp(new RtpPacket(header, payload));
  };
  return {
    opus(packet, { at, first = false, level }) {
      const id = transceiver.sender.headerExtensions.find((extension) => extension.uri === AUDIO_LEVEL_URI)?.id;
      const extensions = id === undefined || level === undefined ? [] : [{ id, payload: Buffer.from([level & 0x7f]) }];
      write(packet, { at, marker: first, extensions });
    },
    vp8(frame, { at }) {
      for (let start = 0; start < frame.length; start += VP8_PIECE) {
        const piece = frame.subarray(start, start + VP8_PIECE);
        // The payload descriptor: S (0x10) on the first packet of the frame, partition 0.
        const descriptor = Buffer.from([start === 0 ? 0x10 : 0x00]);
        write(Buffer.concat([descriptor, piece]), { at, marker: start + VP8_PIECE >= frame.length });
      }
    },
  };
}

/**
 * Calls `step(at)` every `periodMs` at its wall-clock time `at` (ms), late calls caught up at once, until it
 * answers false or the answer's `stop()` is called; answers { stop(), done } (`done` settles when it ends).
 */
export function paced(periodMs, step) {
  let timer = null;
  let stopped = false;
  let end;
  const done = new Promise((resolve) => (end = resolve));
  const start = Date.now();
  let count = 0;
  const finish = () => {
    stopped = true;
    clearTimeout(timer);
    end();
  };
  const tick = () => {
    while (!stopped && start + count * periodMs <= Date.now()) {
      if (step(start + count * periodMs) === false) return finish();
      count += 1;
    }
    if (!stopped) timer = setTimeout(tick, Math.max(0, start + count * periodMs - Date.now()));
  };
  tick();
  return { stop: finish, done };
}
