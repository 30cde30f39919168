import { cleanup, fireEvent, render, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ChannelProvider } from '../ChannelProvider';
import type { ChannelService } from '../channelStore';
import { flattenTree, readTree, type ChannelItem, type SeparatorItem } from '../channelTree';
import { CategorySettingsDialog } from './CategorySettingsDialog';
import { ChannelSettingsDialog } from './ChannelSettingsDialog';
import { OverrideEditor, type OverrideEditorProps } from './OverrideEditor';

const items = flattenTree(
  readTree({
    categories: [{ id: 'a', name: 'Police', parentId: null, position: 0, color: 0x112233, icon: '🚓' }],
    channels: [
      {
        id: 'c1',
        name: 'Patrol',
        categoryId: 'a',
        position: 0,
        userLimit: 4,
        color: 0xff0000,
        icon: ' https://img.test/p.png ',
        systemMessage: 'Hello',
      },
    ],
  }),
);
const category = items[0] as SeparatorItem;
const channel = items[1] as ChannelItem;

const targets = {
  roles: [
    { id: 'r1', name: 'Officer', color: '#ff0000' },
    { id: 'r2', name: 'Chief', color: '' },
  ],
  everyoneRole: { id: 'everyone', name: '@everyone' },
  groups: [{ id: 'g1', name: 'Command' }],
};

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.restoreAllMocks();
});

function fakeService() {
  return {
    listChannels: vi.fn(async () => ({ categories: [], channels: [] })),
    updateChannel: vi.fn(async (_id: string, _changes: object) => undefined),
    updateCategory: vi.fn(async (_id: string, _changes: object) => undefined),
  };
}

function mountChannelDialog() {
  const service = fakeService();
  const onClose = vi.fn();
  render(() => (
    <I18nProvider>
      <ChannelProvider service={service as unknown as ChannelService}>
        <ChannelSettingsDialog channel={channel} onClose={onClose} {...targets} />
      </ChannelProvider>
    </I18nProvider>
  ));
  return { service, onClose };
}

const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const type = (name: string, value: string) => fireEvent.input(field(name), { target: { value } });

describe('ChannelSettingsDialog', () => {
  it('is filled from the channel and saves the edited fields', () => {
    const { service, onClose } = mountChannelDialog();
    expect(screen.getByRole('dialog', { name: 'Patrol' })).toBeInTheDocument();
    expect(field('Name').value).toBe('Patrol');
    expect(field('User limit (0 = no limit)').value).toBe('4');
    expect(screen.getByText('#ff0000')).toBeInTheDocument();

    type('Name', 'Patrol 2');
    type('User limit (0 = no limit)', 'many');
    type('Icon', '   ');
    fireEvent.click(screen.getByRole('button', { name: 'Reset to default' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Dispatch channel' }));
    type('System message', '  ');
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    expect(service.updateChannel).toHaveBeenCalledWith('c1', {
      name: 'Patrol 2',
      userLimit: 0,
      isCentralita: true,
      icon: null,
      color: 0,
      systemMessage: null,
    });
    expect(onClose).toHaveBeenCalled();
  });

  it('shows the default colour while the colour is reset, with no reset button', () => {
    mountChannelDialog();
    fireEvent.click(screen.getByRole('button', { name: 'Reset to default' }));
    expect(screen.getByText('#9ca3af')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Reset to default' })).toBeNull();
  });

  it('caps the user limit at 99', () => {
    const { service } = mountChannelDialog();
    type('User limit (0 = no limit)', '150');
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    expect(service.updateChannel.mock.calls[0][1]).toMatchObject({ userLimit: 99 });
  });

  it('never holds more than 2000 characters of system message, counts them and previews the markdown', () => {
    mountChannelDialog();
    const message = field('System message');
    expect(screen.getByText('5/2000')).toBeInTheDocument();
    fireEvent.input(message, { target: { value: '**Bold** ' + 'x'.repeat(2500) } });
    expect(message.value).toHaveLength(2000);
    expect(screen.getByText('2000/2000')).toBeInTheDocument();
    expect(screen.getByText('Bold').tagName).toBe('STRONG');
    // The same cut text again still leaves the field at 2000.
    fireEvent.input(message, { target: { value: message.value + 'more' } });
    expect(message.value).toHaveLength(2000);
    type('System message', ' \n ');
    expect(screen.queryByText('Preview')).toBeNull();
  });

  it('closes without saving on Escape and on cancel', () => {
    const { service, onClose } = mountChannelDialog();
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(service.updateChannel).not.toHaveBeenCalled();
  });

  it("edits the channel's overrides on the channel's endpoints; a refused one goes back and says so", async () => {
    const toasts: Toast[] = [];
    const stopToasts = onToast((toast) => toasts.push(toast));
    const list = vi.spyOn(apiClient, 'listOverrides').mockResolvedValue([]);
    const set = vi
      .spyOn(apiClient, 'setOverride')
      .mockRejectedValue(new ApiError('forbidden', 403, 'forbidden', {}));
    mountChannelDialog();
    fireEvent.click(screen.getByRole('tab', { name: 'Permissions' }));
    fireEvent.click(await screen.findByRole('tab', { name: /Officer/ }));
    const connect = () => within(screen.getByRole('row', { name: 'Connect' }));
    fireEvent.click(connect().getByRole('button', { name: 'Allow' }));
    expect(list).toHaveBeenCalledWith('c1');
    expect(set).toHaveBeenCalledWith('c1', 'r1', 'role', '32', '0');
    expect(connect().getByRole('button', { name: 'Allow' })).toHaveAttribute('aria-pressed', 'true');
    await vi.waitFor(() =>
      expect(connect().getByRole('button', { name: 'Inherit' })).toHaveAttribute('aria-pressed', 'true'),
    );
    expect(console.error).toHaveBeenCalledWith('Failed to save override:', expect.any(ApiError));
    expect(toasts.map((toast) => [toast.kind, toast.key])).toEqual([['error', 'sidebar.changeDenied']]);
    stopToasts();
  });
});

describe('CategorySettingsDialog', () => {
  it('saves name, trimmed icon and colour, and edits the overrides on the category endpoints', async () => {
    const service = fakeService();
    const list = vi.spyOn(apiClient, 'listCategoryOverrides').mockResolvedValue([]);
    const set = vi.spyOn(apiClient, 'setCategoryOverride').mockResolvedValue(undefined);
    const onClose = vi.fn();
    render(() => (
      <I18nProvider>
        <ChannelProvider service={service as unknown as ChannelService}>
          <CategorySettingsDialog category={category} onClose={onClose} {...targets} />
        </ChannelProvider>
      </I18nProvider>
    ));
    expect(screen.getByRole('dialog', { name: 'Police' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: 'Permissions' }));
    fireEvent.click(await screen.findByRole('tab', { name: /Command/ }));
    fireEvent.click(within(screen.getByRole('row', { name: 'Speak' })).getByRole('button', { name: 'Deny' }));
    expect(list).toHaveBeenCalledWith('a');
    expect(set).toHaveBeenCalledWith('a', 'g1', 'group', '0', '64');

    fireEvent.click(screen.getByRole('tab', { name: 'Overview' }));
    type('Icon', ' 🚒 ');
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    expect(service.updateCategory).toHaveBeenCalledWith('a', { name: 'Police', icon: '🚒', color: 0x112233 });
  });
});

describe('OverrideEditor', () => {
  function mountEditor(load: OverrideEditorProps['load'], overrides: Partial<OverrideEditorProps> = {}) {
    const save = vi.fn(async () => undefined);
    render(() => (
      <I18nProvider>
        <OverrideEditor
          load={load}
          save={save}
          saveFailure="Failed to save override:"
          {...targets}
          {...overrides}
        />
      </I18nProvider>
    ));
    return save;
  }
  const entry = (name: RegExp) => screen.getByRole('tab', { name });
  const choose = (flag: string, state: 'Inherit' | 'Allow' | 'Deny') =>
    fireEvent.click(within(screen.getByRole('row', { name: flag })).getByRole('button', { name: state }));

  it('lists the everyone role first, then the roles, then the groups; entries without an override say "Add"', async () => {
    mountEditor(async () => [{ targetId: 'r2', type: 'role', allow: '32', deny: '0' }]);
    await vi.waitFor(() => expect(entry(/Chief/)).not.toHaveTextContent('Add'));
    expect(screen.getAllByRole('tab').map((tab) => tab.textContent)).toEqual([
      '@everyoneAdd',
      'OfficerAdd',
      'Chief',
      'CommandAdd',
    ]);
    expect(screen.getByText('Choose a role or a group to edit its permissions here.')).toBeInTheDocument();
  });

  it('shows no group section without groups', async () => {
    mountEditor(async () => [], { groups: [] });
    expect(screen.queryByText('Role groups')).toBeNull();
  });

  it('reads the masks as three-way choices and sends each change at once, also when both lists end empty', async () => {
    const save = mountEditor(async () => [{ targetId: 'r2', type: 'role', allow: '32', deny: '256' }]);
    await vi.waitFor(() => expect(entry(/Chief/)).not.toHaveTextContent('Add'));
    fireEvent.click(entry(/Chief/));
    const pressed = (flag: string) =>
      within(screen.getByRole('row', { name: flag }))
        .getAllByRole('button')
        .find((button) => button.getAttribute('aria-pressed') === 'true')
        ?.getAttribute('aria-label');
    expect([pressed('Connect'), pressed('View Channel'), pressed('Speak')]).toEqual([
      'Allow',
      'Deny',
      'Inherit',
    ]);

    choose('Connect', 'Deny');
    expect(save).toHaveBeenLastCalledWith({ targetId: 'r2', type: 'role', allow: '0', deny: '288' });
    choose('Connect', 'Inherit');
    choose('View Channel', 'Inherit');
    expect(save).toHaveBeenLastCalledWith({ targetId: 'r2', type: 'role', allow: '0', deny: '0' });
    expect(save).toHaveBeenCalledTimes(3);
  });

  it('choosing an entry without an override adds an empty one locally and sends nothing', async () => {
    const save = mountEditor(async () => []);
    fireEvent.click(entry(/Officer/));
    expect(entry(/Officer/)).not.toHaveTextContent('Add');
    expect(screen.getByText('Advanced permissions')).toBeInTheDocument();
    expect(save).not.toHaveBeenCalled();
  });

  it('a failed load is logged and leaves the list empty; a mask that does not parse has no flags', async () => {
    mountEditor(async () => {
      throw new Error('down');
    });
    await vi.waitFor(() =>
      expect(console.error).toHaveBeenCalledWith('Failed to load overrides:', expect.any(Error)),
    );
    cleanup();
    mountEditor(async () => [{ targetId: 'r1', type: 'role', allow: 'nonsense', deny: '-1' }, { bad: true }]);
    await vi.waitFor(() => expect(entry(/Officer/)).not.toHaveTextContent('Add'));
    fireEvent.click(entry(/Officer/));
    const row = within(screen.getByRole('row', { name: 'Connect' }));
    expect(row.getByRole('button', { name: 'Inherit' })).toHaveAttribute('aria-pressed', 'true');
  });
});
