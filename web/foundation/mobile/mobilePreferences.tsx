// The mobile layout's own preferences: new-call alerts, their sound, and the whispers pinned to the voice panel.
// They are read from local storage when the layout starts and written back on every change; a storage that
// fails to read gives the defaults and one that fails to write keeps the choice for this visit only.
import { createContext, createSignal, useContext, type Accessor, type ParentProps } from 'solid-js';
import { localTextStore } from '../textStore';

export const CALL_ALERTS_KEY = 'tolvo-mobile-call-alerts';
export const CALL_ALERT_SOUND_KEY = 'tolvo-mobile-call-alert-sound';
export const FAV_WHISPERS_KEY = 'tolvo-mobile-fav-whispers';
/** The favourite that stands for the reply button. */
export const REPLY_FAVORITE = 'reply';

/** A stored flag is on only as "true"; absent or unreadable, it takes its default. */
export function readFlag(stored: string | null, fallback: boolean): boolean {
  if (stored === 'true') return true;
  if (stored === 'false') return false;
  return fallback;
}

/** The stored favourites: the text entries of a JSON list; anything unreadable is no favourites. */
export function readFavorites(stored: string | null): string[] {
  if (stored === null) return [];
  try {
    const value: unknown = JSON.parse(stored);
    return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];
  } catch {
    return [];
  }
}

function storedFlag(key: string, fallback: boolean): [Accessor<boolean>, (on: boolean) => void] {
  const [value, setValue] = createSignal(readFlag(localTextStore.read(key), fallback));
  return [
    value,
    (on) => {
      setValue(on);
      localTextStore.write(key, String(on));
    },
  ];
}

export function createMobilePreferences() {
  const [callAlerts, setCallAlerts] = storedFlag(CALL_ALERTS_KEY, true);
  const [callAlertSound, setCallAlertSound] = storedFlag(CALL_ALERT_SOUND_KEY, true);
  const [favoriteWhispers, setFavoriteWhispers] = createSignal(
    readFavorites(localTextStore.read(FAV_WHISPERS_KEY)),
  );
  return {
    callAlerts,
    setCallAlerts,
    callAlertSound,
    setCallAlertSound,
    favoriteWhispers,
    isFavoriteWhisper: (id: string) => favoriteWhispers().includes(id),
    /** Pins the whisper `id` to the voice panel, or unpins it. */
    toggleFavoriteWhisper(id: string) {
      const current = favoriteWhispers();
      const next = current.includes(id) ? current.filter((other) => other !== id) : [...current, id];
      setFavoriteWhispers(next);
      localTextStore.write(FAV_WHISPERS_KEY, JSON.stringify(next));
    },
  };
}

export type MobilePreferences = ReturnType<typeof createMobilePreferences>;

const MobilePreferencesContext = createContext<MobilePreferences>();

export function MobilePreferencesProvider(props: ParentProps) {
  return (
    <MobilePreferencesContext.Provider value={createMobilePreferences()}>
      {props.children}
    </MobilePreferencesContext.Provider>
  );
}

export function useMobilePreferences(): MobilePreferences {
  const preferences = useContext(MobilePreferencesContext);
  if (!preferences) throw new Error('useMobilePreferences must be used within a MobilePreferencesProvider');
  return preferences;
}
