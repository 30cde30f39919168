// The roles section of a profile card: the member's roles grouped as the roles editor groups them, with a
// remove button on each the viewer may hand out, and the picker that adds or removes roles.
import { createSignal, For, Show } from 'solid-js';
import { RoleIcon } from '../../foundation/access/RoleIcon';
import { roleSections } from '../../foundation/access/rolePreviewChoices';
import { apiClient } from '../../foundation/api/apiClient';
import { TextInput } from '../../foundation/uiKit/fields';
import { useI18n } from '../../i18n/I18nProvider';
import { roleAssignment, type AssignmentService } from '../roles/roleAssignment';
import { useRoles } from '../roles/RoleProvider';

export function ProfileRoles(props: {
  userId: string;
  held: () => readonly string[];
  update: (roleIds: string[]) => void;
  service?: AssignmentService;
}) {
  const { t } = useI18n();
  const roles = useRoles();
  const [query, setQuery] = createSignal('');
  const [picking, setPicking] = createSignal(false);
  const assignment = roleAssignment(roles, props.service ?? apiClient, {
    userId: props.userId,
    held: props.held,
    update: props.update,
    query,
  });
  const groups = () => roleSections(assignment.memberRoles(), roles.groups(), '');
  const groupName = (group: { name: string } | null) => group?.name ?? t('group.ungrouped');

  return (
    <section data-card-roles class="space-y-1.5">
      <h3 class="text-[11px] font-semibold uppercase tracking-wide text-fg-faint">
        {t('profilemodal.roles')}
      </h3>
      <For each={groups()}>
        {(section) => (
          <div class="space-y-1">
            <Show when={groups().length > 1 || section.group !== null}>
              <div class="text-[11px] text-fg-muted">{groupName(section.group)}</div>
            </Show>
            <div class="flex flex-wrap gap-1">
              <For each={section.roles}>
                {(role) => (
                  <span
                    data-role-chip={role.id}
                    class="inline-flex items-center gap-1 rounded bg-fg/10 px-1.5 py-0.5 text-xs"
                  >
                    <RoleIcon icon={role.icon} color={role.color} size={12} />
                    {role.name}
                    <Show when={roles.canAssignRole(role)}>
                      <button
                        type="button"
                        data-remove-role={role.id}
                        title={t('profilemodal.removeRole')}
                        aria-label={t('profilemodal.removeRole')}
                        class="ml-0.5 text-fg-faint hover:text-danger"
                        onClick={() => void assignment.remove(role.id)}
                      >
                        ×
                      </button>
                    </Show>
                  </span>
                )}
              </For>
            </div>
          </div>
        )}
      </For>
      <Show when={assignment.assignable().length > 0}>
        <button
          type="button"
          data-add-role
          class="rounded bg-fg/10 px-2 py-0.5 text-xs hover:bg-fg/20"
          onClick={() => setPicking(!picking())}
        >
          + {t('profilemodal.addRole')}
        </button>
      </Show>
      <Show when={picking()}>
        <div data-role-picker class="space-y-2 rounded-md border border-fg/10 bg-raised p-2">
          <TextInput placeholder={t('common.search')} value={query()} onInput={setQuery} />
          <div class="max-h-48 space-y-1 overflow-y-auto">
            <For
              each={assignment.assignableSections()}
              fallback={<p class="text-xs text-fg-muted">{t('profilemodal.noAssignable')}</p>}
            >
              {(section) => (
                <div style={{ 'padding-left': `${8 * (section.group?.depth ?? 0)}px` }}>
                  <div class="text-[11px] text-fg-muted">{groupName(section.group)}</div>
                  <For each={section.roles}>
                    {(role) => (
                      <button
                        type="button"
                        role="menuitemcheckbox"
                        aria-checked={assignment.isHeld(role.id)}
                        data-pick-role={role.id}
                        class="flex w-full items-center gap-1.5 rounded px-1 py-0.5 text-left text-xs hover:bg-fg/10"
                        onClick={() => void assignment.toggle(role.id)}
                      >
                        <span class="w-3 text-ok">{assignment.isHeld(role.id) ? '✓' : ''}</span>
                        <RoleIcon icon={role.icon} color={role.color} size={12} />
                        {role.name}
                      </button>
                    )}
                  </For>
                </div>
              )}
            </For>
          </div>
          <button type="button" class="text-xs font-semibold" onClick={() => setPicking(false)}>
            {t('profilemodal.done')}
          </button>
        </div>
      </Show>
    </section>
  );
}
