import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  closeRolePreviewPicker,
  openRolePreviewPicker,
  rolePreviewPickerRequest,
} from '../voice/rolePreview';
import { apiClient } from '../foundation/api/apiClient';
import { renderInApp } from '../foundation/feedback/inApp';
import { RolePreviewBanner } from '../foundation/access/RolePreviewBanner';
import { RolePreviewPicker } from '../foundation/access/RolePreviewPicker';
import { rolePreviewActions } from './rolePreviewActions';

const roles = [
  { id: 'r1', name: 'Officer', color: 0x3366ff, position: 1, icon: '👮', groupId: 'g1' },
  {
    id: 'r2',
    name: 'Medic',
    color: 0xff0000,
    position: 2,
    icon: 'https://cdn.test/medic.png',
    groupId: null,
  },
  { id: 'r3', name: 'Owner', color: 0, position: 0, icon: null, groupId: null },
];
const groups = [{ id: 'g1', name: 'Police', parentId: null, position: 1 }];

function serviceWith(active: unknown) {
  vi.spyOn(apiClient, 'getRolePreview').mockResolvedValue({ previewable: ['r1', 'r2'], active });
  vi.spyOn(apiClient, 'listRoles').mockResolvedValue(roles);
  vi.spyOn(apiClient, 'listRoleGroups').mockResolvedValue(groups);
}

const events: string[] = [];
const seeEvent = (event: Event) => events.push(event.type);
beforeEach(() => {
  events.length = 0;
  for (const name of ['tolvo:role-preview-changed', 'tolvo:me-updated', 'tolvo:channels-updated']) {
    window.addEventListener(name, seeEvent);
  }
});
afterEach(() => {
  closeRolePreviewPicker();
  cleanup();
  vi.restoreAllMocks();
  for (const name of ['tolvo:role-preview-changed', 'tolvo:me-updated', 'tolvo:channels-updated']) {
    window.removeEventListener(name, seeEvent);
  }
});

describe('RolePreviewPicker', () => {
  it('offers the previewable roles by group and starts a preview as @everyone when none is chosen', async () => {
    serviceWith(null);
    const startRolePreview = vi
      .spyOn(apiClient, 'startRolePreview')
      .mockResolvedValue({ active: { roles: [] } });
    const onStarted = vi.fn();
    renderInApp(() => <RolePreviewPicker actions={rolePreviewActions} />);
    openRolePreviewPicker({ onStarted });
    const dialog = await screen.findByRole('dialog', { name: 'Test the app as other roles' });
    await within(dialog).findByRole('checkbox', { name: 'Officer' });
    expect(within(dialog).queryByRole('checkbox', { name: 'Owner' })).toBeNull();
    expect(within(dialog).getByRole('heading', { name: 'Police' })).toBeInTheDocument();
    expect(within(dialog).getByRole('heading', { name: 'Ungrouped' })).toBeInTheDocument();

    fireEvent.click(within(dialog).getByRole('button', { name: 'Test as @everyone only' }));
    await vi.waitFor(() => expect(onStarted).toHaveBeenCalledOnce());
    expect(startRolePreview).toHaveBeenCalledWith([]);
    expect(rolePreviewPickerRequest()).toBeNull();
    expect(events).toEqual(['tolvo:role-preview-changed', 'tolvo:me-updated', 'tolvo:channels-updated']);
  });

  it('starts with the running preview selected and switches roles', async () => {
    serviceWith({ roles: [{ ...roles[1] }, { ...roles[2] }] });
    const startRolePreview = vi.spyOn(apiClient, 'startRolePreview').mockResolvedValue({ active: null });
    renderInApp(() => <RolePreviewPicker actions={rolePreviewActions} />);
    openRolePreviewPicker();
    const medic = await screen.findByRole('checkbox', { name: 'Medic' });
    expect(medic).toBeChecked();
    expect(screen.getByText('1 selected')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Officer' }));
    fireEvent.click(screen.getByRole('button', { name: 'Switch roles' }));
    await vi.waitFor(() => expect(startRolePreview).toHaveBeenCalledWith(['r2', 'r1']));
  });

  it('filters by name and says when nothing matches', async () => {
    serviceWith(null);
    renderInApp(() => <RolePreviewPicker actions={rolePreviewActions} />);
    openRolePreviewPicker();
    const search = await screen.findByRole('textbox', { name: 'Search roles…' });
    fireEvent.input(search, { target: { value: 'MED' } });
    expect(screen.queryByRole('checkbox', { name: 'Officer' })).toBeNull();
    expect(screen.getByRole('checkbox', { name: 'Medic' })).toBeInTheDocument();
    fireEvent.input(search, { target: { value: 'zzz' } });
    expect(screen.getByText('No role matches your search.')).toBeInTheDocument();
  });

  it('a failed load offers a retry, and a failed group list counts as none', async () => {
    vi.spyOn(apiClient, 'getRolePreview')
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValue({ previewable: ['r1'], active: null });
    vi.spyOn(apiClient, 'listRoles').mockResolvedValue(roles);
    vi.spyOn(apiClient, 'listRoleGroups').mockRejectedValue(new Error('no groups'));
    renderInApp(() => <RolePreviewPicker actions={rolePreviewActions} />);
    openRolePreviewPicker();
    expect(await screen.findByRole('alert')).toHaveTextContent("Couldn't load the roles.");
    expect(screen.getByRole('button', { name: 'Test as @everyone only' })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await screen.findByRole('checkbox', { name: 'Officer' });
    expect(screen.getByRole('heading', { name: 'Ungrouped' })).toBeInTheDocument();
  });

  it('Escape closes it and goes no further', async () => {
    serviceWith(null);
    const later = vi.fn();
    document.addEventListener('keydown', later);
    renderInApp(() => <RolePreviewPicker actions={rolePreviewActions} />);
    openRolePreviewPicker();
    await screen.findByRole('dialog');
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(rolePreviewPickerRequest()).toBeNull();
    expect(later).not.toHaveBeenCalled();
    document.removeEventListener('keydown', later);
  });
});

describe('RolePreviewBanner', () => {
  it('shows the previewed roles and goes back to the own roles', async () => {
    const stopRolePreview = vi.spyOn(apiClient, 'stopRolePreview').mockResolvedValue(undefined);
    renderInApp(() => (
      <RolePreviewBanner preview={{ roles: [roles[0], roles[1]] }} actions={rolePreviewActions} />
    ));
    expect(screen.getByText('Dev mode')).toBeInTheDocument();
    expect(screen.getByText('👮')).toBeInTheDocument();
    expect(document.querySelector('img')?.getAttribute('src')).toBe('https://cdn.test/medic.png');
    fireEvent.click(screen.getByRole('button', { name: 'Back to my roles' }));
    expect(screen.getByRole('button', { name: 'Leaving…' })).toBeDisabled();
    await vi.waitFor(() => expect(events).toContain('tolvo:role-preview-changed'));
    expect(stopRolePreview).toHaveBeenCalledOnce();
  });

  it('says @everyone only for an empty preview, reports a failed exit and opens the picker', async () => {
    vi.spyOn(apiClient, 'stopRolePreview').mockRejectedValue(new Error('offline'));
    renderInApp(() => <RolePreviewBanner preview={{ roles: [] }} actions={rolePreviewActions} />);
    expect(screen.getByText('@everyone only')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Back to my roles' }));
    expect(await screen.findByRole('alert')).toHaveTextContent("Couldn't go back to your roles. Try again.");
    fireEvent.click(screen.getByRole('button', { name: 'Change' }));
    expect(rolePreviewPickerRequest()).toEqual({});
  });
});
