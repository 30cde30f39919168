// How full the recording folder's disk is, asked of the host while a folder is given: at once and then every
// `intervalMs`. A new folder drops the old answer and asks again at once; an answer for a folder no longer
// asked about, and a failed one, show nothing.
import { createEffect, createSignal, on, onCleanup, type Accessor } from 'solid-js';
import { bodycamBridge, type DiskSpace } from './bodycamBridge';

/** Below this much free space the disk is said to be running out. */
export const LOW_DISK_BYTES = 5 * 1024 ** 3;

export function createDiskSpace(
  folder: Accessor<string | null>,
  intervalMs: number,
  bridge: Pick<typeof bodycamBridge, 'diskSpace'> = bodycamBridge,
): Accessor<DiskSpace | null> {
  const [space, setSpace] = createSignal<DiskSpace | null>(null);
  let asked = 0;

  createEffect(
    on(folder, (polled) => {
      setSpace(null);
      asked += 1;
      if (polled === null) return;
      const round = asked;
      const poll = () => {
        bridge.diskSpace(polled).then(
          (answer) => round === asked && setSpace(answer),
          () => round === asked && setSpace(null),
        );
      };
      poll();
      const timer = setInterval(poll, intervalMs);
      onCleanup(() => clearInterval(timer));
    }),
  );
  onCleanup(() => (asked += 1));
  return space;
}
