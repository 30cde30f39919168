import { cleanup, render } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, expect, it, vi } from 'vitest';
import { onToast, type Toast } from '../../foundation/feedback';
import { roleAssignment, type RoleAssignment } from './roleAssignment';
import { RoleProvider, useRoles } from './RoleProvider';
import type { RoleService } from './roleStore';
import { fakeRoleService, meRecord } from './roleTestService';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it('hands out the roles the member may assign, grouped by a name query, and undoes a refused change', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const service = fakeRoleService();
  // "Manage Members" from the top rank: every lower role may be handed out.
  service.me.mockResolvedValue({ ...meRecord, roles: [{ permissions: String(1 << 12), position: 0 }] });
  const [held, setHeld] = createSignal<readonly string[]>(['low']);
  const [query, setQuery] = createSignal('');
  let assignment!: RoleAssignment;
  const Reader = () => {
    assignment = roleAssignment(useRoles(), service as unknown as RoleService, {
      userId: 'u2',
      held,
      update: setHeld,
      query,
    });
    return null;
  };
  render(() => (
    <RoleProvider service={service as unknown as RoleService}>
      <Reader />
    </RoleProvider>
  ));
  await vi.waitFor(() => expect(assignment.assignable().map((role) => role.id)).toEqual(['mid', 'low']));
  expect(assignment.memberRoles().map((role) => role.id)).toEqual(['low']);
  setQuery('MI');
  expect(
    assignment.assignableSections().map((section) => [section.group?.id, section.roles.map((r) => r.id)]),
  ).toEqual([['field', ['mid']]]);

  await assignment.toggle('mid');
  expect(held()).toEqual(['low', 'mid']);
  expect(service.addRoleMember).toHaveBeenCalledWith('mid', 'u2');

  const toasts: Toast[] = [];
  const stop = onToast((toast) => toasts.push(toast));
  service.removeRoleMember.mockRejectedValueOnce(new Error('refused'));
  const removing = assignment.toggle('low');
  expect(assignment.isHeld('low')).toBe(false);
  await removing;
  expect(held()).toEqual(['low', 'mid']);
  expect(toasts.map((toast) => toast.key)).toEqual(['profilemodal.roleFailed']);
  stop();
});
