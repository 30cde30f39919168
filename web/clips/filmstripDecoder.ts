// Decodes the film strip's pictures from a clip read through the host, with the software decoder preferred: the
// hardware one is kept for the preview and the export.
import { ALL_FORMATS, Input, VideoSampleSink } from 'mediabunny';
import { clipSource } from './clipsBridge';
import { FILMSTRIP_HEIGHT, type FilmstripDecoder } from './filmstrip';
import { installMediaCompat } from './mediaCompat';
import { sampleAsJpeg } from './thumbnailPicture';

const tileQuality = 0.7;

export function clipFilmstripDecoder(path: string, size: number, aspect: number): FilmstripDecoder {
  let opened: { input: Input; sink: VideoSampleSink } | undefined;
  const canvas = document.createElement('canvas');
  canvas.height = FILMSTRIP_HEIGHT;
  canvas.width = Math.max(1, Math.round(FILMSTRIP_HEIGHT * aspect));

  async function open() {
    if (opened) return opened.sink;
    installMediaCompat();
    const input = new Input({ source: clipSource(path, size), formats: ALL_FORMATS });
    const track = await input.getPrimaryVideoTrack();
    if (!track) {
      input.dispose();
      throw new Error('no video track');
    }
    opened = { input, sink: new VideoSampleSink(track, { hardwareAcceleration: 'prefer-software' }) };
    return opened.sink;
  }

  return {
    async decode(times, onTile) {
      const sink = await open();
      let index = 0;
      for await (const sample of sink.samplesAtTimestamps(times)) {
        const t = times[index++];
        if (!sample) continue;
        const blob = await sampleAsJpeg(sample, canvas, tileQuality);
        if (blob) onTile(t, URL.createObjectURL(blob));
      }
    },
    close() {
      opened?.input.dispose();
      opened = undefined;
    },
  };
}
