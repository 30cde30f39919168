// One save at a time for an owner's card: a second save while one runs is ignored, success shows the toast the
// save names, and a failure is logged under the card's words and shown as the common error toast.
import { createSignal } from 'solid-js';
import { pushToast } from '../../foundation/feedback';

/** `save` runs `action`, which answers the text key of its success toast. */
export function createSaver(failureLog: string, initiallySaving = false) {
  const [saving, setSaving] = createSignal(initiallySaving);
  async function save(action: () => Promise<string>) {
    if (saving()) return;
    setSaving(true);
    try {
      pushToast({ kind: 'success', key: await action() });
    } catch (error) {
      console.error(failureLog, error);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      setSaving(false);
    }
  }
  return { saving, setSaving, save };
}
