// The profiles page over a fake service behind `fetch` and fake channel and keybind stores: what the form
// sends, the limits on creating and deleting, the one retry of a failed load, and the mended failure paths
// (a refused save keeps the form and its fields; a refused delete keeps the profile's whisper shortcuts).
import { cleanup, fireEvent, render, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CharacterProfile } from '../../foundation/api/profilesClient';
import {
  installFakeServiceFetch,
  type Answer,
  type SeenRequest,
} from '../../foundation/auth/fakeServiceFetch';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { activeProfileId } from '../../foundation/identity';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { askProfileOnLaunch } from './askProfileOnLaunch';
import { ProfilesPage } from './ProfilesPage';

const fake = vi.hoisted(() => ({ dropped: [] as string[] }));
vi.mock('../../channels/ChannelProvider', () => ({
  useChannels: () => ({
    channels: () => [
      { type: 'separator', id: 'cat', label: 'Patrol' },
      { type: 'channel', id: 'ch-1', name: 'Dispatch', canConnect: true },
      { type: 'channel', id: 'ch-2', name: 'Locked room', canConnect: false },
    ],
  }),
}));
vi.mock('../../voice/keybinds', () => ({
  useKeybinds: () => ({ dropProfileWhispers: (id: string) => void fake.dropped.push(id) }),
}));

const profile = (id: string, fields: Partial<CharacterProfile> = {}): CharacterProfile => ({
  id,
  name: 'Name ' + id,
  title: null,
  occupation: 'Medic',
  status: 'inactive',
  playtime: '2h',
  ...fields,
});

let profiles: CharacterProfile[];
let refusals: Record<string, number>;
let seen: SeenRequest[];
let toasts: Toast[];
let stopToasts: () => void;

const refusedOr = (request: SeenRequest, answer: Answer): Answer =>
  refusals[request.method] ? { status: refusals[request.method], body: { error: 'refused' } } : answer;

function serve() {
  seen = installFakeServiceFetch({}, (request) => {
    if (request.path === '/api/profiles' && request.method === 'GET')
      return refusedOr(request, { body: profiles });
    if (request.path.startsWith('/api/profiles')) return refusedOr(request, { body: {} });
    return { status: 404 };
  });
}

const sent = (method: string) => seen.filter((request) => request.method === method);

function mountPage() {
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <ProfilesPage />
      </ThemeProvider>
    </I18nProvider>
  ));
}

const card = (name: string) => screen.getByRole('listitem', { name });
const field = (label: RegExp) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: RegExp, text: string) => fireEvent.input(field(label), { target: { value: text } });

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  profiles = [profile('p1', { status: 'active' }), profile('p2')];
  refusals = {};
  fake.dropped = [];
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  serve();
});

afterEach(() => {
  cleanup();
  stopToasts();
  resolveConfirm(false);
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});

describe('the list', () => {
  it('shows the chips, syncs the active profile, and reloads on a profiles change', async () => {
    profiles = [
      profile('p1', { status: 'active', title: 'Officer 42' }),
      profile('p2', { status: 'banned' }),
    ];
    mountPage();
    expect(await screen.findByText('(Officer 42)')).toBeTruthy();
    expect(within(card('Name p1')).getByText('Active')).toBeTruthy();
    expect(within(card('Name p2')).getByText('Banned')).toBeTruthy();
    expect(within(card('Name p2')).queryByRole('button', { name: 'Edit Profile' })).toBeNull();
    expect(activeProfileId()).toBe('p1');

    profiles = [...profiles, profile('p3', { name: 'Newcomer' })];
    window.dispatchEvent(new Event('tolvo:profiles-changed'));
    expect(await screen.findByRole('listitem', { name: 'Newcomer' })).toBeTruthy();
  });

  it.each([
    [1, false, true],
    [2, true, true],
    [3, true, false],
  ])('with %i profiles: delete shown %s, create enabled %s', async (count, deletable, creatable) => {
    profiles = Array.from({ length: count }, (_, index) => profile('p' + index));
    mountPage();
    await screen.findByRole('listitem', { name: 'Name p0' });
    expect(screen.queryAllByRole('button', { name: 'Delete Profile' }).length > 0).toBe(deletable);
    expect((screen.getByRole('button', { name: 'Create New' }) as HTMLButtonElement).disabled).toBe(
      !creatable,
    );
  });

  it('retries a failed first load once after 1.5 s and shows the list without a message', async () => {
    vi.useFakeTimers();
    refusals = { GET: 503 };
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    mountPage();
    await vi.advanceTimersByTimeAsync(1_400);
    expect(screen.getByText('No profiles yet')).toBeTruthy();
    refusals = {};
    await vi.advanceTimersByTimeAsync(100);
    expect(screen.getByRole('listitem', { name: 'Name p1' })).toBeTruthy();
    expect(sent('GET')).toHaveLength(2);
    expect(toasts).toEqual([]);
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });

  it('keeps the stored choice of asking at launch', async () => {
    mountPage();
    fireEvent.click(screen.getByRole('switch', { name: 'Ask which profile on launch' }));
    expect([askProfileOnLaunch(), localStorage.getItem('tolvo-ask-profile-on-launch')]).toEqual([true, '1']);
    fireEvent.click(screen.getByRole('switch', { name: 'Ask which profile on launch' }));
    expect([askProfileOnLaunch(), localStorage.getItem('tolvo-ask-profile-on-launch')]).toEqual([false, '0']);
  });
});

describe('the form', () => {
  const openEdit = async (name: string) => {
    await screen.findByRole('listitem', { name });
    fireEvent.click(within(card(name)).getByRole('button', { name: 'Edit Profile' }));
  };
  const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

  it.each([
    {
      case: 'a create with empty optional fields sends neither title nor bio',
      start: null,
      typed: { name: 'Ada', occupation: 'Pilot' },
      body: { name: 'Ada', occupation: 'Pilot', defaultChannelId: null },
    },
    {
      case: 'a create sends the trimmed title and the chosen channel',
      start: null,
      typed: { name: 'Ada', occupation: 'Pilot', title: '  Officer 42 ', channel: 'ch-1' },
      body: { name: 'Ada', occupation: 'Pilot', title: 'Officer 42', defaultChannelId: 'ch-1' },
    },
    {
      case: 'a title cleared on edit is sent as null, the bio as typed',
      start: profile('p2', { title: 'Chief', bio: 'Old', defaultChannelId: 'ch-1' }),
      typed: { title: '', bio: '' },
      body: { name: 'Name p2', occupation: 'Medic', title: null, bio: '', defaultChannelId: 'ch-1' },
    },
    {
      case: 'a locked name is not sent',
      start: profile('p2', { nameLocked: true }),
      typed: { occupation: 'Chief' },
      body: { occupation: 'Chief', title: null, bio: '', defaultChannelId: null },
    },
  ])('$case', async ({ start, typed, body }) => {
    if (start) profiles = [profile('p1', { status: 'active' }), start];
    mountPage();
    if (start) await openEdit(start.name);
    else press('Create New');
    if (typed.name !== undefined) type(/Character Name/, typed.name);
    if (typed.title !== undefined) type(/^Title/, typed.title);
    if (typed.occupation !== undefined) type(/Occupation/, typed.occupation);
    if (typed.bio !== undefined) type(/Biography/, typed.bio);
    if (typed.channel !== undefined)
      fireEvent.change(screen.getByLabelText('Channel on launch'), { target: { value: typed.channel } });
    press(start ? 'Save Changes' : 'Create Identity');
    await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const [request] = sent(start ? 'PUT' : 'POST');
    expect(request.body).toEqual(body);
    if (start) expect(request.path).toBe('/api/profiles/p2');
  });

  it('offers only channels the member can connect to, and cuts and checks the fields', async () => {
    mountPage();
    press('Create New');
    const options = [...(screen.getByLabelText('Channel on launch') as HTMLSelectElement).options];
    expect(options.map((option) => option.text)).toEqual(["Don't join a channel", 'Dispatch']);
    expect(
      [/Character Name/, /^Title/, /Occupation/, /Biography/].map((label) => field(label).maxLength),
    ).toEqual([32, 64, 48, 300]);
    const create = () =>
      (screen.getByRole('button', { name: 'Create Identity' }) as HTMLButtonElement).disabled;
    type(/Character Name/, '   ');
    type(/Occupation/, 'Pilot');
    expect(create()).toBe(true);
    type(/Character Name/, 'Ada');
    expect(create()).toBe(false);
  });

  it('a refused save keeps the form open with what was typed and shows an error', async () => {
    refusals = { POST: 500 };
    vi.spyOn(console, 'error').mockImplementation(() => {});
    mountPage();
    press('Create New');
    type(/Character Name/, 'Ada');
    type(/Occupation/, 'Pilot');
    press('Create Identity');
    await vi.waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['common.error']));
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(field(/Character Name/).value).toBe('Ada');
    expect((screen.getByRole('button', { name: 'Create Identity' }) as HTMLButtonElement).disabled).toBe(
      false,
    );
  });

  it('an id from the service goes into the path encoded', async () => {
    profiles = [profile('p1', { status: 'active' }), profile('a/b', { name: 'Slashed' })];
    mountPage();
    await screen.findByRole('listitem', { name: 'Slashed' });
    fireEvent.click(within(card('Slashed')).getByRole('button', { name: 'Select' }));
    await vi.waitFor(() =>
      expect(sent('PUT').map((request) => request.path)).toEqual(['/api/profiles/a%2Fb/activate']),
    );
  });
});

describe('deleting', () => {
  const deleteP2 = async () => {
    mountPage();
    await screen.findByRole('listitem', { name: 'Name p2' });
    fireEvent.click(within(card('Name p2')).getByRole('button', { name: 'Delete Profile' }));
    expect(pendingConfirm()).toMatchObject({ messageKey: 'settings.profiles.deleteConfirm', danger: true });
    resolveConfirm(true);
  };

  it('drops the whisper shortcuts only after the service confirmed the delete', async () => {
    await deleteP2();
    await vi.waitFor(() => expect(fake.dropped).toEqual(['p2']));
    expect(sent('DELETE').map((request) => request.path)).toEqual(['/api/profiles/p2']);
  });

  it('keeps them and shows an error when the delete is refused', async () => {
    refusals = { DELETE: 403 };
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await deleteP2();
    await vi.waitFor(() => expect(toasts.map((toast) => toast.key)).toEqual(['common.error']));
    expect(fake.dropped).toEqual([]);
  });
});
