// The member's interface preferences: read from local storage at mount, each one a reactive value with a
// setter that stores every change at once, and that follows a change another window stores (the HUD and the
// pop-outs take a theme chosen in the main window).
import {
  createContext,
  createEffect,
  createSignal,
  onCleanup,
  useContext,
  type Accessor,
  type ParentProps,
} from 'solid-js';
import { isMobileRoute } from '../platform/mobile';
import { followStoredKey } from '../platform/storageFollow';
import { getShell } from '../shell/shell';
import {
  darkThemes,
  preferenceTable,
  retiredSelfMarkerKey,
  type Preference,
  type PreferenceName,
  type PreferenceValue,
  type Theme,
} from './preferenceTable';

type Values = { [K in PreferenceName]: Accessor<PreferenceValue<K>> };
type Setters = { [K in PreferenceName as `set${Capitalize<K>}`]: (value: PreferenceValue<K>) => void };

export type ThemeStore = Values &
  Setters & {
    reducedMotion: Accessor<boolean>;
    reduceEffects: Accessor<boolean>;
    shaderEnabled: Accessor<boolean>;
    toggleTheme: () => void;
    resetOverlayLayout: () => void;
  };

// The host trims the process once the heavier effects are gone.
const CLEAN_MEMORY_DELAY_MS = 200;

const setterName = (name: string) => 'set' + name[0].toUpperCase() + name.slice(1);

function createPreference<T>(preference: Preference<T>) {
  const inHost = getShell() !== null;
  const readStored = () => preference.rule.read(localStorage.getItem(preference.key));
  const held = preference.desktopOnly && !inHost;
  const [value, setValue] = createSignal<T>(held ? preference.rule.read(null) : readStored());
  if (!held) onCleanup(followStoredKey(preference.key, (text) => setValue(() => preference.rule.read(text))));
  const set = (next: T) => {
    if (held) return;
    const limited = preference.limit ? preference.limit(next) : next;
    setValue(() => limited);
    const text = preference.rule.write(limited);
    if (text === null) localStorage.removeItem(preference.key);
    else localStorage.setItem(preference.key, text);
  };
  return [value, set] as const;
}

function createReducedMotion(): Accessor<boolean> {
  if (typeof window.matchMedia !== 'function') return () => false;
  const query = window.matchMedia('(prefers-reduced-motion: reduce)');
  const [reduced, setReduced] = createSignal(query.matches);
  const follow = (event: MediaQueryListEvent) => setReduced(event.matches);
  query.addEventListener('change', follow);
  onCleanup(() => query.removeEventListener('change', follow));
  return reduced;
}

function createThemeStore(): ThemeStore {
  const store: Record<string, unknown> = {};
  for (const [name, preference] of Object.entries(preferenceTable)) {
    const [value, set] = createPreference(preference as Preference<unknown>);
    store[name] = value;
    store[setterName(name)] = set;
  }
  const prefs = store as Values & Setters;
  // The self marker has just been read; the key older versions kept beside it goes with that first read.
  localStorage.removeItem(retiredSelfMarkerKey);

  // Turning one of a pair on turns the other off; both are stored.
  const exclusive = (one: PreferenceName, other: PreferenceName) => {
    const setOne = prefs[setterName(one) as keyof Setters] as (value: boolean) => void;
    const setOther = prefs[setterName(other) as keyof Setters] as (value: boolean) => void;
    store[setterName(one)] = (on: boolean) => {
      if (on) setOther(false);
      setOne(on);
    };
    store[setterName(other)] = (on: boolean) => {
      if (on) setOne(false);
      setOther(on);
    };
  };
  exclusive('mapOverlayInteractive', 'mapOverlayFollow');
  exclusive('gpsMapMerged', 'gpsMapInGps');

  const setPerformanceMode = prefs.setPerformanceMode;
  store.setPerformanceMode = (on: boolean) => {
    const wasOn = prefs.performanceMode();
    setPerformanceMode(on);
    const shell = getShell();
    if (on && !wasOn && shell) {
      setTimeout(() => shell.invoke('clean_memory').catch(() => {}), CLEAN_MEMORY_DELAY_MS);
    }
  };

  const reducedMotion = createReducedMotion();
  const reduceEffects = () => prefs.performanceMode() || reducedMotion();
  const theme = prefs.theme;

  const self = store as ThemeStore;
  Object.assign(store, {
    reducedMotion,
    reduceEffects,
    shaderEnabled: () => (theme() === 'dark' || theme() === 'light') && !reduceEffects(),
    toggleTheme: () => self.setTheme(darkThemes.includes(theme()) ? 'light' : 'dark'),
    resetOverlayLayout: () => {
      self.setVoiceOverlayPos(null);
      self.setMapOverlayPos(null);
      self.setAlertOverlayPos(null);
      self.setGpsOverlayPos(null);
      self.setGpsOverlaySize(26);
      self.setVoiceOverlayScale(1);
      self.setAlertOverlayScale(1);
      self.setStreetOverlayPos(null);
      self.setStreetOverlayScale(1);
      self.setRespondingOverlayPos(null);
      self.setRespondingOverlayScale(1);
      self.setBoloOverlayPos(null);
      self.setBoloOverlayScale(1);
      self.setMapOverlaySize(14);
      self.setMapOverlayFollowZoom(2);
    },
  });
  return self;
}

function applyTheme(theme: Theme): void {
  const root = document.documentElement;
  // The mobile web layout is drawn for a dark page only.
  const mobile = isMobileRoute();
  root.classList.toggle('dark', mobile || darkThemes.includes(theme));
  root.classList.toggle('mobile-web', mobile);
  root.dataset.theme = mobile ? 'dark' : theme;
}

function applyToDocument(store: ThemeStore): void {
  const root = document.documentElement;
  createEffect(() => applyTheme(store.theme()));
  createEffect(() => root.classList.toggle('perf-mode', store.reduceEffects()));
  createEffect(() => {
    const scale = String(store.uiScale() / 100);
    root.style.setProperty('zoom', scale);
    root.style.setProperty('--ui-scale', scale);
  });
}

const ThemeContext = createContext<ThemeStore>();

export function ThemeProvider(props: ParentProps) {
  const store = createThemeStore();
  applyToDocument(store);
  return <ThemeContext.Provider value={store}>{props.children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeStore {
  const store = useContext(ThemeContext);
  if (!store) throw new Error('useTheme must be used within a ThemeProvider');
  return store;
}

/** The member's marker on the mini map ("dot" or "arrow"); `setSelfMarker` on the store changes it. */
export function useSelfMarker(): Accessor<'arrow' | 'dot'> {
  return useTheme().selfMarker;
}

/**
 * The design in force: the member's where the window has the preferences
 * store, the default one in windows without it (the pop-outs).
 */
export function useDesign(): Accessor<string> {
  const store = useContext(ThemeContext);
  return store ? store.design : () => preferenceTable.design.rule.read(null);
}
