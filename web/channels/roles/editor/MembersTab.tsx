// The members holding a role, each removable, and a search over the others to add them.
import { createMemo, createSignal, For, Show } from 'solid-js';
import {
  Avatar,
  EmptyState,
  IconButton,
  PathIcon,
  SectionHeader,
  TextInput,
} from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import type { Role, RoleMember } from '../roleModel';

const crossPath = 'M6 6l12 12M18 6L6 18';

export function MembersTab(props: {
  role: Role;
  users: readonly RoleMember[];
  disabled: boolean;
  onAdd: (userId: string) => void;
  onRemove: (userId: string) => void;
}) {
  const { t } = useI18n();
  const [query, setQuery] = createSignal('');
  const holders = createMemo(() => props.users.filter((user) => user.roleIds.includes(props.role.id)));
  const available = createMemo(() => {
    const wanted = query().trim().toLowerCase();
    return props.users.filter(
      (user) => !user.roleIds.includes(props.role.id) && user.name.toLowerCase().includes(wanted),
    );
  });

  return (
    <div class="flex flex-col gap-4">
      <section aria-label={t('role.membersWith', { count: holders().length })}>
        <SectionHeader>{t('role.membersWith', { count: holders().length })}</SectionHeader>
        <ul class="mt-2 flex flex-col gap-1">
          <For each={holders()} fallback={<EmptyState title={t('role.noMembers')} />}>
            {(user) => (
              <li class="flex items-center gap-2 rounded px-2 py-1 text-sm">
                <Avatar name={user.name} src={user.image ?? undefined} size={24} />
                <span class="min-w-0 flex-1 truncate">{user.name}</span>
                <IconButton
                  title={t('role.removeMember')}
                  disabled={props.disabled}
                  onClick={() => props.onRemove(user.id)}
                >
                  <PathIcon d={crossPath} class="size-4" />
                </IconButton>
              </li>
            )}
          </For>
        </ul>
      </section>
      <section aria-label={t('role.addMembers')}>
        <SectionHeader>{t('role.addMembers')}</SectionHeader>
        <TextInput class="mt-2" value={query()} placeholder={t('role.searchUsers')} onInput={setQuery} />
        <ul class="mt-2 flex flex-col gap-1">
          <For each={available()} fallback={<EmptyState title={t('role.noAvailable')} />}>
            {(user) => (
              <li>
                <button
                  type="button"
                  disabled={props.disabled}
                  onClick={() => props.onAdd(user.id)}
                  class="flex w-full items-center gap-2 rounded px-2 py-1 text-left text-sm hover:bg-fg/5 disabled:opacity-50"
                >
                  <Avatar name={user.name} src={user.image ?? undefined} size={24} />
                  <span class="min-w-0 flex-1 truncate">{user.name}</span>
                  <Show when={!props.disabled}>
                    <span class="text-xs text-fg-muted">{t('role.add')}</span>
                  </Show>
                </button>
              </li>
            )}
          </For>
        </ul>
      </section>
    </div>
  );
}
