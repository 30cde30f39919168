// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { translate, type TextParams } from '../../i18n/I18nProvider';
import { describeSession, orderSessions, type SessionRecord } from './describeSession';

const t = (key: string, params?: TextParams) => translate('en', key, params);
const session = (fields: Partial<SessionRecord>): SessionRecord => ({
  id: 's',
  current: false,
  createdAt: '2026-12-01T10:00:00.000Z',
  ...fields,
});

const edgeOnWindows =
  'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0';
const safariOnIphone =
  'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1';
const chromeOnAndroid =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36';
const firefoxOnLinux = 'Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0';
const desktopOnline = { platform: 'desktop', deviceLabel: 'Windows' };

describe('describeSession', () => {
  it.each<[string, Partial<SessionRecord>, string, string]>([
    ['okhttp, not online', { userAgent: 'okhttp/4.9.0' }, 'phone', 'Corvane app · Android'],
    ['okhttp in capitals', { userAgent: 'OkHttp/3.12.1' }, 'phone', 'Corvane app · Android'],
    [
      'CFNetwork then Darwin',
      { userAgent: 'Corvane/12 CFNetwork/1410.0.3 Darwin/22.6.0' },
      'phone',
      'Corvane app · iOS',
    ],
    [
      'Darwin before CFNetwork',
      { userAgent: 'Darwin/22.6.0 CFNetwork/1410.0.3' },
      'computer',
      'Unknown device',
    ],
    ['Edge on Windows, which names Chrome too', { userAgent: edgeOnWindows }, 'computer', 'Edge · Windows'],
    [
      'Safari on an iPhone, which names Mac OS X too',
      { userAgent: safariOnIphone },
      'phone',
      'Safari · iPhone',
    ],
    ['Chrome on Android, which names Linux too', { userAgent: chromeOnAndroid }, 'phone', 'Chrome · Android'],
    ['Firefox on Linux', { userAgent: firefoxOnLinux }, 'computer', 'Firefox · Linux'],
    ['a browser alone', { userAgent: 'Opera/9.80' }, 'computer', 'Opera'],
    ['a system alone', { userAgent: 'Mozilla/5.0 (Macintosh)' }, 'computer', 'macOS'],
    ['neither', { userAgent: 'curl/8.4.0' }, 'computer', 'Unknown device'],
    ['no user agent', {}, 'globe', 'Unknown device'],
    [
      'online desktop app',
      { online: desktopOnline, userAgent: firefoxOnLinux },
      'computer',
      'Corvane · Windows',
    ],
    [
      'online mobile app',
      { online: { platform: 'mobile', deviceLabel: 'Pixel 8' } },
      'phone',
      'Corvane app · Pixel 8',
    ],
    [
      'online elsewhere on an iPhone',
      { online: { platform: 'web', deviceLabel: 'iPhone' }, userAgent: firefoxOnLinux },
      'phone',
      'Firefox · Linux',
    ],
    [
      'online elsewhere, no user agent',
      { online: { platform: 'web', deviceLabel: 'iPad' } },
      'phone',
      'Unknown device',
    ],
    [
      'online elsewhere on a computer',
      { online: { platform: 'web', deviceLabel: 'Linux' }, userAgent: firefoxOnLinux },
      'computer',
      'Firefox · Linux',
    ],
  ])('%s', (_, fields, icon, title) => {
    expect(describeSession(session(fields), t)).toEqual({ icon, title });
  });
});

describe('orderSessions', () => {
  it('puts the current session first, then those online, then the newest', () => {
    const ordered = orderSessions([
      session({ id: 'old', createdAt: '2026-01-01T00:00:00.000Z' }),
      session({ id: 'online-old', createdAt: '2025-06-01T00:00:00.000Z', online: desktopOnline }),
      session({ id: 'new', createdAt: '2026-11-30T00:00:00.000Z' }),
      session({ id: 'current', createdAt: '2024-01-01T00:00:00.000Z', current: true }),
      session({ id: 'online-new', createdAt: '2026-12-01T00:00:00.000Z', online: desktopOnline }),
    ]);
    expect(ordered.map(({ id }) => id)).toEqual(['current', 'online-new', 'online-old', 'new', 'old']);
  });
});
