import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { toPermissionBits, type MemberRights } from '../channels/permissions';
import { I18nProvider } from '../i18n/I18nProvider';
import { ThemeProvider } from '../preferences/ThemeProvider';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { settingEntry, settingsEntries } from '../settings/settingsCatalog';
import { OverlaySettings } from './OverlaySettings';

const voicePack = vi.hoisted(() => ({ loadVoicePack: vi.fn(async () => {}), playPhrases: vi.fn() }));
vi.mock('../map/gpsVoicePack', () => ({ gpsVoicePack: () => voicePack }));

const withRights = (...names: string[]): MemberRights => ({ permissions: toPermissionBits(names) });

function setHost(on: boolean) {
  if (on) {
    Object.assign(window, { __NIMBRA_INTERNALS__: {} });
    setShellForTests(createFakeShell());
  } else {
    delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
    setShellForTests(undefined);
  }
}

function mountPage(member: MemberRights | null, onClose = () => {}) {
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <OverlaySettings member={member} onClose={onClose} />
      </ThemeProvider>
    </I18nProvider>
  ));
}

const box = (kind: string) => document.querySelector<HTMLElement>(`[data-overlay-box="${kind}"]`);
const boxKinds = () =>
  [...document.querySelectorAll<HTMLElement>('[data-overlay-box]')].map(
    (element) => element.dataset.overlayBox,
  );
const section = (id: string) => document.querySelector(`[data-overlay-section="${id}"]`);

let scrolledTo: Element[];

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  scrolledTo = [];
  Element.prototype.scrollIntoView = function (this: Element) {
    scrolledTo.push(this);
  };
});

afterEach(() => {
  cleanup();
  setHost(false);
  vi.useRealTimers();
});

describe('the preview boxes', () => {
  it.each([
    ['nobody signed in, in a browser', null, false, {}, ['voice', 'alert', 'street', 'responding']],
    [
      'map and BOLO viewer in the host',
      withRights('View Map', 'View BOLO'),
      true,
      {},
      ['voice', 'alert', 'map', 'gps', 'street', 'responding', 'bolo'],
    ],
    [
      'a BOLO manager without the map, GPS merged into the mini map',
      withRights('Manage BOLO'),
      true,
      { 'tolvo-gps-map-merged': 'true', 'map-overlay-enabled': 'true' },
      ['voice', 'alert', 'gps', 'street', 'responding', 'bolo'],
    ],
    [
      'GPS merged into a shown mini map',
      withRights('View Map'),
      true,
      { 'tolvo-gps-map-merged': 'true', 'map-overlay-enabled': 'true' },
      ['voice', 'alert', 'map', 'street', 'responding'],
    ],
    [
      'GPS merged into a switched-off mini map',
      withRights('View Map'),
      true,
      { 'tolvo-gps-map-merged': 'true' },
      ['voice', 'alert', 'map', 'gps', 'street', 'responding'],
    ],
    [
      'an administrator in a browser',
      { isAdmin: true },
      false,
      {},
      ['voice', 'alert', 'map', 'street', 'responding', 'bolo'],
    ],
  ] as const)('for %s', (_, member, host, stored, expected) => {
    setHost(host);
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    mountPage(member);
    expect(boxKinds()).toEqual(expected);
    expect(section('gps') !== null).toBe(host);
  });

  it('marks saved positions as custom and switched-off overlays as off, dashed', () => {
    localStorage.setItem('overlay-enabled', 'true');
    localStorage.setItem('tolvo-overlay-voice-pos', '{"xFrac":1,"yFrac":0}');
    localStorage.setItem('alert-overlay-enabled', 'true');
    mountPage(null);
    expect(box('voice')!.textContent).toContain('Custom');
    expect(box('voice')!.style.left).toBe(`${((1920 - 280) / 1920) * 100}%`);
    expect(box('alert')!.textContent).toContain('Auto');
    expect(box('street')!.textContent).toContain('Off');
    expect(box('street')!.className).toContain('border-dashed');
    fireEvent.click(screen.getByText('Reset layout'));
    expect(box('voice')!.textContent).toContain('Auto');
  });
});

describe('using the boxes', () => {
  beforeEach(() => vi.useFakeTimers());

  it('toggles an overlay 240 ms after a single click', () => {
    mountPage(null);
    fireEvent.click(box('voice')!);
    vi.advanceTimersByTime(239);
    expect(localStorage.getItem('overlay-enabled')).toBeNull();
    vi.advanceTimersByTime(1);
    expect(localStorage.getItem('overlay-enabled')).toBe('true');
    expect(box('voice')!.getAttribute('aria-pressed')).toBe('true');
    expect(scrolledTo).toEqual([]);
  });

  it('goes to the section on a double click without toggling', () => {
    mountPage(null);
    fireEvent.click(box('alert')!);
    fireEvent.click(box('alert')!);
    fireEvent.dblClick(box('alert')!);
    vi.advanceTimersByTime(1000);
    expect(localStorage.getItem('alert-overlay-enabled')).toBeNull();
    expect(scrolledTo).toEqual([section('alerts')]);
  });

  it('goes to the section on Enter and toggles at once on Space', () => {
    mountPage(withRights('View BOLO'));
    fireEvent.keyDown(box('bolo')!, { key: 'Enter' });
    expect(scrolledTo).toEqual([section('info')]);
    fireEvent.keyDown(box('bolo')!, { key: ' ' });
    expect(localStorage.getItem('tolvo-bolo-overlay')).toBe('true');
    fireEvent.keyDown(box('bolo')!, { key: ' ' });
    vi.advanceTimersByTime(1000);
    expect(localStorage.getItem('tolvo-bolo-overlay')).toBe('false');
  });
});

describe('the page', () => {
  it('asks for the layout editor and closes the settings', () => {
    const events: string[] = [];
    const record = (event: Event) => events.push(event.type);
    window.addEventListener('tolvo:edit-overlay', record);
    const onClose = vi.fn();
    mountPage(null, onClose);
    fireEvent.click(screen.getByText('Edit layout'));
    window.removeEventListener('tolvo:edit-overlay', record);
    expect(events).toEqual(['tolvo:edit-overlay']);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('keeps one mini map mode and shows the follow zoom only in follow mode', () => {
    localStorage.setItem('tolvo-map-overlay-interactive', 'true');
    mountPage(null);
    expect(screen.queryByText('Follow zoom')).toBeNull();
    fireEvent.click(screen.getByRole('radio', { name: 'Follow me' }));
    expect(localStorage.getItem('tolvo-map-overlay-interactive')).toBe('false');
    expect(localStorage.getItem('tolvo-map-overlay-follow')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: '8×' }));
    expect(localStorage.getItem('tolvo-map-overlay-follow-zoom')).toBe('8');
    fireEvent.click(screen.getByRole('radio', { name: 'Fixed' }));
    expect(localStorage.getItem('tolvo-map-overlay-follow')).toBe('false');
    expect(screen.queryByText('Follow zoom')).toBeNull();
  });

  it('stores the alert duration chosen in seconds as milliseconds', () => {
    mountPage(null);
    fireEvent.click(screen.getByRole('button', { name: '15 s' }));
    expect(localStorage.getItem('tolvo-alert-overlay-duration')).toBe('15000');
  });
});

describe('the spoken guidance', () => {
  it.each([
    ['en', 'Test'],
    ['es', 'Probar'],
  ])('tests the voice pack of the interface language %s at the volume set', async (locale, label) => {
    voicePack.loadVoicePack.mockClear();
    voicePack.playPhrases.mockClear();
    setHost(true);
    localStorage.setItem('tolvo-locale', locale);
    localStorage.setItem('tolvo-gps-voice', 'true');
    localStorage.setItem('tolvo-gps-voice-volume', '60');
    mountPage(null);
    fireEvent.click(screen.getByRole('button', { name: label }));
    await vi.waitFor(() => expect(voicePack.playPhrases).toHaveBeenCalledWith(['turn.200.right.'], 0.6));
    expect(voicePack.loadVoicePack.mock.calls).toEqual([[locale]]);
  });
});

describe('the settings that search finds', () => {
  // As the settings window looks a setting up: the row of its own, else the row of the setting it hides under.
  const placeOf = (id: string | undefined): Element | null =>
    id === undefined
      ? null
      : (document.querySelector(`[data-setting-id="${id}"]`) ?? placeOf(settingEntry(id)?.parent));

  it('each has its place on the page, a shown one its own row, for the highlight to land on', () => {
    setHost(true);
    mountPage(withRights('View Map', 'View BOLO'));
    const entries = settingsEntries.filter((entry) => entry.page === 'overlays');
    expect(entries.filter((entry) => !placeOf(entry.id)).map((entry) => entry.id)).toEqual([]);
    const shownWithoutParent = entries.filter((entry) => entry.parent === undefined);
    expect(
      shownWithoutParent
        .filter((entry) => !document.querySelector(`[data-setting-id="${entry.id}"]`))
        .map((entry) => entry.id),
    ).toEqual([]);
  });
});
