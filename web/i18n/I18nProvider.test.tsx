import { render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider, useI18n, type I18n, type TextParams } from './I18nProvider';

vi.mock('./es', () => ({
  esTexts: {
    'common.save': 'Guardar',
    'map.playersOnlineMany': '{count} jugadores en línea',
    'chat.sys.rename': '{name} ahora se llama {to}',
  },
}));
vi.mock('./en', () => ({
  enTexts: {
    'common.save': 'Save',
    'common.cancel': 'Cancel',
    'map.playersOnlineMany': '{count} players online',
    'chat.sys.rename': '{name} is now {to}',
    'settings.gps.invalid.edgeName': 'Road {id}: name longer than {max_2} ({max})',
    'common.unknown': 'Unknown {constructor}',
  },
}));

function mount(stored: string | null): I18n {
  localStorage.clear();
  if (stored !== null) localStorage.setItem('tolvo-locale', stored);
  let i18n: I18n | undefined;
  const Probe = () => {
    i18n = useI18n();
    return null;
  };
  render(() => (
    <I18nProvider>
      <Probe />
    </I18nProvider>
  ));
  return i18n!;
}

afterEach(() => localStorage.clear());

describe('I18nProvider', () => {
  it.each([
    { stored: null, locale: 'es' },
    { stored: 'fr', locale: 'es' },
    { stored: 'EN', locale: 'es' },
    { stored: 'es', locale: 'es' },
    { stored: 'en', locale: 'en' },
  ])('starts in $locale with $stored stored and marks the document', ({ stored, locale }) => {
    document.documentElement.lang = 'xx';
    expect(mount(stored).locale()).toBe(locale);
    expect(document.documentElement.lang).toBe(locale);
  });

  it.each([
    { case: 'follows a language chosen in another window', key: 'tolvo-locale', value: 'en', locale: 'en' },
    { case: 'keeps its language for another key', key: 'tolvo-theme', value: 'en', locale: 'es' },
    { case: 'keeps its language for a value that is none', key: 'tolvo-locale', value: 'fr', locale: 'es' },
    { case: 'keeps its language when storage is cleared', key: null, value: null, locale: 'es' },
  ])('$case', ({ key, value, locale }) => {
    const i18n = mount('es');
    window.dispatchEvent(new StorageEvent('storage', { key, newValue: value, storageArea: localStorage }));
    expect(i18n.locale()).toBe(locale);
    expect(i18n.t('common.save')).toBe(locale === 'en' ? 'Save' : 'Guardar');
    expect(document.documentElement.lang).toBe(locale);
  });

  it('follows only local storage, not the session storage of the window', () => {
    const i18n = mount('es');
    window.dispatchEvent(
      new StorageEvent('storage', { key: 'tolvo-locale', newValue: 'en', storageArea: sessionStorage }),
    );
    expect(i18n.locale()).toBe('es');
  });

  it.each<{ case: string; stored: string; key: string; params?: TextParams; text: string }>([
    { case: 'the current language', stored: 'es', key: 'common.save', text: 'Guardar' },
    { case: 'English', stored: 'en', key: 'common.save', text: 'Save' },
    { case: 'English when Spanish lacks it', stored: 'es', key: 'common.cancel', text: 'Cancel' },
    { case: 'the key when no table has it', stored: 'es', key: 'common.nothing', text: 'common.nothing' },
    { case: 'the key, not an inherited property', stored: 'en', key: 'constructor', text: 'constructor' },
    {
      case: 'placeholders as written without params',
      stored: 'es',
      key: 'map.playersOnlineMany',
      text: '{count} jugadores en línea',
    },
    {
      case: 'filled placeholders',
      stored: 'en',
      key: 'map.playersOnlineMany',
      params: { count: 3 },
      text: '3 players online',
    },
    {
      case: 'untouched placeholders for unknown params',
      stored: 'en',
      key: 'chat.sys.rename',
      params: { other: 1 },
      text: '{name} is now {to}',
    },
    {
      case: 'placeholders that params lack left as written',
      stored: 'es',
      key: 'chat.sys.rename',
      params: { name: 'Ana' },
      text: 'Ana ahora se llama {to}',
    },
    {
      case: '0 and false written out',
      stored: 'en',
      key: 'chat.sys.rename',
      params: { name: 0, to: false },
      text: '0 is now false',
    },
    {
      case: 'filled values never scanned again',
      stored: 'en',
      key: 'chat.sys.rename',
      params: { name: '{to}', to: '{name}' },
      text: '{to} is now {name}',
    },
    {
      case: 'placeholder names with digits and underscores',
      stored: 'en',
      key: 'settings.gps.invalid.edgeName',
      params: { id: 'r7', max_2: 40 },
      text: 'Road r7: name longer than 40 ({max})',
    },
    {
      case: 'no inherited properties as params',
      stored: 'en',
      key: 'common.unknown',
      params: { other: 1 },
      text: 'Unknown {constructor}',
    },
  ])('looks up $case', ({ stored, key, params, text }) => {
    expect(mount(stored).t(key, params)).toBe(text);
  });

  it('switches language at once, stores it and marks the document', () => {
    const { t, locale, setLocale } = mount('es');
    setLocale('en');
    expect([locale(), t('common.save')]).toEqual(['en', 'Save']);
    expect(localStorage.getItem('tolvo-locale')).toBe('en');
    expect(document.documentElement.lang).toBe('en');
  });

  it('re-renders texts when the language changes', () => {
    localStorage.setItem('tolvo-locale', 'es');
    let switchTo: (locale: 'es' | 'en') => void = () => {};
    const Label = () => {
      const { t, setLocale } = useI18n();
      switchTo = setLocale;
      return <span>{t('common.save')}</span>;
    };
    const { container } = render(() => (
      <I18nProvider>
        <Label />
      </I18nProvider>
    ));
    expect(container).toHaveTextContent(/^Guardar$/);
    switchTo('en');
    expect(container).toHaveTextContent(/^Save$/);
  });

  it('refuses use outside a provider', () => {
    const Orphan = () => {
      useI18n();
      return null;
    };
    expect(() => render(() => <Orphan />)).toThrow('useI18n must be used within an I18nProvider');
  });
});
