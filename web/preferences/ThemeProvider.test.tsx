import { render } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { ThemeProvider, useTheme, type ThemeStore } from './ThemeProvider';

function mountStore(): ThemeStore {
  let store!: ThemeStore;
  const Probe = () => {
    store = useTheme();
    return null;
  };
  render(() => (
    <ThemeProvider>
      <Probe />
    </ThemeProvider>
  ));
  return store;
}

function systemPrefers(options: { dark?: boolean; reducedMotion?: boolean }) {
  const listeners: ((event: { matches: boolean }) => void)[] = [];
  window.matchMedia = vi.fn((query: string) => ({
    matches: query.includes('dark') ? !!options.dark : !!options.reducedMotion,
    addEventListener: (_: string, listener: (event: { matches: boolean }) => void) =>
      listeners.push(listener),
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
  return (matches: boolean) => listeners.forEach((listener) => listener({ matches }));
}

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  root.className = '';
  root.removeAttribute('style');
  systemPrefers({ dark: true });
});

afterEach(() => {
  setShellForTests(undefined);
  vi.useRealTimers();
  history.replaceState(null, '', '/');
});

describe('useTheme', () => {
  it('fails outside its provider', () => {
    const Orphan = () => {
      useTheme();
      return null;
    };
    expect(() => render(() => <Orphan />)).toThrow('useTheme must be used within a ThemeProvider');
  });

  it.each([
    ['theme', 'dark'],
    ['design', 'discord'],
    ['overlayEnabled', false],
    ['alertOverlayDurationMs', 10000],
    ['mapOverlaySize', 14],
    ['mapOverlayFollowZoom', 2],
    ['mapOverlayExpandMode', 'hold'],
    ['voiceOverlayPos', null],
    ['voiceOverlayScale', 1],
    ['gpsOverlayMode', 'full'],
    ['gpsOverlayTheme', 'modern'],
    ['gpsOverlayTilt', true],
    ['gpsOverlayZoom', 7],
    ['gpsOverlaySize', 26],
    ['gpsVoiceVolume', 80],
    ['pttSoundsEnabled', true],
    ['voiceCueVolume', 50],
    ['proximityRadius', 500],
    ['pttReleaseMs', 250],
    ['performanceMode', false],
    ['uiScale', 100],
  ] as const)('defaults %s to %j with nothing stored', (name, expected) => {
    expect(mountStore()[name]()).toEqual(expected);
  });

  it('defaults the theme to light when the system prefers a light scheme', () => {
    systemPrefers({ dark: false });
    expect(mountStore().theme()).toBe('light');
  });

  it.each([
    ['theme', 'theme', 'oled', 'oled'],
    ['theme', 'theme', 'sepia', 'dark'],
    ['design', 'design', 'ts3', 'ts3'],
    ['design', 'design', '', 'discord'],
    ['mapOverlayCompass', 'tolvo-map-overlay-compass', '1', true],
    ['mapOverlayCompass', 'tolvo-map-overlay-compass', 'yes', false],
    ['pttSoundsEnabled', 'tolvo-ptt-sounds', 'false', false],
    ['overlayEnabled', 'overlay-enabled', '1', false],
    ['overlayEnabled', 'overlay-enabled', 'true', true],
    ['mapOverlaySize', 'tolvo-map-overlay-size', '20px', 20],
    ['mapOverlaySize', 'tolvo-map-overlay-size', 'px20', 14],
    ['uiScale', 'tolvo-ui-scale', '300', 300],
    ['alertOverlayDurationMs', 'tolvo-alert-overlay-duration', '50', 50],
    ['voiceOverlayScale', 'tolvo-overlay-voice-scale', '5', 5],
    ['mapOverlayFollowZoom', 'tolvo-map-overlay-follow-zoom', '2.5', 2.5],
    ['mapOverlayFollowZoom', 'tolvo-map-overlay-follow-zoom', 'wide', 2],
    ['pttReleaseMs', 'tolvo-ptt-release-ms', '5000', 1000],
    ['pttReleaseMs', 'tolvo-ptt-release-ms', '-20', 0],
    ['gpsOverlayZoom', 'tolvo-gps-overlay-zoom', '30', 22],
    ['gpsOverlayZoom', 'tolvo-gps-overlay-zoom', '1.5', 5],
    ['mapOverlayExpandMode', 'tolvo-map-overlay-expand-mode', 'toggle', 'toggle'],
    ['mapOverlayExpandMode', 'tolvo-map-overlay-expand-mode', 'press', 'hold'],
    ['gpsOverlayMode', 'tolvo-gps-overlay-mode', 'map', 'map'],
    ['gpsOverlayTheme', 'tolvo-gps-overlay-theme', 'neon', 'modern'],
    ['selfMarker', 'tolvo-map-overlay-self-marker', 'arrow', 'arrow'],
    ['selfMarker', 'tolvo-map-overlay-self-marker', 'heading', 'dot'],
    [
      'voiceOverlayPos',
      'tolvo-overlay-voice-pos',
      '{"xFrac":0.2,"yFrac":0.7,"w":3}',
      { xFrac: 0.2, yFrac: 0.7, w: 3 },
    ],
    ['voiceOverlayPos', 'tolvo-overlay-voice-pos', '{"xFrac":"0.2","yFrac":0.7}', null],
    ['voiceOverlayPos', 'tolvo-overlay-voice-pos', '[0.2,0.7]', null],
    ['voiceOverlayPos', 'tolvo-overlay-voice-pos', '{xFrac', null],
  ] as const)('reads %s stored under %s as %j → %j', (name, key, stored, expected) => {
    localStorage.setItem(key, stored);
    expect(mountStore()[name]()).toEqual(expected);
  });

  it.each([
    ['setUiScale', 112, 'tolvo-ui-scale', '110'],
    ['setUiScale', 200, 'tolvo-ui-scale', '140'],
    ['setUiScale', 79, 'tolvo-ui-scale', '80'],
    ['setMapOverlayFollowZoom', 2.46, 'tolvo-map-overlay-follow-zoom', '2.5'],
    ['setMapOverlayFollowZoom', 0.2, 'tolvo-map-overlay-follow-zoom', '1'],
    ['setGpsOverlayZoom', 7.04, 'tolvo-gps-overlay-zoom', '7'],
    ['setAlertOverlayScale', 3, 'tolvo-overlay-alert-scale', '1.8'],
    ['setVoiceOverlayScale', 0.75, 'tolvo-overlay-voice-scale', '0.75'],
    ['setVoiceCueVolume', 250, 'tolvo-voice-cue-volume', '250'],
    ['setAlertOverlayDurationMs', 1000, 'tolvo-alert-overlay-duration', '2000'],
    ['setGpsVoiceVolume', 100.6, 'tolvo-gps-voice-volume', '100'],
    ['setPttReleaseMs', 312.4, 'tolvo-ptt-release-ms', '312'],
    ['setOverlayEnabled', true, 'overlay-enabled', 'true'],
    ['setTheme', 'dark-classic', 'theme', 'dark-classic'],
    [
      'setStreetOverlayPos',
      { xFrac: 0.5, yFrac: 0.1 },
      'tolvo-overlay-street-pos',
      '{"xFrac":0.5,"yFrac":0.1}',
    ],
  ] as const)('%s(%j) stores %s as %j', (setter, value, key, stored) => {
    const store = mountStore();
    (store[setter] as (value: unknown) => void)(value);
    expect(localStorage.getItem(key)).toBe(stored);
  });

  it('keeps a set value as limited, and it reads back the same at the next mount', () => {
    mountStore().setMapOverlayFollowZoom(2.46);
    expect(mountStore().mapOverlayFollowZoom()).toBe(2.5);
  });

  it('removes a position key when the position is set to none', () => {
    localStorage.setItem('tolvo-overlay-bolo-pos', '{"xFrac":0.1,"yFrac":0.1}');
    const store = mountStore();
    store.setBoloOverlayPos(null);
    expect(store.boloOverlayPos()).toBeNull();
    expect(localStorage.getItem('tolvo-overlay-bolo-pos')).toBeNull();
  });

  it.each([
    ['setMapOverlayInteractive', 'tolvo-map-overlay-follow', 'tolvo-map-overlay-interactive'],
    ['setMapOverlayFollow', 'tolvo-map-overlay-interactive', 'tolvo-map-overlay-follow'],
    ['setGpsMapMerged', 'tolvo-gps-map-in-gps', 'tolvo-gps-map-merged'],
    ['setGpsMapInGps', 'tolvo-gps-map-merged', 'tolvo-gps-map-in-gps'],
  ] as const)('%s(true) turns %s off and stores both', (setter, otherKey, ownKey) => {
    localStorage.setItem(otherKey, 'true');
    const store = mountStore();
    store[setter](true);
    expect([localStorage.getItem(ownKey), localStorage.getItem(otherKey)]).toEqual(['true', 'false']);
  });

  it('deletes the self marker key of older versions at the first read and keeps the marker', () => {
    localStorage.setItem('tolvo-map-overlay-self-marker-source', 'gps');
    localStorage.setItem('tolvo-map-overlay-self-marker', 'arrow');
    const store = mountStore();
    expect(localStorage.getItem('tolvo-map-overlay-self-marker-source')).toBeNull();
    expect(store.selfMarker()).toBe('arrow');
    store.setSelfMarker('dot');
    expect(localStorage.getItem('tolvo-map-overlay-self-marker')).toBe('dot');
    expect(localStorage.getItem('tolvo-map-overlay-self-marker-source')).toBeNull();
  });

  it('keeps the GPS overlay off outside the desktop host, even when stored on', () => {
    localStorage.setItem('tolvo-gps-overlay-enabled', 'true');
    const store = mountStore();
    store.setGpsOverlayEnabled(true);
    expect(store.gpsOverlayEnabled()).toBe(false);
    setShellForTests(createFakeShell());
    const inHost = mountStore();
    expect(inHost.gpsOverlayEnabled()).toBe(true);
  });

  it.each([
    ['dark', true],
    ['dark-classic', true],
    ['oled', true],
    ['light', false],
    ['light-classic', false],
  ] as const)('toggleTheme from %s gives a %s', (from, wasDark) => {
    const store = mountStore();
    store.setTheme(from);
    store.toggleTheme();
    expect(store.theme()).toBe(wasDark ? 'light' : 'dark');
  });

  it('resets the overlay layout and keeps the switches', () => {
    const store = mountStore();
    store.setVoiceOverlayPos({ xFrac: 0.3, yFrac: 0.3 });
    store.setGpsOverlaySize(40);
    store.setBoloOverlayScale(1.5);
    store.setMapOverlayFollowZoom(9);
    store.setMapOverlaySize(30);
    store.setAlertOverlayScale(0.7);
    store.setStreetOverlayPos({ xFrac: 0.1, yFrac: 0.9 });
    store.setOverlayEnabled(true);
    store.resetOverlayLayout();
    expect([store.voiceOverlayPos(), store.gpsOverlaySize(), store.boloOverlayScale()]).toEqual([
      null,
      26,
      1,
    ]);
    expect(store.mapOverlayFollowZoom()).toBe(2);
    expect([store.mapOverlaySize(), store.alertOverlayScale(), store.streetOverlayPos()]).toEqual([
      14,
      1,
      null,
    ]);
    expect(store.overlayEnabled()).toBe(true);
    expect(localStorage.getItem('tolvo-overlay-voice-pos')).toBeNull();
  });
});

describe('the document', () => {
  it.each([
    ['dark', true, 'dark'],
    ['oled', true, 'oled'],
    ['light-classic', false, 'light-classic'],
  ] as const)('with theme %s has class dark %s and data-theme %s', (theme, dark, dataTheme) => {
    localStorage.setItem('theme', theme);
    mountStore();
    expect(root.classList.contains('dark')).toBe(dark);
    expect(root.classList.contains('mobile-web')).toBe(false);
    expect(root.dataset.theme).toBe(dataTheme);
  });

  it('follows a theme change', () => {
    mountStore().setTheme('light');
    expect(root.classList.contains('dark')).toBe(false);
    expect(root.dataset.theme).toBe('light');
  });

  it('follows what another window stores as a mount reads it: a theme, an unreadable value, a removed key', () => {
    const store = mountStore();
    const stored = (key: string, newValue: string | null) =>
      window.dispatchEvent(new StorageEvent('storage', { key, newValue, storageArea: localStorage }));
    stored('theme', 'oled');
    expect(store.theme()).toBe('oled');
    expect(root.dataset.theme).toBe('oled');
    stored('tolvo-map-overlay-size', '20');
    expect(store.mapOverlaySize()).toBe(20);
    stored('tolvo-map-overlay-size', 'big');
    expect(store.mapOverlaySize()).toBe(14);
    stored('theme', null);
    expect(store.theme()).toBe('dark');
    expect(localStorage.getItem('theme')).toBeNull();
  });

  it('is always dark on mobile web', () => {
    history.replaceState(null, '', '/mobile');
    localStorage.setItem('theme', 'light-classic');
    mountStore();
    expect([...root.classList].sort()).toEqual(['dark', 'mobile-web']);
    expect(root.dataset.theme).toBe('dark');
  });

  it('zooms to the interface size, also a stored size above the limits', () => {
    localStorage.setItem('tolvo-ui-scale', '300');
    const store = mountStore();
    expect(root.style.getPropertyValue('--ui-scale')).toBe('3');
    store.setUiScale(112);
    expect(root.style.getPropertyValue('--ui-scale')).toBe('1.1');
    expect(root.style.getPropertyValue('zoom')).toBe('1.1');
  });

  it('reduces effects for performance mode or a system asking for reduced motion', () => {
    const systemChanges = systemPrefers({ reducedMotion: false });
    const store = mountStore();
    expect(root.classList.contains('perf-mode')).toBe(false);
    expect(store.shaderEnabled()).toBe(true);
    systemChanges(true);
    expect(root.classList.contains('perf-mode')).toBe(true);
    expect(store.shaderEnabled()).toBe(false);
    systemChanges(false);
    store.setPerformanceMode(true);
    expect([root.classList.contains('perf-mode'), store.reduceEffects()]).toEqual([true, true]);
  });

  it('draws the animated background for the plain dark and light themes only', () => {
    const store = mountStore();
    store.setTheme('oled');
    expect(store.shaderEnabled()).toBe(false);
  });
});

describe('performance mode in the host', () => {
  it('asks the host to trim memory 200 ms after it is turned on, and not when turned off', async () => {
    vi.useFakeTimers();
    const shell = createFakeShell();
    shell.bus.handle('clean_memory', () => {
      throw new Error('busy');
    });
    setShellForTests(shell);
    const store = mountStore();
    const trims = () => shell.bus.calls.filter((call) => call.command === 'clean_memory').length;
    store.setPerformanceMode(true);
    await vi.advanceTimersByTimeAsync(199);
    expect(trims()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(trims()).toBe(1);
    store.setPerformanceMode(false);
    await vi.advanceTimersByTimeAsync(1000);
    expect(trims()).toBe(1);
  });
});
