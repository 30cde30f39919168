import { cleanup, fireEvent, render, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmHost } from '../../../foundation/feedback';
import { I18nProvider } from '../../../i18n/I18nProvider';
import { ChannelProvider } from '../../ChannelProvider';
import type { ChannelService } from '../../channelStore';
import { RoleProvider } from '../RoleProvider';
import type { RoleService } from '../roleStore';
import { fakeRoleService, meRecord, type FakeRoleService } from '../roleTestService';
import { COLLAPSED_KEY } from './RoleList';
import { RolesEditor } from './RolesEditor';

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// The owner, who may edit and hand out every role.
function ownersService() {
  const service = fakeRoleService();
  service.me.mockResolvedValue({ ...meRecord, bypass: true });
  return service;
}

const channels = {
  listChannels: async () => ({
    categories: [{ id: 'a', name: 'Police', parentId: null, position: 0 }],
    channels: [{ id: 'c1', name: 'Patrol', categoryId: 'a', position: 0 }],
  }),
} as unknown as ChannelService;

async function openEditor(service: FakeRoleService = ownersService()) {
  const [open, setOpen] = createSignal(true);
  render(() => (
    <I18nProvider>
      <RoleProvider service={service as unknown as RoleService}>
        <ChannelProvider service={channels}>
          <RolesEditor isOpen={open()} onClose={() => setOpen(false)} />
          <ConfirmHost />
        </ChannelProvider>
      </RoleProvider>
    </I18nProvider>
  ));
  const dialog = await screen.findByRole('dialog', { name: 'Roles' });
  await within(dialog).findByRole('heading', { name: 'Top' });
  return { service, dialog, open };
}

const tabNames = () => screen.getAllByRole('tab').map((tab) => tab.textContent);
const pick = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('the roles editor', () => {
  it('selects the first role; the everyone role has no Display or Members tab and switches to Permissions', async () => {
    await openEditor();
    expect(tabNames()).toEqual(['Display', 'Permissions', 'Move', 'Map', 'Bodycam', 'Members']);
    expect(screen.getByRole('tab', { name: 'Display' })).toHaveAttribute('aria-selected', 'true');
    pick('@everyone');
    expect(tabNames()).toEqual(['Permissions', 'Move', 'Map', 'Bodycam']);
    expect(screen.getByRole('tab', { name: 'Permissions' })).toHaveAttribute('aria-selected', 'true');
    expect(screen.queryByText(/takes the permission away/)).toBeNull();
  });

  it('lists roles under their groups in tree order, collapsing a group for good', async () => {
    await openEditor();
    const sections = screen.getAllByRole('region').map((section) => section.getAttribute('aria-label'));
    expect(sections.slice(0, 3)).toEqual(['Field', 'Units', 'Ungrouped']);
    fireEvent.click(screen.getByRole('button', { name: /Field/, expanded: true }));
    expect(screen.queryByRole('button', { name: 'Mid' })).toBeNull();
    expect(JSON.parse(localStorage.getItem(COLLAPSED_KEY)!)).toEqual({ field: true });
  });

  it('sends a typed name when the dialog closes within 250 ms, and once only', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { service, open } = await openEditor();
    fireEvent.input(screen.getByLabelText('Role name'), { target: { value: 'Chief' } });
    expect(service.updateRole).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(open()).toBe(false);
    expect(service.updateRole).toHaveBeenCalledWith('top', { name: 'Chief' });
    await vi.advanceTimersByTimeAsync(500);
    expect(service.updateRole).toHaveBeenCalledTimes(1);
  });

  it('waits 250 ms after the last keystroke; a swatch goes at once and drops the typed colour', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { service } = await openEditor();
    const name = screen.getByLabelText('Role name');
    fireEvent.input(name, { target: { value: 'Ch' } });
    await vi.advanceTimersByTimeAsync(200);
    fireEvent.input(name, { target: { value: 'Chief' } });
    await vi.advanceTimersByTimeAsync(200);
    expect(service.updateRole).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(50);
    expect(service.updateRole).toHaveBeenLastCalledWith('top', { name: 'Chief' });

    fireEvent.input(screen.getByLabelText('Custom color'), { target: { value: '#abcdef' } });
    pick('#3498db');
    expect(service.updateRole).toHaveBeenLastCalledWith('top', { color: 0x3498db });
    await vi.advanceTimersByTimeAsync(500);
    expect(service.updateRole).toHaveBeenCalledTimes(2);
  });

  it('enable-all grants a whole card and clears its denies; the counter follows', async () => {
    const { service } = await openEditor();
    fireEvent.click(screen.getByRole('tab', { name: 'Permissions' }));
    const chat = screen.getByRole('region', { name: 'Chat' });
    fireEvent.click(within(chat).getByRole('button', { name: 'Enable all' }));
    expect(service.updateRole).toHaveBeenLastCalledWith('top', {
      permissions: String(4 + 2 ** 21 + 2 ** 28),
      deny: '0',
    });
    expect(within(chat).getByRole('button', { name: 'Disable all' })).toBeInTheDocument();
    expect(screen.getByTestId('perms-counter')).toHaveTextContent('3 of 39 enabled');

    fireEvent.input(screen.getByLabelText('Search permissions…'), { target: { value: 'zzz' } });
    expect(screen.getByText('No permissions found')).toBeInTheDocument();
  });

  it('edits move rules with "All channels" or picked channels, and teams in their fixed order', async () => {
    const { service } = await openEditor();
    fireEvent.click(screen.getByRole('tab', { name: 'Move' }));
    const moveTo = screen.getByRole('region', { name: 'Can move others into' });
    fireEvent.click(await within(moveTo).findByRole('checkbox', { name: 'Patrol' }));
    expect(service.updateRole).toHaveBeenLastCalledWith('top', { moveTo: ['c1'] });
    const blocked = screen.getByRole('region', { name: "Can't be moved into" });
    fireEvent.click(within(blocked).getByRole('switch', { name: 'All channels' }));
    expect(service.updateRole).toHaveBeenLastCalledWith('top', { moveBlock: ['*'] });
    expect(within(blocked).queryByRole('checkbox', { name: 'Patrol' })).toBeNull();

    fireEvent.click(screen.getByRole('tab', { name: 'Map' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Jail' }));
    fireEvent.click(screen.getByRole('switch', { name: 'Police' }));
    expect(service.updateRole).toHaveBeenLastCalledWith('top', { mapTeams: ['police', 'jail'] });
    expect(screen.getByText('Teams chosen: 2')).toBeInTheDocument();
  });

  it('finds members to add by name and adds them', async () => {
    const { service } = await openEditor();
    pick('Low');
    fireEvent.click(screen.getByRole('tab', { name: 'Members' }));
    const holders = await screen.findByRole('region', { name: 'Members with this role (1)' });
    expect(within(holders).getByText('Ana')).toBeInTheDocument();
    const add = screen.getByRole('region', { name: 'Add members' });
    fireEvent.input(within(add).getByPlaceholderText('Search members…'), { target: { value: 'B' } });
    fireEvent.click(within(add).getByRole('button', { name: /Bo/ }));
    expect(service.addRoleMember).toHaveBeenCalledWith('low', 'u2');
    expect(await screen.findByRole('region', { name: 'Members with this role (2)' })).toBeInTheDocument();
    fireEvent.input(within(add).getByPlaceholderText('Search members…'), { target: { value: 'x' } });
    expect(within(add).getByText('No members to add.')).toBeInTheDocument();
  });

  it('shows a role the member may not edit as view-only, with its controls disabled and no handle', async () => {
    const service = fakeRoleService();
    service.me.mockResolvedValue({ ...meRecord, roles: [{ permissions: '4', position: 1 }] });
    await openEditor(service);
    await screen.findByText('You can only view this role.');
    expect(screen.getByLabelText('Role name')).toBeDisabled();
    expect(screen.getByRole('button', { name: '#3498db' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Delete role' })).toBeDisabled();
    const rows = (id: string) => document.querySelector(`[data-role-id="${id}"]`)!;
    expect(within(rows('top') as HTMLElement).getByTestId('role-lock')).toHaveAttribute(
      'title',
      "You can't edit this role: it's at or above your highest role.",
    );
    expect(within(rows('low') as HTMLElement).getByTestId('role-handle')).toBeInTheDocument();
    pick('Low');
    expect(screen.queryByText('You can only view this role.')).toBeNull();
  });

  it('deletes a role after the confirmation and selects the one before it', async () => {
    const { service } = await openEditor();
    pick('Low');
    fireEvent.click(screen.getByRole('button', { name: 'Delete role' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Delete' }));
    await screen.findByRole('heading', { name: 'Mid' });
    expect(service.deleteRole).toHaveBeenCalledWith('low');
  });
});

describe('the group manager', () => {
  it('creates top-level groups on Enter, renames, re-parents, and closes first on Escape', async () => {
    const { service, open } = await openEditor();
    pick('Manage groups');
    const manager = screen.getByRole('dialog', { name: 'Role groups' });
    // The box that adds a group comes before those of the groups.
    const name = within(manager).getAllByPlaceholderText('New group name')[0];
    fireEvent.input(name, { target: { value: '  ' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(service.createRoleGroup).not.toHaveBeenCalled();
    fireEvent.input(name, { target: { value: ' Fire ' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(service.createRoleGroup).toHaveBeenCalledWith({ name: 'Fire', parentId: null, position: 2 });

    const units = await within(manager).findByRole('listitem', { name: 'Units' });
    fireEvent.change(within(units).getByDisplayValue('Units'), { target: { value: 'Squads ' } });
    expect(service.updateRoleGroup).toHaveBeenLastCalledWith('units', { name: 'Squads' });
    fireEvent.change(within(units).getByLabelText('Parent group'), { target: { value: '' } });
    expect(service.updateRoleGroup).toHaveBeenLastCalledWith('units', { parentId: null });

    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Role groups' })).toBeNull();
    expect(open()).toBe(true);
  });
});
