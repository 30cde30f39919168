// What the role preview's banner and picker do, handed to them by the app that places them: starting and
// ending a preview, and the page-wide request that opens the picker from anywhere.
import type { RolePreview } from './accessAnswer';

export interface RolePreviewPickerRequest {
  /** Called once a preview the picker started is on. */
  onStarted?: () => void;
}

export interface RolePreviewActions {
  /** The request the picker is open for, or null while it is closed. */
  pickerRequest(): RolePreviewPickerRequest | null;
  openPicker(): void;
  closePicker(): void;
  /** Starts (or changes) the preview as the roles `roleIds`; resolves with the active preview. */
  begin(roleIds: (string | number)[]): Promise<RolePreview | null>;
  end(): Promise<void>;
}
