// The updater's state for this page and the operations on it: the start-up installation, the background
// check every ten minutes, and the user's own install button all go through here.
import { createSignal } from 'solid-js';
import { isDesktopHost } from '../../platform/desktopHost';
import { isBetaBuild } from '../../platform/version';
import { betaOperations } from '../api/beta';
import { authHeaders } from '../auth/authSession';
import type { HeaderPairs, UpdateMetadata } from '../../shell/updater';

export type InstallResult = 'unavailable' | 'up-to-date' | 'installing' | 'failed';

export interface FoundUpdate {
  update: UpdateMetadata;
  headers: HeaderPairs;
}

const [pendingUpdateVersion, setPendingUpdateVersion] = createSignal<string | null>(null);
const [updateInstalling, setUpdateInstalling] = createSignal(false);
const [updateProgress, setUpdateProgress] = createSignal(0);
let currentRun: Promise<InstallResult> | null = null;

export { pendingUpdateVersion, updateInstalling, updateProgress };

export const updaterAvailable = () => isDesktopHost();

const loadUpdater = () => import('../../shell/updater');

const releaseUpdate = async (rid: number) => {
  const updater = await loadUpdater();
  await updater.closeResource(rid).catch(() => {});
};

// Only a beta build may go back to a lower version, and only when its member chose the stable channel.
async function downgradesAllowed(): Promise<boolean> {
  if (!isBetaBuild) return false;
  try {
    const status = await betaOperations.betaStatus();
    return status?.channel === 'stable';
  } catch {
    return false;
  }
}

/** Asks the service for another version; null when there is none. Rejects when the check fails. */
export async function checkForUpdate(): Promise<FoundUpdate | null> {
  const allowDowngrades = await downgradesAllowed();
  const headers = Object.entries(authHeaders()) as HeaderPairs;
  const updater = await loadUpdater();
  const update = await updater.checkUpdate(headers, allowDowngrades);
  if (!update) return null;
  if (update.version === update.currentVersion) {
    await releaseUpdate(update.rid);
    return null;
  }
  return { update, headers };
}

/** Installs an offered update and restarts the program. Never rejects. */
export async function installUpdate(): Promise<InstallResult> {
  if (!updaterAvailable()) return 'unavailable';
  try {
    const found = await checkForUpdate();
    if (!found) {
      setPendingUpdateVersion(null);
      return 'up-to-date';
    }
    setUpdateProgress(0);
    setUpdateInstalling(true);
    let total = 0;
    let received = 0;
    const updater = await loadUpdater();
    await updater.downloadAndInstall(found.update.rid, found.headers, (event) => {
      if (event.event === 'Started') {
        total = event.data.contentLength ?? 0;
      } else if (event.event === 'Progress') {
        received += event.data.chunkLength;
        if (total > 0) setUpdateProgress(Math.round((received / total) * 100));
      }
    });
    const process = await import('../../shell/process');
    await process.relaunch();
    return 'installing';
  } catch (error) {
    console.warn('auto-update failed', error);
    setUpdateInstalling(false);
    return 'failed';
  }
}

/** A background check: marks a newer version as pending, never downloads. Never rejects. */
export async function pollForUpdate(): Promise<void> {
  if (!updaterAvailable() || currentRun || updateInstalling()) return;
  try {
    const found = await checkForUpdate();
    if (!found) {
      setPendingUpdateVersion(null);
      return;
    }
    setPendingUpdateVersion(found.update.version);
    await releaseUpdate(found.update.rid);
  } catch (error) {
    console.warn('update check failed', error);
  }
}

/** One installation run at a time: a second caller waits for the first and then checks afresh. */
export async function runUpdateOnce(): Promise<InstallResult> {
  while (currentRun) await currentRun;
  const run = installUpdate();
  currentRun = run;
  try {
    return await run;
  } finally {
    currentRun = null;
  }
}

/** The window event that opens the release notes on the list of all versions. */
export const openChangelogEvent = 'tolvo:open-changelog';

export function openChangelog(): void {
  window.dispatchEvent(new Event(openChangelogEvent));
}

let bannerStarted = false;

/** True the first time in this page, false ever after: the banner's start-up run happens once. */
export function claimBannerStart(): boolean {
  if (bannerStarted) return false;
  bannerStarted = true;
  return true;
}

/** For tests: the state of a freshly loaded page. */
export function resetUpdateStateForTests(): void {
  setPendingUpdateVersion(null);
  setUpdateInstalling(false);
  setUpdateProgress(0);
  currentRun = null;
  bannerStarted = false;
}
