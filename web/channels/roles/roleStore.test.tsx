import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../foundation/api/errors';
import { onToast, type Toast } from '../../foundation/feedback';
import { RoleProvider, useRoles } from './RoleProvider';
import type { RoleService, RoleStore } from './roleStore';
import { fakeRoleService, meRecord, serviceRoles, type FakeRoleService } from './roleTestService';

async function mount(service: FakeRoleService = fakeRoleService()) {
  let store!: RoleStore;
  const Reader = () => {
    store = useRoles();
    return null;
  };
  render(() => (
    <RoleProvider service={service as unknown as RoleService}>
      <Reader />
    </RoleProvider>
  ));
  await vi.waitFor(() => expect(store.groups()).toHaveLength(2));
  return { service, store };
}

const ids = (store: RoleStore) => store.roles().map((role) => role.id);
const refused = (status: number) => new ApiError('refused', status, undefined, {});
let toasts: Toast[];
let stopToasts: () => void;

beforeEach(() => {
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  stopToasts();
  cleanup();
  vi.restoreAllMocks();
});

describe('loading', () => {
  it('sorts the roles by position, keeps the everyone role apart and reads the member', async () => {
    const { store } = await mount();
    expect(ids(store)).toEqual(['top', 'mid', 'low']);
    expect(store.everyoneRole()?.permissions).toEqual(['Connect', 'Speak', 'View Channel']);
    expect(store.groups().map((group) => group.id)).toEqual(['field', 'units']);
    expect(store.loading()).toBe(false);
    expect(store.can('Manage Roles')).toBe(true);
    expect(store.can('Speak')).toBe(false);
    expect(store.canEditRole(store.getRole('mid')!)).toBe(true);
    expect(store.canAssignRole(store.getRole('mid')!)).toBe(false);
    expect(store.topRoleColor(['low', 'mid', 'gone'])).toBe('#0000ff');
    expect(store.topRoleColor(['gone'])).toBeUndefined();
  });

  it('ends a burst of refreshes in one extra pass and keeps unchanged roles as they were', async () => {
    const { service, store } = await mount();
    const before = { top: store.getRole('top'), mid: store.getRole('mid'), everyone: store.everyoneRole() };
    service.listRoles.mockResolvedValue(
      serviceRoles().map((role) => (role.id === 'top' ? { ...role, name: 'Boss' } : role)),
    );
    const calls = service.listRoles.mock.calls.length;
    await Promise.all([store.refresh(), store.refresh(), store.refresh(), store.refresh()]);
    expect(service.listRoles.mock.calls.length - calls).toBe(2);
    expect(store.getRole('top')).not.toBe(before.top);
    expect(store.getRole('top')?.name).toBe('Boss');
    expect(store.getRole('mid')).toBe(before.mid);
    expect(store.everyoneRole()).toBe(before.everyone);
  });

  it('keeps the roles when their load fails, empties the groups when theirs fails, reloads on "tolvo:me-updated"', async () => {
    const { service, store } = await mount();
    service.listRoles.mockRejectedValueOnce(new Error('down'));
    service.listRoleGroups.mockRejectedValueOnce(new Error('down'));
    service.me.mockResolvedValueOnce({ ...meRecord, bypass: true });
    window.dispatchEvent(new Event('tolvo:me-updated'));
    await vi.waitFor(() => expect(store.groups()).toEqual([]));
    expect(ids(store)).toEqual(['top', 'mid', 'low']);
    expect(store.me()?.bypass).toBe(true);
    expect(console.error).toHaveBeenCalledWith('Failed to load roles:', expect.any(Error));
    expect(console.error).toHaveBeenCalledWith('Failed to load role groups:', expect.any(Error));
  });
});

describe('edits', () => {
  it('a 403 update shows "roles.saveDenied" and the role reverts with the reload', async () => {
    const { service, store } = await mount();
    service.updateRole.mockRejectedValueOnce(refused(403));
    const saving = store.updateRole('mid', { name: 'Renamed' });
    expect(store.getRole('mid')?.name).toBe('Renamed');
    await saving;
    expect(toasts.map((toast) => [toast.kind, toast.key])).toEqual([['error', 'roles.saveDenied']]);
    expect(store.getRole('mid')?.name).toBe('Mid');
    expect(console.error).toHaveBeenCalledWith('Failed to update role:', expect.any(ApiError));

    service.deleteRole.mockRejectedValueOnce(refused(500));
    await store.deleteRole('mid');
    expect(toasts.at(-1)?.key).toBe('roles.saveFailed');
    expect(ids(store)).toEqual(['top', 'mid', 'low']);
  });

  it('sends only the changed fields; the everyone role never sends deny', async () => {
    const { service, store } = await mount();
    await store.updateRole('mid', { color: '#123456', deny: ['Speak'], icon: ' 🚓 ' });
    expect(service.updateRole).toHaveBeenLastCalledWith('mid', { color: 0x123456, deny: '64', icon: '🚓' });
    await store.updateRole('everyone', { permissions: ['Speak'], deny: ['Connect'] });
    expect(service.updateRole).toHaveBeenLastCalledWith('everyone', { permissions: '64' });
    expect(store.everyoneRole()?.permissions).toEqual(['Speak']);
    expect(store.everyoneRole()?.deny).toEqual([]);
    await store.updateRole('mid', { name: '  ' });
    expect(service.updateRole).toHaveBeenCalledTimes(2);
  });

  it('creates a role last with the default colour and rights', async () => {
    const { service, store } = await mount();
    const created = await store.createRole('New role');
    expect(service.createRole).toHaveBeenCalledWith({
      name: 'New role',
      color: 0x9ca3af,
      position: 3,
      permissions: '352',
    });
    expect(created?.id).toBe('new');
    expect(ids(store)).toEqual(['top', 'mid', 'low', 'new']);
  });

  it('a reorder puts the dragged role at the target and sends every id in the new order', async () => {
    const { service, store } = await mount();
    await store.reorderRoles('low', 'top');
    expect(ids(store)).toEqual(['low', 'top', 'mid']);
    expect(store.roles().map((role) => role.position)).toEqual([0, 1, 2]);
    expect(service.reorderRoles).toHaveBeenCalledWith(['low', 'top', 'mid']);
    await store.reorderRoles('low', 'mid');
    expect(service.reorderRoles).toHaveBeenLastCalledWith(['top', 'mid', 'low']);
  });

  it('deleting a group moves its roles and subgroups up one level at once', async () => {
    const { service, store } = await mount();
    let answer!: () => void;
    service.deleteRoleGroup.mockReturnValueOnce(new Promise<void>((resolve) => (answer = resolve)));
    const deleting = store.deleteGroup('field');
    expect(store.groups().map((group) => [group.id, group.parentId])).toEqual([['units', null]]);
    expect(store.getRole('mid')?.groupId).toBeNull();
    expect(store.getRole('low')?.groupId).toBe('units');
    answer();
    await deleting;
    expect(service.deleteRoleGroup).toHaveBeenCalledWith('field');
  });

  it('memberships change at once; a refusal reloads the member list', async () => {
    const { service, store } = await mount();
    await store.loadUsers();
    await store.addMember('mid', 'u2');
    expect(store.users().find((user) => user.id === 'u2')?.roleIds).toEqual(['mid']);
    expect(service.addRoleMember).toHaveBeenCalledWith('mid', 'u2');
    service.removeRoleMember.mockRejectedValueOnce(refused(403));
    const removing = store.removeMember('low', 'u1');
    expect(store.users().find((user) => user.id === 'u1')?.roleIds).toEqual([]);
    await removing;
    expect(store.users().find((user) => user.id === 'u1')?.roleIds).toEqual(['low']);
    expect(toasts.at(-1)?.key).toBe('roles.saveDenied');
  });

  it('a refused creation only logs and toasts', async () => {
    const { service, store } = await mount();
    service.createRoleGroup.mockRejectedValueOnce(refused(403));
    const loads = service.listRoles.mock.calls.length;
    await store.createGroup('Fire');
    expect(toasts.at(-1)?.key).toBe('roles.saveDenied');
    expect(service.listRoles.mock.calls.length).toBe(loads);
    await store.createGroup('Fire', 'field');
    expect(service.createRoleGroup).toHaveBeenLastCalledWith({
      name: 'Fire',
      parentId: 'field',
      position: 2,
    });
    expect(store.groups().at(-1)?.id).toBe('g-new');
  });
});

it('useRoles fails outside its provider', () => {
  const Lost = () => {
    useRoles();
    return null;
  };
  expect(() => render(() => <Lost />)).toThrow('useRoles must be used within a RoleProvider');
});
