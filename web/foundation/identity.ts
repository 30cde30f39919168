// Who is calling the service: the installation, the kind of device, the program's version and the page
// load; beside them the member's active role-play profile, which the service may change at any time.
import { createSignal } from 'solid-js';
import { hostPlatform, type Platform } from '../platform/platform';
import { APP_VERSION } from '../platform/version';
import { appVersion as shellAppVersion } from '../shell/app';
import { getShell } from '../shell/shell';

export { APP_VERSION };
export { pageId } from './pageId';

const deviceIdKey = 'tolvo:device-id';
const activeProfileKey = 'tolvo-active-profile-id';

// Some pages (an insecure origin, an old web view) have no UUID generator; the id then has a form of its own.
function newDeviceId(): string {
  try {
    return crypto.randomUUID();
  } catch {
    return `d-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
  }
}

let knownDeviceId: string | undefined;

// Without working storage the id lasts only as long as the page.
function storedOrNewDeviceId(): string {
  try {
    const stored = localStorage.getItem(deviceIdKey);
    if (stored) return stored;
    const made = newDeviceId();
    localStorage.setItem(deviceIdKey, made);
    return made;
  } catch {
    return newDeviceId();
  }
}

/** The installation's id: read (or made and stored) once per page, then kept. */
export function deviceId(): string {
  knownDeviceId ??= storedOrNewDeviceId();
  return knownDeviceId;
}

const hostLabels: Partial<Record<Platform, string>> = { macos: 'macOS', windows: 'Windows', linux: 'Linux' };

/** The kind of device, as the service shows it in a member's sessions. */
export function deviceLabel(): string {
  if (getShell()) return hostLabels[hostPlatform()] ?? 'Escritorio';
  const agent = navigator.userAgent;
  if (/iPhone|iPod/i.test(agent)) return 'iPhone';
  // An iPad's browser may present itself as a Mac; only the touch points tell them apart.
  if (/iPad/i.test(agent) || (/Macintosh/i.test(agent) && navigator.maxTouchPoints > 1)) return 'iPad';
  if (/Android/i.test(agent)) return 'Android';
  return 'Web';
}

/** The version the desktop shell reports, asked each time; the built-in one elsewhere and on failure. */
export async function appVersion(): Promise<string> {
  if (!getShell()) return APP_VERSION;
  try {
    const version = await shellAppVersion();
    return typeof version === 'string' && version ? version : APP_VERSION;
  } catch {
    return APP_VERSION;
  }
}

function storedProfileId(): string | null {
  try {
    return localStorage.getItem(activeProfileKey) || null;
  } catch {
    return null;
  }
}

const [activeProfile, setActiveProfile] = createSignal<string | null>(storedProfileId());

/** The member's active profile id, or null; reactive. */
export const activeProfileId = (): string | null => activeProfile();

export function setActiveProfileId(id: string | null): void {
  if (id === activeProfile()) return;
  setActiveProfile(id);
  try {
    if (id === null) localStorage.removeItem(activeProfileKey);
    else localStorage.setItem(activeProfileKey, id);
  } catch {
    // The value still holds for this page.
  }
}

/** Makes the first profile the service reports as active the active one, or none. */
export function syncActiveProfile(profiles: readonly { id: string; status?: string }[]): void {
  setActiveProfileId(profiles.find((profile) => profile.status === 'active')?.id ?? null);
}
