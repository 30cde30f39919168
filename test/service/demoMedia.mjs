// What the demo community's members send over the room server, made on this machine: a radio call spoken by
// espeak-ng and encoded by ffmpeg as Opus packets of 20 ms, each with the loudness of its piece of speech,
// and a bodycam's test pattern encoded by ffmpeg as VP8 frames, keyframes among them.
import { execFile } from 'node:child_process';

export const OPUS_PACKET_MS = 20;
const SAMPLE_RATE = 48_000;
const SAMPLES_PER_PACKET = (SAMPLE_RATE * OPUS_PACKET_MS) / 1000;
// A voice heard over a radio: the band of a handset.
const RADIO_BAND = 'highpass=f=300,lowpass=f=3400';
const OPUS_FRAMES = ['-frame_duration', String(OPUS_PACKET_MS)];

// Runs `program` with `input` on its standard input; answers its standard output.
function run(program, args, input) {
  return new Promise((resolve, reject) => {
    const child = execFile(program, args, { encoding: 'buffer', maxBuffer: 64 << 20, timeout: 60_000 }, (error, out) =>
      error ? reject(new Error(`${program}: ${error.message}`)) : resolve(out),
    );
    child.stdin.end(input);
  });
}
const ffmpeg = (args, input) => run('ffmpeg', ['-hide_banner', '-loglevel', 'error', ...args], input);

/** The packets of an Ogg stream, in order, its header packets among them. */
export function oggPackets(bytes) {
  const packets = [];
  let pending = [];
  for (let at = 0; at < bytes.length; ) {
    if (bytes.toString('latin1', at, at + 4) !== 'OggS') throw new Error('not an Ogg page at byte ' + at);
    const segments = bytes[at + 26];
    const lacing = bytes.subarray(at + 27, at + 27 + segments);
    let body = at + 27 + segments;
    for (const size of lacing) {
      pending.push(bytes.subarray(body, body + size));
      body += size;
      // A segment shorter than 255 bytes ends its packet; one of 255 goes on in the next segment or page.
      if (size < 255) {
        packets.push(Buffer.concat(pending));
        pending = [];
      }
    }
    at = body;
  }
  return packets;
}

/** The frames of an IVF stream: { data, key }, in order. */
export function ivfFrames(bytes) {
  if (bytes.toString('latin1', 0, 4) !== 'DKIF') throw new Error('not an IVF stream');
  const frames = [];
  for (let at = bytes.readUInt16LE(6); at + 12 <= bytes.length; ) {
    const size = bytes.readUInt32LE(at);
    const data = bytes.subarray(at + 12, at + 12 + size);
    // A VP8 frame's first bit is 0 for a keyframe.
    frames.push({ data, key: (data[0] & 1) === 0 });
    at += 12 + size;
  }
  return frames;
}

/**
 * The audio level of each packet's 20 ms of `pcm` (signed 16-bit samples at 48 kHz), as RTP's audio level
 * header carries it: decibels under full scale, 0 the loudest, 127 silence.
 */
export function packetLevels(pcm) {
  const levels = [];
  for (let start = 0; start + 2 <= pcm.length; start += SAMPLES_PER_PACKET * 2) {
    const end = Math.min(pcm.length, start + SAMPLES_PER_PACKET * 2);
    let sum = 0;
    for (let at = start; at < end; at += 2) sum += (pcm.readInt16LE(at) / 32768) ** 2;
    const rms = Math.sqrt(sum / ((end - start) / 2));
    levels.push(rms === 0 ? 127 : Math.min(127, Math.max(0, Math.round(-20 * Math.log10(rms)))));
  }
  return levels;
}

/** `text` spoken in `voice`: { packets: Opus packets of 20 ms, levels: the level of each }. */
export async function spokenCall(text, voice) {
  const wave = await run('espeak-ng', ['-v', voice, '--stdout', text]);
  const band = ['-i', 'pipe:0', '-af', RADIO_BAND, '-ac', '1', '-ar', String(SAMPLE_RATE)];
  const [ogg, pcm] = await Promise.all([
    ffmpeg([...band, '-c:a', 'libopus', '-b:a', '32k', '-application', 'voip', ...OPUS_FRAMES, '-f', 'ogg', '-'], wave),
    ffmpeg([...band, '-f', 's16le', 'pipe:1'], wave),
  ]);
  // The first two packets are the stream's head and tags.
  const packets = oggPackets(ogg).slice(2);
  const levels = packetLevels(pcm);
  return { packets, levels: packets.map((_, i) => levels[i] ?? 127) };
}

/** `seconds` of ffmpeg's moving test pattern as VP8 frames ({ data, key }), a keyframe each second. */
export async function testPattern({ width, height, fps, seconds }) {
  const ivf = await ffmpeg([
    '-f', 'lavfi', '-i', `testsrc2=size=${width}x${height}:rate=${fps}`, '-t', String(seconds),
    '-c:v', 'libvpx', '-threads', '1', '-deadline', 'realtime', '-cpu-used', '16', '-b:v', '600k',
    '-g', String(fps), '-auto-alt-ref', '0', '-f', 'ivf', 'pipe:1',
  ]);
  return ivfFrames(ivf);
}
