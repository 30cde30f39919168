// "Automatic": how long an account must exist for "veteran", and the roles whose holders get "staff".
import { For, Show } from 'solid-js';
import { BadgeIcon } from '../../channels/profile/BadgeIcon';
import type { Role } from '../../channels/roles/roleModel';
import { Checkbox, PresetChips } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { storedMonths, type BadgeConfig } from './badgeGrants';

const PRESET_MONTHS = [3, 6, 12, 24];

export function AutomaticBadges(props: {
  config: BadgeConfig;
  /** By position. */
  roles: Role[];
  /** The community's roles are still being fetched. */
  rolesLoading: boolean;
  onChange: (config: BadgeConfig) => void;
}) {
  const { t } = useI18n();
  const monthsText = (count: number) =>
    count === 1 ? t('settings.badges.month1') : t('settings.badges.months', { count });
  const presets = () => [
    { value: 0, label: t('settings.badges.off') },
    ...PRESET_MONTHS.map((months) => ({ value: months, label: monthsText(months) })),
  ];
  const ticked = (roleId: string) => props.config.staffRoleIds.includes(roleId);
  const toggle = (roleId: string) =>
    props.onChange({
      ...props.config,
      staffRoleIds: ticked(roleId)
        ? props.config.staffRoleIds.filter((id) => id !== roleId)
        : [...props.config.staffRoleIds, roleId],
    });

  return (
    <div class="space-y-4">
      <div data-auto-badge="veteran" class="space-y-2">
        <div class="flex items-center gap-2 text-sm font-medium">
          <BadgeIcon id="veteran" size={16} />
          {t('badges.veteran.name')}
        </div>
        <p class="text-xs text-fg-muted">{t('settings.badges.veteranDesc')}</p>
        <PresetChips
          label={t('badges.veteran.name')}
          presets={presets()}
          value={props.config.veteranMonths ?? 0}
          customLabel={t('settings.badges.otherMonths')}
          custom={{ min: 1, max: 60, step: 1, format: monthsText }}
          onChange={(months) => props.onChange({ ...props.config, veteranMonths: storedMonths(months) })}
        />
      </div>
      <div data-auto-badge="staff" class="space-y-2">
        <div class="flex items-center gap-2 text-sm font-medium">
          <BadgeIcon id="staff" size={16} />
          {t('badges.staff.name')}
        </div>
        <p class="text-xs text-fg-muted">{t('settings.badges.staffDesc')}</p>
        <Show when={props.config.staffRoleIds.length === 0}>
          <p class="text-xs text-warn">{t('settings.badges.staffNone')}</p>
        </Show>
        <Show
          when={!props.rolesLoading}
          fallback={<p class="text-sm text-fg-muted">{t('common.loading')}</p>}
        >
          <ul class="space-y-1">
            <For each={props.roles}>
              {(role) => (
                <li class="flex items-center gap-2 text-sm">
                  <span class="size-2.5 shrink-0 rounded-full" style={{ background: role.color }} />
                  <span class="min-w-0 flex-1 truncate">{role.name}</span>
                  <Checkbox label={role.name} checked={ticked(role.id)} onChange={() => toggle(role.id)} />
                </li>
              )}
            </For>
          </ul>
        </Show>
      </div>
    </div>
  );
}
