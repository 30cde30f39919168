// The sessions of the member's account as the service lists them, the order the page shows them in, and the
// device each one reads as: an icon and a title from its live connection or its user agent.
import type { TextParams } from '../../i18n/I18nProvider';

export interface SessionRecord {
  id: string;
  current: boolean;
  /** Present while the session holds a live realtime connection. */
  online?: { platform: string; deviceLabel: string; appVersion?: string };
  userAgent?: string;
  createdAt: string;
  ipAddress?: string;
}

export type DeviceIcon = 'phone' | 'computer' | 'globe';

export interface DeviceDescription {
  icon: DeviceIcon;
  title: string;
}

type Translate = (key: string, params?: TextParams) => string;

/** The current session first, then those online, then newest first by `createdAt` compared as text. */
export function orderSessions(sessions: readonly SessionRecord[]): SessionRecord[] {
  const rank = (session: SessionRecord) => (session.current ? 0 : session.online ? 1 : 2);
  return [...sessions].sort(
    (a, b) => rank(a) - rank(b) || (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0),
  );
}

// Checked in order; the first that matches names the system or the browser.
const systems: [RegExp, string][] = [
  [/Windows/, 'Windows'],
  [/iPhone|iPod/, 'iPhone'],
  [/iPad/, 'iPad'],
  [/Android/, 'Android'],
  [/Mac OS X|Macintosh/, 'macOS'],
  [/Linux|X11/, 'Linux'],
];
const browsers: [RegExp, string][] = [
  [/Edg\//, 'Edge'],
  [/OPR\/|Opera/, 'Opera'],
  [/Firefox\//, 'Firefox'],
  [/Chrome\//, 'Chrome'],
  [/Safari\//, 'Safari'],
];
const phoneSystems = ['iPhone', 'iPad', 'Android'];

const firstMatch = (text: string, rules: [RegExp, string][]) =>
  rules.find(([pattern]) => pattern.test(text))?.[1];

function fromUserAgent(userAgent: string | undefined, t: Translate): DeviceDescription {
  if (!userAgent) return { icon: 'globe', title: t('settings.sessions.unknown') };
  if (/^okhttp\//i.test(userAgent)) {
    return { icon: 'phone', title: t('settings.sessions.mobileApp', { device: 'Android' }) };
  }
  if (/CFNetwork\/.*Darwin\//.test(userAgent)) {
    return { icon: 'phone', title: t('settings.sessions.mobileApp', { device: 'iOS' }) };
  }
  const system = firstMatch(userAgent, systems);
  const browser = firstMatch(userAgent, browsers);
  const title =
    system && browser ? `${browser} · ${system}` : (browser ?? system ?? t('settings.sessions.unknown'));
  return { icon: system && phoneSystems.includes(system) ? 'phone' : 'computer', title };
}

/** The icon and title of the device a session runs on. */
export function describeSession(session: SessionRecord, t: Translate): DeviceDescription {
  const { online } = session;
  if (online?.platform === 'desktop') {
    return { icon: 'computer', title: t('settings.sessions.desktopApp', { device: online.deviceLabel }) };
  }
  if (online?.platform === 'mobile') {
    return { icon: 'phone', title: t('settings.sessions.mobileApp', { device: online.deviceLabel }) };
  }
  const described = fromUserAgent(session.userAgent, t);
  return online && phoneSystems.includes(online.deviceLabel) ? { ...described, icon: 'phone' } : described;
}
