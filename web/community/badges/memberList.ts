// The members the badge search looks through, loaded the first time the search field is used. A second load
// never starts while one runs or once the list is in; after a failure the next use tries again.
import { createSignal } from 'solid-js';
import { readList, readUser, type RoleMember } from '../../channels/roles/roleModel';
import { pushToast } from '../../foundation/feedback';

export function createMemberList(load: () => Promise<unknown>) {
  const [members, setMembers] = createSignal<RoleMember[] | null>(null);
  let loading = false;

  async function ensureLoaded() {
    if (loading || members() !== null) return;
    loading = true;
    try {
      setMembers(readList(await load(), readUser));
    } catch (error) {
      console.error('Failed to load members', error);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      loading = false;
    }
  }

  /** Null until the list is in. */
  return { members, ensureLoaded };
}
