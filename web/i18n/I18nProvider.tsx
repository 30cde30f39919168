import {
  createContext,
  createSignal,
  onCleanup,
  useContext,
  type Accessor,
  type ParentProps,
} from 'solid-js';
import { followStoredKey } from '../platform/storageFollow';
import { enTexts } from './en';
import { esTexts } from './es';
import type { TextTable } from './keys';

export type Locale = 'es' | 'en';

export type TextParams = Record<string, string | number | boolean>;

export interface I18n {
  locale: Accessor<Locale>;
  setLocale: (locale: Locale) => void;
  t: (key: string, params?: TextParams) => string;
}

// Each language is offered under its own name.
export const languages: readonly { value: Locale; label: string }[] = [
  { value: 'es', label: 'Español (España)' },
  { value: 'en', label: 'English' },
];

export const textTables: Readonly<Record<Locale, TextTable>> = { es: esTexts, en: enTexts };

const storageKey = 'tolvo-locale';
const placeholder = /\{(\w+)\}/g;

export const isLocale = (value: unknown): value is Locale => value === 'es' || value === 'en';

/** The language the member chose, as every window reads it at its start. */
export function storedLocale(): Locale {
  const stored = localStorage.getItem(storageKey);
  return isLocale(stored) ? stored : 'es';
}

// Only the table's own entries count: a key such as "constructor" must not find Object's prototype.
function textOf(table: TextTable, key: string): string | undefined {
  return Object.hasOwn(table, key) ? (table as Record<string, string>)[key] : undefined;
}

// A missing text falls back to English and then to the key itself, so a gap shows but breaks nothing.
// Placeholders are filled in one pass: a filled-in value is never scanned again, and a placeholder
// without a matching parameter stays as written.
export function translate(locale: Locale, key: string, params?: TextParams): string {
  const text = textOf(textTables[locale], key) ?? textOf(enTexts, key) ?? key;
  if (!params) return text;
  return text.replace(placeholder, (written, name: string) =>
    Object.hasOwn(params, name) ? String(params[name]) : written,
  );
}

const I18nContext = createContext<I18n>();

// The language is read from storage when the provider is created. Every window has its own provider, and follows
// the language chosen in another window (a pop-out or the HUD, after a choice in the main window), which reaches it
// as a storage event.
export function I18nProvider(props: ParentProps) {
  const [locale, setLocaleSignal] = createSignal(storedLocale());
  document.documentElement.lang = locale();

  const show = (next: Locale) => {
    setLocaleSignal(next);
    document.documentElement.lang = next;
  };
  const setLocale = (next: Locale) => {
    show(next);
    localStorage.setItem(storageKey, next);
  };
  onCleanup(
    followStoredKey(storageKey, (value) => {
      if (isLocale(value)) show(value);
    }),
  );
  const t = (key: string, params?: TextParams) => translate(locale(), key, params);

  return <I18nContext.Provider value={{ locale, setLocale, t }}>{props.children}</I18nContext.Provider>;
}

export function useI18n(): I18n {
  const i18n = useContext(I18nContext);
  if (!i18n) throw new Error('useI18n must be used within an I18nProvider');
  return i18n;
}
