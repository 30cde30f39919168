// The role preview the access screens' banner and picker work: the page-wide one of voice, which tells the
// rest of the app when roles, the member and the channels changed.
import type { RolePreviewActions } from '../foundation/access/rolePreviewActions';
import {
  beginRolePreview,
  closeRolePreviewPicker,
  endRolePreview,
  openRolePreviewPicker,
  rolePreviewPickerRequest,
} from '../voice/rolePreview';

export const rolePreviewActions: RolePreviewActions = {
  pickerRequest: rolePreviewPickerRequest,
  openPicker: () => openRolePreviewPicker(),
  closePicker: closeRolePreviewPicker,
  begin: beginRolePreview,
  end: endRolePreview,
};
