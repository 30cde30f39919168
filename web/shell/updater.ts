// The shell's updater plug-in, and the resource table it keeps pending updates in.
import { openChannel } from './channel';
import { callPlugin } from './plugin';

export interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date: string;
  body: string;
  rawJson: unknown;
}

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/** The headers go with the request, as [name, value] pairs. */
export type HeaderPairs = [string, string][];

export const checkUpdate = (headers: HeaderPairs, allowDowngrades: boolean) =>
  callPlugin<UpdateMetadata | null>('updater', 'check', { headers, allowDowngrades });

/** Resolves once the package is downloaded, verified and installed. */
export async function downloadAndInstall(
  rid: number,
  headers: HeaderPairs,
  onEvent: (event: DownloadEvent) => void,
): Promise<void> {
  const channel = await openChannel<DownloadEvent>(onEvent);
  try {
    await callPlugin<void>('updater', 'download_and_install', { onEvent: channel.token, rid, headers });
  } finally {
    channel.close();
  }
}

export const closeResource = (rid: number) => callPlugin<void>('resources', 'close', { rid });
