// The clip library's media layer as a page runs it: clips encoded and decoded in the page, an AAC tone, and
// thumbnails of clips read through the host. Bytes leave the page as base64 text.
import {
  ALL_FORMATS,
  AudioSample,
  AudioSampleSource,
  BufferSource,
  BufferTarget,
  CanvasSource,
  Input,
  Mp4OutputFormat,
  Output,
  VideoSampleSink,
} from 'mediabunny';
import { clips } from '../../../web/clips/clipsBridge';
import {
  avcEncoderCodec,
  ensureAacEncoder,
  installMediaCompat,
  isLegacyWebCodecs,
} from '../../../web/clips/mediaCompat';
import { thumbnailFor } from '../../../web/clips/thumbnails';

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

const fromBase64 = (text: string) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

/** Encodes `seconds` of moving pictures at 30 frames a second into an MP4 file. */
async function encodeClip(width: number, height: number, seconds: number) {
  installMediaCompat();
  const codec = await avcEncoderCodec(width, height);
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d')!;
  const target = new BufferTarget();
  const output = new Output({ format: new Mp4OutputFormat(), target });
  const source = new CanvasSource(canvas, {
    codec: 'avc',
    bitrate: 4e6,
    fullCodecString: codec,
    keyFrameInterval: 0.5,
  });
  output.addVideoTrack(source, { frameRate: 30 });
  await output.start();
  const frames = Math.round(seconds * 30);
  for (let i = 0; i < frames; i++) {
    context.fillStyle = `hsl(${(i * 12) % 360} 80% 50%)`;
    context.fillRect(0, 0, width, height);
    context.fillStyle = 'white';
    context.fillRect((i * 17) % width, (i * 11) % height, width / 8, height / 8);
    await source.add(i / 30, 1 / 30);
  }
  await output.finalize();
  return {
    codec,
    legacy: isLegacyWebCodecs(),
    frames,
    file: toBase64(new Uint8Array(target.buffer!)),
  };
}

/** Decodes every frame of an MP4 file in the page; answers the track's codec string and the frame count. */
async function decodeClip(file: string) {
  installMediaCompat();
  const input = new Input({
    source: new BufferSource(fromBase64(file)),
    formats: ALL_FORMATS,
  });
  const track = await input.getPrimaryVideoTrack();
  if (!track) throw new Error('no video track');
  let frames = 0;
  for await (const sample of new VideoSampleSink(track).samples()) {
    frames++;
    sample.close();
  }
  return { codec: await track.getCodecParameterString(), frames };
}

/** One second of a 440 Hz tone in AAC. */
async function aacTone() {
  installMediaCompat();
  await ensureAacEncoder();
  const target = new BufferTarget();
  const output = new Output({ format: new Mp4OutputFormat(), target });
  const source = new AudioSampleSource({ codec: 'aac', bitrate: 128e3 });
  output.addAudioTrack(source);
  await output.start();
  const rate = 48000;
  const data = new Float32Array(rate * 2);
  for (let i = 0; i < rate; i++)
    data[2 * i] = data[2 * i + 1] = 0.5 * Math.sin((2 * Math.PI * 440 * i) / rate);
  await source.add(
    new AudioSample({
      data,
      format: 'f32',
      numberOfChannels: 2,
      sampleRate: rate,
      timestamp: 0,
    }),
  );
  await output.finalize();
  return toBase64(new Uint8Array(target.buffer!));
}

/** Opens the clip folder and makes each clip's thumbnail; answers its size, times and centre pixel. */
async function thumbnailsOf(folder: string) {
  const listed = await clips.open(folder);
  return Promise.all(
    listed.map(async (clip) => {
      try {
        const thumbnail = await thumbnailFor(clip);
        const bitmap = await createImageBitmap(await (await fetch(thumbnail.url)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d')!;
        context.drawImage(bitmap, 0, 0);
        const centre = context.getImageData(bitmap.width >> 1, bitmap.height >> 1, 1, 1).data;
        return {
          name: clip.name,
          width: bitmap.width,
          height: bitmap.height,
          duration: thumbnail.duration,
          grey: centre[1],
        };
      } catch (error) {
        return {
          name: clip.name,
          error: String(error instanceof Error ? error.message : error),
        };
      }
    }),
  );
}

export { aacTone, decodeClip, encodeClip, thumbnailsOf };
