import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { ChannelListItem } from '../../channels/channelTree';
import { renderInApp } from '../../foundation/feedback/inApp';
import type { LaunchProfile, ProfileLaunchPorts } from './profileLaunch';
import { readProfiles } from './profileLaunch';
import { ProfileLaunchPrompt } from './ProfileLaunchPicker';

afterEach(cleanup);

const profile = (id: string, status: string, defaultChannelId: string | null = null): LaunchProfile => ({
  id,
  status,
  title: null,
  name: 'Name ' + id,
  occupation: 'Job ' + id,
  defaultChannelId,
});
const channel = (id: string, fields: Record<string, unknown> = {}) =>
  ({ type: 'channel', id, name: id, canConnect: true, ...fields }) as unknown as ChannelListItem;

interface Setup {
  list: () => Promise<unknown>;
  ask?: boolean;
  channels?: ChannelListItem[];
  loading?: boolean;
  activate?: () => Promise<unknown>;
}

let done: string[];
beforeEach(() => {
  done = [];
});

// The prompt over fake services; `done` records what it did to the outside, in order.
function mount(setup: Setup) {
  const [channels, setChannels] = createSignal(setup.channels ?? [channel('c1'), channel('c2')]);
  const [loading, setLoading] = createSignal(setup.loading ?? false);
  const ports: ProfileLaunchPorts = {
    listProfiles: setup.list,
    activateProfile: (id) => {
      done.push('activate ' + id);
      return (setup.activate ?? (async () => ({})))();
    },
    setActiveProfileId: (id) => void done.push('active ' + id),
    syncActiveProfile: (list) =>
      void done.push('sync ' + (list.find((p) => p.status === 'active')?.id ?? 'none')),
    askOnLaunch: () => setup.ask ?? false,
    channels,
    channelsLoading: loading,
    joinChannel: (id) => void done.push('join ' + id),
    notify: (key) => void done.push('toast ' + key),
  };
  renderInApp(() => <ProfileLaunchPrompt ports={ports} />);
  return { setChannels, setLoading };
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));
const two = [profile('p1', 'active', 'c1'), profile('p2', 'inactive', 'c2'), profile('p3', 'banned', 'c2')];

describe('the launch prompt without a question', () => {
  it.each<[string, Setup, string[]]>([
    ['one profile', { list: async () => [profile('p1', 'active', 'c1')], ask: true }, ['sync p1', 'join c1']],
    ['the preference off', { list: async () => two }, ['sync p1', 'join c1']],
    ['a failed list', { list: () => Promise.reject(new Error('down')), ask: true }, ['sync none']],
    ['an answer that is not a list', { list: async () => ({ id: 'p1' }), ask: true }, ['sync none']],
    [
      'a launch channel that is gone',
      { list: async () => [profile('p1', 'active', 'c9')] },
      ['sync p1', 'toast profileLaunch.channelGone'],
    ],
    [
      'a channel the member may not connect to',
      { list: async () => [profile('p1', 'active', 'c1')], channels: [channel('c1', { canConnect: false })] },
      ['sync p1', 'toast profileLaunch.channelLocked'],
    ],
    [
      'a channel without the connect flag',
      {
        list: async () => [profile('p1', 'active', 'c1')],
        channels: [channel('c1', { canConnect: undefined })],
      },
      ['sync p1', 'join c1'],
    ],
    ['a profile without a launch channel', { list: async () => [profile('p1', 'active')] }, ['sync p1']],
  ])('%s', async (_name, setup, expected) => {
    mount(setup);
    await settled();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(done).toEqual(expected);
  });

  it('waits for a loaded, non-empty channel list and joins once', async () => {
    const { setChannels, setLoading } = mount({ list: async () => two, loading: true, channels: [] });
    await settled();
    setLoading(false);
    expect(done).toEqual(['sync p1']);
    setChannels([channel('c1')]);
    setChannels([channel('c1'), channel('c2')]);
    expect(done).toEqual(['sync p1', 'join c1']);
  });
});

describe('the launch question', () => {
  it('keeps the active profile on skip and still joins its channel', async () => {
    mount({ list: async () => two, ask: true });
    await settled();
    const dialog = screen.getByRole('dialog', { name: 'Which profile are you joining as?' });
    expect(dialog).toHaveTextContent('Name p1Job p1');
    expect(done).toEqual(['sync p1']);
    fireEvent.click(screen.getByRole('button', { name: 'Keep the current one' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(done).toEqual(['sync p1', 'join c1']);
  });

  it('makes a chosen inactive profile active at once and joins its channel though activation fails', async () => {
    mount({ list: async () => two, ask: true, activate: () => Promise.reject(new Error('refused')) });
    await settled();
    fireEvent.click(screen.getByText('Name p2').closest('button')!);
    await settled();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(done).toEqual(['sync p1', 'active p2', 'join c2', 'activate p2']);
  });

  it('disables a banned profile and highlights the active one', async () => {
    mount({ list: async () => two, ask: true });
    await settled();
    const button = (id: string) => document.querySelector<HTMLButtonElement>(`[data-profile="${id}"]`)!;
    expect(button('p3')).toBeDisabled();
    expect(button('p1').className).toContain('green');
    expect(button('p2').className).not.toContain('green');
    fireEvent.click(button('p3'));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(done).toEqual(['sync p1']);
  });

  it('is not answered by an Escape pressed before the list arrives', async () => {
    let answer: (list: unknown) => void = () => {};
    mount({ list: () => new Promise((resolve) => (answer = resolve)), ask: true });
    fireEvent.keyDown(document, { key: 'Escape' });
    answer(two);
    await settled();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });
});

describe('readProfiles', () => {
  it('drops entries without a text id and reads missing fields as empty', () => {
    expect(
      readProfiles([{ id: 3 }, null, { name: 'x' }, { id: 'p1', title: '  Sgt  ', defaultChannelId: 5 }]),
    ).toEqual([{ id: 'p1', status: '', title: '  Sgt  ', name: '', occupation: '', defaultChannelId: null }]);
  });
});
