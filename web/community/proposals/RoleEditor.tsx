// The editor of the selected role: its name and colour; for a new role what it would allow and who would get it.
import { For, Show } from 'solid-js';
import { THEME_COLOR_PRESETS } from '../../channels/profile/nameStyle';
import {
  PermissionFlag,
  permissionCategories,
  permissionLabelKey,
  type PermissionName,
} from '../../channels/permissions';
import { Button, Checkbox, ColorField, FieldHint, TextArea, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { RemovedNotice } from './NodeEditor';
import { RowMarks } from './RowMarks';
import type { RoleRow } from './simulatorRows';
import type { SimulatorStore } from './simulatorStore';
import { HOLDERS_LIMIT, NAME_LIMIT, type SimRole } from './workingCopy';

/** The catalogue a new role picks from: nobody proposes the administrator flag. */
const proposableCategories = () =>
  permissionCategories()
    .map((category) => ({
      ...category,
      flags: category.flags.filter((flag) => flag !== PermissionFlag.ADMINISTRATOR),
    }))
    .filter((category) => category.flags.length > 0);

const validColour = /^#[0-9a-f]{6}$/i;

function NewRolePermissions(props: { sim: SimulatorStore; role: SimRole }) {
  const { t } = useI18n();
  const toggle = (flag: PermissionName) =>
    props.sim.setRoleFields(props.role.key, {
      permissions: props.role.permissions.includes(flag)
        ? props.role.permissions.filter((entry) => entry !== flag)
        : [...props.role.permissions, flag],
    });
  return (
    <>
      <section class="space-y-2">
        <h4 class="text-sm font-semibold text-fg">{t('proposals.sim.rolePermissions')}</h4>
        <For each={proposableCategories()}>
          {(category) => (
            <div class="space-y-1">
              <p class="text-xs font-semibold uppercase tracking-wide text-fg-muted">
                {t(category.titleKey)}
              </p>
              <div class="grid gap-1 sm:grid-cols-2">
                <For each={category.flags}>
                  {(flag) => (
                    <label class="flex items-center gap-2 text-sm text-fg">
                      <Checkbox
                        label={t(permissionLabelKey(flag))}
                        checked={props.role.permissions.includes(flag)}
                        onChange={() => toggle(flag)}
                      />
                      {t(permissionLabelKey(flag))}
                    </label>
                  )}
                </For>
              </div>
            </div>
          )}
        </For>
      </section>
      <TextArea
        label={t('proposals.sim.holders')}
        rows={2}
        maxLength={HOLDERS_LIMIT}
        placeholder={t('proposals.holdersPh')}
        value={props.role.holders}
        onInput={(holders) => props.sim.setRoleFields(props.role.key, { holders })}
      />
    </>
  );
}

function LiveRoleEditor(props: { sim: SimulatorStore; role: SimRole; row: RoleRow }) {
  const { t } = useI18n();
  const liveColor = () => props.sim.copy().base.roleColors[props.role.key];
  const setColor = (color: string) => {
    if (validColour.test(color)) props.sim.setRoleFields(props.role.key, { color });
  };
  return (
    <div class="space-y-4">
      <TextInput
        label={t('proposals.sim.name')}
        value={props.role.name}
        maxLength={NAME_LIMIT}
        onInput={(name) => props.sim.setRoleFields(props.role.key, { name })}
      />
      <ColorField
        label={t('proposals.sim.color')}
        presets={[...THEME_COLOR_PRESETS]}
        customLabel={t('settings.profileStyle.customColor')}
        value={props.role.color}
        onInput={setColor}
        onReset={props.row.recolored ? () => setColor(liveColor()) : undefined}
        resetLabel={t('proposals.sim.undoColor')}
      />
      <Show when={props.role.isNew} fallback={<FieldHint>{t('proposals.sim.existingRoleHint')}</FieldHint>}>
        <NewRolePermissions sim={props.sim} role={props.role} />
      </Show>
      <Button tone="danger" onClick={() => props.sim.remove(props.role.key)}>
        {t('proposals.sim.deleteRole')}
      </Button>
    </div>
  );
}

export function RoleEditor(props: { sim: SimulatorStore; rows: RoleRow[] }) {
  const { t } = useI18n();
  const selected = () => {
    const key = props.sim.selectedRole();
    const role = key ? props.sim.copy().roles[key] : undefined;
    const row = props.rows.find((entry) => entry.key === key);
    return role && row ? { role, row } : null;
  };
  return (
    <Show when={selected()} fallback={<p class="text-sm text-fg-muted">{t('proposals.sim.pickRole')}</p>}>
      {(picked) => (
        <div class="space-y-3" data-role-editor>
          <div class="flex flex-wrap items-center gap-1.5">
            <span class="text-xs font-semibold uppercase tracking-wide text-fg-muted">
              {t('proposals.sim.role')}
            </span>
            <RowMarks marks={picked().row} />
          </div>
          <Show
            when={!picked().role.removed}
            fallback={
              <RemovedNotice
                text={t('proposals.sim.removedRole', { name: picked().row.name })}
                onRestore={() => props.sim.restore(picked().role.key)}
              />
            }
          >
            <LiveRoleEditor sim={props.sim} role={picked().role} row={picked().row} />
          </Show>
        </div>
      )}
    </Show>
  );
}
