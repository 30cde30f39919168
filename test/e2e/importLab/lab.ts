// The import queue as the clip library runs it in the desktop window: files made here from bytes the test
// hands over go through `enqueueImports` into the opened clip folder, and imported clips play in a video element.
import { createEffect, createRoot } from 'solid-js';
import { clips, fileUrl } from '../../../web/clips/clipsBridge';
import { enqueueImports, importJobs } from '../../../web/clips/importQueue';

interface Fixture {
  name: string;
  base64: string;
  lastModified: number;
}

const fromBase64 = (text: string) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

const finished = () => importJobs().every((job) => job.status === 'done' || job.status === 'failed');

/** Opens the clip folder, queues the files as if dropped, and answers the jobs once all ended, and the listing. */
async function importFiles(folder: string, fixtures: Fixture[]) {
  await clips.open(folder);
  let events = 0;
  const count = () => events++;
  window.addEventListener('tolvo:recording-file', count);
  enqueueImports(
    fixtures.map(({ name, base64, lastModified }) => new File([fromBase64(base64)], name, { lastModified })),
  );
  await new Promise<void>((resolve) =>
    createRoot((dispose) =>
      createEffect(() => {
        if (!finished()) return;
        dispose();
        resolve();
      }),
    ),
  );
  window.removeEventListener('tolvo:recording-file', count);
  return {
    jobs: importJobs().map(({ name, status, failure, progress }) => ({
      name,
      status,
      failure,
      progress,
    })),
    events,
    listed: (await clips.list()).map(({ name, kind, meta }) => ({
      name,
      kind,
      meta,
    })),
  };
}

/** Plays a clip of the folder in a video element until 0.5 s have played; answers its size and decoded bytes. */
function play(path: string) {
  const video = document.createElement('video');
  video.muted = true;
  document.body.append(video);
  return new Promise<{
    width: number;
    height: number;
    audioBytes: number;
    videoBytes: number;
  }>((resolve, reject) => {
    video.onerror = () => reject(new Error(`cannot play ${path}: ${video.error?.message}`));
    video.ontimeupdate = () => {
      if (video.currentTime < 0.5) return;
      const decoded = video as HTMLVideoElement & {
        webkitAudioDecodedByteCount: number;
        webkitVideoDecodedByteCount: number;
      };
      resolve({
        width: video.videoWidth,
        height: video.videoHeight,
        audioBytes: decoded.webkitAudioDecodedByteCount,
        videoBytes: decoded.webkitVideoDecodedByteCount,
      });
      video.remove();
    };
    video.src = fileUrl(path);
    video.play().catch(reject);
  });
}

export { importFiles, play };
