// Decodes the film strip's pictures from a clip read through the host, with the software decoder preferred: the
// hardware one is kept for the preview and the export.
import { ALL_FORMATS, Input, VideoSampleSink } from 'mediabunny';
import { clipSource } from './clipsBridge';
import { drawVideoFrame } from './drawFrame';
import { FILMSTRIP_HEIGHT, type FilmstripDecoder } from './filmstrip';
import { installMediaCompat } from './mediaCompat';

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
      const context = canvas.getContext('2d');
      if (!context) throw new Error('no 2D canvas');
      let index = 0;
      for await (const sample of sink.samplesAtTimestamps(times)) {
        const t = times[index++];
        if (!sample) continue;
        const frame = sample.toVideoFrame();
        try {
          await drawVideoFrame(context, frame, 0, 0, canvas.width, canvas.height);
        } finally {
          frame.close();
          sample.close();
        }
        const blob = await new Promise<Blob | null>((resolve) =>
          canvas.toBlob(resolve, 'image/jpeg', tileQuality),
        );
        if (blob) onTile(t, URL.createObjectURL(blob));
      }
    },
    close() {
      opened?.input.dispose();
      opened = undefined;
    },
  };
}
