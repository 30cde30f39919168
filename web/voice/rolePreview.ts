// The role preview: an administrator tries the app as other roles. The
// picker is opened from anywhere through a page-wide request; starting or
// ending a preview tells the rest of the app that roles, the member and the
// channels changed.
import { createSignal } from 'solid-js';
import { apiClient } from '../foundation/api/apiClient';
import type { RolePreview } from '../foundation/access/accessAnswer';
import type { RolePreviewPickerRequest } from '../foundation/access/rolePreviewActions';

const [pickerRequest, setPickerRequest] = createSignal<RolePreviewPickerRequest | null>(null);

export const rolePreviewPickerRequest = pickerRequest;
export const openRolePreviewPicker = (options: RolePreviewPickerRequest = {}) =>
  setPickerRequest(() => options);
export const closeRolePreviewPicker = () => setPickerRequest(null);

const changeEvents = ['tolvo:role-preview-changed', 'tolvo:me-updated', 'tolvo:channels-updated'];
const announceChange = () => changeEvents.forEach((name) => window.dispatchEvent(new Event(name)));

/** Starts (or changes) the preview; resolves with the active preview. */
export async function beginRolePreview(roleIds: (string | number)[]): Promise<RolePreview | null> {
  const { active } = await apiClient.startRolePreview(roleIds);
  announceChange();
  return (active as RolePreview | null) ?? null;
}

export async function endRolePreview(): Promise<void> {
  await apiClient.stopRolePreview();
  announceChange();
}
