import { cleanup, fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MemberRecord } from '../channels/roles/roleModel';
import { PermissionFlag, type PermissionName } from '../channels/permissions';
import { SESSION_TOKEN_KEY } from '../foundation/auth/authSession';
import { OPEN_SETTINGS_EVENT } from '../foundation/openSettings';
import { I18nProvider, useI18n, type Locale } from '../i18n/I18nProvider';
import { ThemeProvider } from '../preferences/ThemeProvider';
import { KeybindsProvider } from '../voice/keybinds/KeybindsProvider';
import { pageCount, setPageCount } from './pageCounters';
import { clearSettingHighlight, requestSettingHighlight } from './settingHighlight';
import { SettingsModal, type SettingsModalProps, type SettingsWindowService } from './SettingsModal';
import { catalogueRowPages } from './testing/catalogueRowPages';

// The signed-in member as the role store would give it, with the rights named.
const member = vi.hoisted(() => ({ set: (_: unknown) => {}, get: (): unknown => null }));
vi.mock('../channels/roles/RoleProvider', () => ({
  useRoles: () => ({
    me: () => member.get(),
    can: (flag: string) => {
      const me = member.get() as { bypass?: boolean; flags?: string[] } | null;
      return !!me && (me.bypass === true || (me.flags ?? []).includes(flag));
    },
  }),
}));

type Member = Partial<MemberRecord> & { flags?: PermissionName[]; betaMember?: boolean };

function fakeService(overrides: Partial<SettingsWindowService> = {}) {
  const calls: string[] = [];
  const service: SettingsWindowService = {
    listBetaApplications: async () => {
      calls.push('beta');
      return { applications: [{ status: 'pending' }, { status: 'approved' }, { status: 'pending' }] };
    },
    betaInbox: async () => {
      calls.push('inbox');
      return { posts: 4, polls: 1 };
    },
    listRoadProposals: async () => {
      calls.push('roads');
      return { pending: 6, proposals: [] };
    },
    listStructureProposals: async () => {
      calls.push('structure');
      return { proposals: [{ status: 'pending' }] };
    },
    listBanners: async () => {
      calls.push('banners');
      return { banners: [], pending: 5 };
    },
    signOut: async () => {
      calls.push('signOut');
      return {};
    },
    ...overrides,
  };
  return { service, calls };
}

let setMe: (next: Member | null) => void;
let setLocale: (locale: Locale) => void;

function LocaleHandle() {
  setLocale = useI18n().setLocale;
  return null;
}

function open(
  props: Partial<SettingsModalProps> = {},
  options: { me?: Member | null; hidden?: string[] } = {},
) {
  const onClose = vi.fn();
  const setIsLoggedIn = vi.fn();
  const fake = fakeService();
  render(() => {
    const [me, set] = createSignal<Member | null>(options.me === undefined ? {} : options.me);
    setMe = set;
    member.get = me;
    return (
      <I18nProvider>
        <LocaleHandle />
        <ThemeProvider>
          <KeybindsProvider>
            <SettingsModal
              forceLinkRoblox={false}
              onClose={onClose}
              setIsLoggedIn={setIsLoggedIn}
              pages={catalogueRowPages(options.hidden)}
              service={fake.service}
              {...props}
            />
          </KeybindsProvider>
        </ThemeProvider>
      </I18nProvider>
    );
  });
  return { onClose, setIsLoggedIn, calls: fake.calls };
}

const openSettings = (detail: unknown) =>
  window.dispatchEvent(new CustomEvent(OPEN_SETTINGS_EVENT, { detail }));
const shownPage = () => document.querySelector<HTMLElement>('[data-page]')?.dataset.page;
const row = (id: string) => document.querySelector<HTMLElement>(`[data-setting-id="${id}"]`);
const flashed = () =>
  [...document.querySelectorAll<HTMLElement>('[data-setting-flash]')].map(
    (element) => element.dataset.settingId,
  );
const searchBox = () => screen.getByRole('combobox');
const press = (key: string, init: KeyboardEventInit = {}, target: Element = document.body) =>
  fireEvent.keyDown(target, { key, bubbles: true, cancelable: true, ...init });

beforeEach(() => {
  // The page engine scrolls a flashed row into view; the test document cannot.
  Element.prototype.scrollIntoView = () => {};
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  clearSettingHighlight();
  for (const counter of ['betaApplications', 'betaBoard', 'betaPolls', 'gpsProposals', 'banners'] as const)
    setPageCount(counter, 0);
  setPageCount('structureProposals', 0);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the settings window: which page shows', () => {
  it.each([
    [{}, 'home'],
    [{ initialTab: 'Sounds' }, 'sound'],
    [{ initialSetting: 'voice.inputDevice' }, 'voice'],
    [{ initialSetting: 'no.such.setting' }, 'home'],
    [{ initialTab: 'Sounds', forceLinkRoblox: true }, 'account'],
  ])('opens %j at "%s"', (props, page) => {
    open(props);
    expect(shownPage()).toBe(page);
  });

  it('flashes the target of the initial tab once its row is drawn', async () => {
    open({ initialTab: 'Privacy' });
    await waitFor(() => expect(flashed()).toEqual(['privacy.allowDms']));
    expect(shownPage()).toBe('account');
  });

  it('switches from "sound" to the account page and flashes the direct-message row for the Privacy tab', async () => {
    open({ initialTab: 'Sounds' });
    openSettings({ tab: 'Privacy' });
    await waitFor(() => expect(flashed()).toEqual(['privacy.allowDms']));
    expect(shownPage()).toBe('account');
  });

  it('flashes the input mode when the push-to-talk key row is not drawn', async () => {
    open({}, { hidden: ['voice.pttKey'] });
    openSettings({ setting: 'voice.pttKey' });
    await waitFor(() => expect(flashed()).toEqual(['voice.inputMode']));
    expect(shownPage()).toBe('voice');
  });

  it.each([
    ['an unknown tab', { tab: 'Nowhere' }],
    ['an unknown setting', { setting: 'no.such.setting' }],
    ['TestBots without the right', { tab: 'TestBots' }],
    ['a detail that is no object', 'Privacy'],
  ])('changes nothing for %s', async (_, detail) => {
    open({ initialTab: 'Sounds' });
    openSettings(detail);
    await Promise.resolve();
    expect(shownPage()).toBe('sound');
  });

  it('opens TestBots for a member with the right', () => {
    open({ initialTab: 'Sounds' }, { me: { flags: [PermissionFlag.TEST_BOTS] } });
    openSettings({ tab: 'TestBots' });
    expect(shownPage()).toBe('testBots');
  });

  it('flashes only the newer of two requests', async () => {
    open();
    requestSettingHighlight('privacy.allowDms');
    requestSettingHighlight('voice.inputDevice');
    await waitFor(() => expect(flashed()).toEqual(['voice.inputDevice']));
    expect(row('privacy.allowDms')).toBeNull();
  });

  it('falls back to home when the member loses the right of the page shown', async () => {
    open({ initialTab: 'TestBots' }, { me: { flags: [PermissionFlag.TEST_BOTS] } });
    expect(shownPage()).toBe('testBots');
    setMe({ flags: [] });
    await waitFor(() => expect(shownPage()).toBe('home'));
  });
});

describe('the settings window: language', () => {
  // What the member reads in the window: the page list with its group heads, the page's header and the search.
  const words = () => ({
    list: [...document.querySelectorAll('[role="tablist"]')].map((list) => list.textContent),
    header: document.querySelector('header')?.textContent,
    search: searchBox().getAttribute('placeholder'),
  });

  it('relabels the open window when the language changes, as if it had opened in that language', async () => {
    localStorage.setItem('tolvo-locale', 'es');
    open({ initialTab: 'Sounds' });
    const spanish = words();
    cleanup();
    localStorage.setItem('tolvo-locale', 'en');
    open({ initialTab: 'Sounds' });
    const english = words();
    expect(english).not.toEqual(spanish);
    setLocale('es');
    await waitFor(() => expect(words()).toEqual(spanish));
  });
});

describe('the settings window: search', () => {
  it('lists Spanish results for a query without accents, marks the words, and opens one with Enter', async () => {
    localStorage.setItem('tolvo-locale', 'es');
    open();
    fireEvent.input(searchBox(), { target: { value: 'microfono' } });
    const list = screen.getByRole('listbox', { name: 'Resultados de la búsqueda' });
    const options = within(list).getAllByRole('option');
    expect(options[0]).toHaveTextContent('Prueba de micrófonoVoz › Dispositivos');
    expect(options[0].querySelector('strong')).toHaveTextContent(/^micrófono$/);
    expect(searchBox()).toHaveAttribute('aria-activedescendant', options[0].id);
    // The grouped page list gives way to the results; the footer pages stay.
    expect(screen.getAllByRole('tablist', { name: 'Secciones de los ajustes' })).toHaveLength(1);
    press('Enter', {}, searchBox());
    expect(searchBox()).toHaveValue('');
    await waitFor(() => expect(flashed()).toEqual(['voice.micTest']));
    expect(shownPage()).toBe('voice');
  });

  it('draws the words of the query bold in the titles', () => {
    open();
    fireEvent.input(searchBox(), { target: { value: 'input device' } });
    const option = screen.getAllByRole('option')[0];
    expect([...option.querySelectorAll('strong')].map((mark) => mark.textContent)).toEqual([
      'Input',
      'device',
    ]);
  });

  it('says so when nothing matches', () => {
    open();
    fireEvent.input(searchBox(), { target: { value: 'zzzzqqq' } });
    expect(
      screen.getByText('No setting matches that. Try another word, in Spanish or English.'),
    ).toBeVisible();
  });

  it('wraps ArrowUp from the first result to the last, and ArrowDown back', () => {
    open();
    fireEvent.input(searchBox(), { target: { value: 'key' } });
    const options = screen.getAllByRole('option');
    expect(options.length).toBeGreaterThanOrEqual(10);
    press('ArrowUp', {}, searchBox());
    expect(options.at(-1)).toHaveAttribute('aria-selected', 'true');
    expect(searchBox()).toHaveAttribute('aria-activedescendant', options.at(-1)!.id);
    press('ArrowDown', {}, searchBox());
    expect(options[0]).toHaveAttribute('aria-selected', 'true');
  });

  it('empties the box on Escape, then leaves it, and only the next Escape closes the window', () => {
    const { onClose } = open();
    searchBox().focus();
    fireEvent.input(searchBox(), { target: { value: 'volume' } });
    press('Escape', {}, searchBox());
    expect(searchBox()).toHaveValue('');
    press('Escape', {}, searchBox());
    expect(searchBox()).not.toHaveFocus();
    expect(onClose).not.toHaveBeenCalled();
    press('Escape');
    expect(onClose).toHaveBeenCalledOnce();
  });
});

describe('the settings window: keys', () => {
  it('focuses the search on Ctrl+F even from a field, and on "/" only outside fields', () => {
    open({ initialTab: 'Whispers' });
    const field = screen.getByRole('textbox', { name: 'whispers field' });
    field.focus();
    expect(press('/', {}, field)).toBe(true);
    expect(field).toHaveFocus();
    expect(press('f', { ctrlKey: true }, field)).toBe(false);
    expect(searchBox()).toHaveFocus();
    searchBox().blur();
    expect(press('/')).toBe(false);
    expect(searchBox()).toHaveFocus();
  });

  it('leaves the window open when a running key capture takes its Escape', () => {
    const capture = (event: KeyboardEvent) => event.key === 'Escape' && event.preventDefault();
    const { onClose } = open();
    const field = screen.getByRole('textbox', { name: 'home field' });
    field.addEventListener('keydown', capture);
    press('Escape', {}, field);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('is a gate while the Roblox link is missing', () => {
    const { onClose } = open({ forceLinkRoblox: true });
    expect(searchBox()).toBeDisabled();
    press('f', { ctrlKey: true });
    press('/');
    press('Escape');
    fireEvent.click(document.querySelector('[data-view="settings-backdrop"]')!);
    expect(searchBox()).not.toHaveFocus();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: 'Close settings' })).toBeNull();
    const tabs = screen.getAllByRole('tab');
    expect(tabs.filter((tab) => !(tab as HTMLButtonElement).disabled).map((tab) => tab.textContent)).toEqual([
      'Account & privacy',
    ]);
  });

  it('closes on a backdrop click and the close button, not on a click in the dialog', () => {
    const { onClose } = open();
    fireEvent.click(screen.getByRole('dialog'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(document.querySelector('[data-view="settings-backdrop"]')!);
    fireEvent.click(screen.getByRole('button', { name: 'Close settings' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('the settings window: page counters', () => {
  it('fetches each count once per condition and shows it beside its page', async () => {
    const { calls } = open({}, { me: { bypass: true } });
    await waitFor(() => expect(pageCount('banners')).toBe(5));
    expect(pageCount('betaApplications')).toBe(2);
    expect(pageCount('structureProposals')).toBe(1);
    expect([...calls].sort()).toEqual(['banners', 'beta', 'structure']);
    setMe({ bypass: true, betaMember: true });
    await waitFor(() => expect(pageCount('betaPolls')).toBe(1));
    expect(pageCount('betaBoard')).toBe(4);
    expect([...calls].sort()).toEqual(['banners', 'beta', 'inbox', 'structure']);
  });

  it('keeps a count when its fetch fails', async () => {
    setPageCount('banners', 9);
    const onBanners = vi.fn(async () => Promise.reject(new Error('offline')));
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const fake = fakeService({ listBanners: onBanners });
    open({ service: fake.service }, { me: { bypass: true } });
    await waitFor(() => expect(onBanners).toHaveBeenCalledOnce());
    await Promise.resolve();
    expect(pageCount('banners')).toBe(9);
  });
});

describe('the settings window: sign-out', () => {
  it.each([
    ['the service agrees', async () => ({})],
    ['the service refuses', async () => Promise.reject(new Error('offline'))],
  ])('clears the token and signs out when %s', async (_, signOut) => {
    localStorage.setItem(SESSION_TOKEN_KEY, 'token');
    const { setIsLoggedIn } = open({ service: fakeService({ signOut }).service });
    fireEvent.click(screen.getByRole('button', { name: 'Log Out' }));
    await waitFor(() => expect(setIsLoggedIn).toHaveBeenCalledWith(false));
    expect(localStorage.getItem(SESSION_TOKEN_KEY)).toBeNull();
  });
});
