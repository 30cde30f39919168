// A role's grants and denies, card by card, with a search over the flags' names and descriptions. The everyone
// role carries grants only, so each of its flags is a switch.
import { createMemo, createSignal, For, Show } from 'solid-js';
import { Card, SecondaryButton, Switch, TriStateToggle, type TriState } from '../../../foundation/uiKit';
import { cx, fieldClass } from '../../../foundation/uiKit/styles';
import { useI18n } from '../../../i18n/I18nProvider';
import {
  permissionCategories,
  permissionDescriptionKey,
  permissionLabelKey,
  permissionNames,
  type PermissionName,
} from '../../permissions';
import type { Role, RoleChanges, RoleGroup } from '../roleModel';

/** The lists with `flag` set to `state`: out of both, then into the chosen one. */
export function withFlag(role: Pick<Role, 'permissions' | 'deny'>, flag: PermissionName, state: TriState) {
  const permissions = role.permissions.filter((name) => name !== flag);
  const deny = role.deny.filter((name) => name !== flag);
  if (state === 'allow') permissions.push(flag);
  if (state === 'deny') deny.push(flag);
  return { permissions, deny };
}

export function PermissionsTab(props: {
  role: Role;
  groups: readonly RoleGroup[];
  disabled: boolean;
  onChange: (changes: RoleChanges) => void;
}) {
  const { t } = useI18n();
  const [query, setQuery] = createSignal('');
  const everyone = () => props.role.isEveryone;
  // The everyone role sends its grants alone.
  const send = (lists: Pick<Role, 'permissions' | 'deny'>) =>
    props.onChange(everyone() ? { permissions: lists.permissions } : lists);

  const cards = createMemo(() => {
    const wanted = query().trim().toLowerCase();
    const matches = (flag: PermissionName) =>
      !wanted ||
      t(permissionLabelKey(flag)).toLowerCase().includes(wanted) ||
      t(permissionDescriptionKey(flag)).toLowerCase().includes(wanted);
    return permissionCategories()
      .map((category) => ({ ...category, flags: category.flags.filter(matches) }))
      .filter((category) => category.flags.length > 0);
  });
  const groupName = () => props.groups.find((group) => group.id === props.role.groupId)?.name;
  const stateOf = (flag: PermissionName): TriState =>
    props.role.permissions.includes(flag) ? 'allow' : props.role.deny.includes(flag) ? 'deny' : 'inherit';

  function setAll(flags: readonly PermissionName[], on: boolean) {
    const card = new Set(flags);
    const others = props.role.permissions.filter((flag) => !card.has(flag));
    send({
      permissions: on ? [...others, ...flags] : others,
      deny: props.role.deny.filter((flag) => !card.has(flag)),
    });
  }

  return (
    <div class="flex flex-col gap-3">
      <div class="flex items-center gap-3">
        <input
          type="search"
          value={query()}
          placeholder={t('role.searchPerms')}
          aria-label={t('role.searchPerms')}
          onInput={(event) => setQuery(event.currentTarget.value)}
          class={cx(fieldClass, 'min-w-0 flex-1')}
        />
        <span class="shrink-0 text-xs text-fg-muted" data-testid="perms-counter">
          {t('role.permsEnabled', { count: props.role.permissions.length, total: permissionNames.length })}
        </span>
      </div>
      <Show when={!everyone()}>
        <p class="text-xs text-fg-muted">
          {groupName() !== undefined
            ? t('role.denyHintGrouped', { group: groupName() ?? '' })
            : t('role.denyHintUngrouped')}
        </p>
      </Show>
      <For
        each={cards()}
        fallback={
          <div class="py-8 text-center">
            <p class="text-sm font-medium">{t('role.noPermsFound')}</p>
            <p class="text-xs text-fg-muted">{t('role.noPermsFoundHint')}</p>
          </div>
        }
      >
        {(category) => {
          const allGranted = () => category.flags.every((flag) => props.role.permissions.includes(flag));
          const denied = () => category.flags.filter((flag) => props.role.deny.includes(flag)).length;
          return (
            <Card class="p-4">
              <section aria-label={t(category.titleKey)}>
                <div class="mb-2 flex items-center gap-2">
                  <h3 class="text-sm font-semibold">{t(category.titleKey)}</h3>
                  <span class="text-xs tabular-nums text-fg-muted">{category.flags.length}</span>
                  <Show when={denied() > 0}>
                    <span class="text-xs tabular-nums text-danger">−{denied()}</span>
                  </Show>
                  <span class="flex-1" />
                  <SecondaryButton
                    disabled={props.disabled}
                    onClick={() => setAll(category.flags, !allGranted())}
                  >
                    {t(allGranted() ? 'role.disableAll' : 'role.enableAll')}
                  </SecondaryButton>
                </div>
                <ul class="flex flex-col divide-y divide-fg/5">
                  <For each={category.flags}>
                    {(flag) => (
                      <li class="flex items-center gap-3 py-2" aria-label={t(permissionLabelKey(flag))}>
                        <div class="min-w-0 flex-1">
                          <div class="text-sm">{t(permissionLabelKey(flag))}</div>
                          <p class="text-xs text-fg-muted">{t(permissionDescriptionKey(flag))}</p>
                        </div>
                        <Show
                          when={everyone()}
                          fallback={
                            <TriStateToggle
                              state={stateOf(flag)}
                              disabled={props.disabled}
                              labels={{
                                inherit: t('chcfg.colInherit'),
                                allow: t('chcfg.colAllow'),
                                deny: t('chcfg.colDeny'),
                              }}
                              onChange={(state) => send(withFlag(props.role, flag, state))}
                            />
                          }
                        >
                          <Switch
                            label={t(permissionLabelKey(flag))}
                            checked={stateOf(flag) === 'allow'}
                            disabled={props.disabled}
                            onChange={() =>
                              send(
                                withFlag(props.role, flag, stateOf(flag) === 'allow' ? 'inherit' : 'allow'),
                              )
                            }
                          />
                        </Show>
                      </li>
                    )}
                  </For>
                </ul>
              </section>
            </Card>
          );
        }}
      </For>
    </div>
  );
}
