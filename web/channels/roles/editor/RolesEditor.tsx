// The full-screen roles editor: the role list on the left, the chosen role's tabs on the right, and the
// group manager over it. Backdrop clicks and Escape close it (Escape closes the group manager first); what
// is still being typed is sent as it closes.
import { createEffect, createMemo, createSignal, For, Match, onCleanup, Show, Switch } from 'solid-js';
import { Portal } from 'solid-js/web';
import { RoleIcon } from '../../../foundation/access/RoleIcon';
import { confirmDialog } from '../../../foundation/feedback';
import { pendingConfirm } from '../../../foundation/feedback/confirm';
import { Button, SecondaryButton, TabButton } from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import type { TextKey } from '../../../i18n/keys';
import { openRolePreviewPicker, rolePreviewPickerRequest } from '../../../voice/rolePreview';
import type { Role, RoleChanges } from '../roleModel';
import { useRoles } from '../RoleProvider';
import { DisplayTab } from './DisplayTab';
import { GroupManager } from './GroupManager';
import { MembersTab } from './MembersTab';
import { MoveRules } from './MoveRules';
import { PermissionsTab } from './PermissionsTab';
import { createRoleDrafts, type RoleDrafts } from './roleDrafts';
import { RoleList } from './RoleList';
import { TeamToggles } from './TeamToggles';

type Tab = 'display' | 'permissions' | 'move' | 'map' | 'bodycam' | 'members';
const allTabs: Tab[] = ['display', 'permissions', 'move', 'map', 'bodycam', 'members'];
const everyoneTabs: Tab[] = ['permissions', 'move', 'map', 'bodycam'];
const tabKeys: Record<Tab, TextKey> = {
  display: 'role.tabDisplay',
  permissions: 'role.tabPermissions',
  move: 'role.tabMove',
  map: 'role.tabMap',
  bodycam: 'role.tabBodycam',
  members: 'role.tabMembers',
};

export function RolesEditor(props: { isOpen: boolean; onClose: () => void }) {
  return (
    <Show when={props.isOpen}>
      <Portal>
        <EditorPanel onClose={props.onClose} />
      </Portal>
    </Show>
  );
}

function EditorPanel(props: { onClose: () => void }) {
  const { t } = useI18n();
  const store = useRoles();
  const drafts = createRoleDrafts(
    (roleId, field, value) => void store.updateRole(roleId, { [field]: value }),
  );
  const [selectedId, setSelectedId] = createSignal<string | null>(null);
  const [tab, setTab] = createSignal<Tab>('display');
  const [managingGroups, setManagingGroups] = createSignal(false);

  void store.loadUsers();

  const selected = createMemo((): Role | undefined => {
    const id = selectedId();
    const everyone = store.everyoneRole();
    return everyone && everyone.id === id ? everyone : id === null ? undefined : store.getRole(id);
  });
  // The first role is chosen while none (or a role that is gone) is.
  createEffect(() => {
    if (!selected()) setSelectedId(store.roles()[0]?.id ?? null);
  });
  const tabs = () => (selected()?.isEveryone ? everyoneTabs : allTabs);
  createEffect(() => {
    if (!tabs().includes(tab())) setTab('permissions');
  });

  function close() {
    drafts.commitAll();
    props.onClose();
  }

  // Escape closes the group manager first; a confirmation or the preview picker on top answers it itself.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || pendingConfirm() || rolePreviewPickerRequest()) return;
    event.preventDefault();
    if (managingGroups()) setManagingGroups(false);
    else close();
  };
  window.addEventListener('keydown', onKeyDown, true);
  onCleanup(() => window.removeEventListener('keydown', onKeyDown, true));

  async function createRole() {
    const created = await store.createRole(t('role.newRole'));
    if (created) setSelectedId(created.id);
  }

  async function deleteRole(role: Role) {
    const confirmed = await confirmDialog({
      title: role.name,
      messageKey: 'role.deleteConfirm',
      confirmKey: 'common.delete',
      danger: true,
    });
    if (!confirmed) return;
    const list = store.roles();
    const index = list.findIndex((entry) => entry.id === role.id);
    const next = list[index - 1] ?? list.find((entry) => entry.id !== role.id) ?? null;
    drafts.drop(role.id);
    setSelectedId(next?.id ?? null);
    await store.deleteRole(role.id);
  }

  return (
    <div
      class="fixed inset-0 z-[100] flex items-stretch justify-center bg-black/60 p-4"
      onClick={(event) => event.target === event.currentTarget && close()}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t('role.roles')}
        class="relative flex w-full max-w-6xl overflow-hidden rounded-xl bg-raised text-fg shadow-xl"
      >
        <aside class="flex w-64 shrink-0 flex-col gap-3 overflow-y-auto border-r border-fg/10 p-4">
          <h2 class="text-lg font-semibold">{t('role.roles')}</h2>
          <Show when={store.can('Manage Roles')}>
            <div class="flex flex-wrap gap-2">
              <SecondaryButton onClick={() => setManagingGroups(true)}>{t('group.manage')}</SecondaryButton>
              <Button onClick={() => void createRole()}>{t('role.create')}</Button>
            </div>
          </Show>
          <RoleList selectedId={selectedId()} onSelect={setSelectedId} />
          <Show when={store.everyoneRole()}>
            {(everyone) => (
              <button
                type="button"
                aria-pressed={selectedId() === everyone().id}
                onClick={() => setSelectedId(everyone().id)}
                class="rounded px-2 py-1 text-left text-sm hover:bg-fg/5"
              >
                @everyone
              </button>
            )}
          </Show>
          <Show when={store.me()?.canPreviewRoles}>
            <SecondaryButton onClick={() => openRolePreviewPicker({ onStarted: close })}>
              {t('rolePreview.open')}
            </SecondaryButton>
          </Show>
        </aside>
        <main class="flex min-w-0 flex-1 flex-col">
          <div class="flex items-center gap-3 border-b border-fg/10 px-6 py-3">
            <Show when={selected()}>
              {(role) => (
                <>
                  <RoleIcon icon={role().icon} color={role().color} size={20} />
                  <h2 class="min-w-0 flex-1 truncate text-lg font-semibold">
                    {role().isEveryone ? '@everyone' : role().name}
                  </h2>
                </>
              )}
            </Show>
            <span class="flex-1" />
            <SecondaryButton onClick={close}>{t('role.close')}</SecondaryButton>
          </div>
          <Show
            when={selected()}
            fallback={<p class="p-6 text-sm text-fg-muted">{t('role.selectToEdit')}</p>}
          >
            {(role) => (
              <RolePane
                role={role()}
                tab={tab()}
                tabs={tabs()}
                onTab={setTab}
                onDelete={deleteRole}
                drafts={drafts}
              />
            )}
          </Show>
        </main>
        <Show when={managingGroups()}>
          <GroupManager onClose={() => setManagingGroups(false)} />
        </Show>
      </div>
    </div>
  );
}

function RolePane(props: {
  role: Role;
  tab: Tab;
  tabs: Tab[];
  onTab: (tab: Tab) => void;
  onDelete: (role: Role) => void;
  drafts: RoleDrafts;
}) {
  const { t } = useI18n();
  const store = useRoles();
  const locked = () => !store.canEditRole(props.role);
  const change = (changes: RoleChanges) => void store.updateRole(props.role.id, changes);
  return (
    <div class="flex min-h-0 flex-1 flex-col">
      <div role="tablist" class="flex gap-1 border-b border-fg/10 px-4">
        <For each={props.tabs}>
          {(id) => (
            <TabButton
              label={t(tabKeys[id])}
              active={props.tab === id}
              controls="role-tab"
              onClick={() => props.onTab(id)}
            />
          )}
        </For>
      </div>
      <div id="role-tab" role="tabpanel" class="min-h-0 flex-1 overflow-y-auto p-6">
        <Show when={locked() && !store.canAssignRole(props.role)}>
          <p role="note" class="mb-4 rounded bg-amber-500/15 px-3 py-2 text-sm text-warn">
            {t('role.viewOnly')}
          </p>
        </Show>
        <Switch>
          <Match when={props.tab === 'display'}>
            <DisplayTab
              role={props.role}
              groups={store.groups()}
              drafts={props.drafts}
              disabled={locked()}
              onChange={change}
              onDelete={() => props.onDelete(props.role)}
            />
          </Match>
          <Match when={props.tab === 'permissions'}>
            <PermissionsTab role={props.role} groups={store.groups()} disabled={locked()} onChange={change} />
          </Match>
          <Match when={props.tab === 'move'}>
            <MoveRules rules={props.role} disabled={locked()} onChange={change} />
          </Match>
          <Match when={props.tab === 'map'}>
            <TeamToggles
              kind="map"
              teams={props.role.mapTeams}
              disabled={locked()}
              onChange={(mapTeams) => change({ mapTeams })}
            />
          </Match>
          <Match when={props.tab === 'bodycam'}>
            <TeamToggles
              kind="bodycam"
              teams={props.role.bodycamTeams}
              disabled={locked()}
              onChange={(bodycamTeams) => change({ bodycamTeams })}
            />
          </Match>
          <Match when={props.tab === 'members'}>
            <MembersTab
              role={props.role}
              users={store.users()}
              disabled={!store.canAssignRole(props.role)}
              onAdd={(userId) => void store.addMember(props.role.id, userId)}
              onRemove={(userId) => void store.removeMember(props.role.id, userId)}
            />
          </Match>
        </Switch>
      </div>
    </div>
  );
}
