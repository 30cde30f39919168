// A role's name, colour, icon, group, default and mention switches, in-game role and deletion. The name and
// colour go through the drafts, so typing is sent 250 ms after it pauses; a swatch is sent at once.
import { createEffect, createSignal, For, on } from 'solid-js';
import { RoleIcon } from '../../../foundation/access/RoleIcon';
import {
  Card,
  ColorField,
  SecondaryButton,
  Select,
  SettingRow,
  Switch,
  TextInput,
} from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import type { ErlcPermission, Role, RoleChanges, RoleGroup } from '../roleModel';
import { indentedName, listedGroups } from './groupOrder';
import type { RoleDrafts } from './roleDrafts';

export const SWATCHES = [
  '#99aab5',
  '#95a5a6',
  '#607d8b',
  '#1abc9c',
  '#2ecc71',
  '#3498db',
  '#5865f2',
  '#9b59b6',
  '#e91e63',
  '#e74c3c',
  '#e67e22',
  '#f1c40f',
  '#11806a',
  '#992d22',
];

const erlcChoices: {
  value: ErlcPermission | '';
  key: 'role.erlcNone' | 'role.erlcNormal' | 'role.erlcModerator' | 'role.erlcAdmin';
}[] = [
  { value: '', key: 'role.erlcNone' },
  { value: 'Normal', key: 'role.erlcNormal' },
  { value: 'Server Moderator', key: 'role.erlcModerator' },
  { value: 'Server Administrator', key: 'role.erlcAdmin' },
];

export function DisplayTab(props: {
  role: Role;
  groups: readonly RoleGroup[];
  drafts: RoleDrafts;
  disabled: boolean;
  onChange: (changes: RoleChanges) => void;
  onDelete: () => void;
}) {
  const { t } = useI18n();
  const [icon, setIcon] = createSignal('');
  // The icon box starts from the role's icon each time another role is shown.
  createEffect(
    on(
      () => props.role.id,
      () => setIcon(props.role.icon ?? ''),
    ),
  );
  const name = () => props.drafts.value(props.role.id, 'name') ?? props.role.name;
  const colour = () => props.drafts.value(props.role.id, 'color') ?? props.role.color;

  return (
    <div class="flex flex-col gap-4">
      <Card class="flex flex-col gap-4 p-4">
        <TextInput
          label={t('role.name')}
          value={name()}
          maxLength={100}
          disabled={props.disabled}
          onInput={(text) => props.drafts.set(props.role.id, 'name', text)}
          onChange={() => props.drafts.commit(props.role.id, 'name')}
        />
        <ColorField
          label={t('role.color')}
          value={colour()}
          presets={SWATCHES}
          customLabel={t('role.colorCustom')}
          disabled={props.disabled}
          onInput={(value) => props.drafts.set(props.role.id, 'color', value)}
          onChange={() => props.drafts.commit(props.role.id, 'color')}
          onPreset={(value) => {
            props.drafts.drop(props.role.id, 'color');
            props.onChange({ color: value });
          }}
        />
        <div class="flex items-end gap-3">
          <TextInput
            class="flex-1"
            label={t('role.icon')}
            hint={t('role.iconHelp')}
            placeholder={t('role.iconPh')}
            value={icon()}
            disabled={props.disabled}
            onInput={setIcon}
            onChange={(text) => props.onChange({ icon: text.trim() || null })}
          />
          <span class="mb-7 flex size-8 items-center justify-center" data-testid="icon-preview">
            <RoleIcon icon={icon().trim() || null} color={props.role.color} size={24} />
          </span>
        </div>
        <Select
          label={t('role.group')}
          hint={t('role.groupHelp')}
          value={props.role.groupId ?? ''}
          disabled={props.disabled}
          onChange={(id) => props.onChange({ groupId: id || null })}
        >
          <option value="">{t('group.none')}</option>
          <For each={listedGroups(props.groups)}>
            {({ group, depth }) => <option value={group.id}>{indentedName(group.name, depth)}</option>}
          </For>
        </Select>
      </Card>
      <Card class="p-4">
        <SettingRow id="role-default" title={t('role.assignNew')} desc={t('role.assignNewDesc')}>
          <Switch
            label={t('role.defaultRole')}
            checked={props.role.isDefault}
            disabled={props.disabled}
            onChange={() => props.onChange({ isDefault: !props.role.isDefault })}
          />
        </SettingRow>
        <SettingRow id="role-mentionable" title={t('role.mentionableLabel')} desc={t('role.mentionableHelp')}>
          <Switch
            label={t('role.mentionable')}
            checked={props.role.mentionable}
            disabled={props.disabled}
            onChange={() => props.onChange({ mentionable: !props.role.mentionable })}
          />
        </SettingRow>
        <Select
          label={t('role.ingame')}
          hint={t('role.ingameDesc')}
          value={props.role.autoAssignErlcPermission ?? ''}
          disabled={props.disabled}
          onChange={(value) =>
            props.onChange({ autoAssignErlcPermission: (value || null) as ErlcPermission | null })
          }
        >
          <For each={erlcChoices}>{(choice) => <option value={choice.value}>{t(choice.key)}</option>}</For>
        </Select>
      </Card>
      <Card class="border-red-500/30 p-4">
        <SettingRow id="role-delete" title={t('role.sectionDanger')} desc={t('role.deleteConfirm')}>
          <SecondaryButton danger disabled={props.disabled} onClick={props.onDelete}>
            {t('role.deleteRole')}
          </SecondaryButton>
        </SettingRow>
      </Card>
    </div>
  );
}
