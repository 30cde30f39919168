// Each member's playback volume in percent, 0 to 200; 100 is the default and never stored.
import { localTextStore } from '../../foundation/textStore';

export const USER_VOLUMES_KEY = 'tolvo-user-volumes';
export const userVolumeMax = 200;

export type UserVolumes = Record<string, number>;

const clampPercent = (percent: number) => Math.min(userVolumeMax, Math.max(0, percent));

/** The stored volumes; storage that is no JSON object reads as none. */
export function readUserVolumes(): UserVolumes {
  try {
    const parsed: unknown = JSON.parse(localTextStore.read(USER_VOLUMES_KEY) ?? '{}');
    return parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed)
      ? (parsed as UserVolumes)
      : {};
  } catch {
    return {};
  }
}

/** A stored value when it is a finite number, clamped; anything else is 100. */
export function volumeOf(volumes: UserVolumes, identity: string): number {
  const stored = Object.prototype.hasOwnProperty.call(volumes, identity) ? volumes[identity] : undefined;
  return typeof stored === 'number' && Number.isFinite(stored) ? clampPercent(stored) : 100;
}

/** The volumes with `identity` at `percent` (rounded and clamped), stored; a percent that is no number changes nothing. */
export function withVolume(volumes: UserVolumes, identity: string, percent: number): UserVolumes {
  if (!Number.isFinite(percent)) return volumes;
  const next = { ...volumes };
  const rounded = clampPercent(Math.round(percent));
  if (rounded === 100) delete next[identity];
  else next[identity] = rounded;
  localTextStore.write(USER_VOLUMES_KEY, JSON.stringify(next));
  return next;
}
