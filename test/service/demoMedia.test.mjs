// The demo members' media: Ogg and IVF streams read packet by packet where packets cross segments and pages,
// audio levels as RTP's header gives them, and the radio calls and the test pattern that espeak-ng and ffmpeg
// make on this machine.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ivfFrames, oggPackets, packetLevels, spokenCall, testPattern } from './demoMedia.mjs';

// One Ogg page whose segments have these sizes, filled with `fill` (a byte per segment, in order).
function oggPage(sizes, fill) {
  const head = Buffer.alloc(27);
  head.write('OggS', 0, 'latin1');
  head[26] = sizes.length;
  const bodies = sizes.map((size, i) => Buffer.alloc(size, fill[i]));
  return Buffer.concat([head, Buffer.from(sizes), ...bodies]);
}

test('Ogg packets: a packet of several segments, one of exactly 255 bytes, one across two pages', () => {
  const stream = Buffer.concat([
    oggPage([255, 255, 90, 255, 0, 255], [1, 1, 1, 2, 2, 3]),
    oggPage([10, 4], [3, 4]),
  ]);
  const packets = oggPackets(stream);
  assert.deepEqual(
    packets.map((packet) => [packet.length, packet[0], packet.at(-1)]),
    [
      [600, 1, 1],
      [255, 2, 2],
      [265, 3, 3],
      [4, 4, 4],
    ],
  );
  assert.throws(() => oggPackets(Buffer.from('not ogg at all, not at all')), /not an Ogg page/);
});

test('IVF frames with their keyframes: a VP8 frame whose first bit is 0', () => {
  const head = Buffer.alloc(32);
  head.write('DKIF', 0, 'latin1');
  head.writeUInt16LE(32, 6);
  const frame = (bytes) => {
    const header = Buffer.alloc(12);
    header.writeUInt32LE(bytes.length);
    return Buffer.concat([header, Buffer.from(bytes)]);
  };
  const frames = ivfFrames(Buffer.concat([head, frame([0x10, 7, 7]), frame([0x11, 8])]));
  assert.deepEqual(
    frames.map(({ data, key }) => [data.length, key]),
    [
      [3, true],
      [2, false],
    ],
  );
});

test('packet levels in dB under full scale, 127 for silence', () => {
  const packetOf = (sample) => {
    const pcm = Buffer.alloc(960 * 2);
    for (let i = 0; i < 960; i++) pcm.writeInt16LE(i % 2 ? sample : -sample, i * 2);
    return pcm;
  };
  for (const [sample, level] of [
    [0, 127],
    [32767, 0],
    [3277, 20],
    [328, 40],
  ])
    assert.deepEqual(packetLevels(packetOf(sample)), [level], `samples of ${sample}`);
  // A last piece shorter than a packet counts on its own samples.
  assert.deepEqual(packetLevels(Buffer.concat([packetOf(0), packetOf(3277).subarray(0, 200)])), [127, 20]);
});

test('a radio call is 20 ms Opus packets with the loudness of its speech, and the test pattern a keyframe a second', async () => {
  const { packets, levels } = await spokenCall('Central, aquí uno Adam cero uno.', 'es');
  // Some seconds of speech, none of it the stream's head or tags.
  assert.ok(packets.length > 50 && packets.length < 500, `${packets.length} packets`);
  assert.ok(!packets.some((packet) => packet.subarray(0, 8).toString('latin1').startsWith('Opus')));
  assert.equal(levels.length, packets.length);
  assert.ok(levels.some((level) => level < 40), 'speech');
  assert.ok(levels.some((level) => level > 60), 'pauses');

  const frames = await testPattern({ width: 160, height: 90, fps: 5, seconds: 2 });
  assert.deepEqual(
    frames.map((frame) => frame.key),
    [true, false, false, false, false, true, false, false, false, false],
  );
});
